#pragma once
/// The one place where content and player progress meet the SDK wrapper: the configuration
/// values they read, the rewarded advertisement, analytics, texts and toasts. Internal to the
/// library; nothing outside src/meta includes it.

#include <cstdint>
#include <string>
#include <string_view>

#include "meta/content_records.h"
#include "platform/tasks/task.h"

namespace game::meta::sdk {

/// The content texts of the configuration document, by key.
struct ContentTexts {
  std::string tutor_levels;
  std::string levels;
  std::string bonus_levels;
  std::string boosters;
  std::string abilities;
  std::string core_physics_gravity;
};

/// The configuration values the player service reads.
struct ProgressConfig {
  int show_win_screen = 0;
  std::uint32_t coins_on_win_default_value = 0;
  bool track_level_progress = false;
  bool save_level_progress = false;
  int boosters_price = 0;
};

/// True once the SDK wrapper has started all of its managers.
bool IsInitialized();
/// The content texts of the current configuration document.
ContentTexts CurrentContentTexts();
/// The content texts a new document holds: the built-in defaults.
ContentTexts BuiltInContentTexts();
/// The player service's values of the current configuration document.
ProgressConfig CurrentProgressConfig();

/// False when there is no advertisement manager yet or rewarded videos are switched off.
bool IsRewardedEnable();
/// True when there is an advertisement manager with a rewarded video ready for `placement`.
bool IsRewardedAvailable(std::string_view placement);
/// Shows a rewarded video and completes with its close flag (true: watched to its reward).
/// The close handler is added before the video is asked for and removed on every path.
platform::tasks::Task<bool> ShowRewardedVideo(std::string placement);

/// Rewarded placements of the player service.
std::string BoosterPlacement(std::string_view boosterId);
std::string AbilityPlacement(AbilityTypes type);
std::string FreeAssetPlacement();
std::string GiftPlacement();
std::string UnlockBonusPlacement();
/// The analytics place of coins spent on an ability upgrade.
std::string AbilityPlace(AbilityTypes type);

/// Analytics of soft currency and progress chunks; nothing happens before the wrapper is up.
void TrackSoftIncome(std::string_view place, std::string_view currencyName, int amount, int total);
void TrackSoftOutcome(std::string_view place, std::string_view currencyName, int amount, int total);
void TrackChunkCompleted();
void TrackChunkStarted(std::string_view chunkName, int sequenceNumber);

/// The localised text of `key` (the key itself while the wrapper has no localisation yet).
std::string Localize(std::string_view key);
/// Shows a toast once.
void Toast(std::string_view text);

}  // namespace game::meta::sdk
