/*
 * Turns calls on small copyable handles into changes to live tweens and sequences. A handle stores
 * just a reference, so a call first resolves it through the current TweenManager, and a handle
 * with no manager or no live tween quietly gets a null, zero or false result. Settings then check
 * whether the tween is nested or started, and refuse with a log entry that leaves it as it was.
 * Pause, play and kill go through RootCore, because a nested tween follows its sequence. Sequence
 * edits must pass Editable and then Child before the core places the tween and the manager is told
 * through NoteNested.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/tween/sequence_core.h"

namespace platform::tween {
namespace {

// Returns void so that a void setter can log and leave in one statement, `return Refuse(...)`.
void Refuse(const std::string& what, const std::string& why) { core::Log::Error(what + ": " + why + "; nothing changed."); }

// Delay already waited counts as started: 0.2 s into a 1 s delay, `started` is still false but the
// delay and loops can no longer change.
bool NotStarted(const detail::TweenCore& core) { return !core.started && core.delayElapsed == 0; }

// A coroutine that takes its arguments by value, because they must outlive the caller's expression
// while it is suspended. A token canceled beforehand kills the tween without completing it and
// never waits.
tasks::Task<> AwaitOrCancel(Tween tween, tasks::CancellationToken token) {
  if (token.IsCancellationRequested()) {
    tween.Kill(false);
    throw tasks::OperationCanceledError();
  }
  // Declared outside the `if` so that it stays alive across the co_await below; inside, it would
  // be destroyed before the wait began.
  tasks::CancellationRegistration registration;
  if (token.CanBeCanceled()) registration = token.Register([tween] { tween.Kill(false); });
  co_await tween.AwaitCompletion();
  // AwaitCompletion ends the same way for a completed and a killed tween, so the token is asked
  // again to tell them apart. A token canceled by this point makes the result canceled even if the
  // tween ran to its end.
  if (token.IsCancellationRequested()) throw tasks::OperationCanceledError();
}

}  // namespace

// For display, not comparison: the number 7 and the text "7" give the same string.
std::string TweenId::ToString() const {
  if (const auto* number = std::get_if<std::int64_t>(&value_)) return std::to_string(*number);
  if (const auto* text = std::get_if<std::string>(&value_)) return *text;
  return "(none)";
}

std::string_view Name(LoopType type) {
  switch (type) {
    case LoopType::Restart: return "Restart";
    case LoopType::Yoyo: return "Yoyo";
    case LoopType::Incremental: return "Incremental";
  }
  // Reached only by a value outside the cases above, such as a bad cast.
  return "Unknown";
}

// ---- TweenHandle ------------------------------------------------------------------------------

detail::TweenCore* TweenHandle::Core() const {
  // Looked up on each call instead of keeping the core pointer, since the tween may end between
  // two calls on the same handle.
  TweenManager* manager = TweenManager::TryCurrent();
  return manager != nullptr ? manager->Resolve(ref_) : nullptr;
}

// A null result covers both a gone tween (silent) and a nested one (warned about here), so callers
// need just one check.
detail::TweenCore* TweenHandle::RootCore(const char* what) const {
  detail::TweenCore* core = Core();
  if (core != nullptr && core->parent != nullptr) {
    core::Log::Warning(std::string(what) + ": a tween inside a sequence follows its sequence; control the sequence.");
    return nullptr;
  }
  return core;
}

bool TweenHandle::IsActive() const { return Core() != nullptr; }

// Asks the root because a nested tween has no clock of its own: pausing the sequence makes its
// children report false too.
bool TweenHandle::IsPlaying() const {
  detail::TweenCore* core = Core();
  return core != nullptr && core->Root().playing;
}

float TweenHandle::Elapsed(bool includeLoops) const {
  const detail::TweenCore* core = Core();
  if (core == nullptr) return 0;
  if (includeLoops) return static_cast<float>(core->total);
  const double cycle = core->CycleDuration();
  // Guards the division below against a zero-length cycle, and gives 0 before anything has played.
  if (cycle <= 0 || core->total <= 0) return 0;
  // The end of a loop counts as that loop's, not as the start of the next.
  const double index = std::max(0.0, std::ceil(core->total / cycle) - 1);
  // With a 2 s cycle, total 4 gives index 1 and returns 2, not 0; total 4.5 gives index 2 and
  // returns 0.5.
  return static_cast<float>(core->total - index * cycle);
}

float TweenHandle::Duration(bool includeLoops) const {
  const detail::TweenCore* core = Core();
  if (core == nullptr) return 0;
  return static_cast<float>(includeLoops ? core->FullDuration() : core->CycleDuration());
}

int TweenHandle::CompletedLoops() const {
  const detail::TweenCore* core = Core();
  return core != nullptr ? static_cast<int>(core->CompletedLoops()) : 0;
}

void TweenHandle::Kill(bool complete) const {
  // Current() can be used here because RootCore has just resolved the tween through a running
  // manager.
  if (detail::TweenCore* core = RootCore("Kill")) TweenManager::Current().Kill(*core, complete);
}

void TweenHandle::Pause() const {
  if (detail::TweenCore* core = RootCore("Pause")) core->playing = false;
}

void TweenHandle::Play() const {
  if (detail::TweenCore* core = RootCore("Play")) core->playing = true;
}

void TweenHandle::TogglePause() const {
  if (detail::TweenCore* core = RootCore("TogglePause")) core->playing = !core->playing;
}

// Uses Core and not RootCore, so a tween inside a sequence can be awaited even though it cannot be
// controlled.
tasks::Task<> TweenHandle::AwaitCompletion() const {
  detail::TweenCore* core = Core();
  if (core == nullptr) return tasks::Task<>::CompletedTask();
  // Made on the first await, so tweens nobody awaits don't carry one; later awaits share it.
  if (!core->done) core->done.emplace();
  return core->done->GetTask();
}

// Wraps the reference in a new Tween, so the coroutine doesn't depend on this handle, which may be
// a temporary.
tasks::Task<> TweenHandle::ToTask(tasks::CancellationToken token) const { return AwaitOrCancel(Tween(ref_), token); }

void TweenHandle::ApplyDelay(float seconds) const {
  detail::TweenCore* core = Core();
  if (core == nullptr) return;
  // Written as `!(seconds >= 0)` because every comparison with NaN is false, so NaN is refused
  // along with negatives; isfinite then catches infinity.
  if (!(seconds >= 0) || !std::isfinite(seconds)) return Refuse("SetDelay", "the delay must be zero or more seconds");
  if (core->parent != nullptr) return Refuse("SetDelay", "the tween is inside a sequence, where its place is fixed");
  if (!NotStarted(*core)) return Refuse("SetDelay", "the tween has already started");
  core->delay = seconds;
}

void TweenHandle::ApplyLoops(int loops, LoopType type) const {
  detail::TweenCore* core = Core();
  if (core == nullptr) return;
  if (core->parent != nullptr) return Refuse("SetLoops", "the tween is inside a sequence, where its length is fixed");
  if (!NotStarted(*core)) return Refuse("SetLoops", "the tween has already started");
  // Stores one form for each meaning: -5 becomes -1 (endless), 0 becomes 1 (once), and 3 stays 3.
  core->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  core->loopType = type;
}

void TweenHandle::ApplyLane(UpdateLane lane) const {
  detail::TweenCore* core = Core();
  if (core == nullptr) return;
  if (core->parent != nullptr) {
    core::Log::Warning("SetUpdate: a tween inside a sequence runs on its sequence's lane.");
    return;
  }
  core->lane = lane;
}

// A root tween has a single link, which a later call replaces. For a nested tween the object joins
// the root's watched list, which only gains entries here, because the child cannot end apart from
// its sequence.
void TweenHandle::ApplyLink(const engine::Object& object) const {
  detail::TweenCore* core = Core();
  if (core == nullptr) return;
  if (core->parent != nullptr) {
    core->Root().watched.push_back(object.Handle());
  } else {
    core->link = object.Handle();
  }
}

void TweenHandle::ApplyTarget(const engine::Object& object) const {
  detail::TweenCore* core = Core();
  if (core == nullptr) return;
  core->target = object.Handle();
  // Added beside `target`, not instead of it: `target` is what this tween is found by, while the
  // watched list belongs to the root. Setting another target leaves the earlier object watched.
  core->Root().watched.push_back(object.Handle());
}

void TweenHandle::ApplyId(TweenId id) const {
  if (detail::TweenCore* core = Core()) core->id = std::move(id);
}

void TweenHandle::ApplyEase(EaseSettings ease) const {
  detail::TweenCore* core = Core();
  if (core == nullptr) return;
  // Sequence has no SetEase, but it converts to Tween, so a sequence can still arrive here.
  if (dynamic_cast<detail::SequenceCore*>(core) != nullptr) {
    core::Log::Warning("SetEase: a sequence's timeline is not eased; ease the tweens inside it.");
    return;
  }
  core->ease = std::move(ease);
}

void TweenHandle::ApplyRelative(bool relative) const {
  detail::TweenCore* core = Core();
  if (core == nullptr) return;
  // Tests `started` alone, unlike the delay and loops: the start value isn't read until the first
  // leg, so this may still change during the delay or inside a sequence.
  if (core->started) return Refuse("SetRelative", "the tween has already read its start value");
  core->relative = relative;
}

// The member pointer picks which callback to replace, so one function serves all the callback
// setters. If the tween is gone, the callback is dropped.
void TweenHandle::ApplyCallback(std::function<void()> detail::TweenCallbacks::*slot,
                                std::function<void()> callback) const {
  if (detail::TweenCore* core = Core()) core->callbacks.*slot = std::move(callback);
}

// Lets the ValueCore template in the header log through Refuse, which is visible only in this
// source file.
void TweenHandle::ReportWrongValueType(const char* what) {
  Refuse(what, "the tween's values are not of the type given");
}

// ---- Tween ------------------------------------------------------------------------------------

Tween Tween::SetEase(const math::AnimationCurve& curve) {
  if (curve.keys.empty()) {
    Refuse("SetEase", "an animation curve without keys cannot ease a tween");
    return *this;
  }
  // Copies the curve once into shared constant storage, so the caller may change or destroy its
  // own and copies of the settings share this one.
  ApplyEase(EaseSettings{Ease::Linear, std::nullopt, 0, std::make_shared<const math::AnimationCurve>(curve)});
  return *this;
}

// ---- Sequence ---------------------------------------------------------------------------------

Sequence Sequence::Create() {
  // The manager takes ownership of the core and the handle keeps just the reference returned.
  // Needs a running engine, as Current() is used without a check.
  return Sequence(TweenManager::Current().Add(std::make_unique<detail::SequenceCore>()));
}

// A gone sequence gives nullptr silently, while other refusals are logged. The cast is checked
// because a Sequence can be built from any TweenRef, even a plain tween's.
detail::SequenceCore* Sequence::Editable(const char* what) const {
  detail::TweenCore* core = Core();
  if (core == nullptr) return nullptr;
  auto* sequence = dynamic_cast<detail::SequenceCore*>(core);
  const std::string name = std::string("Sequence.") + what;
  if (sequence == nullptr) {
    Refuse(name, "the handle is not a sequence");
    return nullptr;
  }
  // An empty string means changes are allowed; otherwise it holds the reason to log.
  if (std::string why = sequence->RefuseChanges(); !why.empty()) {
    Refuse(name, why);
    return nullptr;
  }
  return sequence;
}

// Call only after Editable has succeeded for the same handle. Unlike a gone sequence, a gone child
// is logged, since the caller expected it to be placed.
detail::TweenCore* Sequence::Child(const TweenHandle& tween, const char* what) const {
  TweenManager* manager = TweenManager::TryCurrent();
  detail::TweenCore* child = manager != nullptr ? manager->Resolve(tween.ref()) : nullptr;
  const std::string name = std::string("Sequence.") + what;
  if (child == nullptr) {
    Refuse(name, "the tween is gone");
    return nullptr;
  }
  // Unchecked cast and use: Editable has already shown that the core exists and is a sequence.
  auto* self = static_cast<detail::SequenceCore*>(Core());
  if (std::string why = self->RefuseChild(*child); !why.empty()) {
    Refuse(name, why);
    return nullptr;
  }
  return child;
}

// Editable runs first, so a closed sequence is reported before the child is looked at. Either
// refusal still returns the handle, so the chain goes on without this item.
Sequence Sequence::Append(const TweenHandle& tween) {
  if (detail::SequenceCore* sequence = Editable("Append")) {
    if (detail::TweenCore* child = Child(tween, "Append")) {
      sequence->Append(*child);
      TweenManager::Current().NoteNested();
    }
  }
  return *this;
}

Sequence Sequence::Join(const TweenHandle& tween) {
  if (detail::SequenceCore* sequence = Editable("Join")) {
    if (detail::TweenCore* child = Child(tween, "Join")) {
      sequence->Join(*child);
      TweenManager::Current().NoteNested();
    }
  }
  return *this;
}

Sequence Sequence::Insert(float at, const TweenHandle& tween) {
  if (detail::SequenceCore* sequence = Editable("Insert")) {
    // The place is checked before the child is resolved, so a bad time gives one error and leaves
    // the tween free to use elsewhere.
    if (!(at >= 0) || !std::isfinite(at)) {
      Refuse("Sequence.Insert", "the place must be zero or more seconds");
    } else if (detail::TweenCore* child = Child(tween, "Insert")) {
      sequence->Insert(at, *child);
      TweenManager::Current().NoteNested();
    }
  }
  return *this;
}

Sequence Sequence::Prepend(const TweenHandle& tween) {
  if (detail::SequenceCore* sequence = Editable("Prepend")) {
    if (detail::TweenCore* child = Child(tween, "Prepend")) {
      sequence->Prepend(*child);
      TweenManager::Current().NoteNested();
    }
  }
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) {
  if (detail::SequenceCore* sequence = Editable("AppendInterval")) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) {
      Refuse("Sequence.AppendInterval", "an interval must be zero or more seconds");
    } else {
      // An interval nests no tween, so the manager needs no NoteNested call.
      sequence->AppendInterval(seconds);
    }
  }
  return *this;
}

Sequence Sequence::PrependInterval(float seconds) {
  if (detail::SequenceCore* sequence = Editable("PrependInterval")) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) {
      Refuse("Sequence.PrependInterval", "an interval must be zero or more seconds");
    } else {
      sequence->PrependInterval(seconds);
    }
  }
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) {
  if (detail::SequenceCore* sequence = Editable("AppendCallback")) {
    // Refused now because calling an empty std::function later, while the sequence plays, would
    // throw.
    if (!callback) {
      Refuse("Sequence.AppendCallback", "the callback is empty");
    } else {
      // The length is read at this moment: on a 1.5 s timeline the callback sits at 1.5, and
      // tweens appended later don't move it.
      sequence->InsertCallback(sequence->CycleDuration(), std::move(callback));
    }
  }
  return *this;
}

Sequence Sequence::InsertCallback(float at, std::function<void()> callback) {
  if (detail::SequenceCore* sequence = Editable("InsertCallback")) {
    // Only the lower bound is checked, so a place beyond the current end is passed on.
    if (!(at >= 0) || !std::isfinite(at)) {
      Refuse("Sequence.InsertCallback", "the place must be zero or more seconds");
    } else if (!callback) {
      Refuse("Sequence.InsertCallback", "the callback is empty");
    } else {
      sequence->InsertCallback(at, std::move(callback));
    }
  }
  return *this;
}

// ---- Free functions ---------------------------------------------------------------------------

int Kill(const engine::Object& target, bool complete) {
  // TryCurrent lets this be called when no engine runs, for example during shutdown, and then it
  // counts 0.
  TweenManager* manager = TweenManager::TryCurrent();
  return manager != nullptr ? manager->KillByTarget(target.Handle(), complete) : 0;
}

int Kill(const TweenId& id, bool complete) {
  TweenManager* manager = TweenManager::TryCurrent();
  return manager != nullptr ? manager->KillById(id, complete) : 0;
}

int Kill(std::string_view id, bool complete) { return Kill(TweenId(id), complete); }
int Kill(std::int64_t id, bool complete) { return Kill(TweenId(id), complete); }

int KillAll(bool complete) {
  TweenManager* manager = TweenManager::TryCurrent();
  return manager != nullptr ? manager->KillAll(complete) : 0;
}

bool IsTweening(const engine::Object& target) {
  TweenManager* manager = TweenManager::TryCurrent();
  return manager != nullptr && manager->IsTweening(target.Handle());
}

bool IsTweening(const TweenId& id) {
  TweenManager* manager = TweenManager::TryCurrent();
  return manager != nullptr && manager->IsTweening(id);
}

// Building the TweenId here selects the overload above, so both id types share one lookup.
bool IsTweening(std::string_view id) { return IsTweening(TweenId(id)); }
bool IsTweening(std::int64_t id) { return IsTweening(TweenId(id)); }

}  // namespace platform::tween
