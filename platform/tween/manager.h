#pragma once
/// `TweenManager`: the engine service that owns every tween and advances them on their lanes.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/tween/core.h"

namespace platform::tween {

/// Identifies one tween in the running engine. Serials are unique for the whole process, so a
/// handle from an engine that is gone never names a tween of a later one.
struct TweenRef {
  std::uint32_t slot = 0;
  std::uint64_t serial = 0;  ///< 0: no tween
  friend bool operator==(const TweenRef&, const TweenRef&) = default;
};

/// Owns every tween of one engine. Scaled and unscaled tweens advance in a `FrameStage::Update`
/// hook (after task continuations), physics-step tweens in a `FrameStage::FixedLate` hook once
/// per fixed step. A tween made while the tweens are being advanced starts moving at the next
/// advance, never within the one that made it.
class TweenManager final : public engine::EngineService {
 public:
  explicit TweenManager(engine::Engine& engine);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// The running engine's manager (made on first use). Throws std::logic_error without an engine.
  static TweenManager& Current();
  /// The running engine's manager if it has one, else nullptr.
  static TweenManager* TryCurrent();

  /// Takes ownership of a new tween (a root until it goes into a sequence).
  TweenRef Add(std::unique_ptr<detail::TweenCore> core);
  /// The live tween behind a handle, or nullptr when it is gone (or belongs to another engine).
  detail::TweenCore* Resolve(TweenRef ref) const;

  /// Kills a tween: with `complete` it first jumps to its end, raising OnComplete. OnKill runs,
  /// then its awaits end. Inside a sequence only the whole sequence can be killed.
  void Kill(detail::TweenCore& core, bool complete);
  /// Kills every root tween with this id; returns how many.
  int KillById(const TweenId& id, bool complete);
  /// Kills every root tween whose own target is this object; returns how many.
  int KillByTarget(engine::ObjectHandle target, bool complete);
  /// Kills every tween; returns how many roots were alive.
  int KillAll(bool complete);
  /// True when a live root tween has this object as its own target.
  bool IsTweening(engine::ObjectHandle target) const;
  /// True when a live root tween has this id.
  bool IsTweening(const TweenId& id) const;
  /// Live root tweens (tweens inside sequences are not counted).
  std::size_t ActiveCount() const;
  /// Told by sequences when a root tween went inside one, so the root list is tidied.
  void NoteNested();

 private:
  struct Slot {
    std::unique_ptr<detail::TweenCore> core;
    std::uint64_t serial = 0;
  };

  void AdvanceFrameLanes();
  void AdvancePhysicsLane();
  void Advance(detail::TweenCore& root, double seconds);
  bool LostItsObjects(const detail::TweenCore& root) const;
  void Retire(detail::TweenCore& root);
  void Complete(detail::TweenCore& root);
  void Compact();
  void Free(detail::TweenCore& core);
  template <class Match>
  int KillMatching(Match&& match, bool complete);

  engine::Engine& engine_;
  engine::HookToken frameHook_;
  engine::HookToken physicsHook_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<detail::TweenCore*> roots_;  // creation order; killed and nested ones leave at Compact
  bool changed_ = false;  // something was retired or nested since the last Compact
  int advancing_ = 0;
};

}  // namespace platform::tween
