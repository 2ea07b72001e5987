#pragma once
/// `Tween` and `Sequence`: small copyable handles to tweens the manager owns, with fluent
/// settings, control and awaiting; and the free functions that kill or find tweens.
///
/// Rules worth knowing:
/// - Every call on a handle whose tween is gone (completed, killed, or from an engine that no
///   longer runs) does nothing and reports "inactive".
/// - A tween starts at the first advance of its lane after it was made, so settings given right
///   after making it (ease, delay, loops, lane) apply from the start. Its start value is read
///   when its first leg begins, after the delay.
/// - The delay is played once, before the first loop. Loops repeat the leg; a sequence's loops
///   repeat its whole timeline, intervals included.
/// - A tween inside a sequence belongs to it: its delay becomes its place on the timeline, its
///   lane and loops of the sequence rule, and only the whole sequence can be paused or killed.
/// - A tween dies with its linked object and with every object it writes; no tween writes to a
///   destroyed object.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/engine/object.h"
#include "platform/math/curve.h"
#include "platform/tasks/cancellation.h"
#include "platform/tasks/task.h"
#include "platform/tween/core.h"
#include "platform/tween/ease.h"
#include "platform/tween/manager.h"
#include "platform/tween/types.h"

namespace platform::tween {

/// What every handle can do: ask, control and await. Control calls are const because a handle
/// is a reference: they change the tween, not the handle.
class TweenHandle {
 public:
  /// A handle to no tween ("none").
  TweenHandle() = default;

  /// True when the handle was ever given a tween (even one that is gone now).
  bool assigned() const { return ref_.serial != 0; }
  /// The id the manager knows this tween by.
  TweenRef ref() const { return ref_; }

  /// True until the tween completes or is killed.
  bool IsActive() const;
  /// Active and not paused (also while waiting out its delay).
  bool IsPlaying() const;
  /// Seconds played since the first leg began (the delay not counted); with `includeLoops`
  /// false only within the current loop.
  float Elapsed(bool includeLoops = true) const;
  /// One loop's length, or all loops' (infinite for endless tweens). 0 for a gone tween.
  float Duration(bool includeLoops = true) const;
  /// Whole loops played.
  int CompletedLoops() const;

  /// Ends the tween. With `complete` it first jumps to its end (an endless one to the end of the
  /// current loop) and raises OnStepComplete and OnComplete; then OnKill; then its awaits end.
  void Kill(bool complete = false) const;
  /// Same as Kill(true).
  void Complete() const { Kill(true); }
  /// Stops the clock where it is; the tween stays active.
  void Pause() const;
  /// Lets a paused tween run again.
  void Play() const;
  void TogglePause() const;

  /// A task that ends when the tween completes or is killed, whichever comes first. It never
  /// fails; for a gone tween it is finished already.
  tasks::Task<> AwaitCompletion() const;
  /// Like AwaitCompletion, but `token` kills the tween (without completing it) and the task then
  /// ends canceled (OperationCanceledError).
  tasks::Task<> ToTask(tasks::CancellationToken token = {}) const;

  friend bool operator==(const TweenHandle& a, const TweenHandle& b) { return a.ref_ == b.ref_; }

 protected:
  explicit TweenHandle(TweenRef ref) : ref_(ref) {}

  /// The live tween, or nullptr.
  detail::TweenCore* Core() const;
  /// The live tween when it is not inside a sequence; a nested one is reported and gives nullptr.
  detail::TweenCore* RootCore(const char* what) const;

  void ApplyDelay(float seconds) const;
  void ApplyLoops(int loops, LoopType type) const;
  void ApplyLane(UpdateLane lane) const;
  void ApplyLink(const engine::Object& object) const;
  void ApplyTarget(const engine::Object& object) const;
  void ApplyId(TweenId id) const;
  void ApplyEase(EaseSettings ease) const;
  void ApplyRelative(bool relative) const;
  void ApplyCallback(std::function<void()> detail::TweenCallbacks::*slot, std::function<void()> callback) const;
  static void ReportWrongValueType(const char* what);

  TweenRef ref_;
};

/// The settings every tween and sequence shares, returning the handle for chaining.
template <class Self>
class TweenSettings : public TweenHandle {
 public:
  using TweenHandle::TweenHandle;

  /// Seconds before the first leg (played once). Negative or NaN values, and changes after the
  /// tween started or went into a sequence, are refused with a logged error.
  Self SetDelay(float seconds) {
    ApplyDelay(seconds);
    return Me();
  }
  /// Number of loops (0 or 1: once; negative: endless) and how they follow one another.
  /// Refused once the tween started or went into a sequence.
  Self SetLoops(int loops, LoopType type = LoopType::Restart) {
    ApplyLoops(loops, type);
    return Me();
  }
  /// The clock that advances the tween; may change while it runs.
  Self SetUpdate(UpdateLane lane) {
    ApplyLane(lane);
    return Me();
  }
  /// Kills the tween when this object (or component) is destroyed.
  Self SetLink(const engine::Object& object) {
    ApplyLink(object);
    return Me();
  }
  /// The object this tween animates, for Kill(target) and IsTweening; the tween also dies with it.
  Self SetTarget(const engine::Object& object) {
    ApplyTarget(object);
    return Me();
  }
  /// An id for Kill(id) and IsTweening(id).
  Self SetId(std::int64_t id) {
    ApplyId(TweenId(id));
    return Me();
  }
  Self SetId(std::string_view id) {
    ApplyId(TweenId(id));
    return Me();
  }
  /// Each callback setter replaces the one set before.
  Self OnStart(std::function<void()> callback) {
    ApplyCallback(&detail::TweenCallbacks::onStart, std::move(callback));
    return Me();
  }
  Self OnUpdate(std::function<void()> callback) {
    ApplyCallback(&detail::TweenCallbacks::onUpdate, std::move(callback));
    return Me();
  }
  Self OnStepComplete(std::function<void()> callback) {
    ApplyCallback(&detail::TweenCallbacks::onStepComplete, std::move(callback));
    return Me();
  }
  Self OnComplete(std::function<void()> callback) {
    ApplyCallback(&detail::TweenCallbacks::onComplete, std::move(callback));
    return Me();
  }
  Self OnKill(std::function<void()> callback) {
    ApplyCallback(&detail::TweenCallbacks::onKill, std::move(callback));
    return Me();
  }

 private:
  Self Me() const { return Self(ref_); }
};

/// A handle to a tween (or to a sequence, seen as a tween).
class Tween : public TweenSettings<Tween> {
 public:
  Tween() = default;
  /// The tween the manager knows by `ref` (for the makers of new kinds of tweens).
  explicit Tween(TweenRef ref) : TweenSettings(ref) {}

  /// A named ease (the default is OutQuad).
  Tween SetEase(Ease ease) {
    ApplyEase(EaseSettings{ease, std::nullopt, 0, nullptr});
    return *this;
  }
  /// A named ease with its parameter: the back overshoot or the elastic amplitude.
  Tween SetEase(Ease ease, float overshootOrAmplitude) {
    ApplyEase(EaseSettings{ease, overshootOrAmplitude, 0, nullptr});
    return *this;
  }
  /// An elastic ease with amplitude and period.
  Tween SetEase(Ease ease, float amplitude, float period) {
    ApplyEase(EaseSettings{ease, amplitude, period, nullptr});
    return *this;
  }
  /// An animation curve as the ease (copied). A curve without keys is refused.
  Tween SetEase(const math::AnimationCurve& curve);
  /// The end value is taken as an offset from the start value (read when the leg begins).
  Tween SetRelative(bool relative = true) {
    ApplyRelative(relative);
    return *this;
  }

  /// Re-aims the tween at a new end (type T must be the tween's value type). The clock runs on,
  /// so the rest of the leg goes from the old start to the new end; with `restartFromCurrent`
  /// the start becomes where the target is now and the leg plays its full length again.
  template <class T>
  Tween ChangeEndValue(const T& end, bool restartFromCurrent = false) {
    if (auto* core = ValueCore<T>("ChangeEndValue")) core->ChangeEnd(end, restartFromCurrent);
    return *this;
  }
  /// A new start value (before the leg begins it replaces reading the target).
  template <class T>
  Tween ChangeStartValue(const T& start) {
    if (auto* core = ValueCore<T>("ChangeStartValue")) core->ChangeStart(start);
    return *this;
  }
  /// New start and end; the clock runs on.
  template <class T>
  Tween ChangeValues(const T& start, const T& end) {
    if (auto* core = ValueCore<T>("ChangeValues")) {
      core->ChangeEnd(end, false);
      core->ChangeStart(start);
    }
    return *this;
  }

 private:
  template <class T>
  detail::ValueTween<T>* ValueCore(const char* what) const {
    detail::TweenCore* core = Core();
    if (core == nullptr) return nullptr;
    auto* typed = dynamic_cast<detail::ValueTween<T>*>(core);
    if (typed == nullptr) ReportWrongValueType(what);
    return typed;
  }
};

/// A handle to a sequence: tweens and callbacks on one timeline, played as one tween. Items can
/// be added until the sequence starts; what cannot be added is refused with a logged error and
/// stays as it was.
class Sequence : public TweenSettings<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(TweenRef ref) : TweenSettings(ref) {}
  /// A new empty sequence in the running engine.
  static Sequence Create();

  /// Places the tween at the end of the timeline.
  Sequence Append(const TweenHandle& tween);
  /// Places the tween where the last added item (tween, callback or interval) starts.
  Sequence Join(const TweenHandle& tween);
  /// Places the tween at `at` seconds.
  Sequence Insert(float at, const TweenHandle& tween);
  /// Moves everything later by the tween's length and places it at the start.
  Sequence Prepend(const TweenHandle& tween);
  /// Adds a wait at the end.
  Sequence AppendInterval(float seconds);
  /// Adds a wait at the start, moving everything later.
  Sequence PrependInterval(float seconds);
  /// A callback at the end of the timeline (as it is now).
  Sequence AppendCallback(std::function<void()> callback);
  /// A callback at `at` seconds. Callbacks run whenever the playhead passes them, both ways.
  Sequence InsertCallback(float at, std::function<void()> callback);

  /// A sequence is a tween: the same handle, as a Tween.
  operator Tween() const { return Tween(ref_); }  // NOLINT(google-explicit-constructor)

 private:
  detail::SequenceCore* Editable(const char* what) const;
  detail::TweenCore* Child(const TweenHandle& tween, const char* what) const;
};

/// Kills every tween whose own target is this object (a tween inside a sequence is not killed on
/// its own); returns how many. See TweenHandle::Kill for `complete`.
int Kill(const engine::Object& target, bool complete = false);
/// Kills every tween with this id; returns how many.
int Kill(const TweenId& id, bool complete = false);
int Kill(std::string_view id, bool complete = false);
int Kill(std::int64_t id, bool complete = false);
/// Kills every tween; returns how many.
int KillAll(bool complete = false);
/// True while a live tween has this object as its own target.
bool IsTweening(const engine::Object& target);
/// True while a live tween has this id.
bool IsTweening(const TweenId& id);
bool IsTweening(std::string_view id);
bool IsTweening(std::int64_t id);

}  // namespace platform::tween
