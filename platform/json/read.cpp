/*
 * Converts JSON values to plain C++ values and throws ReadError when the kind or range is wrong.
 * The checks here throw with an empty path; AtKey and AtIndex in the header catch the error on its
 * way out and prepend one key or index each, so the full path builds up from the inside outwards.
 * Integers of every source form first become a sign and a 64-bit magnitude, and only then are
 * compared with the target's limits.
 */
#include "platform/json/read.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace platform::json {

namespace {

// An index attaches without a dot and an empty inner path adds nothing: "objects" with "[3].id"
// gives "objects[3].id", and "speed" with "" stays "speed".
std::string Join(std::string_view outer, const std::string& inner) {
  std::string path(outer);
  if (!inner.empty()) {
    if (inner.front() != '[') path += '.';
    path += inner;
  }
  return path;
}

std::string FullMessage(const std::string& path, const std::string& problem) {
  return path.empty() ? problem : path + ": " + problem;
}

// The result is a view into the argument's storage, so the string must outlive it. Trimming is
// needed because std::from_chars does not skip leading blanks.
std::string_view TrimAscii(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

/// An integer of either sign with the full 64-bit magnitude, before it is fitted to a type.
struct WideInteger {
  // Can be true with a zero magnitude, as the string "-0" produces; both integer readers accept
  // that as 0.
  bool negative = false;
  std::uint64_t magnitude = 0;
};

[[noreturn]] void ThrowNotInteger(const Json& value) {
  throw ReadError({}, "expected an integer, found " + DescribeValue(value));
}

[[noreturn]] void ThrowOutOfRange(const Json& value, const std::string& range) {
  throw ReadError({}, DescribeValue(value) + " is out of range " + range);
}

WideInteger ToWideInteger(const Json& value) {
  // 2^64: any double at or above it cannot be an unsigned 64-bit magnitude.
  constexpr double kTwoTo64 = 18446744073709551616.0;
  switch (value.type()) {
    case Json::value_t::number_unsigned:
      return {false, value.get<std::uint64_t>()};
    case Json::value_t::number_integer: {
      const auto v = value.get<std::int64_t>();
      // Negating through unsigned arithmetic keeps INT64_MIN well defined.
      return v < 0 ? WideInteger{true, std::uint64_t{0} - static_cast<std::uint64_t>(v)}
                   : WideInteger{false, static_cast<std::uint64_t>(v)};
    }
    case Json::value_t::number_float: {
      const double v = value.get<double>();
      // The finite test is needed for infinity, which equals its own floor and would otherwise
      // pass as a whole number.
      if (!std::isfinite(v) || std::floor(v) != v) ThrowNotInteger(value);
      const double magnitude = std::fabs(v);
      // Must precede the cast below, since converting a double that does not fit the integer type
      // is undefined behaviour.
      if (magnitude >= kTwoTo64) ThrowOutOfRange(value, "for a 64-bit integer");
      return {v < 0, static_cast<std::uint64_t>(magnitude)};
    }
    case Json::value_t::string: {
      std::string_view text = TrimAscii(value.get_ref<const std::string&>());
      WideInteger result;
      // The sign is taken off by hand because std::from_chars accepts no leading '+', and no '-'
      // for an unsigned target.
      if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        result.negative = text.front() == '-';
        text.remove_prefix(1);
      }
      if (text.empty() || text.front() < '0' || text.front() > '9') ThrowNotInteger(value);
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result.magnitude);
      if (error == std::errc::result_out_of_range) ThrowOutOfRange(value, "for a 64-bit integer");
      // Unread characters mean the text was not purely digits, so the string "12.0" is refused
      // here although the JSON number 12.0 is accepted.
      if (error != std::errc() || end != text.data() + text.size()) ThrowNotInteger(value);
      return result;
    }
    default:
      ThrowNotInteger(value);
  }
}

}  // namespace

ReadError::ReadError(std::string path, std::string problem)
    : Error(FullMessage(path, problem)), path_(std::move(path)), problem_(std::move(problem)) {}

ReadError ReadError::WithinKey(std::string_view key) const { return ReadError(Join(key, path_), problem_); }

// Each step builds a new error, so the message is recomposed with the longer path. A fault at
// "speed" becomes "[0].speed" here, and then "components[0].speed" through WithinKey.
ReadError ReadError::WithinIndex(std::size_t index) const {
  return ReadError(Join("[" + std::to_string(index) + "]", path_), problem_);
}

std::string DescribeValue(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::string: {
      constexpr std::size_t kShown = 40;
      const auto& text = value.get_ref<const std::string&>();
      // Dump escapes control characters and quotes so the message stays on one line.
      const std::string shown = text.size() > kShown ? text.substr(0, kShown) + "..." : text;
      // The cut at 40 bytes may split a UTF-8 character; the replace handler substitutes the
      // broken bytes, where the default one would throw while an error message is being built.
      return "a string " + Json(shown).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    case Json::value_t::binary:
      return "binary data";
    case Json::value_t::discarded:
      return "a discarded value";
    default:
      return value.dump();
  }
}

namespace detail {

std::int64_t ReadSigned(const Json& value, std::int64_t min, std::int64_t max) {
  const WideInteger wide = ToWideInteger(value);
  const auto range = [&] { return std::to_string(min) + ".." + std::to_string(max); };
  if (wide.negative) {
    // Unsigned wrap-around gives the magnitude of min without overflowing: for min = -128 the
    // limit is 128, so -128 passes and -129 is refused. The same wrap turns the magnitude back
    // into a negative value below.
    const std::uint64_t limit = std::uint64_t{0} - static_cast<std::uint64_t>(min);
    if (wide.magnitude > limit) ThrowOutOfRange(value, range());
    return wide.magnitude == 0 ? 0 : static_cast<std::int64_t>(std::uint64_t{0} - wide.magnitude);
  }
  // The cast relies on max not being negative, which holds for the type limits ReadInteger passes.
  if (wide.magnitude > static_cast<std::uint64_t>(max)) ThrowOutOfRange(value, range());
  return static_cast<std::int64_t>(wide.magnitude);
}

std::uint64_t ReadUnsigned(const Json& value, std::uint64_t max) {
  const WideInteger wide = ToWideInteger(value);
  const std::string range = "0.." + std::to_string(max);
  // Without this test -1 would be read as its magnitude, 1.
  if (wide.negative && wide.magnitude != 0) ThrowOutOfRange(value, range);
  if (wide.magnitude > max) ThrowOutOfRange(value, range);
  return wide.magnitude;
}

double ReadFloating(const Json& value, double max) {
  double result = 0;
  if (value.is_number()) {
    result = value.get<double>();
  } else if (value.is_string()) {
    const std::string_view text = TrimAscii(value.get_ref<const std::string&>());
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
      throw ReadError({}, "expected a number, found " + DescribeValue(value));
    }
  } else {
    throw ReadError({}, "expected a number, found " + DescribeValue(value));
  }
  // std::from_chars also accepts texts such as "inf" and "nan", so strings need this test as well.
  // It has to come before the range test, because a NaN compares false with max and would slip
  // through.
  if (!std::isfinite(result)) throw ReadError({}, "expected a finite number, found " + DescribeValue(value));
  // Keeps the narrowing cast in ReadFloat within range: 1e39 is a valid double but exceeds the
  // largest float, so it is refused for float.
  if (std::fabs(result) > max) ThrowOutOfRange(value, "for this number type");
  return result;
}

}  // namespace detail

bool ReadBool(const Json& value) {
  // Nothing is coerced: 0, 1 and the string "true" are all refused.
  if (!value.is_boolean()) throw ReadError({}, "expected true or false, found " + DescribeValue(value));
  return value.get<bool>();
}

std::string ReadString(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  // The text is printed from the stored number, not copied from the source, so 1.50 comes back as
  // "1.5".
  if (value.is_number()) return value.dump();
  throw ReadError({}, "expected a string, found " + DescribeValue(value));
}

const Json& ExpectObject(const Json& value) {
  if (!value.is_object()) throw ReadError({}, "expected an object, found " + DescribeValue(value));
  // Hands back the same reference, so the check can be nested inside another call, as ReadMember
  // does with FindMember.
  return value;
}

const Json& ExpectArray(const Json& value) {
  if (!value.is_array()) throw ReadError({}, "expected an array, found " + DescribeValue(value));
  return value;
}

}  // namespace platform::json
