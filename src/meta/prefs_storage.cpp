/*
 * Maps typed accessors onto string and integer entries of the default preference store. Flags go
 * through GetBool and SetBool, and each getter supplies the value used when its key is absent. The
 * player record has a current text, a backup and numbered set-aside copies; this code only stores
 * them, and callers decide when to write which.
 */
#include "meta/prefs_storage.h"

#include "platform/haptics/haptics.h"
#include "platform/storage/preferences.h"

namespace game::meta {

namespace {
platform::storage::Preferences& Store() { return platform::storage::Preferences::Default(); }

// These names are the stored keys: changing one would leave existing values unread and bring back
// the default.
constexpr std::string_view kUser = "user";
constexpr std::string_view kHasVibration = "hasVibration";
constexpr std::string_view kHasAudio = "hasAudio";
constexpr std::string_view kIsCheatEnable = "isCheatEnable";
constexpr std::string_view kIsLoadAllLevels = "isLoadAllLevels";
constexpr std::string_view kCountShopNotifications = "countShopNotifications";
constexpr std::string_view kHasShopNotification = "hasShopNotification";
constexpr std::string_view kUserBackup = "userBackup";
constexpr std::string_view kUserUnreadable = "userUnreadable";
}  // namespace

// An absent key and a stored empty text look the same to the caller.
std::string PrefsStorage::User() { return Store().GetString(kUser, ""); }
void PrefsStorage::SetUser(std::string_view json) { Store().SetString(kUser, json); }

// The default is asked at each read, so a device whose support changes is followed.
bool PrefsStorage::HasVibration() { return GetBool(kHasVibration, platform::haptics::Haptics::IsSupported()); }
void PrefsStorage::SetHasVibration(bool value) { SetBool(kHasVibration, value); }

bool PrefsStorage::HasAudio() { return GetBool(kHasAudio, true); }
void PrefsStorage::SetHasAudio(bool value) { SetBool(kHasAudio, value); }

bool PrefsStorage::IsCheatEnable() { return GetBool(kIsCheatEnable, false); }
void PrefsStorage::SetIsCheatEnable(bool value) { SetBool(kIsCheatEnable, value); }

bool PrefsStorage::IsLoadAllLevels() { return GetBool(kIsLoadAllLevels, false); }
void PrefsStorage::SetIsLoadAllLevels(bool value) { SetBool(kIsLoadAllLevels, value); }

int PrefsStorage::CountShopNotifications() { return Store().GetInt(kCountShopNotifications, 0); }
void PrefsStorage::SetCountShopNotifications(int value) { Store().SetInt(kCountShopNotifications, value); }

bool PrefsStorage::HasShopNotification() { return GetBool(kHasShopNotification, false); }
void PrefsStorage::SetHasShopNotification(bool value) { SetBool(kHasShopNotification, value); }

bool PrefsStorage::GetBool(std::string_view key, bool defaultValue) {
  // The default is turned into 1 or 0 because the store is asked for an integer; a stored 2 also
  // reads as true.
  return Store().GetInt(key, defaultValue ? 1 : 0) != 0;
}
void PrefsStorage::SetBool(std::string_view key, bool value) { Store().SetInt(key, value ? 1 : 0); }

std::string PrefsStorage::UserBackup() { return Store().GetString(kUserBackup, ""); }
void PrefsStorage::SetUserBackup(std::string_view json) { Store().SetString(kUserBackup, json); }

std::string PrefsStorage::SetAsideUnreadableUser(std::string_view text) {
  platform::storage::Preferences& store = Store();
  // Looks for the first free number: with "userUnreadable1" and "userUnreadable2" taken, the text
  // goes under "userUnreadable3". Copies already kept are not overwritten.
  for (int n = 1;; ++n) {
    std::string key = std::string(kUserUnreadable) + std::to_string(n);
    if (store.HasKey(key)) continue;
    store.SetString(key, text);
    return key;
  }
}

}  // namespace game::meta
