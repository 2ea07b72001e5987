#pragma once
/// The one place the game reads and writes JSON, with one fixed set of conversion rules.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"
#include "platform/json/mapping.h"
#include "corlune/json/json_serializable.h"

namespace corlune::json::wrappers {

/// Static conversions between records and JSON text. The rules are platform::json's mapping:
/// members that are none are left out when writing; a JSON null or a missing key keeps the
/// constructor default; members are replaced, never filled in place; keys match exactly, else
/// ignoring letter case; unknown keys are skipped; enumerations are integers; a decimal string
/// is accepted for an integer; a record may keep its default constructor private by befriending
/// platform::json::Access. The rules hold no state, so worker threads may convert concurrently.
class Json {
 public:
  Json() = delete;

  /// `value` as compact JSON text.
  template <class T>
  static std::string AsJson(const T& value) {
    return platform::json::Dump(platform::json::ToJsonValue(value), /*pretty=*/false);
  }

  /// `value` as compact JSON text in UTF-8 bytes.
  template <class T>
  static std::vector<std::uint8_t> AsJsonByte(const T& value) {
    const std::string text = AsJson(value);
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }

  /// The value written in `text`; nullopt for an empty text or a JSON null. Throws
  /// platform::json::ParseError for text that is not JSON and platform::json::ReadError for a
  /// value that does not fit T.
  template <class T>
  static std::optional<T> FromJson(std::string_view text) {
    if (IsBlank(text)) return std::nullopt;
    const platform::json::Json document = platform::json::Parse(text);
    if (document.is_null()) return std::nullopt;
    return platform::json::FromJsonValue<T>(document);
  }

 private:
  /// True for a text with nothing but white space, which reads as no object.
  static bool IsBlank(std::string_view text);
};

}  // namespace corlune::json::wrappers
