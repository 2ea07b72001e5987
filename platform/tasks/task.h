#pragma once
/// `Task<T>`: an eager C++20 coroutine with shared, awaitable state; `CompletionSource<T>`: a
/// task completed by hand.
///
/// Rules worth knowing:
/// - A task coroutine runs synchronously until its first real wait; awaiting a finished task
///   continues inline. Continuations run on the thread that completes the task (the main
///   thread, unless the coroutine hopped to a worker and finished there: then the completion
///   is carried back to the main thread at the next Tick).
/// - Failures are exceptions: they are stored in the task and rethrown to each awaiter. A task
///   ending with OperationCanceledError is canceled rather than faulted.
/// - A default-constructed Task holds no state and counts as completed successfully: awaiting
///   it continues at once; `Result()` of a `Task<T>` then throws std::logic_error.
/// - A suspended coroutine is owned by what it waits for. When that can no longer complete
///   (the scheduler it waits in is destroyed, or every CompletionSource copy and the producing
///   coroutine are gone), the waiting frame is destroyed rather than leaked; its locals'
///   destructors run, its own task stays pending and its own waiters go the same way.
///   A frame holding the only CompletionSource of the very task it awaits can never be freed.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/tasks/cancellation.h"
#include "platform/tasks/scheduler.h"

namespace platform::tasks {

template <class T = void>
class Task;
template <class T = void>
class CompletionSource;

namespace detail {

enum class TaskStatus : unsigned char { Pending, Succeeded, Faulted, Canceled };

/// The part of a task's shared state that does not depend on the result type.
class TaskStateBase {
 public:
  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;
  ~TaskStateBase();

  TaskStatus Status() const { return status_; }
  bool IsCompleted() const { return status_ != TaskStatus::Pending; }
  const std::exception_ptr& Error() const { return error_; }

  /// Parks a suspended coroutine until completion; the state owns the frame meanwhile.
  void AddWaiter(std::coroutine_handle<> handle);
  /// Runs `callback` on completion (at once when completed already).
  void AddCallback(std::function<void()> callback);
  /// Stores a failure (canceled or faulted by the exception's type); waiters are not run yet.
  void SetError(std::exception_ptr error);
  void SetSucceeded() { status_ = TaskStatus::Succeeded; }
  /// Runs the waiters after the status was set. Touches no member once they start.
  void Publish();
  /// Nothing can complete this state any more: destroys the frames waiting on it.
  void Abandon();
  /// Logs a failure now or when it happens.
  void Forget();
  /// Rethrows the stored failure; precondition: completed.
  void ThrowIfFailed() const;

 private:
  struct Waiter {
    std::coroutine_handle<> handle;
    std::function<void()> callback;
  };
  TaskStatus status_ = TaskStatus::Pending;
  std::exception_ptr error_;
  bool forgotten_ = false;
  bool logged_ = false;
  bool abandoned_ = false;
  std::vector<Waiter> waiters_;
};

template <class T>
class TaskState : public TaskStateBase {
 public:
  template <class U>
  void SetValue(U&& value) {
    value_.emplace(std::forward<U>(value));
    SetSucceeded();
  }
  const T& Value() const {
    ThrowIfFailed();
    return *value_;
  }

 private:
  std::optional<T> value_;
};

template <>
class TaskState<void> : public TaskStateBase {
 public:
  void Value() const { ThrowIfFailed(); }
};

template <class T>
void RequireCompleted(const std::shared_ptr<TaskState<T>>& state) {
  if (state && !state->IsCompleted()) throw std::logic_error("Task::Result called before the task completed");
}

/// Abandons its state when the last copy of a CompletionSource goes away unfinished.
template <class T>
struct Producer {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  Producer() = default;
  Producer(const Producer&) = delete;
  Producer& operator=(const Producer&) = delete;
  ~Producer() {
    if (!state->IsCompleted()) state->Abandon();
  }
};

template <class T>
class TaskPromise;

template <class T>
class TaskPromiseBase {
 public:
  TaskPromiseBase() = default;
  TaskPromiseBase(const TaskPromiseBase&) = delete;
  TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;
  /// A frame destroyed before it finished abandons its task.
  ~TaskPromiseBase() {
    if (!state_->IsCompleted()) state_->Abandon();
  }

  std::suspend_never initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<TaskPromise<T>> handle) noexcept {
      if (Scheduler* owner = Scheduler::WorkerOwner()) {
        owner->PostToMainThread(handle, &Finish);
      } else {
        Finish(handle);
      }
    }
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { error_ = std::current_exception(); }

  /// Moves the outcome into the shared state, frees the frame, then runs the waiters.
  static void Finish(std::coroutine_handle<> raw) noexcept {
    auto handle = std::coroutine_handle<TaskPromise<T>>::from_address(raw.address());
    TaskPromise<T>& promise = handle.promise();
    std::shared_ptr<TaskState<T>> state = promise.state_;
    if (promise.error_) {
      state->SetError(promise.error_);
    } else {
      promise.StoreResult(*state);
    }
    handle.destroy();
    state->Publish();
  }

 protected:
  std::shared_ptr<TaskState<T>> state_ = std::make_shared<TaskState<T>>();
  std::exception_ptr error_;
};

template <class T>
class TaskPromise : public TaskPromiseBase<T> {
 public:
  Task<T> get_return_object();
  template <class U>
  void return_value(U&& value) {
    value_.emplace(std::forward<U>(value));
  }
  void StoreResult(TaskState<T>& state) { state.SetValue(std::move(*value_)); }

 private:
  std::optional<T> value_;
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
 public:
  Task<void> get_return_object();
  void return_void() {}
  void StoreResult(TaskState<void>& state) { state.SetSucceeded(); }
};

}  // namespace detail

/// An eager coroutine's result, shared by every copy; see the file comment for the rules.
template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using value_type = T;

  /// An empty task: completed successfully (see the file comment).
  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  /// Finished in any way.
  bool IsCompleted() const { return !state_ || state_->IsCompleted(); }
  /// Finished with a result.
  bool IsCompletedSuccessfully() const { return !state_ || state_->Status() == detail::TaskStatus::Succeeded; }
  /// Finished with an exception other than a cancellation.
  bool IsFaulted() const { return state_ && state_->Status() == detail::TaskStatus::Faulted; }
  /// Finished with OperationCanceledError.
  bool IsCanceled() const { return state_ && state_->Status() == detail::TaskStatus::Canceled; }
  /// False for a default-constructed task.
  bool Valid() const { return state_ != nullptr; }

  /// The result, or the failure rethrown. Throws std::logic_error while still pending.
  T Result() const {
    detail::RequireCompleted(state_);
    if constexpr (std::is_void_v<T>) {
      if (state_) state_->Value();
    } else {
      if (!state_) throw std::logic_error("an empty Task has no result");
      return state_->Value();
    }
  }
  /// The failure (OperationCanceledError when canceled), or null.
  std::exception_ptr Exception() const { return state_ ? state_->Error() : nullptr; }

  /// Nobody will await this task: a failure (now or later) is logged as an error; a
  /// cancellation is not.
  void Forget() const {
    if (state_) state_->Forget();
  }
  /// Runs `callback` once the task completes (at once when it has). Dropped unrun when the
  /// task can no longer complete.
  void OnCompleted(std::function<void()> callback) const {
    if (!callback) throw std::invalid_argument("Task::OnCompleted: empty callback");
    if (state_) {
      state_->AddCallback(std::move(callback));
    } else {
      callback();
    }
  }

  /// A task finished with `value`.
  template <class U = T>
    requires(!std::is_void_v<U>)
  static Task FromResult(U value) {
    auto state = std::make_shared<detail::TaskState<T>>();
    state->SetValue(std::move(value));
    return Task(std::move(state));
  }
  /// A finished Task<>.
  static Task CompletedTask()
    requires std::is_void_v<T>
  {
    auto state = std::make_shared<detail::TaskState<T>>();
    state->SetSucceeded();
    return Task(std::move(state));
  }
  /// A task failed with `error` (canceled when it is an OperationCanceledError).
  static Task FromException(std::exception_ptr error) {
    if (!error) throw std::invalid_argument("Task::FromException: null exception");
    auto state = std::make_shared<detail::TaskState<T>>();
    state->SetError(std::move(error));
    return Task(std::move(state));
  }
  /// A canceled task.
  static Task FromCanceled() { return FromException(std::make_exception_ptr(OperationCanceledError())); }

  /// Awaiting suspends until completion, then returns the result or rethrows the failure.
  struct Awaiter {
    std::shared_ptr<detail::TaskState<T>> state;
    bool await_ready() const noexcept { return !state || state->IsCompleted(); }
    void await_suspend(std::coroutine_handle<> handle) { state->AddWaiter(handle); }
    T await_resume() const {
      if constexpr (std::is_void_v<T>) {
        if (state) state->Value();
      } else {
        if (!state) throw std::logic_error("an empty Task has no result");
        return state->Value();
      }
    }
  };
  Awaiter operator co_await() const noexcept { return Awaiter{state_}; }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() {
  return Task<T>(this->state_);
}
inline Task<void> TaskPromise<void>::get_return_object() { return Task<void>(this->state_); }
}  // namespace detail

/// A task completed by hand. Copies share one task; the first result wins. When the last copy
/// goes away unfinished, coroutines awaiting its task are destroyed (they could never resume).
template <class T>
class CompletionSource {
 public:
  CompletionSource() : producer_(std::make_shared<detail::Producer<T>>()) {}

  /// The task this source completes.
  Task<T> GetTask() const { return Task<T>(producer_->state); }
  bool IsCompleted() const { return producer_->state->IsCompleted(); }

  /// Completes the task with `value`; false when it was completed already.
  template <class U = T>
    requires(!std::is_void_v<U>)
  bool TrySetResult(U value) {
    if (IsCompleted()) return false;
    auto state = producer_->state;  // a waiter may drop this source while it runs
    state->SetValue(std::move(value));
    state->Publish();
    return true;
  }
  /// Completes a Task<>; false when it was completed already.
  bool TrySetResult()
    requires std::is_void_v<T>
  {
    if (IsCompleted()) return false;
    auto state = producer_->state;
    state->SetSucceeded();
    state->Publish();
    return true;
  }
  /// Fails the task (canceled when `error` is an OperationCanceledError). Null is refused.
  bool TrySetException(std::exception_ptr error) {
    if (!error) throw std::invalid_argument("CompletionSource::TrySetException: null exception");
    if (IsCompleted()) return false;
    auto state = producer_->state;
    state->SetError(std::move(error));
    state->Publish();
    return true;
  }
  /// Cancels the task; false when it was completed already.
  bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledError())); }

 private:
  std::shared_ptr<detail::Producer<T>> producer_;
};

}  // namespace platform::tasks
