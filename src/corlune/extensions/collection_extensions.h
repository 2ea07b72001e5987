#pragma once
/// The studio's collection helpers: index loops, random picks, emptiness tests, fills,
/// searches, dictionary get-or-add, array insertion and circular indices.
///
/// Lists and arrays are any random-access containers (`std::vector`, `std::array`, spans);
/// "missing" collections are null pointers.

#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/math/random.h"

namespace corlune::extensions::CollectionExtensions {

namespace detail {

template <class F, class E>
void CallDroppingResult(F& f, E&& element) {
  static_cast<void>(std::invoke(f, std::forward<E>(element)));
}

/// An index drawn with the engine's integer range for a collection of `count` elements.
inline std::size_t RandomIndex(std::size_t count) {
  // An empty range has no index to draw: name the mistake instead of reading past the end.
  if (count == 0) throw std::out_of_range("GetRandom: the collection is empty");
  if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw std::length_error("GetRandom: the collection is too large");
  return static_cast<std::size_t>(platform::math::Random::Range(0, static_cast<int>(count)));
}

}  // namespace detail

/// Calls `action` for every element by index, from 0 up to the count read again at each step
/// (so elements appended by the action are visited too).
template <class List, class Action>
  requires requires(List& l, std::size_t i) { l[i]; std::size(l); }
void For(List& list, Action&& action) {
  for (std::size_t i = 0; i < std::size(list); ++i) detail::CallDroppingResult(action, list[i]);
}

/// Calls `f` for every element in enumeration order, dropping whatever it returns. When `f`
/// also takes an int, it gets the element's position from 0.
template <std::ranges::input_range Range, class F>
void ForEach(Range&& sequence, F&& f) {
  int index = 0;
  for (auto&& element : sequence) {
    if constexpr (std::is_invocable_v<F&, decltype(element), int>) {
      static_cast<void>(std::invoke(f, element, index));
    } else {
      detail::CallDroppingResult(f, element);
    }
    ++index;
  }
}

/// The element at a uniformly drawn index in [0, count) (the engine's integer random range).
/// Throws std::out_of_range for an empty collection.
template <class List>
  requires std::ranges::random_access_range<List&> && std::ranges::sized_range<List&>
decltype(auto) GetRandom(List& list) {
  const std::size_t index = detail::RandomIndex(std::ranges::size(list));
  return std::ranges::begin(list)[static_cast<std::ptrdiff_t>(index)];
}

/// For a sequence that cannot be indexed: picks from a copy of it as an array.
template <std::ranges::input_range Range>
  requires(!std::ranges::random_access_range<Range &>)
std::ranges::range_value_t<Range> GetRandom(Range&& sequence) {
  std::vector<std::ranges::range_value_t<Range>> copy;
  for (auto&& element : sequence) copy.push_back(element);
  return copy[detail::RandomIndex(copy.size())];
}

/// True for a missing collection or one without elements.
template <class Range>
  requires requires(const Range& r) { std::ranges::empty(r); }
bool IsNullOrEmpty(const Range* sequence) {
  return sequence == nullptr || std::ranges::empty(*sequence);
}
/// True for a collection without elements.
template <class Range>
  requires requires(const Range& r) { std::ranges::empty(r); }
bool IsNullOrEmpty(const Range& sequence) {
  return std::ranges::empty(sequence);
}
/// True for an absent or empty value.
template <class Range>
bool IsNullOrEmpty(const std::optional<Range>& sequence) {
  return !sequence.has_value() || std::ranges::empty(*sequence);
}
/// True for a missing (null) or empty C string.
inline bool IsNullOrEmpty(const char* text) { return text == nullptr || *text == '\0'; }

/// Sets element i to `valueFactory(i)` for every index; returns the same collection.
template <class List, class Factory>
  requires requires(List& l, std::size_t i, Factory& f) { l[i] = f(static_cast<int>(i)); }
List& FillBy(List& list, Factory&& valueFactory) {
  for (std::size_t i = 0; i < std::size(list); ++i) list[i] = valueFactory(static_cast<int>(i));
  return list;
}

/// Index of the first element that matches; -1 when none does.
template <std::ranges::input_range Range, class Predicate>
int FirstIndex(const Range& sequence, Predicate&& predicate) {
  int index = 0;
  for (auto&& element : sequence) {
    if (std::invoke(predicate, element)) return index;
    ++index;
  }
  return -1;
}

/// Index of the last element that matches; -1 when none does.
template <std::ranges::random_access_range List, class Predicate>
int LastIndex(const List& list, Predicate&& predicate) {
  for (auto i = static_cast<std::ptrdiff_t>(std::ranges::size(list)) - 1; i >= 0; --i)
    if (std::invoke(predicate, std::ranges::begin(list)[i])) return static_cast<int>(i);
  return -1;
}

/// When `key` is absent, stores `valueFactory(key)` under it; returns the stored value.
template <class Map, class Factory>
  requires std::is_invocable_r_v<typename Map::mapped_type, Factory&, const typename Map::key_type&>
typename Map::mapped_type& GetOrAdd(Map& dictionary, const typename Map::key_type& key, Factory&& valueFactory) {
  auto it = dictionary.find(key);
  if (it == dictionary.end()) it = dictionary.emplace(key, valueFactory(key)).first;
  return it->second;
}
/// When `key` is absent, stores `value` under it; returns the stored value.
template <class Map, class Value>
  requires(!std::is_invocable_v<Value&, const typename Map::key_type&> &&
           std::is_convertible_v<Value, typename Map::mapped_type>)
typename Map::mapped_type& GetOrAdd(Map& dictionary, const typename Map::key_type& key, Value&& value) {
  auto it = dictionary.find(key);
  if (it == dictionary.end()) it = dictionary.emplace(key, std::forward<Value>(value)).first;
  return it->second;
}
/// When `key` is absent, stores `valueFactory(key, factoryArgument)`; returns the stored value.
template <class Map, class Factory, class Argument>
  requires std::is_invocable_r_v<typename Map::mapped_type, Factory&, const typename Map::key_type&, const Argument&>
typename Map::mapped_type& GetOrAdd(Map& dictionary, const typename Map::key_type& key, Factory&& valueFactory,
                                    const Argument& factoryArgument) {
  auto it = dictionary.find(key);
  if (it == dictionary.end()) it = dictionary.emplace(key, valueFactory(key, factoryArgument)).first;
  return it->second;
}

/// A new array one longer, with a default element at `index` and the old elements around it
/// in order. An index below 0 or above the length logs an error and gives the array unchanged;
/// an index equal to the length appends.
template <class T>
std::vector<T> InsertAt(const std::vector<T>& array, int index) {
  if (index < 0) {
    platform::core::Log::Error("Index is less than zero. Array is not modified");
    return array;
  }
  if (static_cast<std::size_t>(index) > array.size()) {
    platform::core::Log::Error("Index exceeds array length. Array is not modified");
    return array;
  }
  std::vector<T> result;
  result.reserve(array.size() + 1);
  result.insert(result.end(), array.begin(), array.begin() + index);
  result.emplace_back();
  result.insert(result.end(), array.begin() + index, array.end());
  return result;
}

/// `desiredPosition` wrapped into the array (negative positions count from the end). An empty
/// array logs an error and gives -1.
template <class Array>
  requires requires(const Array& a) { std::size(a); }
int NextIndexInCircle(const Array& array, int desiredPosition) {
  const std::size_t size = std::size(array);
  if (size == 0) {
    platform::core::Log::Error("NextIndexInCircle Caused: source array is null or empty");
    return -1;
  }
  const long long n = static_cast<long long>(size);
  return static_cast<int>(((desiredPosition % n) + n) % n);
}
/// The same for a possibly missing array.
template <class Array>
  requires requires(const Array& a) { std::size(a); }
int NextIndexInCircle(const Array* array, int desiredPosition) {
  if (array == nullptr) {
    platform::core::Log::Error("NextIndexInCircle Caused: source array is null or empty");
    return -1;
  }
  return NextIndexInCircle(*array, desiredPosition);
}

}  // namespace corlune::extensions::CollectionExtensions
