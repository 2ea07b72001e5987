#pragma once
/// Ending subscriptions: `IDisposable`, the shared `Disposable` handle and the containers that
/// own several (`CompositeDisposable`, `SerialDisposable`). Main thread only.
///
/// A `Disposable` handle does not dispose on destruction: a subscription lives until someone
/// disposes it (the engine ties them to objects with AddTo). The containers, which own what
/// they hold, do dispose their contents when they are destroyed.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace platform::rx {

/// Something that releases a resource (usually a subscription) when disposed.
class IDisposable {
 public:
  virtual ~IDisposable() = default;
  /// Releases the resource; calling it again does nothing.
  virtual void Dispose() = 0;
};

/// A shared handle on one resource. Copies share it; Dispose is idempotent across copies.
class Disposable {
 public:
  /// Holds nothing (same as Empty()).
  Disposable() = default;
  /// Shares `target`, disposing it at most once.
  explicit Disposable(std::shared_ptr<IDisposable> target);

  /// A handle with nothing to release.
  static Disposable Empty() { return {}; }
  /// Runs `onDispose` on the first Dispose.
  static Disposable Create(std::function<void()> onDispose);

  /// Releases the resource once (no-op for Empty and on later calls).
  void Dispose() const;
  /// True once disposed through any copy; an Empty handle holds nothing and reports true.
  bool IsDisposed() const;

  friend bool operator==(const Disposable& a, const Disposable& b) { return a.state_ == b.state_; }

 private:
  struct State;
  std::shared_ptr<State> state_;
};

/// Owns several disposables and disposes them together. Adding to a disposed composite
/// disposes the newcomer at once. Disposes its contents when destroyed.
class CompositeDisposable : public IDisposable {
 public:
  CompositeDisposable() = default;
  CompositeDisposable(CompositeDisposable&&) noexcept = default;
  CompositeDisposable& operator=(CompositeDisposable&& other) noexcept;
  CompositeDisposable(const CompositeDisposable&) = delete;
  CompositeDisposable& operator=(const CompositeDisposable&) = delete;
  ~CompositeDisposable() override;

  /// Takes ownership of `item` (disposing it at once when this composite is disposed).
  void Add(Disposable item);
  /// Disposes and forgets `item`; false when it was not held.
  bool Remove(const Disposable& item);
  /// Disposes everything held and every later addition.
  void Dispose() override;
  /// Disposes everything held but stays usable.
  void Clear();
  bool IsDisposed() const { return disposed_; }
  std::size_t Count() const { return items_.size(); }

 private:
  std::vector<Disposable> items_;
  bool disposed_ = false;
};

/// Holds one disposable at a time: setting a new one disposes the previous. Once disposed,
/// what is set is disposed at once. Disposes its content when destroyed.
class SerialDisposable : public IDisposable {
 public:
  SerialDisposable() = default;
  SerialDisposable(const SerialDisposable&) = delete;
  SerialDisposable& operator=(const SerialDisposable&) = delete;
  ~SerialDisposable() override;

  /// The disposable currently held.
  const Disposable& GetDisposable() const { return current_; }
  void SetDisposable(Disposable next);
  void Dispose() override;
  bool IsDisposed() const { return disposed_; }

 private:
  Disposable current_;
  bool disposed_ = false;
};

/// Holds one disposable that may arrive after it was already asked to dispose it (a source
/// that completes inside its own Subscribe): then it is disposed on arrival.
class SingleAssignmentDisposable : public IDisposable {
 public:
  SingleAssignmentDisposable() = default;
  SingleAssignmentDisposable(const SingleAssignmentDisposable&) = delete;
  SingleAssignmentDisposable& operator=(const SingleAssignmentDisposable&) = delete;
  ~SingleAssignmentDisposable() override = default;

  void Set(Disposable item);
  void Dispose() override;
  bool IsDisposed() const { return disposed_; }

 private:
  Disposable current_;
  bool disposed_ = false;
};

}  // namespace platform::rx
