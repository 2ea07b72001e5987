#pragma once
/// The studio's type helpers: a checked cast, a type test and a general value conversion.

#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace corlune::extensions::SystemExtensions {

/// `source` as a T, or nullptr when it is not one (or is missing).
template <class T, class S>
T* As(S* source) {
  if constexpr (std::is_convertible_v<S*, T*>) {
    return source;
  } else {
    return dynamic_cast<T*>(source);
  }
}

/// Whether `source` is a T (false when it is missing).
template <class T, class S>
bool Is(S* source) {
  return As<T>(source) != nullptr;
}

namespace detail {

template <class T>
concept Number = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

template <Number T>
T ParseNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range)
    throw std::overflow_error("Value was either too large or too small for the target type.");
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    throw std::invalid_argument("Input string was not in a correct format.");
  return value;
}

template <Number T, Number S>
T ConvertNumber(S value) {
  if constexpr (std::is_integral_v<T>) {
    // Floating values round to the nearest whole number, halves to even, before the range check.
    long double v = static_cast<long double>(value);
    if constexpr (std::is_floating_point_v<S>) {
      if (!(v == v)) throw std::overflow_error("Value was either too large or too small for the target type.");
      v = std::nearbyint(v);  // the default rounding mode: to nearest, halves to even
    }
    if (v < static_cast<long double>(std::numeric_limits<T>::lowest()) ||
        v > static_cast<long double>(std::numeric_limits<T>::max()))
      throw std::overflow_error("Value was either too large or too small for the target type.");
    return static_cast<T>(v);
  } else {
    return static_cast<T>(value);
  }
}

}  // namespace detail

/// Converts a value to T the general way: numbers to numbers (integers refuse values out of
/// their range with std::overflow_error; floats round halves to even), texts to numbers
/// (std::invalid_argument when the text is no number), numbers to texts, and anything
/// implicitly convertible as it converts.
template <class T, class S>
T Cast(const S& source) {
  using Source = std::remove_cvref_t<S>;
  if constexpr (std::is_same_v<T, Source>) {
    return source;
  } else if constexpr (detail::Number<T> && detail::Number<Source>) {
    return detail::ConvertNumber<T>(source);
  } else if constexpr (detail::Number<T> && std::is_convertible_v<const S&, std::string_view>) {
    return detail::ParseNumber<T>(std::string_view(source));
  } else if constexpr (std::is_same_v<T, std::string> && detail::Number<Source>) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, source);  // shortest form: 1.5, not 1.500000
    return std::string(buffer, result.ptr);
  } else if constexpr (std::is_convertible_v<const S&, T>) {
    return static_cast<T>(source);
  } else {
    static_assert(std::is_convertible_v<const S&, T>, "Cast: no conversion between these types");
  }
}

}  // namespace corlune::extensions::SystemExtensions
