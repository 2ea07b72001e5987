#pragma once
/// Hops between the main thread and the scheduler's small worker pool.
///
/// Work on a worker must not touch engine state; only the hop back (a mutex-protected queue
/// the scheduler drains in Tick) returns to the main thread.

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/tasks/scheduler.h"
#include "platform/tasks/task.h"

namespace platform::tasks {

/// Awaitable: the coroutine continues on a worker thread of the scheduler's pool.
struct ThreadPoolAwaiter {
  Scheduler& scheduler;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) const { scheduler.PostToWorker(handle); }
  void await_resume() const noexcept {}
};

/// Awaitable: the coroutine continues on the main thread at the scheduler's next Tick
/// (also when awaited on the main thread).
struct MainThreadAwaiter {
  Scheduler& scheduler;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) const { scheduler.PostToMainThread(handle); }
  void await_resume() const noexcept {}
};

/// Continue on a worker of the current scheduler's pool (of the owning one when on a worker).
inline ThreadPoolAwaiter SwitchToThreadPool() {
  Scheduler* owner = Scheduler::WorkerOwner();
  return ThreadPoolAwaiter{owner ? *owner : Scheduler::Current()};
}
inline ThreadPoolAwaiter SwitchToThreadPool(Scheduler& scheduler) { return ThreadPoolAwaiter{scheduler}; }

/// Continue on the main thread at the next Tick of the scheduler that owns this worker.
inline MainThreadAwaiter SwitchToMainThread() {
  Scheduler* owner = Scheduler::WorkerOwner();
  return MainThreadAwaiter{owner ? *owner : Scheduler::Current()};
}
inline MainThreadAwaiter SwitchToMainThread(Scheduler& scheduler) { return MainThreadAwaiter{scheduler}; }

namespace detail {

template <class R, class F>
Task<R> RunOnWorkerValue(Scheduler& scheduler, F work) {
  std::optional<R> result;
  std::exception_ptr error;
  co_await SwitchToThreadPool(scheduler);
  try {
    result.emplace(work());
  } catch (...) {
    error = std::current_exception();
  }
  co_await SwitchToMainThread(scheduler);
  if (error) std::rethrow_exception(error);
  co_return std::move(*result);
}

template <class F>
Task<> RunOnWorkerVoid(Scheduler& scheduler, F work) {
  std::exception_ptr error;
  co_await SwitchToThreadPool(scheduler);
  try {
    work();
  } catch (...) {
    error = std::current_exception();
  }
  co_await SwitchToMainThread(scheduler);
  if (error) std::rethrow_exception(error);
}

}  // namespace detail

/// Runs `work` on a worker; the task completes on the main thread at the next Tick after
/// `work` returned, carrying its result or exception. `work` is destroyed on the main thread.
template <class F, class R = std::invoke_result_t<F&>>
Task<R> RunOnWorker(F work) {
  Scheduler& scheduler = Scheduler::Current();
  if constexpr (std::is_void_v<R>) {
    return detail::RunOnWorkerVoid(scheduler, std::move(work));
  } else {
    return detail::RunOnWorkerValue<R>(scheduler, std::move(work));
  }
}

}  // namespace platform::tasks
