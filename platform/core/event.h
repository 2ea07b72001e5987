#pragma once
/// `Event<Args...>`: plain multicast callbacks with token removal, raised over a snapshot.
///
/// Raise rules (main thread only):
/// - a handler added while the event is being raised is not called in that raise;
/// - a handler removed while the event is being raised is not called afterwards in that raise,
///   even when the raise had not reached it yet;
/// - a handler that throws is logged (Log::Error) and the remaining handlers still run, so one
///   faulty listener cannot silence the others or unwind through the caller.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace platform::core {

/// Names one handler added to an event; zero means "no handler".
struct EventToken {
  std::uint64_t id = 0;  ///< unique per event; 0 when unset

  /// True when the token names a handler (it may have been removed since).
  bool Valid() const { return id != 0; }
  friend bool operator==(const EventToken&, const EventToken&) = default;
};

namespace detail {

/// Shared by an event and the removers handed out for it, so a remover outliving its event
/// is harmless.
template <class... Args>
struct EventState {
  struct Slot {
    std::uint64_t id;
    std::function<void(Args...)> fn;
    bool live = true;
  };
  std::vector<std::shared_ptr<Slot>> slots;
  std::uint64_t next = 1;

  // The removed slot is released only after the list is consistent again: its handler's
  // destructor may reach back into this event.
  bool Remove(std::uint64_t id) {
    for (auto it = slots.begin(); it != slots.end(); ++it) {
      if ((*it)->id == id) {
        std::shared_ptr<Slot> removed = std::move(*it);
        removed->live = false;
        slots.erase(it);
        return true;
      }
    }
    return false;
  }

  void Clear() {
    std::vector<std::shared_ptr<Slot>> removed;
    removed.swap(slots);
    for (auto& slot : removed) slot->live = false;
  }
};

}  // namespace detail

/// Plain multicast callbacks; see the file comment for the raise rules.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : state_(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  /// Moving hands the handlers over; the moved-from event is empty and usable.
  Event(Event&& other) noexcept : state_(std::exchange(other.state_, std::make_shared<State>())) {}
  Event& operator=(Event&& other) noexcept {
    if (this != &other) {
      Clear();
      state_ = std::exchange(other.state_, std::make_shared<State>());
    }
    return *this;
  }
  ~Event() { Clear(); }

  /// Adds a handler; the token removes it again. An empty function is refused.
  EventToken Add(Handler handler) {
    if (!handler) throw std::invalid_argument("Event::Add: empty handler");
    const std::uint64_t id = state_->next++;
    state_->slots.push_back(std::make_shared<Slot>(Slot{id, std::move(handler)}));
    return EventToken{id};
  }

  /// Removes a handler; false when the token is unknown (never added, or removed already).
  bool Remove(EventToken token) { return token.Valid() && state_->Remove(token.id); }

  /// Calls every handler present when the raise began (see the raise rules).
  void Invoke(Args... args) const {
    const std::vector<std::shared_ptr<Slot>> snapshot = state_->slots;
    for (const auto& slot : snapshot) {
      if (!slot->live) continue;
      try {
        slot->fn(args...);
      } catch (const std::exception& e) {
        Log::Error(std::string("Event handler failed: ") + e.what());
      } catch (...) {
        Log::Error("Event handler failed with a non-standard exception");
      }
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

  /// Number of handlers currently added.
  std::size_t Count() const { return state_->slots.size(); }
  /// Removes every handler (a raise in progress calls none of them afterwards).
  void Clear() { state_->Clear(); }

  /// A callable that removes the handler; safe to call after the event is gone (it then does
  /// nothing). Used by subscriptions whose removal may come after their source died.
  std::function<bool()> Remover(EventToken token) const {
    std::weak_ptr<State> weak = state_;
    return [weak, token]() {
      auto state = weak.lock();
      return state && token.Valid() && state->Remove(token.id);
    };
  }

 private:
  using State = detail::EventState<Args...>;
  using Slot = typename State::Slot;
  std::shared_ptr<State> state_;
};

/// Removes its handler when it goes out of scope (or on Reset); movable, not copyable.
class ScopedEventToken {
 public:
  ScopedEventToken() = default;
  /// Adds `handler` to `event` and removes it again when this token ends.
  template <class... Args, class F>
  ScopedEventToken(Event<Args...>& event, F&& handler)
      : remover_(event.Remover(event.Add(std::forward<F>(handler)))) {}
  ScopedEventToken(ScopedEventToken&& other) noexcept : remover_(std::exchange(other.remover_, nullptr)) {}
  ScopedEventToken& operator=(ScopedEventToken&& other) noexcept {
    if (this != &other) {
      Reset();
      remover_ = std::exchange(other.remover_, nullptr);
    }
    return *this;
  }
  ScopedEventToken(const ScopedEventToken&) = delete;
  ScopedEventToken& operator=(const ScopedEventToken&) = delete;
  ~ScopedEventToken() { Reset(); }

  /// Removes the handler now (no-op when already removed or the event is gone).
  void Reset() {
    if (remover_) std::exchange(remover_, nullptr)();
  }
  /// Keeps the handler added for good and forgets it.
  void Release() { remover_ = nullptr; }
  /// True while this token still owns a handler.
  bool Active() const { return static_cast<bool>(remover_); }

 private:
  std::function<bool()> remover_;
};

}  // namespace platform::core
