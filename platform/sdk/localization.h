#pragma once
/// The SDK's text tables: localised strings by key, read from the resource folder
/// "Localization" (one JSON file per language, named by the language: "Localization/English").
///
/// A table is one object: {"key": "text", "other_key": ["variant 1", "variant 2"], ...}. A key
/// with several variants answers one of them, picked at random for each call. The markers "{1}"
/// to "{5}" in a text are replaced by the values given for them.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"
#include "platform/sdk/plover_config.h"

namespace platform::sdk {

/// The values for the markers "{1}" to "{5}"; an absent value leaves its marker as it is.
using MarkerValues = std::array<std::optional<std::string>, 5>;

/// Replaces every "{n}" marker whose value is given.
std::string ReplaceMarkers(std::string text, const MarkerValues& values);

/// One language's table of texts.
class LocalizedStrings {
 public:
  /// Loads the table of `language`; a language without a table falls back to English. A table
  /// that is missing or malformed is logged; the keys it cannot give answer themselves.
  void Load(PloverLanguage language);
  /// Fills the table from a document of the shape above; bad entries are logged and skipped.
  void LoadFrom(const platform::json::Json& table, std::string_view sourceName);
  /// True once a table was loaded (even an empty one).
  bool loaded() const { return loaded_; }

  /// The text for `key` with its markers replaced; the key itself when the table lacks it.
  std::string Get(std::string_view key, const MarkerValues& values) const;
  /// The variants of `key` (empty when the table lacks it).
  const std::vector<std::string>& Variants(std::string_view key) const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> texts_;
  bool loaded_ = false;
};

}  // namespace platform::sdk
