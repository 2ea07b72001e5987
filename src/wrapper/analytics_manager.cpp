/*
 * Passes analytics events from the game through a manager to one provider, which turns them into
 * SDK calls. The manager takes its provider once, from whichever of Initialize or Attach comes
 * first, and later attempts change nothing. Every tracking call then goes through Provider(),
 * which throws while none is set, so the setup must come before the first event. The manager
 * forwards arguments unchanged; the SDK provider reorders them, fills in the ones the game does
 * not supply and converts extra data where the SDK wants text.
 */
#include "wrapper/analytics_manager.h"

#include <stdexcept>
#include <string>

#include "platform/engine/scene.h"
#include "platform/sdk/plover.h"
#include "wrapper/analytics_provider_plover.h"

namespace game::wrapper {

using platform::sdk::Plover;

namespace {

// The SDK's extra text: the dictionary as compact JSON, "null" when there is none.
std::string AsJsonText(const ExtraData& extraData) {
  // Only an absent dictionary takes the literal; one that is present but empty still goes through
  // Dump.
  return extraData ? platform::json::Dump(*extraData, /*pretty=*/false) : std::string("null");
}

// Joins type and name into the single tag the SDK call takes: "bonus" and "cave" give
// "bonus_cave". The underscore is added even when the name is empty, giving "bonus_".
std::string ExtraTag(std::string_view levelType, std::string_view levelName) {
  return std::string(levelType) + "_" + std::string(levelName);
}

// Converts by number, not by name, so both enums must keep equal values for equal meanings. A
// value added or moved in one of them needs the same change in the other, or items are reported
// under a different source.
platform::sdk::PloverItemSource SourceOf(GameItemSourceType source) {
  return static_cast<platform::sdk::PloverItemSource>(static_cast<int>(source));
}

}  // namespace

// ---- manager ----

void AnalyticsManager::Initialize() {
  // Tested before the object is created, so a repeated call leaves no second "UniWrapperAnalytics"
  // object behind.
  if (provider_.assigned()) return;
  auto* obj = platform::engine::SceneObject::Create("UniWrapperAnalytics");
  // The manager goes on using the component on this object after a scene change, so the object
  // must survive scene loads.
  platform::engine::DontDestroyOnLoad(*obj);
  Initialize(*obj);
}

// Puts the provider on an object chosen by the caller, which is not marked here to survive scene
// loads. The guard is repeated because this form can be called directly: without it AddComponent
// would add a component that Attach then ignores.
void AnalyticsManager::Initialize(platform::engine::SceneObject& obj) {
  if (provider_.assigned()) return;
  Attach(*obj.AddComponent<AnalyticsProviderPlover>());
}

// The first provider stays, and a later one is dropped without an error. The manager is given its
// address, not a copy, so the provider must stay alive as long as events are tracked.
void AnalyticsManager::Attach(IAnalyticsProvider& provider) {
  if (provider_.assigned()) return;
  provider_ = &provider;
}

// The single way to the provider for all tracking methods. Calling one too early raises
// std::logic_error in the caller instead of losing the event silently.
IAnalyticsProvider& AnalyticsManager::Provider() const {
  if (!provider_.assigned()) throw std::logic_error("The analytics manager has no provider: call Initialize first");
  return *provider_;
}

void AnalyticsManager::TrackRewardedOffer(std::string_view place) { Provider().TrackRewardedOffer(place); }

// Each overload calls the provider's overload of the same shape, so what to send for a missing
// name or missing extra data is decided by the provider, not here.
void AnalyticsManager::TrackLevelStarted(int level) { Provider().TrackLevelStarted(level); }

void AnalyticsManager::TrackLevelStarted(int level, std::string_view levelName) {
  Provider().TrackLevelStarted(level, levelName);
}

// The extra data is handed on as it is, absent or not; turning it into text is left to the
// provider.
void AnalyticsManager::TrackLevelStarted(int level, std::string_view levelName, const ExtraData& extraData) {
  Provider().TrackLevelStarted(level, levelName, extraData);
}

void AnalyticsManager::TrackLevelCompleted(int level) { Provider().TrackLevelCompleted(level); }

void AnalyticsManager::TrackLevelCompleted(int level, std::string_view levelName) {
  Provider().TrackLevelCompleted(level, levelName);
}

void AnalyticsManager::TrackLevelCompleted(int level, std::string_view levelName, const ExtraData& extraData) {
  Provider().TrackLevelCompleted(level, levelName, extraData);
}

void AnalyticsManager::TrackLevelFailed(int level) { Provider().TrackLevelFailed(level); }

void AnalyticsManager::TrackLevelFailed(int level, std::string_view levelName) {
  Provider().TrackLevelFailed(level, levelName);
}

void AnalyticsManager::TrackLevelFailed(int level, std::string_view levelName, const ExtraData& extraData) {
  Provider().TrackLevelFailed(level, levelName, extraData);
}

// Extra levels are identified by a type and a sequence number in place of the plain level number.
void AnalyticsManager::TrackLevelExtraStarted(std::string_view levelType, int sequenceNumber) {
  Provider().TrackLevelExtraStarted(levelType, sequenceNumber);
}

void AnalyticsManager::TrackLevelExtraStarted(std::string_view levelType, int sequenceNumber,
                                              std::string_view levelName, const ExtraData& extraData) {
  Provider().TrackLevelExtraStarted(levelType, sequenceNumber, levelName, extraData);
}

void AnalyticsManager::TrackLevelExtraCompleted(std::string_view levelType, int sequenceNumber) {
  Provider().TrackLevelExtraCompleted(levelType, sequenceNumber);
}

void AnalyticsManager::TrackLevelExtraCompleted(std::string_view levelType, int sequenceNumber,
                                                std::string_view levelName, const ExtraData& extraData) {
  Provider().TrackLevelExtraCompleted(levelType, sequenceNumber, levelName, extraData);
}

void AnalyticsManager::TrackLevelExtraFailed(std::string_view levelType, int sequenceNumber) {
  Provider().TrackLevelExtraFailed(levelType, sequenceNumber);
}

void AnalyticsManager::TrackLevelExtraFailed(std::string_view levelType, int sequenceNumber, std::string_view levelName,
                                             const ExtraData& extraData) {
  Provider().TrackLevelExtraFailed(levelType, sequenceNumber, levelName, extraData);
}

void AnalyticsManager::TrackChunkStarted(std::string_view chunkName, int sequenceNumber) {
  Provider().TrackChunkStarted(chunkName, sequenceNumber);
}

void AnalyticsManager::TrackChunkStarted(std::string_view chunkName, int sequenceNumber, const ExtraData& extraData) {
  Provider().TrackChunkStarted(chunkName, sequenceNumber, extraData);
}

// Takes no chunk name or number, unlike TrackChunkStarted, so the call itself does not say which
// chunk ended.
void AnalyticsManager::TrackChunkCompleted() { Provider().TrackChunkCompleted(); }

void AnalyticsManager::TrackChunkCompleted(const ExtraData& extraData) { Provider().TrackChunkCompleted(extraData); }

void AnalyticsManager::TrackChunkFailed() { Provider().TrackChunkFailed(); }

void AnalyticsManager::TrackChunkFailed(const ExtraData& extraData) { Provider().TrackChunkFailed(extraData); }

void AnalyticsManager::TrackTutorialCompleted() { Provider().TrackTutorialCompleted(); }

void AnalyticsManager::TrackTutorialStep(std::string_view tutorialName, int step) {
  Provider().TrackTutorialStep(tutorialName, step);
}

void AnalyticsManager::TrackItem(std::string_view itemName) { Provider().TrackItem(itemName); }

// The source stays the game's own enum up to this point; the SDK's enum appears only in the
// provider.
void AnalyticsManager::TrackItem(std::string_view itemName, GameItemSourceType gameItemSourceType, int ownedItems,
                                 const ExtraData& extraData) {
  Provider().TrackItem(itemName, gameItemSourceType, ownedItems, extraData);
}

void AnalyticsManager::TrackItemLoss(std::string_view itemName) { Provider().TrackItemLoss(itemName); }

void AnalyticsManager::TrackItemLoss(std::string_view itemName, GameItemSourceType gameItemSourceType, int ownedItems,
                                     const ExtraData& extraData) {
  Provider().TrackItemLoss(itemName, gameItemSourceType, ownedItems, extraData);
}

void AnalyticsManager::TrackSoftIncome(int amount, int total) { Provider().TrackSoftIncome(amount, total); }

// The texts come first and the numbers last, as in the other currency methods. Place and currency
// name have the same type, as do amount and total, so the compiler does not notice a swapped pair.
void AnalyticsManager::TrackSoftIncome(std::string_view place, std::string_view currencyName, int amount, int total) {
  Provider().TrackSoftIncome(place, currencyName, amount, total);
}

void AnalyticsManager::TrackSoftOutcome(int amount, int total) { Provider().TrackSoftOutcome(amount, total); }

void AnalyticsManager::TrackSoftOutcome(std::string_view place, std::string_view currencyName, int amount, int total) {
  Provider().TrackSoftOutcome(place, currencyName, amount, total);
}

void AnalyticsManager::TrackHardIncome(int amount, int total) { Provider().TrackHardIncome(amount, total); }

void AnalyticsManager::TrackHardIncome(std::string_view place, std::string_view currencyName, int amount, int total) {
  Provider().TrackHardIncome(place, currencyName, amount, total);
}

void AnalyticsManager::TrackHardOutcome(int amount, int total) { Provider().TrackHardOutcome(amount, total); }

void AnalyticsManager::TrackHardOutcome(std::string_view place, std::string_view currencyName, int amount, int total) {
  Provider().TrackHardOutcome(place, currencyName, amount, total);
}

void AnalyticsManager::TrackScreen(std::string_view screen) { Provider().TrackScreen(screen); }

void AnalyticsManager::TrackClick(std::string_view screen, std::string_view element) {
  Provider().TrackClick(screen, element);
}

// Here the place comes last, unlike in the currency methods. The provider subtracts the amount
// from the total, so total is taken as the number of lives before the loss.
void AnalyticsManager::TrackLivesOutcome(int amount, int total, std::string_view place) {
  Provider().TrackLivesOutcome(amount, total, place);
}

void AnalyticsManager::TrackLivesIncome(int amount, int total, std::string_view place) {
  Provider().TrackLivesIncome(amount, total, place);
}

void AnalyticsManager::TrackApplicationLoaded() { Provider().TrackApplicationLoaded(); }

// ---- provider over the SDK ----

void AnalyticsProviderPlover::TrackRewardedOffer(std::string_view place) { Plover::trackRewardedOffer(place, ""); }

void AnalyticsProviderPlover::TrackLevelStarted(int level) { Plover::trackLevelStarted(level); }

// The SDK overload takes the name before the level, the reverse of this interface.
void AnalyticsProviderPlover::TrackLevelStarted(int level, std::string_view levelName) {
  Plover::trackLevelStarted(levelName, level);
}

// The form with extra data also has a number between level and text. This interface has no value
// for it, so 0 is sent.
void AnalyticsProviderPlover::TrackLevelStarted(int level, std::string_view levelName, const ExtraData& extraData) {
  Plover::trackLevelStarted(levelName, level, 0, AsJsonText(extraData));
}

// The second argument is a fixed 0, because callers of this interface cannot supply one. The other
// completed and failed calls for levels do the same.
void AnalyticsProviderPlover::TrackLevelCompleted(int level) { Plover::trackLevelCompleted(level, 0); }

void AnalyticsProviderPlover::TrackLevelCompleted(int level, std::string_view levelName) {
  Plover::trackLevelCompleted(levelName, level, 0);
}

// Absent extra data still uses this longer SDK call and arrives as the text "null".
void AnalyticsProviderPlover::TrackLevelCompleted(int level, std::string_view levelName, const ExtraData& extraData) {
  Plover::trackLevelCompleted(levelName, level, 0, AsJsonText(extraData));
}

void AnalyticsProviderPlover::TrackLevelFailed(int level) { Plover::trackLevelFailed(level, 0); }

void AnalyticsProviderPlover::TrackLevelFailed(int level, std::string_view levelName) {
  Plover::trackLevelFailed(levelName, level, 0);
}

void AnalyticsProviderPlover::TrackLevelFailed(int level, std::string_view levelName, const ExtraData& extraData) {
  Plover::trackLevelFailed(levelName, level, 0, AsJsonText(extraData));
}

// Without a name the type alone is the tag, with no underscore, so "bonus" here and "bonus_cave"
// from the longer form are different tags in the SDK.
void AnalyticsProviderPlover::TrackLevelExtraStarted(std::string_view levelType, int sequenceNumber) {
  Plover::trackLevelExtraStarted(levelType, sequenceNumber, "", "");
}

void AnalyticsProviderPlover::TrackLevelExtraStarted(std::string_view levelType, int sequenceNumber,
                                                     std::string_view levelName, const ExtraData& extraData) {
  // The name travels inside the tag, and the SDK's third argument is left empty as in the short
  // form.
  Plover::trackLevelExtraStarted(ExtraTag(levelType, levelName), sequenceNumber, "", AsJsonText(extraData));
}

void AnalyticsProviderPlover::TrackLevelExtraCompleted(std::string_view levelType, int sequenceNumber) {
  // The fixed 0 stands before the sequence number here, while the started call has no such
  // argument. Both are integers, so exchanging them would compile and report the sequence number
  // in the wrong place.
  Plover::trackLevelExtraCompleted(levelType, 0, sequenceNumber, "", "");
}

void AnalyticsProviderPlover::TrackLevelExtraCompleted(std::string_view levelType, int sequenceNumber,
                                                       std::string_view levelName, const ExtraData& extraData) {
  Plover::trackLevelExtraCompleted(ExtraTag(levelType, levelName), 0, sequenceNumber, "", AsJsonText(extraData));
}

void AnalyticsProviderPlover::TrackLevelExtraFailed(std::string_view levelType, int sequenceNumber) {
  Plover::trackLevelExtraFailed(levelType, 0, sequenceNumber, "", "");
}

void AnalyticsProviderPlover::TrackLevelExtraFailed(std::string_view levelType, int sequenceNumber,
                                                    std::string_view levelName, const ExtraData& extraData) {
  // Type and name must be joined just as for the started and completed events, so that all three
  // carry the same tag for one level.
  Plover::trackLevelExtraFailed(ExtraTag(levelType, levelName), 0, sequenceNumber, "", AsJsonText(extraData));
}

void AnalyticsProviderPlover::TrackChunkStarted(std::string_view chunkName, int sequenceNumber) {
  Plover::trackChunkStarted(chunkName, sequenceNumber);
}

void AnalyticsProviderPlover::TrackChunkStarted(std::string_view chunkName, int sequenceNumber,
                                                const ExtraData& extraData) {
  // Chunk calls take the optional dictionary itself, so AsJsonText is not used as it is for
  // levels.
  Plover::trackChunkStarted(chunkName, sequenceNumber, extraData);
}

void AnalyticsProviderPlover::TrackChunkCompleted() { Plover::trackChunkCompleted(); }

void AnalyticsProviderPlover::TrackChunkCompleted(const ExtraData& extraData) {
  Plover::trackChunkCompleted(extraData);
}

void AnalyticsProviderPlover::TrackChunkFailed() { Plover::trackChunkFailed(); }

void AnalyticsProviderPlover::TrackChunkFailed(const ExtraData& extraData) { Plover::trackChunkFailed(extraData); }

void AnalyticsProviderPlover::TrackTutorialCompleted() { Plover::trackTutorialCompleted(); }

void AnalyticsProviderPlover::TrackTutorialStep(std::string_view tutorialName, int step) {
  // The SDK takes the step as text, so step 3 is sent as "3".
  Plover::trackTutorialStep(tutorialName, std::to_string(step));
}

void AnalyticsProviderPlover::TrackItem(std::string_view itemName) { Plover::trackItem(itemName); }

void AnalyticsProviderPlover::TrackItem(std::string_view itemName, GameItemSourceType gameItemSourceType,
                                        int ownedItems, const ExtraData& extraData) {
  // The SDK wants the owned count before the source, the reverse of this interface.
  Plover::trackItem(itemName, ownedItems, SourceOf(gameItemSourceType), extraData);
}

void AnalyticsProviderPlover::TrackItemLoss(std::string_view itemName) {
  // The short loss form fills in every value itself: 0 owned, the Free source and no extra data. A
  // caller that knows the real count or source needs the longer overload.
  Plover::trackItemLoss(itemName, 0, platform::sdk::PloverItemSource::Free, std::nullopt);
}

void AnalyticsProviderPlover::TrackItemLoss(std::string_view itemName, GameItemSourceType gameItemSourceType,
                                            int ownedItems, const ExtraData& extraData) {
  Plover::trackItemLoss(itemName, ownedItems, SourceOf(gameItemSourceType), extraData);
}

void AnalyticsProviderPlover::TrackSoftIncome(int amount, int total) { Plover::trackSoftIncome(amount, total); }

void AnalyticsProviderPlover::TrackSoftIncome(std::string_view place, std::string_view currencyName, int amount,
                                              int total) {
  // Amounts move to the front for the SDK, while place keeps its position before currency name.
  // The other three long currency calls use this same order.
  Plover::trackSoftIncome(amount, total, place, currencyName);
}

void AnalyticsProviderPlover::TrackSoftOutcome(int amount, int total) { Plover::trackSoftOutcome(amount, total); }

void AnalyticsProviderPlover::TrackSoftOutcome(std::string_view place, std::string_view currencyName, int amount,
                                               int total) {
  Plover::trackSoftOutcome(amount, total, place, currencyName);
}

void AnalyticsProviderPlover::TrackHardIncome(int amount, int total) { Plover::trackHardIncome(amount, total); }

void AnalyticsProviderPlover::TrackHardIncome(std::string_view place, std::string_view currencyName, int amount,
                                              int total) {
  Plover::trackHardIncome(amount, total, place, currencyName);
}

void AnalyticsProviderPlover::TrackHardOutcome(int amount, int total) { Plover::trackHardOutcome(amount, total); }

// As with the other currency calls, the amount is passed with its sign unchanged; only the SDK
// function chosen marks it as spending.
void AnalyticsProviderPlover::TrackHardOutcome(std::string_view place, std::string_view currencyName, int amount,
                                               int total) {
  Plover::trackHardOutcome(amount, total, place, currencyName);
}

void AnalyticsProviderPlover::TrackScreen(std::string_view screen) { Plover::trackScreen(screen); }

void AnalyticsProviderPlover::TrackClick(std::string_view screen, std::string_view element) {
  Plover::trackClick(screen, element);
}

void AnalyticsProviderPlover::TrackLivesOutcome(int amount, int total, std::string_view place) {
  Plover::trackEvent(LIFE_OUTCOME_EVENT, amount, total, place);
  // A second event follows when the loss uses up the last life. Losing 1 of 3 leaves 2 and sends
  // the outcome alone; losing 1 of 1 leaves 0 and sends both, the outcome first. A total already
  // reduced by the caller would trigger it one life too early.
  if (total - amount <= 0) Plover::trackEvent(LIVES_LOSS_EVENT);
}

// Sends one event whatever the total is, since a gain has no counterpart to the event for running
// out of lives.
void AnalyticsProviderPlover::TrackLivesIncome(int amount, int total, std::string_view place) {
  Plover::trackEvent(LIFE_INCOME_EVENT, amount, total, place);
}

void AnalyticsProviderPlover::TrackApplicationLoaded() { Plover::trackAplicationLoaded(); }

}  // namespace game::wrapper
