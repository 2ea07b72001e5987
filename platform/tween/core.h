#pragma once
/// Internal: the clock every tween and sequence shares. It turns elapsed time into loops,
/// directions and callbacks; subclasses write values (TweenerCore) or move children
/// (SequenceCore). Game code uses the handles of tween.h instead.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/object.h"
#include "platform/tasks/task.h"
#include "platform/tween/ease.h"
#include "platform/tween/types.h"

namespace platform::tween::detail {

class SequenceCore;

/// The user callbacks of one tween.
struct TweenCallbacks {
  std::function<void()> onStart;         ///< the first leg begins (after the delay)
  std::function<void()> onUpdate;        ///< after every step that moved the tween
  std::function<void()> onStepComplete;  ///< each loop's end, the last one included
  std::function<void()> onComplete;      ///< the last loop's end
  std::function<void()> onKill;          ///< the tween is gone (completed or killed)
};

/// The shared clock: settings, state and the walk from one moment to another.
class TweenCore {
 public:
  TweenCore() = default;
  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // What every step reads comes first, so a step touches few cache lines.

  // Clock state.
  double total = 0;  ///< seconds since the first leg began, without the delay, within [0, FullDuration]
  double delayElapsed = 0;
  /// Loop ends already reported through OnStepComplete (so a clock resting on a loop's end and
  /// then moving on reports that end once).
  std::int64_t loopsEnded = 0;
  std::int64_t loopOffset = 0;  ///< incremental loops of the enclosing sequences
  bool started = false;    ///< the first leg began (onStart raised)
  bool completed = false;  ///< stands at its end

  // State the manager keeps.
  bool playing = true;
  bool killed = false;
  bool lost = false;               ///< a target died or a write failed: the root is killed after this step
  bool busy = false;               ///< the manager is stepping this root
  bool completeAfterStep = false;  ///< asked to complete while busy
  SequenceCore* parent = nullptr;

  // Layout: fixed once the tween has begun or went into a sequence.
  float delay = 0;  ///< seconds before the first leg; played once, not per loop
  int loops = 1;    ///< at least 1; -1 for endless
  LoopType loopType = LoopType::Restart;

  // Behaviour: may change at any time.
  UpdateLane lane = UpdateLane::Scaled;
  bool relative = false;  ///< value tweens: the end is added to the start when the leg begins
  engine::ObjectHandle target{};  ///< the object written (kill by target); none for plain setters
  engine::ObjectHandle link{};    ///< the tween dies with this object
  EaseSettings ease;
  TweenCallbacks callbacks;
  TweenId id;

  // Bookkeeping of the manager.
  std::uint64_t serial = 0;
  std::uint32_t slot = 0;
  /// Objects whose death kills the root: every target and link inside it (roots only).
  std::vector<engine::ObjectHandle> watched;
  std::optional<tasks::CompletionSource<>> done;  ///< made by the first await

  /// The length of one loop.
  virtual double CycleDuration() const = 0;
  /// All loops; infinite for endless tweens.
  double FullDuration() const;
  bool Endless() const { return loops < 0; }
  /// Whole loops played so far.
  std::int64_t CompletedLoops() const;
  /// The outermost sequence holding this tween, or itself.
  TweenCore& Root();
  /// True when this tween's root was killed or lost its target: every walk stops at once.
  bool Halted();

  /// Moves the clock to `newTotal` (clamped to the tween's length), writing values and raising
  /// callbacks on the way; begins the first leg when it has not begun yet.
  void Goto(double newTotal);
  /// Puts the clock at its start or end without callbacks, writing that state (used between the
  /// loops of a sequence). `offset`: the incremental loops of the enclosing sequence.
  virtual void SnapTo(bool end, std::int64_t offset) = 0;
  /// Runs a user callback; a failure is logged, never thrown through the frame loop.
  void Raise(const std::function<void()>& callback, const char* what);
  /// Marks the root lost: it is killed after the current step.
  void MarkLost();
  /// True while the target (if any) exists. A dead target marks the root lost.
  bool TargetAlive();
  /// Resolves the await of this tween (if one was made). Continuations may run inside.
  void ResolveDone();

 protected:
  /// The first leg begins: capture start values (value tweens) or freeze the layout (sequences).
  virtual void Begin() {}
  /// Plays loop `loop` from cycle position `from` to `to`. `fresh`: this loop has just begun at
  /// its start, so events sitting exactly at `from` belong to it.
  virtual void Move(std::int64_t loop, double from, double to, bool fresh) = 0;
  /// Between two loops: `loop` is the one about to play, `forward` the direction of travel.
  virtual void Wrap(std::int64_t loop, bool forward) {
    (void)loop;
    (void)forward;
  }
  /// Plays backwards in this loop (the odd loops of a yoyo).
  bool Backward(std::int64_t loop) const { return loopType == LoopType::Yoyo && loop % 2 != 0; }
  /// The incremental offset values take in this loop.
  std::int64_t OffsetFor(std::int64_t loop) const {
    return loopOffset + (loopType == LoopType::Incremental ? loop : 0);
  }
  /// The loop holding `t`: a loop's end belongs to it when moving forward, its start when moving back.
  std::int64_t LoopAt(double t, bool forward) const;

 private:
  void GotoZeroLength(bool fresh);
  /// Reports the end of loop number `count` (1-based) unless it was reported; true when halted.
  bool EndLoop(std::int64_t count);
  void Finish();
};

/// A tween that writes one value over `duration` seconds per loop.
class TweenerCore : public TweenCore {
 public:
  float duration = 0;  ///< one loop, seconds

  double CycleDuration() const override { return duration; }
  void SnapTo(bool end, std::int64_t offset) override;

 protected:
  void Move(std::int64_t loop, double from, double to, bool fresh) override;
  /// Writes the value for this moment of the leg. Called only while the target exists.
  virtual void Apply(const LegTime& time) = 0;
  /// Begin() guarded: a dead target or a failing getter marks the tween lost.
  void Begin() final;
  /// Captures start values; called once, when the first leg begins.
  virtual void Capture() = 0;

 private:
  void ApplyAt(std::int64_t loop, double position);
};

/// A tween of a value of type T that can be re-aimed while it runs.
template <class T>
class ValueTween : public TweenerCore {
 public:
  T start{};
  T end{};
  std::optional<T> startOverride;   ///< a start given before the leg began

  /// A new end. With `restartFromCurrent` the start becomes the target's present value and the
  /// clock goes back to the leg's beginning, so the tween runs its full length from here.
  void ChangeEnd(const T& value, bool restartFromCurrent) {
    end = value;
    relative = false;
    if (!started) return;
    if (restartFromCurrent && TargetAlive()) {
      start = ReadStart();
      total = 0;
      loopsEnded = 0;
      completed = false;
    }
  }
  /// A new start: used from the next write on, or when the leg begins.
  void ChangeStart(const T& value) {
    if (started) {
      start = value;
    } else {
      startOverride = value;
    }
  }

 protected:
  /// The start as read from the target now (what the leg starts from).
  virtual T ReadStart() = 0;
};

}  // namespace platform::tween::detail
