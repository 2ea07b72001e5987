#pragma once
/// `Subject<T>`: a stream its owner pushes values into; `BehaviorSubject<T>`: one that also
/// replays its latest value to each new subscriber. Main thread only.
///
/// Values are raised over a snapshot of the subscribers: one that subscribes while a value is
/// being raised does not get that value; one whose subscription is disposed while a value is
/// being raised does not get it either if it had not been reached yet.

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/rx/observable.h"

namespace platform::rx {
namespace detail {

/// The subscribers of a subject, with snapshot raising and handle-based removal.
template <class T>
class ObserverList : public std::enable_shared_from_this<ObserverList<T>> {
 public:
  struct Entry {
    explicit Entry(std::shared_ptr<IObserver<T>> o) : lease(std::move(o)) {}
    ObserverLease<T> lease;
    bool live = true;
    IObserver<T>* observer() const { return lease.Get().get(); }
  };

  Disposable Add(std::shared_ptr<IObserver<T>> observer) {
    auto entry = std::make_shared<Entry>(std::move(observer));
    entries_.push_back(entry);
    return Disposable::Create([weakList = this->weak_from_this(), weakEntry = std::weak_ptr<Entry>(entry)] {
      auto list = weakList.lock();
      auto target = weakEntry.lock();
      if (list && target) list->Remove(target);
    });
  }

  void Remove(const std::shared_ptr<Entry>& entry) {
    entry->live = false;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (*it == entry) {
        std::shared_ptr<Entry> removed = std::move(*it);  // released after the erase completes
        entries_.erase(it);
        return;
      }
    }
  }

  void RaiseNext(const T& value) const {
    const auto snapshot = entries_;
    for (const auto& entry : snapshot)
      if (entry->live) entry->observer()->OnNext(value);
  }

  /// Detaches every subscriber and hands the live ones back (to send them the end).
  std::vector<std::shared_ptr<Entry>> TakeAll() {
    std::vector<std::shared_ptr<Entry>> taken;
    taken.swap(entries_);
    std::vector<std::shared_ptr<Entry>> live;
    for (auto& entry : taken)
      if (entry->live) live.push_back(entry);
    for (auto& entry : taken) entry->live = false;
    return live;
  }

  std::size_t Count() const { return entries_.size(); }

 private:
  std::vector<std::shared_ptr<Entry>> entries_;
};

/// Where a subject's stream stands.
enum class StreamState { Active, Completed, Failed, Disposed };

/// The shared core of Subject and BehaviorSubject.
template <class T>
class SubjectCore final : public IObservable<T> {
 public:
  explicit SubjectCore(std::optional<T> latest = std::nullopt) : latest_(std::move(latest)) {}

  Disposable Subscribe(std::shared_ptr<IObserver<T>> observer) override {
    switch (state_) {
      case StreamState::Completed: observer->OnCompleted(); return Disposable::Empty();
      case StreamState::Failed: observer->OnError(error_); return Disposable::Empty();
      case StreamState::Disposed: throw std::logic_error("Subscribe on a disposed subject");
      case StreamState::Active: break;
    }
    Disposable handle = observers_->Add(observer);
    if (replay_ && latest_) observer->OnNext(*latest_);
    return handle;
  }

  void OnNext(const T& value) {
    if (state_ != StreamState::Active) return;
    if (replay_) latest_ = value;
    observers_->RaiseNext(value);
  }
  void OnError(std::exception_ptr error) {
    if (!error) throw std::invalid_argument("Subject::OnError: null exception");
    if (state_ != StreamState::Active) return;
    state_ = StreamState::Failed;
    error_ = error;
    for (auto& entry : observers_->TakeAll()) entry->observer()->OnError(error);
  }
  void OnCompleted() {
    if (state_ != StreamState::Active) return;
    state_ = StreamState::Completed;
    for (auto& entry : observers_->TakeAll()) entry->observer()->OnCompleted();
  }
  void Dispose() {
    state_ = StreamState::Disposed;
    auto dropped = observers_->TakeAll();
  }

  bool HasObservers() const { return observers_->Count() > 0; }
  StreamState State() const { return state_; }
  void EnableReplay() { replay_ = true; }
  const std::optional<T>& Latest() const { return latest_; }

 private:
  std::shared_ptr<ObserverList<T>> observers_ = std::make_shared<ObserverList<T>>();
  StreamState state_ = StreamState::Active;
  std::exception_ptr error_;
  std::optional<T> latest_;
  bool replay_ = false;
};

}  // namespace detail

/// A stream its owner pushes into. Movable, not copyable; hand out AsObservable() instead.
/// Subscribing after the end gets the end at once; subscribing after Dispose is refused.
/// Destroying a subject drops its subscribers without notifying them.
template <class T>
class Subject : public IObserver<T> {
 public:
  Subject() = default;
  Subject(Subject&&) noexcept = default;
  Subject& operator=(Subject&&) noexcept = default;
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;
  ~Subject() override {
    if (core_) core_->Dispose();
  }

  void OnNext(const T& value) override { core_->OnNext(value); }
  void OnError(std::exception_ptr error) override { core_->OnError(std::move(error)); }
  void OnCompleted() override { core_->OnCompleted(); }
  /// Drops every subscriber without notifying them; later subscriptions are refused.
  void Dispose() { core_->Dispose(); }
  bool IsDisposed() const { return core_->State() == detail::StreamState::Disposed; }
  bool HasObservers() const { return core_->HasObservers(); }

  /// The subject as a stream, for subscribing and operators.
  Observable<T> AsObservable() const { return Observable<T>(core_); }
  template <class... Handlers>
  Disposable Subscribe(Handlers&&... handlers) const {
    return AsObservable().Subscribe(std::forward<Handlers>(handlers)...);
  }

 protected:
  explicit Subject(std::shared_ptr<detail::SubjectCore<T>> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::SubjectCore<T>> core_ = std::make_shared<detail::SubjectCore<T>>();
};

/// A subject that remembers its latest value and sends it to each new subscriber first.
template <class T>
class BehaviorSubject : public Subject<T> {
 public:
  explicit BehaviorSubject(T initial) : Subject<T>(std::make_shared<detail::SubjectCore<T>>(std::move(initial))) {
    this->core_->EnableReplay();
  }
  /// The latest value.
  const T& Value() const { return *this->core_->Latest(); }
};

}  // namespace platform::rx
