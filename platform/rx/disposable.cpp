/*
 * Implements one-shot release handles and the containers that own them. Copies of a handle share
 * one state, whose flag lets only the first Dispose do the work. The containers update their own
 * fields before disposing anything, so a callback that re-enters them finds them consistent. Once
 * a container is disposed, whatever is handed to it is disposed on arrival.
 */
#include "platform/rx/disposable.h"

#include <stdexcept>
#include <utility>

namespace platform::rx {

// Holds either a target or an action, depending on how the handle was made; disposing empties
// both.
struct Disposable::State {
  std::shared_ptr<IDisposable> target;
  std::function<void()> action;
  bool disposed = false;
};

namespace {
std::shared_ptr<IDisposable> Required(std::shared_ptr<IDisposable> target) {
  if (!target) throw std::invalid_argument("Disposable: null target");
  return target;
}
}  // namespace

Disposable::Disposable(std::shared_ptr<IDisposable> target) : state_(std::make_shared<State>()) {
  state_->target = Required(std::move(target));
}

Disposable Disposable::Create(std::function<void()> onDispose) {
  if (!onDispose) throw std::invalid_argument("Disposable::Create: empty action");
  Disposable result;
  result.state_ = std::make_shared<State>();
  result.state_->action = std::move(onDispose);
  return result;
}

void Disposable::Dispose() const {
  if (!state_ || state_->disposed) return;
  // Set before the release runs, so a nested call on any copy returns at the check above.
  state_->disposed = true;
  // Moved out first: what they capture is released even if they re-enter this handle.
  auto target = std::move(state_->target);
  auto action = std::move(state_->action);
  if (target) target->Dispose();
  if (action) action();
}

bool Disposable::IsDisposed() const { return !state_ || state_->disposed; }

CompositeDisposable& CompositeDisposable::operator=(CompositeDisposable&& other) noexcept {
  if (this != &other) {
    Clear();
    items_ = std::exchange(other.items_, {});
    // The flag is copied along with the items, so a disposed composite becomes usable again when
    // assigned from a live one.
    disposed_ = other.disposed_;
  }
  return *this;
}

CompositeDisposable::~CompositeDisposable() { Dispose(); }

void CompositeDisposable::Add(Disposable item) {
  if (disposed_) {
    item.Dispose();
    return;
  }
  items_.push_back(std::move(item));
}

bool CompositeDisposable::Remove(const Disposable& item) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (*it == item) {
      // Taken out of the list before disposal, since the callback may change items_ and invalidate
      // the iterator.
      Disposable removed = std::move(*it);
      items_.erase(it);
      removed.Dispose();
      return true;
    }
  }
  return false;
}

void CompositeDisposable::Dispose() {
  // Set first, so items added while Clear runs are disposed at once; after a plain Clear they are
  // kept.
  disposed_ = true;
  Clear();
}

void CompositeDisposable::Clear() {
  // Disposing may add to or clear this composite again; work on a detached list.
  std::vector<Disposable> items;
  items.swap(items_);
  for (auto& item : items) item.Dispose();
}

SerialDisposable::~SerialDisposable() { Dispose(); }

void SerialDisposable::SetDisposable(Disposable next) {
  if (disposed_) {
    next.Dispose();
    return;
  }
  // The new item is in place before the old one is disposed, so a callback from the old one
  // already sees its successor.
  Disposable previous = std::exchange(current_, std::move(next));
  previous.Dispose();
}

void SerialDisposable::Dispose() {
  disposed_ = true;
  Disposable previous = std::exchange(current_, {});
  previous.Dispose();
}

void SingleAssignmentDisposable::Set(Disposable item) {
  // Reached when Dispose ran before the item arrived.
  if (disposed_) {
    item.Dispose();
    return;
  }
  current_ = std::move(item);
}

void SingleAssignmentDisposable::Dispose() {
  disposed_ = true;
  Disposable previous = std::exchange(current_, {});
  previous.Dispose();
}

}  // namespace platform::rx
