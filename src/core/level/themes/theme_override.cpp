/*
 * Holds one optional table setting for the whole process and builds such settings from a theme
 * name. Building and storing are separate steps: FromResourcesPaths only returns a setting, and
 * nothing is forced until a caller passes one to Set.
 */
#include "core/level/themes/theme_override.h"

#include <string>

#include "platform/core/log.h"
#include "platform/engine/resources.h"
#include "corlune/json/json_wrapper.h"

namespace game::level {

namespace {
std::optional<meta::SettingArgs>& Forced() {
  // Created on first use, so Get and Set share one object whichever runs first.
  static std::optional<meta::SettingArgs> forced;
  return forced;
}
}  // namespace

const std::optional<meta::SettingArgs>& ThemeOverride::Get() { return Forced(); }

void ThemeOverride::Set(std::optional<meta::SettingArgs> args) { Forced() = std::move(args); }

meta::SettingArgs ThemeOverride::FromResourcesPaths(std::string_view name) {
  const std::string wanted(name);
  auto plain = [&] {
    return meta::SettingArgs(wanted, std::string(), std::string(), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, 1.0f, std::string());
  };
  auto text = platform::engine::Resources::Load<platform::engine::TextAsset>("ResourcesPaths");
  // A missing asset returns without a log line; text that yields no paths falls through to the
  // warning below.
  if (!text) return plain();
  std::optional<meta::ResourcesPathsWrapper> paths =
      corlune::json::wrappers::Json::FromJson<meta::ResourcesPathsWrapper>(text->text);
  if (paths && paths->Paths()) {
    for (const meta::SettingPath& p : *paths->Paths()) {
      // The first entry with the name wins; later duplicates are not reached.
      if (p.Name() != wanted) continue;
      return meta::SettingArgs(p.Name(), p.PlayerType(), p.LockType(), std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt, std::nullopt, 1.0f, p.CameraType());
    }
  }
  platform::core::Log::Warning("ResourcesPaths lists no setting '" + wanted + "'; using the theme name alone");
  return plain();
}

}  // namespace game::level
