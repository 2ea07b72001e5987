/*
 * Builds new strings from views: joined or split words, Roman numerals and text wrapped in
 * rich-text tags. The character tests at the top know ASCII only, so other bytes, such as those of
 * UTF-8 letters, are copied unchanged. The markup functions differ only in the tags they pass to
 * Wrap. Comparison and trimming sit in detail because the AsEnum template in the header calls
 * them.
 */
#include "corlune/extensions/string_extensions.h"

#include <vector>

#include "corlune/extensions/color_extensions.h"

namespace corlune::extensions::StringExtensions {

namespace {
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The message is inserted as it is, so calls can be nested: Bold(Red(text)) puts the colour tags
// inside the bold ones.
std::string Wrap(std::string_view open, std::string_view message, std::string_view close) {
  std::string out;
  out.reserve(open.size() + message.size() + close.size());
  out.append(open).append(message).append(close);
  return out;
}
}  // namespace

namespace detail {
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Equal lengths are required first, which also keeps the index valid for b in the loop.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ToLower(a[i]) != ToLower(b[i])) return false;
  return true;
}
// Returns a view into the caller's text without copying, so it is valid only as long as that text.
// A text of blanks alone shrinks to an empty view.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}
}  // namespace detail

std::string ToCamelCase(std::string_view message) {
  std::string spaced(message);
  for (char& c : spaced)
    if (c == '-' || c == '_') c = ' ';
  // Title case word by word; a word written all in capitals is kept as an acronym.
  std::string out;
  std::size_t i = 0;
  while (i < spaced.size()) {
    if (IsBlank(spaced[i])) {
      ++i;  // the spaces are removed afterwards anyway
      continue;
    }
    std::size_t end = i;
    // A word without a lower-case letter is copied unchanged: "HTML file" becomes "HTMLFile",
    // while "bIG" becomes "Big".
    bool hasLower = false;
    while (end < spaced.size() && !IsBlank(spaced[end])) {
      if (IsLower(spaced[end])) hasLower = true;
      ++end;
    }
    for (std::size_t k = i; k < end; ++k) {
      const char c = spaced[k];
      if (!hasLower)
        out += c;
      else
        out += k == i ? ToUpper(c) : ToLower(c);
    }
    i = end;
  }
  return out;
}

std::string SplitCamelCase(std::string_view text) {
  if (text.empty()) return std::string(text);
  // First pass: a non-lower character followed by an upper-then-lower pair ("HTMLFile" splits
  // before "Fi"); matches do not overlap, as in a left-to-right regular-expression replace.
  std::string first;
  // "myHTMLFile" becomes "myHTML File" here, and the second pass then makes it "my HTML File".
  for (std::size_t i = 0; i < text.size();) {
    if (i + 2 < text.size() && !IsLower(text[i]) && !IsLower(text[i + 1]) && IsLower(text[i + 2])) {
      first += text[i];
      first += ' ';
      first += text[i + 1];
      first += text[i + 2];
      i += 3;
    } else {
      first += text[i++];
    }
  }
  // Second pass: a lower-case character followed by a non-lower one.
  std::string second;
  for (std::size_t i = 0; i < first.size();) {
    if (i + 1 < first.size() && IsLower(first[i]) && !IsLower(first[i + 1])) {
      second += first[i];
      second += ' ';
      second += first[i + 1];
      i += 2;
    } else {
      second += first[i++];
    }
  }
  // The early return for empty text guarantees a first character here, since both passes keep
  // every input character.
  second[0] = ToUpper(second[0]);
  return second;
}

std::string ToRoman(int i) {
  // The steps must run from large to small, with the subtractive pairs in their place by value,
  // because the loop takes the first that fits: 1994 gives M, CM, XC, IV. The smallest step is 1,
  // so 0 and negative numbers add nothing.
  static constexpr std::pair<int, std::string_view> kSteps[] = {
      {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
      {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},   {4, "IV"},  {1, "I"}};
  std::string out;
  for (const auto& [value, numeral] : kSteps) {
    while (i >= value) {
      out += numeral;
      i -= value;
    }
  }
  return out;
}

std::string_view ToString(Colors color) { return EnumName(color); }

std::string Colored(std::string_view message, Colors color) {
  // The temporary tag string lives until Wrap has returned, and Wrap copies it, so the view passed
  // to it stays valid.
  return Wrap("<color=" + std::string(ToString(color)) + ">", message, "</color>");
}
std::string Colored(std::string_view message, const platform::math::Color& color) {
  return Wrap("<color=" + ColorExtensions::ToHex(color) + ">", message, "</color>");
}
std::string Colored(std::string_view message, std::string_view colorCode) {
  return Wrap("<color=" + std::string(colorCode) + ">", message, "</color>");
}
std::string Sized(std::string_view message, int size) {
  return Wrap("<size=" + std::to_string(size) + ">", message, "</size>");
}
std::string Underlined(std::string_view message) { return Wrap("<u>", message, "</u>"); }
std::string Bold(std::string_view message) { return Wrap("<b>", message, "</b>"); }
std::string Italics(std::string_view message) { return Wrap("<i>", message, "</i>"); }
std::string Red(std::string_view message) { return Wrap("<color=red>", message, "</color>"); }
std::string Green(std::string_view message) { return Wrap("<color=green>", message, "</color>"); }
std::string Yellow(std::string_view message) { return Wrap("<color=yellow>", message, "</color>"); }
std::string Blue(std::string_view message) { return Wrap("<color=blue>", message, "</color>"); }

}  // namespace corlune::extensions::StringExtensions
