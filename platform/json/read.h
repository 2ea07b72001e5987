#pragma once
/// Typed reads out of JSON values, with errors that name the path of the offending value.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/json/json.h"

namespace platform::json {

/// A value of the wrong kind or range; the message starts with its path, e.g.
/// "objects[3].components[0].fields.speed: expected a number, found a string".
class ReadError : public Error {
 public:
  /// `path` may be empty (the value itself is at fault); `problem` says what is wrong.
  ReadError(std::string path, std::string problem);

  /// Where the value sits below the value being read ("" for the value itself).
  const std::string& Path() const { return path_; }
  /// What is wrong with it, without the path.
  const std::string& Problem() const { return problem_; }

  /// The same error one level further out, below the member `key`.
  ReadError WithinKey(std::string_view key) const;
  /// The same error one level further out, below the array element `index`.
  ReadError WithinIndex(std::size_t index) const;

 private:
  std::string path_;
  std::string problem_;
};

/// A short description of a value for messages: `a string "abc"`, `1.5`, `an array`, `null`.
std::string DescribeValue(const Json& value);

namespace detail {
/// Reads any JSON integer, integral float or decimal string into [min, max]; throws ReadError.
std::int64_t ReadSigned(const Json& value, std::int64_t min, std::int64_t max);
/// The same for unsigned targets: negative values are refused.
std::uint64_t ReadUnsigned(const Json& value, std::uint64_t max);
/// Reads a number or a decimal string as a finite double no larger in magnitude than `max`.
double ReadFloating(const Json& value, double max);
}  // namespace detail

/// Reads an integer of type T. Accepts a JSON integer, a float with no fractional part (12.0)
/// and a string holding a decimal integer ("12"); refuses a fraction, a negative value for an
/// unsigned T and anything that does not fit in T.
template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
T ReadInteger(const Json& value) {
  if constexpr (std::is_signed_v<T>) {
    return static_cast<T>(detail::ReadSigned(value, std::numeric_limits<T>::min(),
                                             std::numeric_limits<T>::max()));
  } else {
    return static_cast<T>(detail::ReadUnsigned(value, std::numeric_limits<T>::max()));
  }
}

/// Reads a floating-point number of type T from a JSON number or a decimal string; refuses
/// values that are not finite or do not fit in T.
template <class T>
  requires std::is_floating_point_v<T>
T ReadFloat(const Json& value) {
  return static_cast<T>(detail::ReadFloating(value, static_cast<double>(std::numeric_limits<T>::max())));
}

/// Reads a JSON boolean.
bool ReadBool(const Json& value);

/// Reads a JSON string; a JSON number is accepted as its own text.
std::string ReadString(const Json& value);

/// Returns `value` when it is an object; throws ReadError otherwise.
const Json& ExpectObject(const Json& value);

/// Returns `value` when it is an array; throws ReadError otherwise.
const Json& ExpectArray(const Json& value);

/// Runs `read`; a ReadError it raises comes out with `key` added in front of its path.
template <class F>
decltype(auto) AtKey(std::string_view key, F&& read) {
  try {
    return std::forward<F>(read)();
  } catch (const ReadError& error) {
    throw error.WithinKey(key);
  }
}

/// Runs `read`; a ReadError it raises comes out with `[index]` added in front of its path.
template <class F>
decltype(auto) AtIndex(std::size_t index, F&& read) {
  try {
    return std::forward<F>(read)();
  } catch (const ReadError& error) {
    throw error.WithinIndex(index);
  }
}

}  // namespace platform::json
