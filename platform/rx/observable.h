#pragma once
/// Reactive streams: `IObserver<T>`, `IObservable<T>`, the value type `Observable<T>` with its
/// chainable operators, and the basic sources (Return, Empty, Never, Throw, Create, Merge).
/// Main thread only.
///
/// Grammar: OnNext* then at most one of OnError / OnCompleted. Every subscription made through
/// `Observable::Subscribe` enforces it: after the end it forwards nothing and releases its
/// source. An error nobody handles is logged (Log::Error), never thrown. An exception thrown
/// by an onNext handler passed to Subscribe travels back to whoever raised the value; one
/// thrown by an operator's function (Where, Select, ...) becomes the stream's OnError.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/rx/disposable.h"

namespace platform::rx {

/// The value of a stream whose values carry no data.
struct Unit {
  friend bool operator==(Unit, Unit) { return true; }
};

/// Receives a stream's values and its end.
template <class T>
class IObserver {
 public:
  virtual ~IObserver() = default;
  virtual void OnNext(const T& value) = 0;
  virtual void OnError(std::exception_ptr error) = 0;
  virtual void OnCompleted() = 0;
};

/// A stream that observers subscribe to.
template <class T>
class IObservable {
 public:
  virtual ~IObservable() = default;
  /// Starts delivering to `observer`; the handle ends the subscription.
  virtual Disposable Subscribe(std::shared_ptr<IObserver<T>> observer) = 0;
};

/// Two consecutive values of a stream, from Pairwise.
template <class T>
struct Pair {
  T Previous;
  T Current;
  friend bool operator==(const Pair&, const Pair&) = default;
};

/// Holds an observer on behalf of a source. When the source lets go of it without ending the
/// stream (a subject destroyed, a scheduler ended, an object's event gone), the subscription
/// is disposed, so the chain of operators between them, which refers to itself in a loop until
/// then, is freed. Sources that keep observers in callbacks should keep a lease instead.
template <class T>
class ObserverLease {
 public:
  explicit ObserverLease(std::shared_ptr<IObserver<T>> observer) : observer_(std::move(observer)) {}
  ObserverLease(const ObserverLease&) = delete;
  ObserverLease& operator=(const ObserverLease&) = delete;
  ~ObserverLease() {
    if (auto disposable = std::dynamic_pointer_cast<IDisposable>(observer_)) disposable->Dispose();
  }
  IObserver<T>* operator->() const { return observer_.get(); }
  const std::shared_ptr<IObserver<T>>& Get() const { return observer_; }

 private:
  std::shared_ptr<IObserver<T>> observer_;
};

template <class T>
std::shared_ptr<ObserverLease<T>> Lease(std::shared_ptr<IObserver<T>> observer) {
  return std::make_shared<ObserverLease<T>>(std::move(observer));
}

namespace detail {

inline void LogUnhandled(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    core::Log::Error(std::string("Unhandled error in a stream: ") + e.what());
  } catch (...) {
    core::Log::Error("Unhandled error in a stream: non-standard exception");
  }
}

/// An observer made of three functions; a missing onError logs.
template <class T>
class LambdaObserver final : public IObserver<T> {
 public:
  LambdaObserver(std::function<void(const T&)> onNext, std::function<void(std::exception_ptr)> onError,
                 std::function<void()> onCompleted)
      : onNext_(std::move(onNext)), onError_(std::move(onError)), onCompleted_(std::move(onCompleted)) {}
  void OnNext(const T& value) override {
    if (onNext_) onNext_(value);
  }
  void OnError(std::exception_ptr error) override {
    if (onError_) {
      onError_(std::move(error));
    } else {
      LogUnhandled(error);
    }
  }
  void OnCompleted() override {
    if (onCompleted_) onCompleted_();
  }

 private:
  std::function<void(const T&)> onNext_;
  std::function<void(std::exception_ptr)> onError_;
  std::function<void()> onCompleted_;
};

template <class T>
std::shared_ptr<IObserver<T>> MakeObserver(std::function<void(const T&)> onNext,
                                           std::function<void(std::exception_ptr)> onError,
                                           std::function<void()> onCompleted) {
  return std::make_shared<LambdaObserver<T>>(std::move(onNext), std::move(onError), std::move(onCompleted));
}

/// Sits between a source and one subscriber: enforces the grammar and releases the source
/// (and the subscriber) once the stream ended or the subscription was disposed.
template <class T>
class AutoDetach final : public IObserver<T>, public IDisposable {
 public:
  explicit AutoDetach(std::shared_ptr<IObserver<T>> downstream) : downstream_(std::move(downstream)) {}

  void SetUpstream(Disposable upstream) { upstream_.Set(std::move(upstream)); }

  void OnNext(const T& value) override {
    if (stopped_) return;
    auto downstream = downstream_;  // kept alive even if the handler disposes this
    downstream->OnNext(value);
  }
  void OnError(std::exception_ptr error) override {
    if (stopped_) return;
    stopped_ = true;
    auto downstream = std::exchange(downstream_, nullptr);
    upstream_.Dispose();
    downstream->OnError(std::move(error));
  }
  void OnCompleted() override {
    if (stopped_) return;
    stopped_ = true;
    auto downstream = std::exchange(downstream_, nullptr);
    upstream_.Dispose();
    downstream->OnCompleted();
  }
  void Dispose() override {
    stopped_ = true;
    auto downstream = std::exchange(downstream_, nullptr);
    upstream_.Dispose();
  }

 private:
  std::shared_ptr<IObserver<T>> downstream_;
  SingleAssignmentDisposable upstream_;
  bool stopped_ = false;
};

/// An observable defined by its subscribe function.
template <class T>
class AnonymousObservable final : public IObservable<T> {
 public:
  using SubscribeFn = std::function<Disposable(std::shared_ptr<IObserver<T>>)>;
  explicit AnonymousObservable(SubscribeFn subscribe) : subscribe_(std::move(subscribe)) {}
  Disposable Subscribe(std::shared_ptr<IObserver<T>> observer) override { return subscribe_(std::move(observer)); }

 private:
  SubscribeFn subscribe_;
};

}  // namespace detail

/// A type-erased, cheap-to-copy stream. A default-constructed one never emits.
/// A source made with Create must end, keep or release (dispose) the observer it is given:
/// an operator chain over a source that silently forgets its observer stays allocated until
/// its subscription is disposed.
template <class T>
class Observable {
 public:
  using value_type = T;
  using Observer = std::shared_ptr<IObserver<T>>;

  Observable() = default;
  explicit Observable(std::shared_ptr<IObservable<T>> source) : source_(std::move(source)) {
    if (!source_) throw std::invalid_argument("Observable: null source");
  }

  // --- subscribing ---
  /// Subscribes `observer`, enforcing the stream grammar.
  Disposable Subscribe(Observer observer) const {
    if (!observer) throw std::invalid_argument("Observable::Subscribe: null observer");
    if (!source_) return Disposable::Empty();
    auto detach = std::make_shared<detail::AutoDetach<T>>(std::move(observer));
    detach->SetUpstream(source_->Subscribe(detach));
    return Disposable(detach);
  }
  Disposable Subscribe(std::function<void(const T&)> onNext) const { return Subscribe(std::move(onNext), nullptr, nullptr); }
  Disposable Subscribe(std::function<void(const T&)> onNext, std::function<void(std::exception_ptr)> onError) const {
    return Subscribe(std::move(onNext), std::move(onError), nullptr);
  }
  Disposable Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted) const {
    return Subscribe(std::move(onNext), nullptr, std::move(onCompleted));
  }
  Disposable Subscribe(std::function<void(const T&)> onNext, std::function<void(std::exception_ptr)> onError,
                       std::function<void()> onCompleted) const {
    return Subscribe(detail::MakeObserver<T>(std::move(onNext), std::move(onError), std::move(onCompleted)));
  }

  // --- sources ---
  /// A stream defined by what it does to each subscriber; the returned handle ends it.
  static Observable Create(std::function<Disposable(Observer)> subscribe) {
    if (!subscribe) throw std::invalid_argument("Observable::Create: empty subscribe function");
    return Observable(std::make_shared<detail::AnonymousObservable<T>>(std::move(subscribe)));
  }
  /// One value, then completion, inside Subscribe.
  static Observable Return(T value) {
    return Create([value = std::move(value)](Observer observer) {
      observer->OnNext(value);
      observer->OnCompleted();
      return Disposable::Empty();
    });
  }
  /// Completes inside Subscribe.
  static Observable Empty() {
    return Create([](Observer observer) {
      observer->OnCompleted();
      return Disposable::Empty();
    });
  }
  /// Never emits nor ends.
  static Observable Never() {
    // Nothing can ever reach the subscriber: release it at once (silently) rather than let an
    // operator chain over it keep itself alive.
    return Create([](Observer observer) {
      ObserverLease<T> release(std::move(observer));
      return Disposable::Empty();
    });
  }
  /// Fails with `error` inside Subscribe.
  static Observable Throw(std::exception_ptr error) {
    return Create([error](Observer observer) {
      observer->OnError(error);
      return Disposable::Empty();
    });
  }
  /// The values of every stream as they come; completes when all completed.
  static Observable Merge(std::vector<Observable> sources);

  // --- operators ---
  /// Only the values for which `predicate` holds.
  template <class F>
  Observable Where(F predicate) const;
  /// Each value mapped through `selector`.
  template <class F>
  auto Select(F selector) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>>;
  /// The first `count` values, then completion.
  Observable Take(int count) const;
  /// All but the first `count` values.
  Observable Skip(int count) const;
  /// The first value, then completion; an error when the stream completes without one.
  Observable First() const;
  /// The first value for which `predicate` holds.
  template <class F>
  Observable First(F predicate) const {
    return Where(std::move(predicate)).First();
  }
  /// Values while `predicate` holds; completes at the first that fails it.
  template <class F>
  Observable TakeWhile(F predicate) const;
  /// Values until `other` emits its first value, then completion.
  template <class U>
  Observable TakeUntil(Observable<U> other) const;
  /// This stream's values and `other`'s as they come.
  Observable Merge(Observable other) const { return Merge(std::vector<Observable>{*this, std::move(other)}); }
  /// This stream's values, then, once it completed, `other`'s.
  Observable Concat(Observable other) const;
  /// Each value with the one before it (from the second value on).
  Observable<Pair<T>> Pairwise() const;
  /// Values that differ from the one before.
  Observable DistinctUntilChanged() const;
  /// `value` first, then this stream.
  Observable StartWith(T value) const;
  /// Runs side effects for each event, then passes it on.
  Observable Do(std::function<void(const T&)> onNext, std::function<void(std::exception_ptr)> onError = nullptr,
                std::function<void()> onCompleted = nullptr) const;
  /// The same stream with its values replaced by Unit.
  Observable<Unit> AsUnitObservable() const {
    return Select([](const T&) { return Unit{}; });
  }

  /// The source, for code that needs the interface.
  const std::shared_ptr<IObservable<T>>& Source() const { return source_; }

 private:
  std::shared_ptr<IObservable<T>> source_;
};

namespace detail {
/// Forwards an upstream end to `downstream`.
template <class U>
std::function<void(std::exception_ptr)> ForwardError(const std::shared_ptr<IObserver<U>>& downstream) {
  return [downstream](std::exception_ptr error) { downstream->OnError(std::move(error)); };
}
template <class U>
std::function<void()> ForwardCompleted(const std::shared_ptr<IObserver<U>>& downstream) {
  return [downstream] { downstream->OnCompleted(); };
}
}  // namespace detail

template <class T>
template <class F>
Observable<T> Observable<T>::Where(F predicate) const {
  Observable source = *this;
  return Create([source, predicate](Observer down) {
    return source.Subscribe(detail::MakeObserver<T>(
        [down, predicate](const T& value) mutable {
          bool pass = false;
          try {
            pass = predicate(value);
          } catch (...) {
            down->OnError(std::current_exception());
            return;
          }
          if (pass) down->OnNext(value);
        },
        detail::ForwardError(down), detail::ForwardCompleted(down)));
  });
}

template <class T>
template <class F>
auto Observable<T>::Select(F selector) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> {
  using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
  Observable source = *this;
  return Observable<U>::Create([source, selector](std::shared_ptr<IObserver<U>> down) {
    return source.Subscribe(detail::MakeObserver<T>(
        [down, selector](const T& value) mutable {
          std::optional<U> mapped;
          try {
            mapped.emplace(selector(value));
          } catch (...) {
            down->OnError(std::current_exception());
            return;
          }
          down->OnNext(*mapped);
        },
        detail::ForwardError(down), detail::ForwardCompleted(down)));
  });
}

template <class T>
Observable<T> Observable<T>::Take(int count) const {
  if (count < 0) throw std::invalid_argument("Observable::Take: negative count");
  if (count == 0) return Empty();
  Observable source = *this;
  return Create([source, count](Observer down) {
    auto remaining = std::make_shared<int>(count);
    return source.Subscribe(detail::MakeObserver<T>(
        [down, remaining](const T& value) {
          if (*remaining <= 0) return;
          --*remaining;
          down->OnNext(value);
          if (*remaining == 0) down->OnCompleted();
        },
        detail::ForwardError(down), detail::ForwardCompleted(down)));
  });
}

template <class T>
Observable<T> Observable<T>::Skip(int count) const {
  if (count < 0) throw std::invalid_argument("Observable::Skip: negative count");
  Observable source = *this;
  return Create([source, count](Observer down) {
    auto remaining = std::make_shared<int>(count);
    return source.Subscribe(detail::MakeObserver<T>(
        [down, remaining](const T& value) {
          if (*remaining > 0) {
            --*remaining;
            return;
          }
          down->OnNext(value);
        },
        detail::ForwardError(down), detail::ForwardCompleted(down)));
  });
}

template <class T>
Observable<T> Observable<T>::First() const {
  Observable source = *this;
  return Create([source](Observer down) {
    auto done = std::make_shared<bool>(false);
    return source.Subscribe(detail::MakeObserver<T>(
        [down, done](const T& value) {
          if (*done) return;
          *done = true;
          down->OnNext(value);
          down->OnCompleted();
        },
        detail::ForwardError(down),
        [down, done] {
          if (!*done) down->OnError(std::make_exception_ptr(std::runtime_error("First: the stream had no values")));
        }));
  });
}

template <class T>
template <class F>
Observable<T> Observable<T>::TakeWhile(F predicate) const {
  Observable source = *this;
  return Create([source, predicate](Observer down) {
    return source.Subscribe(detail::MakeObserver<T>(
        [down, predicate](const T& value) mutable {
          bool keep = false;
          try {
            keep = predicate(value);
          } catch (...) {
            down->OnError(std::current_exception());
            return;
          }
          if (keep) {
            down->OnNext(value);
          } else {
            down->OnCompleted();
          }
        },
        detail::ForwardError(down), detail::ForwardCompleted(down)));
  });
}

template <class T>
template <class U>
Observable<T> Observable<T>::TakeUntil(Observable<U> other) const {
  Observable source = *this;
  return Create([source, other](Observer down) {
    auto both = std::make_shared<CompositeDisposable>();
    both->Add(other.Subscribe(detail::MakeObserver<U>([down](const U&) { down->OnCompleted(); },
                                                      detail::ForwardError(down), nullptr)));
    both->Add(source.Subscribe(detail::MakeObserver<T>([down](const T& value) { down->OnNext(value); },
                                                       detail::ForwardError(down), detail::ForwardCompleted(down))));
    return Disposable(both);
  });
}

template <class T>
Observable<T> Observable<T>::Merge(std::vector<Observable> sources) {
  return Create([sources](Observer down) {
    auto all = std::make_shared<CompositeDisposable>();
    auto running = std::make_shared<std::size_t>(sources.size() + 1);  // +1 until every source is subscribed
    auto finishOne = [down, running] {
      if (--*running == 0) down->OnCompleted();
    };
    for (const auto& source : sources) {
      all->Add(source.Subscribe(detail::MakeObserver<T>([down](const T& value) { down->OnNext(value); },
                                                        detail::ForwardError(down), finishOne)));
    }
    finishOne();
    return Disposable(all);
  });
}

template <class T>
Observable<T> Observable<T>::Concat(Observable other) const {
  Observable source = *this;
  return Create([source, other](Observer down) {
    // Two slots rather than one serial handle: the first stream may complete inside its own
    // Subscribe, before its handle exists.
    auto first = std::make_shared<SingleAssignmentDisposable>();
    auto second = std::make_shared<SingleAssignmentDisposable>();
    first->Set(source.Subscribe(detail::MakeObserver<T>([down](const T& value) { down->OnNext(value); },
                                                        detail::ForwardError(down),
                                                        [down, other, second] { second->Set(other.Subscribe(down)); })));
    auto both = std::make_shared<CompositeDisposable>();
    both->Add(Disposable(first));
    both->Add(Disposable(second));
    return Disposable(both);
  });
}

template <class T>
Observable<Pair<T>> Observable<T>::Pairwise() const {
  Observable source = *this;
  return Observable<Pair<T>>::Create([source](std::shared_ptr<IObserver<Pair<T>>> down) {
    auto previous = std::make_shared<std::optional<T>>();
    return source.Subscribe(detail::MakeObserver<T>(
        [down, previous](const T& value) {
          std::optional<T> before = std::exchange(*previous, value);
          if (before) down->OnNext(Pair<T>{std::move(*before), value});
        },
        detail::ForwardError(down), detail::ForwardCompleted(down)));
  });
}

template <class T>
Observable<T> Observable<T>::DistinctUntilChanged() const {
  Observable source = *this;
  return Create([source](Observer down) {
    auto last = std::make_shared<std::optional<T>>();
    return source.Subscribe(detail::MakeObserver<T>(
        [down, last](const T& value) {
          if (*last && **last == value) return;
          *last = value;
          down->OnNext(value);
        },
        detail::ForwardError(down), detail::ForwardCompleted(down)));
  });
}

template <class T>
Observable<T> Observable<T>::StartWith(T value) const {
  Observable source = *this;
  return Create([source, value](Observer down) {
    down->OnNext(value);
    return source.Subscribe(down);
  });
}

template <class T>
Observable<T> Observable<T>::Do(std::function<void(const T&)> onNext, std::function<void(std::exception_ptr)> onError,
                                std::function<void()> onCompleted) const {
  Observable source = *this;
  return Create([source, onNext, onError, onCompleted](Observer down) {
    return source.Subscribe(detail::MakeObserver<T>(
        [down, onNext](const T& value) {
          if (onNext) {
            try {
              onNext(value);
            } catch (...) {
              down->OnError(std::current_exception());
              return;
            }
          }
          down->OnNext(value);
        },
        [down, onError](std::exception_ptr error) {
          if (onError) onError(error);
          down->OnError(std::move(error));
        },
        [down, onCompleted] {
          if (onCompleted) onCompleted();
          down->OnCompleted();
        }));
  });
}

/// The values of every stream as they come (free-function form).
template <class T>
Observable<T> Merge(std::vector<Observable<T>> sources) {
  return Observable<T>::Merge(std::move(sources));
}

}  // namespace platform::rx
