/*
 * Fetches the localised string for a key, builds the display text from a pattern and hands it to
 * the text adapter on the same object. Awake does this once, so a later change of key or format is
 * not picked up here. Compose is free of component state.
 */
#include "core/level/controller/text_localization.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"
#include "utils/adapters/adapters.h"
#include "wrapper/localization_manager.h"
#include "wrapper/uni_wrapper.h"

namespace game::level {

namespace {

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

std::string TextLocalization::Compose(std::string pattern, const std::string& localized, bool upper) {
  // An empty or all-space pattern would hide the word, so it falls back to the word alone.
  if (IsBlank(pattern)) pattern = "{0}";
  std::string text;
  text.reserve(pattern.size() + localized.size());
  constexpr std::string_view placeholder = "{0}";
  std::size_t from = 0;
  // The search runs over the pattern, not the result, so a "{0}" inside the localised word is left
  // alone. Each placeholder is filled: "{0} - {0}" with "Go" gives "Go - Go".
  for (std::size_t at = pattern.find(placeholder); at != std::string::npos; at = pattern.find(placeholder, from)) {
    text.append(pattern, from, at - from);
    text += localized;
    from = at + placeholder.size();
  }
  text.append(pattern, from, std::string::npos);
  if (upper) {
    // Upper-cases the Latin letters; other scripts are left as the localisation wrote them.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

void TextLocalization::Awake() {
  std::string localized = key;
  if (auto* manager = wrapper::UniWrapper::LocalizationManager()) {
    localized = manager->GetLocalizedString(key);
  } else {
    platform::core::Log::Warning("TextLocalization on '" + name() + "': no localisation yet; the key '" + key +
                                 "' is shown as it stands.");
  }
  auto* adapter = GetComponent<utils::ITextAdapter>();
  if (adapter == nullptr) {
    platform::core::Log::Error("TextLocalization on '" + name() + "': the object has no text adapter for '" + key + "'.");
    return;
  }
  adapter->SetText(Compose(format, localized, isUpper));
}

}  // namespace game::level
