#pragma once
/// Combining tasks: WhenAll waits for every task, WhenAny for the first to finish.

#include <cstddef>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/tasks/task.h"

namespace platform::tasks {

namespace detail {
/// Keeps the failure WhenAll reports: the first fault in list order, else the first cancel.
struct FirstFailure {
  std::exception_ptr fault;
  std::exception_ptr cancel;
  void Note(std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const OperationCanceledError&) {
      if (!cancel) cancel = error;
    } catch (...) {
      if (!fault) fault = error;
    }
  }
  void Rethrow() const {
    if (fault) std::rethrow_exception(fault);
    if (cancel) std::rethrow_exception(cancel);
  }
};
}  // namespace detail

/// Completes when every task has finished, with their results in order. A failure surfaces
/// only after all finished: the first fault in list order, else a cancellation.
template <class T>
  requires(!std::is_void_v<T>)
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
  std::vector<T> results;
  results.reserve(tasks.size());
  detail::FirstFailure failure;
  for (auto& task : tasks) {
    try {
      results.push_back(co_await task);
    } catch (...) {
      failure.Note(std::current_exception());
    }
  }
  failure.Rethrow();
  co_return results;
}

/// Completes when every task has finished; failures as for the value form.
inline Task<> WhenAll(std::vector<Task<>> tasks) {
  detail::FirstFailure failure;
  for (auto& task : tasks) {
    try {
      co_await task;
    } catch (...) {
      failure.Note(std::current_exception());
    }
  }
  failure.Rethrow();
}

/// Completes when every task (of any result types) has finished.
template <class... Ts>
  requires(sizeof...(Ts) > 0)
Task<> WhenAll(Task<Ts>... tasks) {
  std::vector<Task<>> all;
  (all.push_back([](Task<Ts> task) -> Task<> { (void)co_await task; }(std::move(tasks))), ...);
  return WhenAll(std::move(all));
}

/// Completes with the index of the first task to finish (in any way; already finished ones
/// win in list order). An empty list is refused.
template <class T>
Task<std::size_t> WhenAny(std::vector<Task<T>> tasks) {
  if (tasks.empty()) throw std::invalid_argument("WhenAny: no tasks");
  for (std::size_t i = 0; i < tasks.size(); ++i)
    if (tasks[i].IsCompleted()) return Task<std::size_t>::FromResult(i);
  CompletionSource<std::size_t> first;
  for (std::size_t i = 0; i < tasks.size(); ++i) tasks[i].OnCompleted([first, i]() mutable { first.TrySetResult(i); });
  return first.GetTask();
}

/// Variadic form of WhenAny.
template <class... Ts>
  requires(sizeof...(Ts) > 0)
Task<std::size_t> WhenAny(Task<Ts>... tasks) {
  std::vector<Task<>> all;
  (all.push_back([](Task<Ts> task) -> Task<> { (void)co_await task; }(std::move(tasks))), ...);
  return WhenAny(std::move(all));
}

}  // namespace platform::tasks
