/*
 * Carries a cancellation from a source to its tokens and registered callbacks through one shared,
 * mutex-guarded state. The source and its tokens own that state, while a registration refers to it
 * weakly and so can outlive it. Cancelling sets a flag once and then runs the callbacks outside
 * the lock. A linked source is an ordinary one whose parents hold callbacks that cancel it.
 */
#include "platform/tasks/cancellation.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace platform::tasks {
namespace detail {

struct CancelState {
  std::mutex mutex;
  bool canceled = false;
  // Ids start at 1 because a registration uses 0 to mean it holds nothing.
  std::uint64_t next = 1;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
  // A linked source keeps its parents' registrations here, so they end with it.
  std::vector<CancellationRegistration> links;

  void Cancel() {
    std::vector<std::pair<std::uint64_t, std::function<void()>>> run;
    {
      std::lock_guard lock(mutex);
      if (canceled) return;
      canceled = true;
      // Taking the list under the lock and running it after release lets a callback register or
      // dispose on this same state without deadlock. Disposing a registration whose callback is
      // already in this batch no longer stops it.
      run.swap(callbacks);
    }
    for (auto& [id, fn] : run) {
      try {
        fn();
      } catch (const std::exception& e) {
        core::Log::Error(std::string("Cancellation callback failed: ") + e.what());
      } catch (...) {
        core::Log::Error("Cancellation callback failed with a non-standard exception");
      }
    }
  }

  void Unregister(std::uint64_t id) {
    std::function<void()> dropped;  // destroyed outside the lock: it may own registrations
    std::lock_guard lock(mutex);
    for (auto it = callbacks.begin(); it != callbacks.end(); ++it) {
      if (it->first == id) {
        dropped = std::move(it->second);
        callbacks.erase(it);
        break;
      }
    }
  }
};

}  // namespace detail

CancellationRegistration::CancellationRegistration(std::weak_ptr<detail::CancelState> state, std::uint64_t id)
    : state_(std::move(state)), id_(id) {}

// Zeroing the moved-from id keeps that object's destructor from unregistering the callback the new
// one now holds.
CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
  if (this != &other) {
    Dispose();
    state_ = std::move(other.state_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

CancellationRegistration::~CancellationRegistration() { Dispose(); }

void CancellationRegistration::Dispose() {
  if (id_ == 0) return;
  if (auto state = state_.lock()) state->Unregister(id_);
  state_.reset();
  id_ = 0;
}

bool CancellationToken::IsCancellationRequested() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  return state_->canceled;
}

void CancellationToken::ThrowIfCancellationRequested() const {
  if (IsCancellationRequested()) throw OperationCanceledError();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
  if (!callback) throw std::invalid_argument("CancellationToken::Register: empty callback");
  if (!state_) return {};
  {
    // The flag check and the insertion share one lock, so a concurrent Cancel either takes this
    // callback or is seen here. When already cancelled, the callback runs below without the lock,
    // and an exception from it reaches the caller instead of the log.
    std::lock_guard lock(state_->mutex);
    if (!state_->canceled) {
      const std::uint64_t id = state_->next++;
      state_->callbacks.emplace_back(id, std::move(callback));
      return CancellationRegistration(state_, id);
    }
  }
  callback();
  return {};
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancelState>()) {}

CancellationTokenSource::~CancellationTokenSource() = default;

void CancellationTokenSource::Cancel() {
  if (state_) state_->Cancel();
}

bool CancellationTokenSource::IsCancellationRequested() const { return Token().IsCancellationRequested(); }

CancellationToken CancellationTokenSource::Token() const { return CancellationToken(state_); }

CancellationTokenSource CancellationTokenSource::CreateLinked(const CancellationToken& a, const CancellationToken& b) {
  CancellationTokenSource linked;
  // The parents capture a weak reference, so their callbacks do not keep the linked state alive.
  std::weak_ptr<detail::CancelState> weak = linked.state_;
  for (const CancellationToken* parent : {&a, &b}) {
    auto registration = parent->Register([weak] {
      if (auto state = weak.lock()) state->Cancel();
    });
    std::lock_guard lock(linked.state_->mutex);
    linked.state_->links.push_back(std::move(registration));
  }
  return linked;
}

}  // namespace platform::tasks
