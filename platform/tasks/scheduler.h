#pragma once
/// The main-loop scheduler: the engine ticks it once per frame and once per fixed step, and it
/// resumes waiting coroutines, fires timers and brings work back from worker threads.
///
/// Headless runs are deterministic: the scheduler never reads a wall clock; every time it
/// knows comes from the `FrameClock` the engine hands to `Tick`.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/event.h"
#include "platform/tasks/cancellation.h"

namespace platform::tasks {

/// Which clock a delay or timer counts on.
enum class TimeKind {
  Scaled,    ///< game time: stops when the time scale is 0
  Unscaled,  ///< frame time ignoring the time scale
  Realtime,  ///< time since startup (virtual in headless runs)
};

/// The clocks as the engine last advanced them.
struct FrameClock {
  double time = 0;          ///< scaled seconds
  double unscaledTime = 0;  ///< unscaled seconds
  double realtime = 0;      ///< seconds since startup
  std::int64_t frameCount = 0;

  /// The value of the clock of one kind.
  double Get(TimeKind kind) const {
    switch (kind) {
      case TimeKind::Unscaled: return unscaledTime;
      case TimeKind::Realtime: return realtime;
      case TimeKind::Scaled: break;
    }
    return time;
  }
};

namespace detail {

/// How a suspended wait ended; lives in the waiting coroutine's awaiter.
struct WaitOutcome {
  bool canceled = false;
  std::exception_ptr error;
  /// Throws what ended the wait, if it did not end normally.
  void Rethrow() const {
    if (error) std::rethrow_exception(error);
    if (canceled) throw OperationCanceledError();
  }
};

/// One coroutine waiting in the scheduler.
struct Wait {
  enum class Kind { Frames, Delay, Condition, Fixed };
  Kind kind = Kind::Frames;
  std::coroutine_handle<> handle;
  WaitOutcome* outcome = nullptr;
  CancellationToken token;
  std::int64_t addedTick = 0;       ///< stamped by the scheduler: Tick count when added
  std::int64_t addedFixedTick = 0;  ///< stamped by the scheduler: TickFixed count when added
  std::int64_t frames = 1;     ///< Frames: how many Ticks to wait
  TimeKind timeKind = TimeKind::Scaled;
  double start = 0;    ///< Delay: the clock value when the wait began
  double seconds = 0;  ///< Delay: how far the clock must advance
  std::function<bool()> condition;  ///< Condition: resumes once it returns true
};

struct TimerEntry;

/// Runs the rest of a coroutine that finished on a worker thread on the main thread instead.
using FinishOnMain = void (*)(std::coroutine_handle<>);

}  // namespace detail

/// Cancels a scheduled action. Copyable; dropping it does not cancel.
class TimerHandle {
 public:
  TimerHandle() = default;
  /// Stops the action from firing (no-op once fired or cancelled, or after the scheduler ended).
  void Cancel();
  /// True while the action is still due to fire.
  bool Pending() const;

 private:
  friend class Scheduler;
  explicit TimerHandle(std::shared_ptr<detail::TimerEntry> entry) : entry_(std::move(entry)) {}
  std::shared_ptr<detail::TimerEntry> entry_;
};

/// The main-loop scheduler; one per engine instance. While alive, the newest one is Current().
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// The newest living scheduler; throws std::logic_error when there is none.
  static Scheduler& Current();
  /// The newest living scheduler, or nullptr.
  static Scheduler* TryCurrent();

  /// The clock handed to the last Tick or TickFixed.
  const FrameClock& Clock() const { return clock_; }
  /// How many times Tick ran.
  std::int64_t TickCount() const { return ticks_; }

  /// Once per frame, in the Update stage: raises OnUpdate, fires due timers, then resumes frame
  /// yields, due delays, met conditions and hops back from workers, in that order. Each waiter
  /// resumes once; waiters added during this Tick wait for the next one. Handlers and timers
  /// that throw are logged.
  void Tick(const FrameClock& clock);
  /// Once per fixed step, after the physics step: raises OnFixedUpdate, resumes fixed-step
  /// waiters added before this call.
  void TickFixed(const FrameClock& clock);

  /// Raised first thing in every Tick (every-frame streams use it).
  core::Event<>& OnUpdate() { return onUpdate_; }
  /// Raised first thing in every TickFixed (every-step streams use it).
  core::Event<>& OnFixedUpdate() { return onFixedUpdate_; }

  /// Runs `action` in the first Tick whose clock of `kind` has advanced `seconds` from now
  /// (never in the current Tick). Negative or NaN delays are refused.
  TimerHandle Schedule(double seconds, TimeKind kind, std::function<void()> action);
  /// Runs `action` in the first Tick whose clock of `kind` reached `due` (never the current one).
  TimerHandle ScheduleAt(double due, TimeKind kind, std::function<void()> action);
  /// Runs `action` `frames` Ticks from now (1: the next Tick).
  TimerHandle ScheduleFrames(std::int64_t frames, std::function<void()> action);

  /// Blocks until the worker pool has no queued or running work, so a headless run (or a test)
  /// can tick deterministically after work was sent to a worker.
  void WaitForWorkers();
  /// Coroutines and timers currently waiting (hops from workers included).
  std::size_t PendingCount() const;

  // --- used by the awaiters in waits.h and threading.h ---
  /// Parks a suspended coroutine until its wait is over (main thread only).
  void AddWait(detail::Wait wait);
  /// Resumes `handle` on the main thread at the next Tick; callable from any thread.
  void PostToMainThread(std::coroutine_handle<> handle, detail::FinishOnMain finish = nullptr);
  /// Resumes `handle` on a worker thread of the pool.
  void PostToWorker(std::coroutine_handle<> handle);
  /// The scheduler whose worker pool runs the calling thread, or nullptr on other threads.
  static Scheduler* WorkerOwner();

 private:
  struct Hop {
    std::coroutine_handle<> handle;
    detail::FinishOnMain finish = nullptr;
  };
  class Pool;

  void FireTimers();
  void ResumeWaits(std::vector<detail::Wait>& list, bool fixedStep);
  void TearDown();
  bool IsDue(detail::Wait& wait, bool fixedStep) const;

  FrameClock clock_;
  std::int64_t ticks_ = 0;
  std::int64_t fixedTicks_ = 0;
  core::Event<> onUpdate_;
  core::Event<> onFixedUpdate_;
  std::vector<std::shared_ptr<detail::TimerEntry>> timers_;
  std::vector<detail::Wait> frameWaits_;
  std::vector<detail::Wait> delayWaits_;
  std::vector<detail::Wait> conditionWaits_;
  std::vector<detail::Wait> fixedWaits_;
  struct HopQueue;
  std::unique_ptr<HopQueue> hops_;
  std::unique_ptr<Pool> pool_;
};

}  // namespace platform::tasks
