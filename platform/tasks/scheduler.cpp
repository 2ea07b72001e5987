/*
 * Drives coroutines and timers from the main loop and lends work to a small thread pool. Suspended
 * waits sit in one list per kind; a tick stores the new clock, splits a list into ready and kept,
 * and resumes the ready ones. Work returns from workers through a mutex-guarded hop queue that the
 * next Tick empties, while the wait and timer lists have no lock and belong to the main thread.
 * Tick counters stamped on new entries hold them back until a later tick. Destruction stops the
 * workers first and then destroys whatever is still parked.
 */
#include "platform/tasks/scheduler.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/core/log.h"

namespace platform::tasks {
namespace detail {

// Shared between the scheduler's list and the TimerHandles, so a handle still answers after the
// entry has left the list. With frameBased set, dueTick decides; otherwise due is compared with
// the clock of kind.
struct TimerEntry {
  std::function<void()> action;
  bool frameBased = false;
  std::int64_t dueTick = 0;
  double due = 0;
  TimeKind kind = TimeKind::Scaled;
  std::int64_t addedTick = 0;
  bool fired = false;
  bool canceled = false;
};

}  // namespace detail

namespace {

// Clock sums of per-frame steps carry rounding; without this a delay of exactly N frames'
// worth of seconds would fire one frame late.
constexpr double kTimeEpsilon = 1e-9;

// Function-local statics are built on first use, so a Scheduler constructed during another file's
// static initialization still finds the mutex and the stack ready.
std::mutex& StackMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<Scheduler*>& Stack() {
  static std::vector<Scheduler*> stack;
  return stack;
}

thread_local Scheduler* t_workerOwner = nullptr;

void LogFailure(const char* what, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    core::Log::Error(std::string(what) + ": " + e.what());
  } catch (...) {
    core::Log::Error(std::string(what) + ": non-standard exception");
  }
}

}  // namespace

void TimerHandle::Cancel() {
  if (entry_ && !entry_->fired) {
    entry_->canceled = true;
    // Release what the action captured now rather than at the next Tick.
    std::function<void()> dropped = std::move(entry_->action);
  }
}

bool TimerHandle::Pending() const { return entry_ && !entry_->fired && !entry_->canceled; }

struct Scheduler::HopQueue {
  std::mutex mutex;
  std::vector<Hop> items;
};

/// A small pool of worker threads, started on first use.
class Scheduler::Pool {
 public:
  explicit Pool(Scheduler* owner) : owner_(owner) {}

  void Post(std::coroutine_handle<> handle) {
    std::lock_guard lock(mutex_);
    if (threads_.empty() && !stop_) {
      const unsigned count = 2;
      for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { Run(); });
    }
    queue_.push_back(handle);
    wake_.notify_one();
  }

  void WaitIdle() {
    std::unique_lock lock(mutex_);
    // A pool without threads counts as idle even when handles are queued, since no worker would
    // drain them and the wait would never end.
    idle_.wait(lock, [this] { return (queue_.empty() || threads_.empty()) && running_ == 0; });
  }

  std::size_t Queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_;
  }

  /// Stops the threads after their current job and hands back what never ran.
  std::deque<std::coroutine_handle<>> Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      wake_.notify_all();
    }
    for (auto& thread : threads_) thread.join();
    threads_.clear();
    std::lock_guard lock(mutex_);
    return std::exchange(queue_, {});
  }

 private:
  void Run() {
    t_workerOwner = owner_;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      // Stopping wins over queued work; the handles left in the queue are returned by Stop, and
      // TearDown destroys them.
      if (stop_) return;
      const std::coroutine_handle<> handle = queue_.front();
      queue_.pop_front();
      // Counted under the same lock as the pop, so WaitIdle cannot find the queue empty and miss
      // the job just taken. The lock is then released so the job itself can post more work.
      ++running_;
      lock.unlock();
      try {
        handle.resume();
      } catch (...) {
        LogFailure("Worker job failed", std::current_exception());
      }
      lock.lock();
      --running_;
      if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
  }

  Scheduler* owner_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::coroutine_handle<>> queue_;
  std::vector<std::thread> threads_;
  int running_ = 0;
  bool stop_ = false;
};

Scheduler::Scheduler() : hops_(std::make_unique<HopQueue>()), pool_(std::make_unique<Pool>(this)) {
  std::lock_guard lock(StackMutex());
  Stack().push_back(this);
}

Scheduler::~Scheduler() {
  // Runs while this scheduler is still on the stack, so destructors triggered by it can still find
  // it as current if it is the newest. The later removal is by value, which lets schedulers end in
  // any order.
  TearDown();
  std::lock_guard lock(StackMutex());
  auto& stack = Stack();
  stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

Scheduler& Scheduler::Current() {
  Scheduler* current = TryCurrent();
  if (current == nullptr) throw std::logic_error("No task scheduler is running (create an Engine or a Scheduler first)");
  return *current;
}

Scheduler* Scheduler::TryCurrent() {
  std::lock_guard lock(StackMutex());
  return Stack().empty() ? nullptr : Stack().back();
}

Scheduler* Scheduler::WorkerOwner() { return t_workerOwner; }

void Scheduler::Tick(const FrameClock& clock) {
  // Counting up first gives everything added during this Tick the new number, and the addedTick
  // checks then hold it back until the next one.
  ++ticks_;
  clock_ = clock;
  // Hops posted once this Tick began wait for the next one, like every other waiter.
  std::vector<Hop> hops;
  {
    std::lock_guard lock(hops_->mutex);
    hops.swap(hops_->items);
  }
  onUpdate_.Invoke();
  FireTimers();
  ResumeWaits(frameWaits_, false);
  ResumeWaits(delayWaits_, false);
  ResumeWaits(conditionWaits_, false);
  // A cancelled fixed-step wait must not hang while fixed steps are paused (time scale 0).
  ResumeWaits(fixedWaits_, false);
  for (const Hop& hop : hops) {
    if (hop.finish != nullptr) {
      hop.finish(hop.handle);
    } else {
      hop.handle.resume();
    }
  }
}

void Scheduler::TickFixed(const FrameClock& clock) {
  ++fixedTicks_;
  // The fixed step's clock replaces the stored one, so a delay scheduled from a fixed-step handler
  // counts from that step's time.
  clock_ = clock;
  onFixedUpdate_.Invoke();
  ResumeWaits(fixedWaits_, true);
}

bool Scheduler::IsDue(detail::Wait& wait, bool fixedStep) const {
  using Kind = detail::Wait::Kind;
  // Cancellation is tested before the kind, so it ends any wait, even one that is due at the same
  // moment.
  if (wait.token.IsCancellationRequested()) {
    wait.outcome->canceled = true;
    return true;
  }
  switch (wait.kind) {
    // A wait for 3 frames added at tick 5 is due at tick 8.
    case Kind::Frames: return ticks_ - wait.addedTick >= wait.frames;
    case Kind::Delay: return clock_.Get(wait.timeKind) - wait.start + kTimeEpsilon >= wait.seconds;
    case Kind::Condition:
      try {
        return wait.condition();
      } catch (...) {
        // The error is kept for the waiting coroutine. Letting it escape here would lose the other
        // waits, which ResumeWaits has already moved out of their list.
        wait.outcome->error = std::current_exception();
        return true;
      }
    case Kind::Fixed: return fixedStep;
  }
  return false;
}

void Scheduler::ResumeWaits(std::vector<detail::Wait>& list, bool fixedStep) {
  // Emptying the list first lets conditions and resumed coroutines add waits to it without
  // disturbing this loop. Readiness is settled for the whole batch before the first resume, so a
  // cancellation made by one resumed coroutine does not change the outcome of another already
  // picked.
  std::vector<detail::Wait> all;
  all.swap(list);
  std::vector<detail::Wait> ready;
  for (auto& wait : all) {
    const bool addedNow = fixedStep ? wait.addedFixedTick >= fixedTicks_ : wait.addedTick >= ticks_;
    if (!addedNow && IsDue(wait, fixedStep)) {
      ready.push_back(std::move(wait));
    } else {
      list.push_back(std::move(wait));
    }
  }
  // Kept waiters stay ahead of any added while the ready ones run.
  for (auto& wait : ready) wait.handle.resume();
}

void Scheduler::FireTimers() {
  std::vector<std::shared_ptr<detail::TimerEntry>> all;
  all.swap(timers_);
  std::vector<std::shared_ptr<detail::TimerEntry>> ready;
  for (auto& entry : all) {
    if (entry->canceled) continue;
    const bool due = entry->frameBased ? ticks_ >= entry->dueTick
                                       : clock_.Get(entry->kind) + kTimeEpsilon >= entry->due;
    if (entry->addedTick < ticks_ && due) {
      ready.push_back(std::move(entry));
    } else {
      timers_.push_back(std::move(entry));
    }
  }
  for (auto& entry : ready) {
    if (entry->canceled) continue;  // an earlier action in this batch cancelled it
    // Set before the call, so an action that cancels its own handle has no effect. Moving the
    // action out frees its captures right after it ran, even if handles to the entry remain.
    entry->fired = true;
    std::function<void()> action = std::move(entry->action);
    try {
      action();
    } catch (...) {
      LogFailure("Timer action failed", std::current_exception());
    }
  }
}

TimerHandle Scheduler::Schedule(double seconds, TimeKind kind, std::function<void()> action) {
  // Infinity passes this check and gives a timer that never comes due. The delay counts from the
  // last stored clock: at 2.0 seconds, a delay of 0.5 is due at 2.5.
  if (std::isnan(seconds) || seconds < 0) {
    throw std::invalid_argument("Scheduler::Schedule: delay must be a non-negative number of seconds, got " +
                                std::to_string(seconds));
  }
  return ScheduleAt(clock_.Get(kind) + seconds, kind, std::move(action));
}

TimerHandle Scheduler::ScheduleAt(double due, TimeKind kind, std::function<void()> action) {
  if (!action) throw std::invalid_argument("Scheduler::ScheduleAt: empty action");
  // Comparisons with NaN are false, so such a timer would stay in the list forever. A due time
  // already past is accepted and fires at the next Tick.
  if (std::isnan(due)) throw std::invalid_argument("Scheduler::ScheduleAt: due time is NaN");
  auto entry = std::make_shared<detail::TimerEntry>();
  entry->action = std::move(action);
  entry->due = due;
  entry->kind = kind;
  entry->addedTick = ticks_;
  timers_.push_back(entry);
  return TimerHandle(entry);
}

TimerHandle Scheduler::ScheduleFrames(std::int64_t frames, std::function<void()> action) {
  if (frames < 0) throw std::invalid_argument("Scheduler::ScheduleFrames: frame count must not be negative");
  if (!action) throw std::invalid_argument("Scheduler::ScheduleFrames: empty action");
  auto entry = std::make_shared<detail::TimerEntry>();
  entry->action = std::move(action);
  entry->frameBased = true;
  // Zero is raised to one: at tick 5, both 0 and 1 give tick 6.
  entry->dueTick = ticks_ + std::max<std::int64_t>(frames, 1);
  entry->addedTick = ticks_;
  timers_.push_back(entry);
  return TimerHandle(entry);
}

void Scheduler::AddWait(detail::Wait wait) {
  // Both counters are stamped because fixed-step waits are checked from Tick as well as from
  // TickFixed, each against its own count.
  wait.addedTick = ticks_;
  wait.addedFixedTick = fixedTicks_;
  using Kind = detail::Wait::Kind;
  switch (wait.kind) {
    case Kind::Frames: frameWaits_.push_back(std::move(wait)); break;
    case Kind::Delay: delayWaits_.push_back(std::move(wait)); break;
    case Kind::Condition: conditionWaits_.push_back(std::move(wait)); break;
    case Kind::Fixed: fixedWaits_.push_back(std::move(wait)); break;
  }
}

void Scheduler::PostToMainThread(std::coroutine_handle<> handle, detail::FinishOnMain finish) {
  std::lock_guard lock(hops_->mutex);
  hops_->items.push_back(Hop{handle, finish});
}

void Scheduler::PostToWorker(std::coroutine_handle<> handle) { pool_->Post(handle); }

void Scheduler::WaitForWorkers() { pool_->WaitIdle(); }

std::size_t Scheduler::PendingCount() const {
  std::size_t count = frameWaits_.size() + delayWaits_.size() + conditionWaits_.size() + fixedWaits_.size();
  // A cancelled timer stays in the list until the next FireTimers drops it, so it is skipped here.
  for (const auto& timer : timers_)
    if (!timer->canceled) ++count;
  {
    std::lock_guard lock(hops_->mutex);
    count += hops_->items.size();
  }
  return count + pool_->Queued();
}

void Scheduler::TearDown() {
  // Workers first: after this no other thread touches the queues.
  for (const auto handle : pool_->Stop()) handle.destroy();
  // Destroying a frame can release states whose waiters are destroyed in turn, and their
  // destructors may add waits or timers here; repeat until nothing is left.
  for (;;) {
    // Everything is moved into locals before anything is destroyed, so destructors can push into
    // the member lists without invalidating the loops below.
    std::vector<std::shared_ptr<detail::TimerEntry>> timers;
    timers.swap(timers_);
    std::vector<detail::Wait> waits;
    for (auto* list : {&frameWaits_, &delayWaits_, &conditionWaits_, &fixedWaits_}) {
      for (auto& wait : *list) waits.push_back(std::move(wait));
      list->clear();
    }
    std::vector<Hop> hops;
    {
      std::lock_guard lock(hops_->mutex);
      hops.swap(hops_->items);
    }
    const bool handlers = onUpdate_.Count() + onFixedUpdate_.Count() > 0;
    if (timers.empty() && waits.empty() && hops.empty() && !handlers) break;
    for (auto& timer : timers) {
      // Handles that outlive the scheduler then report the timer as no longer pending.
      timer->canceled = true;
      std::function<void()> dropped = std::move(timer->action);
    }
    for (auto& wait : waits) wait.handle.destroy();
    for (auto& hop : hops) hop.handle.destroy();
    onUpdate_.Clear();
    onFixedUpdate_.Clear();
  }
}

}  // namespace platform::tasks
