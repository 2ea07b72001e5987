/*
 * Each call here fetches its manager from UniWrapper again, so nothing is cached and a manager
 * that appears later is picked up on the next call. The advertisement, analytics and localisation
 * calls test the pointer and fall back to false, to doing nothing or to the key itself. The
 * configuration calls have no such test and need a configuration manager. ShowRewardedVideo alone
 * spans time: it waits as a coroutine for the close event.
 */
#include "meta/sdk_access.h"

#include <exception>
#include <optional>
#include <utility>

#include "utils/messages_view.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_app.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace game::meta::sdk {

namespace {
using game::wrapper::UniWrapper;
using game::wrapper::UniWrapperApp;

// The values are matched by position, and all are texts, so this order must follow the declaration
// order of ContentTexts; a swapped pair would still compile.
ContentTexts TextsOf(const game::wrapper::UniWrapperGameConfig& config) {
  return ContentTexts{config.tutor_levels, config.levels,    config.bonus_levels,
                      config.boosters,     config.abilities, config.core_physics_gravity};
}
}  // namespace

bool IsInitialized() { return UniWrapper::IsInitialized(); }

ContentTexts CurrentContentTexts() { return TextsOf(UniWrapper::ConfigManager()->GetConfig()); }

ContentTexts BuiltInContentTexts() {
  // Built once from a default-constructed configuration and then kept; callers get copies, so
  // changing one leaves the defaults intact.
  static const ContentTexts builtIn = TextsOf(game::wrapper::UniWrapperGameConfig());
  return builtIn;
}

ProgressConfig CurrentProgressConfig() {
  const auto& config = UniWrapper::ConfigManager()->GetConfig();
  // Matched by position too: the two neighbouring bool values could be swapped without a compile
  // error.
  return ProgressConfig{config.show_win_screen, config.coins_on_win_default_value, config.track_level_progress,
                        config.save_level_progress, config.boosters_price};
}

bool IsRewardedEnable() {
  auto* ads = UniWrapper::AdsManager();
  return ads != nullptr && ads->IsRewardedEnable();
}

bool IsRewardedAvailable(std::string_view placement) {
  auto* ads = UniWrapper::AdsManager();
  return ads != nullptr && ads->IsRewardedAvailable(placement);
}

platform::tasks::Task<bool> ShowRewardedVideo(std::string placement) {
  auto* ads = UniWrapper::AdsManager();
  if (ads == nullptr) co_return false;
  platform::tasks::CompletionSource<bool> closed;
  auto& event = ads->OnRewardedStateClose();
  // Added before the show call, so a close raised inside ShowRewardedVideo itself still completes
  // the wait instead of leaving it pending forever.
  const auto token = event.Add([closed](bool watched) mutable { closed.TrySetResult(watched); });
  // Removes the handler however the wait ends: a close, a failure, or a frame destroyed unfinished.
  struct Unsubscribe {
    // Held by reference: the event must outlive this coroutine's frame, because the destructor
    // calls Remove on it.
    platform::core::Event<bool>& event;
    platform::core::EventToken token;
    ~Unsubscribe() { event.Remove(token); }
  } unsubscribe{event, token};
  ads->ShowRewardedVideo(placement);
  co_return co_await closed.GetTask();
}

std::string BoosterPlacement(std::string_view boosterId) { return UniWrapperApp::GetBoosterPlacement(boosterId); }
std::string AbilityPlacement(AbilityTypes type) { return UniWrapperApp::GetAbilityPlacement(type); }
std::string FreeAssetPlacement() { return std::string(UniWrapperApp::AD_REWARDED_PLAY_GET_FREE_ASSET); }
std::string GiftPlacement() { return std::string(UniWrapperApp::AD_REWARDED_WIN_GET_GIFT); }
std::string UnlockBonusPlacement() { return std::string(UniWrapperApp::AD_REWARDED_PLAY_UNLOCK_BONUS); }
std::string AbilityPlace(AbilityTypes type) { return UniWrapperApp::Currency::GetAbilityPlace(type); }

// Without an analytics manager the amounts are dropped, not queued for later.
void TrackSoftIncome(std::string_view place, std::string_view currencyName, int amount, int total) {
  if (auto* analytics = UniWrapper::AnalyticsManager()) analytics->TrackSoftIncome(place, currencyName, amount, total);
}
void TrackSoftOutcome(std::string_view place, std::string_view currencyName, int amount, int total) {
  if (auto* analytics = UniWrapper::AnalyticsManager()) analytics->TrackSoftOutcome(place, currencyName, amount, total);
}
void TrackChunkCompleted() {
  if (auto* analytics = UniWrapper::AnalyticsManager()) analytics->TrackChunkCompleted();
}
void TrackChunkStarted(std::string_view chunkName, int sequenceNumber) {
  if (auto* analytics = UniWrapper::AnalyticsManager()) analytics->TrackChunkStarted(chunkName, sequenceNumber);
}

std::string Localize(std::string_view key) {
  auto* localization = UniWrapper::LocalizationManager();
  return localization != nullptr ? localization->GetLocalizedString(key) : std::string(key);
}

void Toast(std::string_view text) { game::utils::MessagesView::Message(text, 0.0f); }

}  // namespace game::meta::sdk
