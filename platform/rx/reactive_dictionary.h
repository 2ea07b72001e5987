#pragma once
/// `ReactiveDictionary<K, V>`: a map (ordered by key, so iteration is deterministic) that
/// publishes additions, removals, replacements, resets and count changes. Main thread only.

#include <cstddef>
#include <map>
#include <stdexcept>
#include <utility>

#include "platform/rx/subject.h"

namespace platform::rx {

/// A key added with its value.
template <class K, class V>
struct DictionaryAddEvent {
  K Key;
  V Value;
};
/// A key removed with the value it had.
template <class K, class V>
struct DictionaryRemoveEvent {
  K Key;
  V Value;
};
/// A key's value replaced.
template <class K, class V>
struct DictionaryReplaceEvent {
  K Key;
  V OldValue;
  V NewValue;
};

/// A map that publishes its changes. Not copyable (it owns its streams).
template <class K, class V>
class ReactiveDictionary {
 public:
  ReactiveDictionary() = default;
  ReactiveDictionary(const ReactiveDictionary&) = delete;
  ReactiveDictionary& operator=(const ReactiveDictionary&) = delete;

  std::size_t Count() const { return items_.size(); }
  bool ContainsKey(const K& key) const { return items_.count(key) != 0; }
  /// The value of `key`; std::out_of_range when absent.
  const V& operator[](const K& key) const {
    auto it = items_.find(key);
    if (it == items_.end()) throw std::out_of_range("ReactiveDictionary: key not found");
    return it->second;
  }
  bool TryGetValue(const K& key, V& value) const {
    auto it = items_.find(key);
    if (it == items_.end()) return false;
    value = it->second;
    return true;
  }
  typename std::map<K, V>::const_iterator begin() const { return items_.begin(); }
  typename std::map<K, V>::const_iterator end() const { return items_.end(); }

  /// Adds a new key; an existing key is refused with std::invalid_argument.
  void Add(K key, V value) {
    if (ContainsKey(key)) throw std::invalid_argument("ReactiveDictionary::Add: the key is present already");
    items_.emplace(key, value);
    add_.OnNext(DictionaryAddEvent<K, V>{std::move(key), std::move(value)});
    count_.OnNext(items_.size());
  }
  /// Adds the key or replaces its value (the indexer's setter).
  void Set(K key, V value) {
    auto it = items_.find(key);
    if (it == items_.end()) {
      Add(std::move(key), std::move(value));
      return;
    }
    V old = std::exchange(it->second, value);
    replace_.OnNext(DictionaryReplaceEvent<K, V>{std::move(key), std::move(old), std::move(value)});
  }
  /// Removes a key; false when absent.
  bool Remove(const K& key) {
    auto it = items_.find(key);
    if (it == items_.end()) return false;
    DictionaryRemoveEvent<K, V> removed{it->first, std::move(it->second)};
    items_.erase(it);
    remove_.OnNext(removed);
    count_.OnNext(items_.size());
    return true;
  }
  /// Removes everything: publishes a reset, then the count when it changed.
  void Clear() {
    const std::size_t before = items_.size();
    items_.clear();
    reset_.OnNext(Unit{});
    if (before != 0) count_.OnNext(0);
  }

  Observable<DictionaryAddEvent<K, V>> ObserveAdd() const { return add_.AsObservable(); }
  Observable<DictionaryRemoveEvent<K, V>> ObserveRemove() const { return remove_.AsObservable(); }
  Observable<DictionaryReplaceEvent<K, V>> ObserveReplace() const { return replace_.AsObservable(); }
  Observable<Unit> ObserveReset() const { return reset_.AsObservable(); }
  Observable<std::size_t> ObserveCountChanged() const { return count_.AsObservable(); }

 private:
  std::map<K, V> items_;
  Subject<DictionaryAddEvent<K, V>> add_;
  Subject<DictionaryRemoveEvent<K, V>> remove_;
  Subject<DictionaryReplaceEvent<K, V>> replace_;
  Subject<Unit> reset_;
  Subject<std::size_t> count_;
};

}  // namespace platform::rx
