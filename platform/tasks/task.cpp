/*
 * Keeps the outcome of a task together with the coroutines and callbacks waiting for it. Whoever
 * completes a task stores the outcome first and calls Publish after, because a resumed coroutine
 * reads the status or error at once. When completion has become impossible, Abandon destroys the
 * parked frames and drops the callbacks unrun.
 */
#include "platform/tasks/task.h"

#include <string>

#include "platform/core/log.h"

namespace platform::tasks::detail {

TaskStateBase::~TaskStateBase() {
  if (!waiters_.empty()) Abandon();
}

void TaskStateBase::AddWaiter(std::coroutine_handle<> handle) {
  if (abandoned_) {
    // Nothing will ever resume it: free the frame now instead of parking it forever.
    handle.destroy();
    return;
  }
  waiters_.push_back(Waiter{handle, nullptr});
}

void TaskStateBase::AddCallback(std::function<void()> callback) {
  if (IsCompleted()) {
    callback();
    return;
  }
  if (abandoned_) return;
  waiters_.push_back(Waiter{nullptr, std::move(callback)});
}

void TaskStateBase::SetError(std::exception_ptr error) {
  error_ = std::move(error);
  try {
    std::rethrow_exception(error_);
  } catch (const OperationCanceledError&) {
    status_ = TaskStatus::Canceled;
  } catch (...) {
    status_ = TaskStatus::Faulted;
  }
  // Forget on a pending task only leaves a flag; this second call logs the fault once there is
  // one.
  if (forgotten_) Forget();
}

void TaskStateBase::Publish() {
  // A resumed coroutine may drop the last reference to this state, so the loop works on a local
  // list alone.
  std::vector<Waiter> waiters;
  waiters.swap(waiters_);
  for (auto& waiter : waiters) {
    if (waiter.handle) {
      waiter.handle.resume();
    } else {
      try {
        waiter.callback();
      } catch (const std::exception& e) {
        core::Log::Error(std::string("Task continuation failed: ") + e.what());
      } catch (...) {
        core::Log::Error("Task continuation failed with a non-standard exception");
      }
    }
  }
}

void TaskStateBase::Abandon() {
  abandoned_ = true;
  std::vector<Waiter> waiters;
  // Destroying a frame can release this state; with waiters_ already empty, its destructor does
  // not abandon again.
  waiters.swap(waiters_);
  for (auto& waiter : waiters) {
    if (waiter.handle) waiter.handle.destroy();
  }
}

void TaskStateBase::Forget() {
  forgotten_ = true;
  if (status_ != TaskStatus::Faulted || logged_) return;
  logged_ = true;
  try {
    std::rethrow_exception(error_);
  } catch (const std::exception& e) {
    core::Log::Error(std::string("Unhandled task failure: ") + e.what());
  } catch (...) {
    core::Log::Error("Unhandled task failure: non-standard exception");
  }
}

void TaskStateBase::ThrowIfFailed() const {
  if (status_ == TaskStatus::Faulted || status_ == TaskStatus::Canceled) std::rethrow_exception(error_);
}

}  // namespace platform::tasks::detail
