#pragma once
/// The game's own collection search (the studio's collection helpers are separate).

#include <functional>
#include <ranges>

namespace game::utils::CollectionExtensions {

/// The zero-based position of the first element for which `predicate` holds; -1 when none does.
template <std::ranges::input_range Range, class Predicate>
int IndexOf(const Range& sequence, Predicate&& predicate) {
  int index = 0;
  for (auto&& element : sequence) {
    if (std::invoke(predicate, element)) return index;
    ++index;
  }
  return -1;
}

}  // namespace game::utils::CollectionExtensions
