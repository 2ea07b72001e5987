/*
 * Loads one language's JSON table into a map and answers keys with a text whose numbered markers
 * are filled in. Load picks and parses the resource, LoadFrom checks and stores the entries, and
 * Get finds a key through Variants and passes the chosen text to ReplaceMarkers. Loading replaces
 * the earlier table, so references from Variants do not outlive a reload.
 */
#include "platform/sdk/localization.h"

#include "platform/core/log.h"
#include "platform/engine/resources.h"
#include "platform/math/random.h"

namespace platform::sdk {

using platform::core::Log;
using platform::json::Json;

std::string ReplaceMarkers(std::string text, const MarkerValues& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!values[i]) continue;
    const std::string marker = "{" + std::to_string(i + 1) + "}";
    // The search resumes behind the inserted value, so a value that contains its own marker cannot
    // loop: "{1}" filled with "a{1}" gives "a{1}" and stops.
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + values[i]->size())) {
      text.replace(at, marker.size(), *values[i]);
    }
  }
  return text;
}

void LocalizedStrings::Load(PloverLanguage language) {
  using platform::engine::Resources;
  using platform::engine::TextAsset;
  std::string path = std::string("Localization/") + LanguageName(language);
  // English skips this check because it has no further fallback; its absence is reported after the
  // load below.
  if (language != PloverLanguage::English && !Resources::Exists(path, typeid(TextAsset))) {
    Log::Warning("Plover: no texts for " + std::string(LanguageName(language)) + "; using English");
    path = "Localization/English";
  }
  texts_.clear();
  loaded_ = true;
  const auto asset = Resources::Load<TextAsset>(path);
  if (!asset) {
    Log::Error("Plover: the text table \"" + path + "\" is missing; every key answers itself");
    return;
  }
  try {
    LoadFrom(platform::json::Parse(asset->text, path), path);
  } catch (const platform::json::ParseError& error) {
    Log::Error(std::string("Plover: ") + error.what() + "; every key answers itself");
  }
}

void LocalizedStrings::LoadFrom(const Json& table, std::string_view sourceName) {
  texts_.clear();
  loaded_ = true;
  const std::string source(sourceName);
  if (!table.is_object()) {
    Log::Error("Plover: the text table " + source + " must be a JSON object");
    return;
  }
  for (const auto& [key, value] : table.items()) {
    std::vector<std::string> variants;
    if (value.is_string()) {
      variants.push_back(value.get<std::string>());
    } else if (value.is_array()) {
      for (const auto& variant : value) {
        if (variant.is_string()) {
          variants.push_back(variant.get<std::string>());
        } else {
          Log::Error("Plover: " + source + ": a variant of \"" + key + "\" is not a text; it is skipped");
        }
      }
    }
    // Stored keys therefore have at least one variant, which lets Get treat an empty list as an
    // unknown key.
    if (variants.empty()) {
      Log::Error("Plover: " + source + ": \"" + key + "\" must be a text or a list of texts; it is skipped");
      continue;
    }
    texts_.insert_or_assign(key, std::move(variants));
  }
}

const std::vector<std::string>& LocalizedStrings::Variants(std::string_view key) const {
  static const std::vector<std::string> none;
  auto it = texts_.find(key);
  return it != texts_.end() ? it->second : none;
}

std::string LocalizedStrings::Get(std::string_view key, const MarkerValues& values) const {
  const auto& variants = Variants(key);
  if (variants.empty()) return std::string(key);
  // The pick indexes the list directly, so Range must leave out its upper bound: three variants
  // need 0 to 2. A single variant draws no random number.
  const std::size_t pick =
      variants.size() == 1
          ? 0
          : static_cast<std::size_t>(platform::math::Random::Range(0, static_cast<int>(variants.size())));
  return ReplaceMarkers(variants[pick], values);
}

}  // namespace platform::sdk
