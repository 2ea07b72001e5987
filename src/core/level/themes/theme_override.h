#pragma once
/// A table setting forced on a level scene that runs alone (no level record to take it from):
/// set by the executable's `--setting NAME` so one table can be looked at under each theme.

#include <optional>
#include <string_view>

#include "meta/setting_args.h"

namespace game::level {

class ThemeOverride {
 public:
  /// The forced setting, or none (a lone level scene then takes the standard setting).
  static const std::optional<meta::SettingArgs>& Get();
  static void Set(std::optional<meta::SettingArgs> args);
  /// The setting named `name` in the resource text "ResourcesPaths" (with its ball, lock and
  /// camera types); a name it does not list gives that theme name alone, with a logged warning.
  static meta::SettingArgs FromResourcesPaths(std::string_view name);
};

}  // namespace game::level
