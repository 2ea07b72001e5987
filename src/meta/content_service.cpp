/*
 * Turns configuration texts, resource texts and authored assets into the typed records that the
 * content is built from. Configuration texts pass through a helper that falls back to the built-in
 * text when parsing throws, while resource texts pass through one that rethrows with the
 * resource's name. Reads of configuration texts first make sure the SDK wrapper is initialised;
 * Gravity alone skips this and relies on being called after a read that has waited. A text that
 * parses to nothing is not an error: it gives an empty optional, which is handed on or replaced by
 * a default record.
 */
#include "meta/content_service.h"

#include <string>
#include <string_view>

#include "meta/prefs_storage.h"
#include "meta/sdk_access.h"
#include "platform/core/log.h"
#include "platform/engine/resources.h"
#include "platform/tasks/waits.h"
#include "corlune/json/json_wrapper.h"

namespace game::meta {

namespace {

using corlune::json::wrappers::Json;
using platform::core::Log;

/// A configuration text read as T; a text that is not valid JSON for T is logged and the
/// key's built-in default read instead.
template <class T>
std::optional<T> FromConfigText(std::string_view key, const std::string& text, const std::string& builtIn) {
  try {
    // A result of nothing is returned as it is; only a thrown JSON error leads to the built-in
    // text.
    return Json::FromJson<T>(text);
  } catch (const platform::json::Error& error) {
    Log::Error("The configuration text \"" + std::string(key) + "\" cannot be read (" + error.what() +
               "); its built-in default is used instead");
  }
  // Parsed outside the try block, so an error in the built-in text itself reaches the caller.
  return Json::FromJson<T>(builtIn);
}

/// The text of a resource text asset, empty when it is missing (the load logs that).
std::string ResourceText(std::string_view path) {
  auto asset = platform::engine::Resources::Load<platform::engine::TextAsset>(path);
  // A missing asset arrives as null, so it is checked before its text is taken.
  return asset ? asset->text : std::string();
}

/// A resource text read as T; a text that does not read fails with the resource's name.
template <class T>
std::optional<T> FromResourceText(std::string_view path) {
  try {
    return Json::FromJson<T>(ResourceText(path));
  } catch (const platform::json::Error& error) {
    // Rethrown as the same type, so a handler for JSON errors still catches it, now with the path
    // in the message.
    throw platform::json::Error("The resource text \"" + std::string(path) + "\" cannot be read: " + error.what());
  }
}

std::shared_ptr<const ShopAssetsWrapper> LoadShopGroup(std::string_view path) {
  return platform::engine::Resources::Load<ShopAssetsWrapper>(path);
}

}  // namespace

platform::tasks::Task<void> ContentService::WaitInitPlover() {
  do {
    // Yields before the first check, and the loop ends only once the wrapper reports that it is
    // initialised.
    co_await platform::tasks::Yield();
  } while (!sdk::IsInitialized());
}

platform::tasks::Task<void> ContentService::WaitIfNeeded() {
  // Checking first spares the caller the frame that WaitInitPlover costs even when the wrapper is
  // already up.
  if (!sdk::IsInitialized()) co_await WaitInitPlover();
}

platform::tasks::Task<std::optional<LevelsWrapper>> ContentService::TutorialLevels() {
  co_await WaitIfNeeded();
  co_return FromConfigText<LevelsWrapper>("tutor_levels", sdk::CurrentContentTexts().tutor_levels,
                                          sdk::BuiltInContentTexts().tutor_levels);
}

platform::tasks::Task<LevelsWrapper> ContentService::Levels() {
  LevelsWrapper levels;
  // Both flags must be set; the load-all flag alone changes nothing. The AllLevels branch reads a
  // resource, so it does not wait for the SDK.
  if (PrefsStorage::IsCheatEnable() && PrefsStorage::IsLoadAllLevels()) {
    levels = co_await AllLevels();
  } else {
    levels = co_await LevelsPlover();
  }
  std::string line = "Current loaded levels:\n";
  for (std::size_t i = 0; i < levels.Levels().size(); ++i) {
    // The break goes before each id but the first, so ids "a" and "b" are logged on two lines with
    // no trailing one.
    if (i > 0) line += "\n";
    line += levels.Levels()[i].Id();
  }
  Log::Info(line);
  co_return levels;
}

platform::tasks::Task<LevelsWrapper> ContentService::LevelsPlover() {
  co_await WaitIfNeeded();
  auto levels =
      FromConfigText<LevelsWrapper>("levels", sdk::CurrentContentTexts().levels, sdk::BuiltInContentTexts().levels);
  // Only warns here; Db::SyncContent is what refuses an empty level list.
  if (!levels) Log::Warning("The configuration text \"levels\" is empty: no levels");
  co_return levels.value_or(LevelsWrapper());
}

platform::tasks::Task<LevelsWrapper> ContentService::AllLevels() {
  // Unlike the configuration text, this one has no built-in fallback: malformed JSON throws out of
  // Levels.
  auto levels = FromResourceText<LevelsWrapper>("levels_marketing");
  if (!levels) Log::Warning("The resource text \"levels_marketing\" is empty: no levels");
  co_return levels.value_or(LevelsWrapper());
}

platform::tasks::Task<std::optional<BonusLevelsWrapper>> ContentService::BonusLevels() {
  co_await WaitIfNeeded();
  co_return FromConfigText<BonusLevelsWrapper>("bonus_levels", sdk::CurrentContentTexts().bonus_levels,
                                               sdk::BuiltInContentTexts().bonus_levels);
}

platform::tasks::Task<meta::Settings> ContentService::Settings() {
  // Needs no wait, because the text is a resource and not part of the SDK's configuration.
  co_return FromResourceText<meta::Settings>("Settings").value_or(meta::Settings());
}

platform::tasks::Task<std::optional<GravityWrapper>> ContentService::Gravity() {
  // Read without waiting: in the load order the earlier parts have waited already.
  co_return FromConfigText<GravityWrapper>("core_physics_gravity", sdk::CurrentContentTexts().core_physics_gravity,
                                           sdk::BuiltInContentTexts().core_physics_gravity);
}

platform::tasks::Task<BoostersWrapper> ContentService::Boosters() {
  co_await WaitIfNeeded();
  // Current text first, built-in text if that throws, and an empty record if the text used parses
  // to nothing.
  co_return FromConfigText<BoostersWrapper>("boosters", sdk::CurrentContentTexts().boosters,
                                            sdk::BuiltInContentTexts().boosters)
      .value_or(BoostersWrapper());
}

platform::tasks::Task<AbilitiesWrapper> ContentService::Abilities() {
  co_await WaitIfNeeded();
  co_return FromConfigText<AbilitiesWrapper>("abilities", sdk::CurrentContentTexts().abilities,
                                             sdk::BuiltInContentTexts().abilities)
      .value_or(AbilitiesWrapper());
}

platform::tasks::Task<std::shared_ptr<const ShopAssetsWrapper>> ContentService::PlayerShopAssets() {
  // A null from the loader is passed on unchanged, so users of the content must check for it.
  co_return LoadShopGroup("Shop/PlayerShopAssets");
}

platform::tasks::Task<std::shared_ptr<const ShopAssetsWrapper>> ContentService::SettingShopAssets() {
  co_return LoadShopGroup("Shop/SettingShopAssets");
}

}  // namespace game::meta
