#pragma once
/// Listing an enumeration's values.

#include <algorithm>
#include <type_traits>
#include <vector>

#include "corlune/extensions/enum_entries.h"

namespace corlune::tools::EnumTools {

/// Every value of E (listed by `EnumEntries<E>`), ascending by value.
template <corlune::extensions::NamedEnum E>
std::vector<E> ToList() {
  std::vector<E> values;
  for (const auto& entry : corlune::extensions::EnumEntries<E>::values) values.push_back(entry.first);
  std::stable_sort(values.begin(), values.end(), [](E a, E b) {
    using U = std::underlying_type_t<E>;
    return static_cast<U>(a) < static_cast<U>(b);
  });
  return values;
}

}  // namespace corlune::tools::EnumTools
