#pragma once
/// The names of an enumeration's values, which C++ cannot list by itself. An enumeration that
/// is parsed from text (`StringExtensions::AsEnum`) or listed (`EnumTools::ToList`) specialises
/// `EnumEntries` next to its declaration:
///
///     template <> struct corlune::extensions::EnumEntries<Fruit> {
///       static constexpr std::array<std::pair<Fruit, std::string_view>, 2> values{
///           {{Fruit::Apple, "Apple"}, {Fruit::Pear, "Pear"}}};
///     };

#include <array>
#include <string_view>
#include <type_traits>
#include <utility>

namespace corlune::extensions {

/// Every value of E with its name; specialised per enumeration.
template <class E>
struct EnumEntries;

/// An enumeration whose values and names are listed by `EnumEntries`.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  { EnumEntries<E>::values.size() } -> std::convertible_to<std::size_t>;
};

/// The name of a value, or an empty text for a value without one.
template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
  for (const auto& [v, name] : EnumEntries<E>::values)
    if (v == value) return name;
  return {};
}

}  // namespace corlune::extensions
