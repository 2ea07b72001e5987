#pragma once
/// Internal: a sequence's timeline of tweens and callbacks, and how its playhead moves them.

#include <functional>
#include <string>
#include <vector>

#include "platform/tween/core.h"

namespace platform::tween::detail {

/// Tweens and callbacks placed on one timeline; played as one tween.
class SequenceCore final : public TweenCore {
 public:
  /// One thing on the timeline: a tween (owned by the manager) or a callback.
  struct Item {
    double at = 0;                   ///< where it starts, seconds into the sequence's loop
    TweenCore* tween = nullptr;      ///< set for tweens
    std::function<void()> callback;  ///< set for callbacks
  };

  double CycleDuration() const override { return length_; }
  void SnapTo(bool end, std::int64_t offset) override;

  /// Why `child` cannot go into this sequence, or empty when it can.
  std::string RefuseChild(const TweenCore& child) const;
  /// Why this sequence cannot take more items, or empty when it can.
  std::string RefuseChanges() const;

  /// Places a tween at `at`; its delay becomes part of its place. Checks come first (Refuse*).
  void Insert(double at, TweenCore& child);
  /// Places a tween where the last placed item starts.
  void Join(TweenCore& child) { Insert(lastAt_, child); }
  void Append(TweenCore& child) { Insert(length_, child); }
  /// Moves everything later by the tween's length and places it at the start.
  void Prepend(TweenCore& child);
  void InsertCallback(double at, std::function<void()> callback);
  void AppendInterval(double seconds);
  void PrependInterval(double seconds);

  const std::vector<Item>& items() const { return items_; }

 protected:
  void Begin() override {}
  void Move(std::int64_t loop, double from, double to, bool fresh) override;
  void Wrap(std::int64_t loop, bool forward) override;

 private:
  void Place(Item item);
  void Shift(double seconds);

  std::vector<Item> items_;  // sorted by `at`; items at the same time keep their order of placing
  double length_ = 0;
  double lastAt_ = 0;
};

}  // namespace platform::tween::detail
