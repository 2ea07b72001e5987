#pragma once
/// `ReactiveProperty<T>`: a value that publishes its changes; `ReadOnlyReactiveProperty<T>`:
/// a view of one (or of a stream's latest value). Main thread only.
///
/// A subscriber gets the current value at once (a default-constructed property has T{}),
/// then every change. Only distinct changes are published (by operator==), except through
/// SetValueAndForceNotify; SetValueSilently changes the value without publishing.

#include <memory>
#include <utility>

#include "platform/rx/subject.h"

namespace platform::rx {
namespace detail {

/// The shared core of a property and its read-only views.
template <class T>
class PropertyCore final : public IObservable<T> {
 public:
  explicit PropertyCore(T value) : value_(std::move(value)) {}

  Disposable Subscribe(std::shared_ptr<IObserver<T>> observer) override {
    if (completed_) {
      observer->OnCompleted();
      return Disposable::Empty();
    }
    Disposable handle = observers_->Add(observer);
    observer->OnNext(value_);
    return handle;
  }

  const T& Value() const { return value_; }
  void Set(T value, bool force) {
    if (!force && value_ == value) return;
    value_ = std::move(value);
    if (!completed_) observers_->RaiseNext(value_);
  }
  void SetSilently(T value) { value_ = std::move(value); }
  void Complete() {
    if (completed_) return;
    completed_ = true;
    for (auto& entry : observers_->TakeAll()) entry->observer()->OnCompleted();
  }
  void Drop() { auto dropped = observers_->TakeAll(); }
  bool HasObservers() const { return observers_->Count() > 0; }

 private:
  T value_;
  std::shared_ptr<ObserverList<T>> observers_ = std::make_shared<ObserverList<T>>();
  bool completed_ = false;
};

}  // namespace detail

template <class T>
class ReadOnlyReactiveProperty;

/// A value that publishes its distinct changes. Movable, not copyable.
/// Destroying it drops its subscribers without notifying them.
template <class T>
class ReactiveProperty {
 public:
  /// Holds T{}; a subscriber still gets that value at once.
  ReactiveProperty() : core_(std::make_shared<detail::PropertyCore<T>>(T{})) {}
  explicit ReactiveProperty(T initial) : core_(std::make_shared<detail::PropertyCore<T>>(std::move(initial))) {}
  ReactiveProperty(ReactiveProperty&& other) noexcept : core_(std::move(other.core_)) {
    other.core_ = std::make_shared<detail::PropertyCore<T>>(T{});
  }
  ReactiveProperty& operator=(ReactiveProperty&& other) noexcept {
    if (this != &other) {
      core_->Drop();
      core_ = std::exchange(other.core_, std::make_shared<detail::PropertyCore<T>>(T{}));
    }
    return *this;
  }
  ReactiveProperty(const ReactiveProperty&) = delete;
  ReactiveProperty& operator=(const ReactiveProperty&) = delete;
  ~ReactiveProperty() {
    if (core_) core_->Drop();
  }

  const T& Value() const { return core_->Value(); }
  /// Changes the value, publishing it when it differs from the current one.
  void SetValue(T value) { core_->Set(std::move(value), false); }
  /// Changes the value and publishes it even when equal.
  void SetValueAndForceNotify(T value) { core_->Set(std::move(value), true); }
  /// Changes the value without publishing.
  void SetValueSilently(T value) { core_->SetSilently(std::move(value)); }
  bool HasObservers() const { return core_->HasObservers(); }
  /// Completes every subscriber; the value stays readable and settable.
  void Dispose() { core_->Complete(); }

  Observable<T> AsObservable() const { return Observable<T>(core_); }
  template <class... Handlers>
  Disposable Subscribe(Handlers&&... handlers) const {
    return AsObservable().Subscribe(std::forward<Handlers>(handlers)...);
  }
  /// A read-only view sharing this property's value and stream.
  ReadOnlyReactiveProperty<T> ToReadOnly() const;

 private:
  std::shared_ptr<detail::PropertyCore<T>> core_;
};

/// A read-only view of a property, or the latest value of a stream. Copies share one value.
template <class T>
class ReadOnlyReactiveProperty {
 public:
  /// A view of a stream: starts at `initial`, follows the stream's distinct values. The
  /// subscription to the stream ends when the last copy of this view goes away.
  explicit ReadOnlyReactiveProperty(const Observable<T>& source, T initial = T{})
      : core_(std::make_shared<detail::PropertyCore<T>>(std::move(initial))), link_(std::make_shared<Link>()) {
    std::weak_ptr<detail::PropertyCore<T>> weak = core_;
    link_->subscription = source.Subscribe(
        [weak](const T& value) {
          if (auto core = weak.lock()) core->Set(value, false);
        },
        [](std::exception_ptr error) { detail::LogUnhandled(error); },
        [weak] {
          if (auto core = weak.lock()) core->Complete();
        });
  }

  const T& Value() const { return core_->Value(); }
  bool HasObservers() const { return core_->HasObservers(); }
  Observable<T> AsObservable() const { return Observable<T>(core_); }
  template <class... Handlers>
  Disposable Subscribe(Handlers&&... handlers) const {
    return AsObservable().Subscribe(std::forward<Handlers>(handlers)...);
  }

 private:
  friend class ReactiveProperty<T>;
  struct Link {
    Disposable subscription;
    ~Link() { subscription.Dispose(); }
  };
  explicit ReadOnlyReactiveProperty(std::shared_ptr<detail::PropertyCore<T>> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::PropertyCore<T>> core_;
  std::shared_ptr<Link> link_;
};

template <class T>
ReadOnlyReactiveProperty<T> ReactiveProperty<T>::ToReadOnly() const {
  return ReadOnlyReactiveProperty<T>(core_);
}

/// The latest value of `source` as a read-only property starting at `initial`.
template <class T>
ReadOnlyReactiveProperty<T> ToReadOnlyReactiveProperty(const Observable<T>& source, T initial = T{}) {
  return ReadOnlyReactiveProperty<T>(source, std::move(initial));
}

}  // namespace platform::rx
