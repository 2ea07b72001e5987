#pragma once
/// `ReactiveCollection<T>`: a list that publishes additions, removals, replacements, resets
/// and count changes. Main thread only. Each change is published after it was made.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/rx/subject.h"

namespace platform::rx {

/// An element added at Index.
template <class T>
struct CollectionAddEvent {
  std::size_t Index;
  T Value;
};
/// An element removed from Index.
template <class T>
struct CollectionRemoveEvent {
  std::size_t Index;
  T Value;
};
/// The element at Index replaced.
template <class T>
struct CollectionReplaceEvent {
  std::size_t Index;
  T OldValue;
  T NewValue;
};

/// A list that publishes its changes. Not copyable (it owns its streams).
template <class T>
class ReactiveCollection {
 public:
  ReactiveCollection() = default;
  explicit ReactiveCollection(std::vector<T> items) : items_(std::move(items)) {}
  ReactiveCollection(const ReactiveCollection&) = delete;
  ReactiveCollection& operator=(const ReactiveCollection&) = delete;

  std::size_t Count() const { return items_.size(); }
  const T& operator[](std::size_t index) const { return items_.at(CheckIndex(index, items_.size())); }
  typename std::vector<T>::const_iterator begin() const { return items_.begin(); }
  typename std::vector<T>::const_iterator end() const { return items_.end(); }
  bool Contains(const T& value) const { return IndexOf(value) != npos; }
  /// The first index holding `value`, or npos.
  std::size_t IndexOf(const T& value) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == value) return i;
    return npos;
  }

  void Add(T value) { Insert(items_.size(), std::move(value)); }
  /// Inserts before `index` (Count() appends). Out of range is refused.
  void Insert(std::size_t index, T value) {
    CheckIndex(index, items_.size() + 1);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), value);
    add_.OnNext(CollectionAddEvent<T>{index, std::move(value)});
    count_.OnNext(items_.size());
  }
  /// Removes the first element equal to `value`; false when there is none.
  bool Remove(const T& value) {
    const std::size_t index = IndexOf(value);
    if (index == npos) return false;
    RemoveAt(index);
    return true;
  }
  void RemoveAt(std::size_t index) {
    CheckIndex(index, items_.size());
    T removed = std::move(items_[index]);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    remove_.OnNext(CollectionRemoveEvent<T>{index, std::move(removed)});
    count_.OnNext(items_.size());
  }
  /// Replaces the element at `index` (the indexer's setter).
  void Set(std::size_t index, T value) {
    CheckIndex(index, items_.size());
    T old = std::exchange(items_[index], value);
    replace_.OnNext(CollectionReplaceEvent<T>{index, std::move(old), std::move(value)});
  }
  /// Removes everything: publishes a reset, then the count when it changed.
  void Clear() {
    const std::size_t before = items_.size();
    items_.clear();
    reset_.OnNext(Unit{});
    if (before != 0) count_.OnNext(0);
  }

  Observable<CollectionAddEvent<T>> ObserveAdd() const { return add_.AsObservable(); }
  Observable<CollectionRemoveEvent<T>> ObserveRemove() const { return remove_.AsObservable(); }
  Observable<CollectionReplaceEvent<T>> ObserveReplace() const { return replace_.AsObservable(); }
  Observable<Unit> ObserveReset() const { return reset_.AsObservable(); }
  /// The new count after each change of it.
  Observable<std::size_t> ObserveCountChanged() const { return count_.AsObservable(); }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  std::size_t CheckIndex(std::size_t index, std::size_t limit) const {
    if (index >= limit) {
      throw std::out_of_range("ReactiveCollection: index " + std::to_string(index) + " out of range (count " +
                              std::to_string(items_.size()) + ")");
    }
    return index;
  }

  std::vector<T> items_;
  Subject<CollectionAddEvent<T>> add_;
  Subject<CollectionRemoveEvent<T>> remove_;
  Subject<CollectionReplaceEvent<T>> replace_;
  Subject<Unit> reset_;
  Subject<std::size_t> count_;
};

}  // namespace platform::rx
