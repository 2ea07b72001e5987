#pragma once
/// The studio's text helpers: enum parsing, camel case, Roman numerals and rich-text markup.

#include <array>
#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/math/color.h"
#include "corlune/extensions/enum_entries.h"

namespace corlune::extensions {

/// The colour names rich text understands, in this order and with these numbers.
enum class Colors {
  aqua = 0, black = 1, blue = 2, brown = 3, cyan = 4, darkblue = 5, fuchsia = 6, green = 7,
  grey = 8, lightblue = 9, lime = 10, magenta = 11, maroon = 12, navy = 13, olive = 14,
  purple = 15, red = 16, silver = 17, teal = 18, white = 19, yellow = 20,
};

template <>
struct EnumEntries<Colors> {
  static constexpr std::array<std::pair<Colors, std::string_view>, 21> values{{
      {Colors::aqua, "aqua"}, {Colors::black, "black"}, {Colors::blue, "blue"}, {Colors::brown, "brown"},
      {Colors::cyan, "cyan"}, {Colors::darkblue, "darkblue"}, {Colors::fuchsia, "fuchsia"},
      {Colors::green, "green"}, {Colors::grey, "grey"}, {Colors::lightblue, "lightblue"},
      {Colors::lime, "lime"}, {Colors::magenta, "magenta"}, {Colors::maroon, "maroon"}, {Colors::navy, "navy"},
      {Colors::olive, "olive"}, {Colors::purple, "purple"}, {Colors::red, "red"}, {Colors::silver, "silver"},
      {Colors::teal, "teal"}, {Colors::white, "white"}, {Colors::yellow, "yellow"},
  }};
};

namespace StringExtensions {

namespace detail {
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
std::string_view Trim(std::string_view text);
}  // namespace detail

/// The value of E named by the text (surrounding blanks ignored; letter case too unless
/// `ignoreCase` is false). A text naming none of its values throws std::invalid_argument.
template <NamedEnum E>
E AsEnum(std::string_view source, bool ignoreCase = true) {
  const std::string_view name = detail::Trim(source);
  for (const auto& [value, entry] : EnumEntries<E>::values)
    if (ignoreCase ? detail::EqualsIgnoringCase(entry, name) : entry == name) return value;
  throw std::invalid_argument("Requested value '" + std::string(source) + "' was not found.");
}

/// "-" and "_" become spaces, every word is title-cased (words all in capitals stay as they
/// are), then the spaces go: "big-red_ball" gives "BigRedBall". ASCII letters only.
std::string ToCamelCase(std::string_view message);
/// Puts spaces between the words of a camel-case text and capitalises its first character:
/// "splitCamelCase" gives "Split Camel Case". ASCII letters only; an empty text is returned as is.
std::string SplitCamelCase(std::string_view text);
/// The Roman numeral (greedy, with the subtractive pairs); "" for 0 and negative numbers.
std::string ToRoman(int i);

/// The text of a colour name ("red").
std::string_view ToString(Colors color);
/// "<color=NAME>message</color>".
std::string Colored(std::string_view message, Colors color);
/// "<color=#RRGGBB>message</color>".
std::string Colored(std::string_view message, const platform::math::Color& color);
/// "<color=CODE>message</color>".
std::string Colored(std::string_view message, std::string_view colorCode);
/// "<size=N>message</size>".
std::string Sized(std::string_view message, int size);
/// "<u>message</u>".
std::string Underlined(std::string_view message);
/// "<b>message</b>".
std::string Bold(std::string_view message);
/// "<i>message</i>".
std::string Italics(std::string_view message);
/// "<color=red>message</color>".
std::string Red(std::string_view message);
/// "<color=green>message</color>".
std::string Green(std::string_view message);
/// "<color=yellow>message</color>".
std::string Yellow(std::string_view message);
/// "<color=blue>message</color>".
std::string Blue(std::string_view message);

}  // namespace StringExtensions
}  // namespace corlune::extensions
