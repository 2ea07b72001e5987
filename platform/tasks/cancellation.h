#pragma once
/// Cooperative cancellation: a source that cancels, tokens that observe it, and the error a
/// cancelled operation throws.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform::tasks {

/// Thrown by a cancelled wait; a task that ends with it is "canceled", not "faulted".
/// Callers may catch and swallow it.
class OperationCanceledError : public std::runtime_error {
 public:
  OperationCanceledError() : std::runtime_error("The operation was canceled.") {}
  explicit OperationCanceledError(const std::string& message) : std::runtime_error(message) {}
};

namespace detail {
struct CancelState;
}

/// Keeps a cancellation callback registered; removing it on Dispose or destruction.
class CancellationRegistration {
 public:
  CancellationRegistration() = default;
  CancellationRegistration(CancellationRegistration&& other) noexcept;
  CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
  CancellationRegistration(const CancellationRegistration&) = delete;
  CancellationRegistration& operator=(const CancellationRegistration&) = delete;
  ~CancellationRegistration();

  /// Unregisters the callback (no-op when it already ran or was removed).
  void Dispose();

 private:
  friend class CancellationToken;
  CancellationRegistration(std::weak_ptr<detail::CancelState> state, std::uint64_t id);
  std::weak_ptr<detail::CancelState> state_;
  std::uint64_t id_ = 0;
};

/// Observes one source's cancellation. Cheap to copy; `None()` can never be cancelled.
class CancellationToken {
 public:
  /// Same as None().
  CancellationToken() = default;
  /// A token that is never cancelled.
  static CancellationToken None() { return {}; }

  bool IsCancellationRequested() const;
  /// False for None(): waits may skip cancellation bookkeeping.
  bool CanBeCanceled() const { return state_ != nullptr; }
  /// Throws OperationCanceledError when cancellation was requested.
  void ThrowIfCancellationRequested() const;
  /// Runs `callback` once on Cancel() (at once, inside this call, when already cancelled).
  /// Callbacks run on the thread that calls Cancel().
  CancellationRegistration Register(std::function<void()> callback) const;

  friend bool operator==(const CancellationToken& a, const CancellationToken& b) { return a.state_ == b.state_; }

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<detail::CancelState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::CancelState> state_;
};

/// Requests cancellation of everything holding one of its tokens. Movable, not copyable.
/// Destroying a source does not cancel it.
class CancellationTokenSource {
 public:
  CancellationTokenSource();
  CancellationTokenSource(CancellationTokenSource&&) noexcept = default;
  CancellationTokenSource& operator=(CancellationTokenSource&&) noexcept = default;
  CancellationTokenSource(const CancellationTokenSource&) = delete;
  CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;
  ~CancellationTokenSource();

  /// Cancels once: later calls do nothing. Registered callbacks run inside this call, in
  /// registration order; one that throws is logged and the rest still run.
  void Cancel();
  bool IsCancellationRequested() const;
  CancellationToken Token() const;

  /// A source cancelled when it is cancelled itself or when either token is.
  static CancellationTokenSource CreateLinked(const CancellationToken& a, const CancellationToken& b);

 private:
  std::shared_ptr<detail::CancelState> state_;
};

}  // namespace platform::tasks
