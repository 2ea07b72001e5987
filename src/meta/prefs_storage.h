#pragma once
/// The game's only door to the preference store: one typed accessor per key, with its default.

#include <string>
#include <string_view>

namespace game::meta {

/// Typed preferences of the game. Every read goes to the store and every write straight to it
/// (`platform::storage::Preferences::Default()`); nothing is cached here.
class PrefsStorage {
 public:
  PrefsStorage() = delete;

  /// The player record's JSON text under "user"; empty when no record exists yet.
  static std::string User();
  static void SetUser(std::string_view json);

  /// "hasVibration": the player's vibration switch; when never set, whether the device has haptics.
  static bool HasVibration();
  static void SetHasVibration(bool value);
  /// "hasAudio": the audio switch; true when never set.
  static bool HasAudio();
  static void SetHasAudio(bool value);
  /// "isCheatEnable": developer mode.
  static bool IsCheatEnable();
  static void SetIsCheatEnable(bool value);
  /// "isLoadAllLevels": in developer mode, take the levels from "levels_marketing".
  static bool IsLoadAllLevels();
  static void SetIsLoadAllLevels(bool value);
  /// "countShopNotifications": how often the shop badge was shown.
  static int CountShopNotifications();
  static void SetCountShopNotifications(int value);
  /// "hasShopNotification": the shop badge is up.
  static bool HasShopNotification();
  static void SetHasShopNotification(bool value);

  /// The integer under `key` as a flag (any non-zero value is true), `defaultValue` when absent.
  static bool GetBool(std::string_view key, bool defaultValue);
  /// Stores a flag as the integer 1 or 0.
  static void SetBool(std::string_view key, bool value);

  // Safety copies of the player record, so one unreadable value never costs the progress.

  /// "userBackup": the last record text that was stored, kept beside "user".
  static std::string UserBackup();
  static void SetUserBackup(std::string_view json);
  /// Keeps an unreadable record text under a key of its own that nothing else writes
  /// ("userUnreadable1", "userUnreadable2", ...); returns that key.
  static std::string SetAsideUnreadableUser(std::string_view text);
};

}  // namespace game::meta
