#include "platform/tween/core.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "platform/core/log.h"
#include "platform/tween/sequence_core.h"

namespace platform::tween::detail {
namespace {

// Frame times summed in floating point land a hair off loop boundaries; a clock this close to a
// boundary is put on it, so a 1 s leg played in sixtieths of a second ends on the 60th frame.
constexpr double kSnap = 1e-6;
// Cycles of no length count as this short when deciding how the clock moves.
constexpr double kZeroLength = 1e-9;
// One step plays at most this many whole loops one by one; beyond that the middle ones are
// skipped (a tiny loop under a long frame), so a step always ends.
constexpr std::int64_t kMaxLoopsPerStep = 1000;

double SnapToBoundary(double t, double cycle) {
  const double k = std::round(t / cycle);
  return std::abs(t - k * cycle) < kSnap ? k * cycle : t;
}

}  // namespace

double TweenCore::FullDuration() const {
  if (Endless()) return std::numeric_limits<double>::infinity();
  return CycleDuration() * loops;
}

std::int64_t TweenCore::CompletedLoops() const {
  const double cycle = CycleDuration();
  if (cycle <= kZeroLength) return completed ? loops : 0;
  return static_cast<std::int64_t>(std::floor(SnapToBoundary(total, cycle) / cycle));
}

TweenCore& TweenCore::Root() {
  TweenCore* t = this;
  while (t->parent != nullptr) t = t->parent;
  return *t;
}

bool TweenCore::Halted() {
  TweenCore& root = Root();
  return root.killed || root.lost || root.completeAfterStep;
}

void TweenCore::Raise(const std::function<void()>& callback, const char* what) {
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& e) {
    core::Log::Error(std::string("Tween ") + what + " callback failed: " + e.what());
  } catch (...) {
    core::Log::Error(std::string("Tween ") + what + " callback failed with a non-standard exception");
  }
}

void TweenCore::MarkLost() { Root().lost = true; }

bool TweenCore::TargetAlive() {
  if (target.generation == 0 || engine::Object::IsAlive(target)) return true;
  MarkLost();
  return false;
}

void TweenCore::ResolveDone() {
  if (done) done->TrySetResult();
}

std::int64_t TweenCore::LoopAt(double t, bool forward) const {
  if (t <= 0) return 0;
  const double k = t / CycleDuration();
  double index = forward ? std::ceil(k) - 1 : std::floor(k);
  if (!Endless()) index = std::min(index, static_cast<double>(loops - 1));
  return std::max<std::int64_t>(0, static_cast<std::int64_t>(index));
}

void TweenCore::Goto(double newTotal) {
  if (Halted()) return;
  bool fresh = false;
  if (!started) {
    started = true;
    Begin();
    if (Halted()) return;
    Raise(callbacks.onStart, "OnStart");
    if (Halted()) return;
    fresh = true;
  }
  const double cycle = CycleDuration();
  if (cycle <= kZeroLength) {
    GotoZeroLength(fresh);
    return;
  }
  double goal = std::clamp(newTotal, 0.0, FullDuration());
  goal = SnapToBoundary(goal, cycle);
  if (!fresh && goal == total) {
    // Standing at the end already (a completion interrupted by its own callback) still completes.
    if (goal >= FullDuration() && !completed) Finish();
    return;
  }

  const bool forward = goal >= total;
  std::int64_t loop = LoopAt(total, forward);
  double position = total - static_cast<double>(loop) * cycle;
  const std::int64_t endLoop = LoopAt(goal, forward);

  if (forward) {
    if (endLoop - loop > kMaxLoopsPerStep) {
      loop = endLoop - 1;
      position = 0;
    }
    while (loop < endLoop) {
      Move(loop, position, cycle, fresh);
      if (Halted()) return;
      total = static_cast<double>(loop + 1) * cycle;
      if (EndLoop(loop + 1)) return;
      ++loop;
      position = 0;
      Wrap(loop, true);
      if (Halted()) return;
      fresh = loopType != LoopType::Yoyo;
    }
  } else {
    while (loop > endLoop) {
      Move(loop, position, 0, false);
      if (Halted()) return;
      total = static_cast<double>(loop) * cycle;
      --loop;
      position = cycle;
      Wrap(loop, false);
      if (Halted()) return;
    }
    loopsEnded = std::min(loopsEnded, static_cast<std::int64_t>(std::floor(goal / cycle)));
  }
  Move(endLoop, position, goal - static_cast<double>(endLoop) * cycle, fresh);
  if (Halted()) return;
  total = goal;
  Raise(callbacks.onUpdate, "OnUpdate");
  if (Halted()) return;
  // A callback may have re-aimed the tween and sent its clock back, so read the clock again.
  if (forward && total >= FullDuration()) {
    if (!completed) Finish();
    return;
  }
  completed = false;
  // Resting exactly on a loop's end: that loop has ended now, not when the next one begins.
  const double ends = total / cycle;
  if (forward && ends >= 1 && ends == std::floor(ends)) EndLoop(static_cast<std::int64_t>(ends));
}

bool TweenCore::EndLoop(std::int64_t count) {
  if (loopsEnded < count) {
    loopsEnded = count;
    Raise(callbacks.onStepComplete, "OnStepComplete");
  }
  return Halted();
}

void TweenCore::GotoZeroLength(bool fresh) {
  if (Endless()) {
    // An endless loop of no length plays one loop per step, or it would never hand back.
    Move(0, 0, 0, true);
    if (Halted()) return;
    Raise(callbacks.onUpdate, "OnUpdate");
    if (Halted()) return;
    Raise(callbacks.onStepComplete, "OnStepComplete");
    return;
  }
  if (completed && !fresh) return;
  const std::int64_t count = std::min<std::int64_t>(loops, kMaxLoopsPerStep);
  for (std::int64_t loop = 0; loop < count; ++loop) {
    if (loop > 0) {
      Wrap(loop, true);
      if (Halted()) return;
    }
    Move(loop, 0, 0, true);
    if (Halted()) return;
    if (loop + 1 < count) {
      Raise(callbacks.onStepComplete, "OnStepComplete");
      if (Halted()) return;
    }
  }
  total = 0;
  Raise(callbacks.onUpdate, "OnUpdate");
  if (Halted()) return;
  Finish();
}

void TweenCore::Finish() {
  completed = true;
  loopsEnded = loops;
  Raise(callbacks.onStepComplete, "OnStepComplete");
  if (Halted()) return;
  Raise(callbacks.onComplete, "OnComplete");
  // A root's await ends when the manager retires it (after OnKill); a tween inside a sequence
  // has no retirement of its own, so its await ends here.
  if (parent != nullptr && !Halted()) ResolveDone();
}

// ---- TweenerCore -----------------------------------------------------------------------------

void TweenerCore::Begin() {
  if (!TargetAlive()) return;
  try {
    Capture();
  } catch (const std::exception& e) {
    core::Log::Error(std::string("Tween could not read its start value: ") + e.what());
    MarkLost();
  }
}

void TweenerCore::Move(std::int64_t loop, double from, double to, bool fresh) {
  (void)from;
  (void)fresh;
  ApplyAt(loop, to);
}

void TweenerCore::ApplyAt(std::int64_t loop, double position) {
  if (!TargetAlive()) return;
  const bool back = Backward(loop);
  const double played = back ? duration - position : position;
  LegTime time;
  time.elapsed = static_cast<float>(played);
  time.duration = duration;
  if (duration > 0) {
    time.linear = static_cast<float>(std::clamp(played / duration, 0.0, 1.0));
  } else {
    time.linear = back ? 0.0f : 1.0f;
  }
  time.eased = ease.Evaluate(time.linear);
  time.loopOffset = OffsetFor(loop);
  try {
    Apply(time);
  } catch (const std::exception& e) {
    core::Log::Error(std::string("Tween could not write its value: ") + e.what());
    MarkLost();
  }
}

void TweenerCore::SnapTo(bool end, std::int64_t offset) {
  loopOffset = offset;
  if (!started) {
    if (!end) return;  // never written: its target still holds whatever it had
    started = true;
    Begin();
    if (Halted()) return;
  }
  if (end) {
    const std::int64_t last = Endless() ? 0 : loops - 1;
    total = FullDuration();
    loopsEnded = loops;
    completed = true;
    ApplyAt(last, duration);
  } else {
    total = 0;
    loopsEnded = 0;
    completed = false;
    ApplyAt(0, 0);
  }
}

}  // namespace platform::tween::detail
