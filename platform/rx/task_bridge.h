#pragma once
/// Bridges between tasks and streams.

#include <exception>
#include <memory>
#include <type_traits>

#include "platform/rx/observable.h"
#include "platform/tasks/task.h"

namespace platform::rx {

/// A stream of the task's outcome: its result (Unit for Task<>) then completion, or its
/// failure as OnError (a cancellation as OperationCanceledError). A finished task emits inside
/// Subscribe.
template <class T>
auto ToObservable(tasks::Task<T> task) {
  using V = std::conditional_t<std::is_void_v<T>, Unit, T>;
  return Observable<V>::Create([task](std::shared_ptr<IObserver<V>> observer) {
    auto live = std::make_shared<bool>(true);
    task.OnCompleted([task, lease = Lease(std::move(observer)), live] {
      if (!*live) return;
      const auto& target = lease->Get();
      if (task.IsCompletedSuccessfully()) {
        if constexpr (std::is_void_v<T>) {
          target->OnNext(Unit{});
        } else {
          target->OnNext(task.Result());
        }
        target->OnCompleted();
      } else {
        target->OnError(task.Exception());
      }
    });
    return Disposable::Create([live] { *live = false; });
  });
}

/// A task of the stream's first value; it fails with the stream's error, or when the stream
/// completes without a value.
template <class T>
tasks::Task<T> ToTask(const Observable<T>& source) {
  tasks::CompletionSource<T> completion;
  source.First().Subscribe([completion](const T& value) mutable { completion.TrySetResult(value); },
                           [completion](std::exception_ptr error) mutable { completion.TrySetException(error); });
  return completion.GetTask();
}

}  // namespace platform::rx
