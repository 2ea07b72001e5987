#pragma once
/// The studio's shuffles: a full Fisher-Yates shuffle, a shuffle of selected elements only,
/// a repeated selective shuffle, and a test of whether a list was shuffled.
///
/// Lists are shuffled in place. Sequences that are not vectors are copied first (`GetList`).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ranges>
#include <utility>
#include <vector>

#include "platform/math/random.h"
#include "corlune/extensions/invalid_enter_parameters.h"

namespace corlune::extensions::ShuffleListExtensions {

/// The process-wide source of the shuffles, made with a fixed seed on first use so runs repeat.
platform::math::RandomSource& SharedRandom();

/// A new list with the sequence's elements (a vector is used as it is by the shuffles below).
template <std::ranges::input_range Range>
std::vector<std::ranges::range_value_t<Range>> GetList(const Range& sequence) {
  return std::vector<std::ranges::range_value_t<Range>>(std::ranges::begin(sequence), std::ranges::end(sequence));
}

/// Shuffles in place and returns the list: for i from n - 1 down to 1, swaps element i with
/// element j, j drawn uniformly from 0 .. i.
template <class T>
std::vector<T>& Shuffle(std::vector<T>& list, platform::math::RandomSource& random) {
  for (std::size_t i = list.size(); i-- > 1;) {
    const auto j = static_cast<std::size_t>(random.Range(0, static_cast<int>(i) + 1));
    std::swap(list[i], list[j]);
  }
  return list;
}
/// Shuffles with the shared source.
template <class T>
std::vector<T>& Shuffle(std::vector<T>& list) {
  return Shuffle(list, SharedRandom());
}
/// Shuffles with a new source made from `seed`.
template <class T>
std::vector<T>& Shuffle(std::vector<T>& list, int seed) {
  platform::math::RandomSource random(static_cast<std::uint32_t>(seed));
  return Shuffle(list, random);
}

/// Shuffles only the elements `randomiseSelector` selects, in place, with the shared source.
/// Fewer than two selected elements leave the list as it is. Walking n from the end down to 1,
/// a selected element at n is swapped with one drawn from the selected elements that differ
/// from it (at that element's first position). When every selected element equals the one at
/// n there is nothing to swap with, and n is left in place.
template <class T, class Selector>
  requires std::predicate<Selector&, const T&>
std::vector<T>& Shuffle(std::vector<T>& list, Selector&& randomiseSelector) {
  std::size_t selected = 0;
  for (const T& element : list)
    if (std::invoke(randomiseSelector, element)) ++selected;
  if (selected < 2) return list;
  auto& random = SharedRandom();
  std::vector<std::size_t> candidates;
  for (std::size_t n = list.size() - 1; n >= 1; --n) {
    if (!std::invoke(randomiseSelector, list[n])) continue;
    // Candidates are the first positions of the distinct-from-n selected values, in list order.
    candidates.clear();
    for (std::size_t k = 0; k < list.size(); ++k) {
      if (!std::invoke(randomiseSelector, list[k]) || list[k] == list[n]) continue;
      std::size_t first = 0;
      while (!(list[first] == list[k])) ++first;
      candidates.push_back(first);
    }
    if (candidates.empty()) continue;
    const std::size_t pick = candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())))];
    std::swap(list[pick], list[n]);
  }
  return list;
}

/// True when `shuffled` moved enough elements away from their places in `original`: with an odd
/// count at most one position may hold the same element, with an even count none. Zero or one
/// element count as shuffled. Different lengths throw InvalidEnterParameters.
template <std::ranges::sized_range A, std::ranges::sized_range B>
bool IsShuffled(const A& shuffled, const B& original) {
  const std::size_t count = std::ranges::size(shuffled);
  if (count != std::ranges::size(original)) throw InvalidEnterParameters();
  if (count <= 1) return true;
  std::size_t unchanged = 0;
  auto a = std::ranges::begin(shuffled);
  auto b = std::ranges::begin(original);
  for (; a != std::ranges::end(shuffled); ++a, ++b)
    if (*a == *b) ++unchanged;
  return count % 2 == 1 ? unchanged <= 1 : unchanged == 0;
}

/// The selective shuffle repeated until the result counts as shuffled, at most n * n + 1
/// times; returns a copy of the result (the list itself is shuffled in place). One element or
/// none: the list as it is; two: the pair swapped, whatever is selected.
///
/// Each round compares the copy with the list it was just taken from, so the test can only
/// pass for lists of up to one element and every longer list gets all n * n + 1 rounds. Kept:
/// callers rely on the rounds, not on the test.
template <class T, class Selector>
  requires std::predicate<Selector&, const T&>
std::vector<T> ShuffleUnsafe(std::vector<T>& list, Selector&& randomiseSelector) {
  const std::size_t n = list.size();
  if (n <= 1) return list;
  if (n == 2) {
    std::swap(list[0], list[1]);
    return list;
  }
  const std::size_t rounds = n * n + 1;
  for (std::size_t round = 1;; ++round) {
    Shuffle(list, randomiseSelector);
    std::vector<T> copy = list;
    if (round == rounds || IsShuffled(copy, list)) return copy;
  }
}

}  // namespace corlune::extensions::ShuffleListExtensions
