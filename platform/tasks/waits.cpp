/*
 * Turns frame, time, condition and fixed-step waits into tasks parked in the scheduler. The public
 * functions fill in a Wait and hand it to Start, which checks the thread and the token; WaitIn
 * then suspends until the scheduler resumes it, and the recorded outcome either returns normally
 * or throws. Zero frames or a condition that holds already give a finished task without queueing
 * anything.
 */
#include "platform/tasks/waits.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform::tasks {
namespace {

/// Suspends into the scheduler, which owns the frame until the wait ends.
struct SchedulerAwaiter {
  Scheduler& scheduler;
  detail::Wait wait;
  detail::WaitOutcome outcome;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    wait.handle = handle;
    // The awaiter is a local of the coroutine, so it lives in the frame and this address holds
    // while the frame is suspended.
    wait.outcome = &outcome;
    scheduler.AddWait(std::move(wait));
  }
  void await_resume() const { outcome.Rethrow(); }
};

Task<> WaitIn(Scheduler& scheduler, detail::Wait wait) {
  SchedulerAwaiter awaiter{scheduler, std::move(wait), {}};
  co_await awaiter;
}

Scheduler& MainScheduler(const char* what) {
  if (Scheduler::WorkerOwner() != nullptr) {
    throw std::logic_error(std::string(what) + " runs on the main thread; co_await SwitchToMainThread() first");
  }
  return Scheduler::Current();
}

Task<> Start(const char* what, detail::Wait wait) {
  // Start is not a coroutine, so a call from a worker throws here at once instead of failing the
  // returned task.
  Scheduler& scheduler = MainScheduler(what);
  if (wait.token.IsCancellationRequested()) return Task<>::FromCanceled();
  return WaitIn(scheduler, std::move(wait));
}

}  // namespace

Task<> Yield(CancellationToken token) { return DelayFrames(1, std::move(token)); }

Task<> NextFrame(CancellationToken token) { return DelayFrames(1, std::move(token)); }

Task<> DelayFrames(int frames, CancellationToken token) {
  if (frames < 0) throw std::invalid_argument("DelayFrames: frame count must not be negative, got " + std::to_string(frames));
  if (frames == 0) {
    MainScheduler("DelayFrames");
    return token.IsCancellationRequested() ? Task<>::FromCanceled() : Task<>::CompletedTask();
  }
  detail::Wait wait;
  wait.kind = detail::Wait::Kind::Frames;
  wait.frames = frames;
  wait.token = std::move(token);
  return Start("DelayFrames", std::move(wait));
}

Task<> Delay(double seconds, TimeKind kind, CancellationToken token) {
  // NaN compares false with everything, so the sign test alone would let it through.
  if (std::isnan(seconds) || seconds < 0) {
    throw std::invalid_argument("Delay: seconds must be a non-negative number, got " + std::to_string(seconds));
  }
  Scheduler& scheduler = MainScheduler("Delay");
  detail::Wait wait;
  wait.kind = detail::Wait::Kind::Delay;
  wait.timeKind = kind;
  // Read at the call: with the clock at 12.0, a 1.5 second delay counts from 12.0, not from the
  // next Tick.
  wait.start = scheduler.Clock().Get(kind);
  wait.seconds = seconds;
  wait.token = std::move(token);
  return Start("Delay", std::move(wait));
}

Task<> WaitUntil(std::function<bool()> condition, CancellationToken token) {
  if (!condition) throw std::invalid_argument("WaitUntil: empty condition");
  MainScheduler("WaitUntil");
  // Checked before the condition, so an already cancelled call does not run it.
  if (token.IsCancellationRequested()) return Task<>::FromCanceled();
  try {
    if (condition()) return Task<>::CompletedTask();
  } catch (...) {
    return Task<>::FromException(std::current_exception());
  }
  detail::Wait wait;
  wait.kind = detail::Wait::Kind::Condition;
  wait.condition = std::move(condition);
  wait.token = std::move(token);
  return Start("WaitUntil", std::move(wait));
}

Task<> WaitWhile(std::function<bool()> condition, CancellationToken token) {
  // Tested before wrapping: the lambda below is never empty and would pass WaitUntil's own check.
  if (!condition) throw std::invalid_argument("WaitWhile: empty condition");
  return WaitUntil([condition = std::move(condition)] { return !condition(); }, std::move(token));
}

Task<> WaitForFixedUpdate(CancellationToken token) {
  detail::Wait wait;
  wait.kind = detail::Wait::Kind::Fixed;
  wait.token = std::move(token);
  return Start("WaitForFixedUpdate", std::move(wait));
}

}  // namespace platform::tasks
