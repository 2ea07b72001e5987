/*
 * Runs the SDK instance of an engine and forwards the static Plover calls to it. Init stores the
 * start record, reads the local configuration file and starts a countdown; FrameStarted counts it
 * down, and BecomeReady opens advertisements and reports a configuration that came in meanwhile.
 * Configurations from a file or a caller meet in Apply, which merges them into the shared state
 * and refills the game's document. Track calls build a JSON object for the analytics record, and
 * texts load on first use.
 */
#include "platform/sdk/plover.h"

#include <cctype>
#include <utility>

#include "platform/core/log.h"
#include "platform/engine/application.h"

namespace platform::sdk {

using platform::core::Log;
using platform::json::Json;

// LocalizedStrings::Load builds the resource path from this name, so changing a string also
// changes which table is opened. A value outside the enumeration falls through the switch and
// answers English.
const char* LanguageName(PloverLanguage language) {
  switch (language) {
    case PloverLanguage::Afrikaans:
      return "Afrikaans";
    case PloverLanguage::Arabic:
      return "Arabic";
    case PloverLanguage::Basque:
      return "Basque";
    case PloverLanguage::Belarusian:
      return "Belarusian";
    case PloverLanguage::Bulgarian:
      return "Bulgarian";
    case PloverLanguage::Catalan:
      return "Catalan";
    case PloverLanguage::Chinese:
      return "Chinese";
    case PloverLanguage::Czech:
      return "Czech";
    case PloverLanguage::Danish:
      return "Danish";
    case PloverLanguage::Dutch:
      return "Dutch";
    case PloverLanguage::English:
      return "English";
    case PloverLanguage::French:
      return "French";
    case PloverLanguage::German:
      return "German";
    case PloverLanguage::Italian:
      return "Italian";
    case PloverLanguage::Japanese:
      return "Japanese";
    case PloverLanguage::Korean:
      return "Korean";
    case PloverLanguage::Polish:
      return "Polish";
    case PloverLanguage::Portuguese:
      return "Portuguese";
    case PloverLanguage::Russian:
      return "Russian";
    case PloverLanguage::Spanish:
      return "Spanish";
    case PloverLanguage::Turkish:
      return "Turkish";
    case PloverLanguage::Ukrainian:
      return "Ukrainian";
  }
  return "English";
}

namespace {

// Compares characters directly, so the result does not depend on the locale: "abcdefg" passes,
// while "Abcdefg" and "abcdef1" fail.
bool IsApplicationKey(std::string_view key) {
  if (key.size() != 7) return false;
  for (char c : key)
    if (c < 'a' || c > 'z') return false;
  return true;
}

// An absent dictionary becomes JSON null, so the record still has its "extra" entry.
Json Dictionary(const AnalyticsDictionary& extra) { return extra ? *extra : Json(nullptr); }

// The track calls below all end here. The name must be written out in each of them, because the
// record does not learn which method was called.
void Track(std::string name, Json arguments) { Plover::analytics().Record(std::move(name), std::move(arguments)); }

}  // namespace

// ---- the service ----

PloverService::PloverService(platform::engine::Engine& engine)
    : ads(engine.scheduler()), analytics(engine.settings().dataDirectory / std::string(kAnalyticsFileName)) {
  // Readiness is decided at the very start of a frame, so everything that runs later in the
  // frame (behaviours, task continuations) sees the same answer.
  engine.AddHook(
      platform::engine::FrameStage::Input, [this] { FrameStarted(); }, -10000);
}

PloverService::~PloverService() = default;

void PloverService::Init(PloverConfig config) {
  // Returning here leaves the stored record, the countdown and the configuration as the first call
  // set them.
  if (initStarted_) {
    Log::Warning("Plover.init was called again; the SDK keeps its first start record");
    return;
  }
  // Checked before the move below, while the key can still be read. A malformed key is logged and
  // the start goes on.
  if (!IsApplicationKey(config.appKey)) {
    Log::Error("Plover.init: the application key \"" + config.appKey +
               "\" is not 7 lower-case letters; the publisher will not recognise this build");
  }
  // The record must be in place before the file is read, because Apply takes the segment override
  // and the update callback from it.
  config_ = std::move(config);
  initStarted_ = true;
  strings_.reset();  // texts asked for before init came from the default language
  // Read while the SDK is not yet ready, so a configuration found here is reported by BecomeReady
  // and not twice.
  LoadRemoteConfigFile();
  // The setting is copied once; changing readinessFrames after this has no effect on the
  // countdown.
  framesUntilReady_ = settings.readinessFrames;
  if (framesUntilReady_ == 0) BecomeReady();
}

// Does nothing before Init, after readiness, or when the count began at zero or below. With
// readinessFrames 2, the first frame start after Init leaves 1 and the second reaches 0 and makes
// the SDK ready.
void PloverService::FrameStarted() {
  if (!initStarted_ || ready_ || framesUntilReady_ <= 0) return;
  if (--framesUntilReady_ == 0) BecomeReady();
}

// Reached once per instance, either from Init for a count of 0 or from the frame hook. Both flags
// are set before the game's callback runs, so a handler that asks isInitialized gets true and
// advertisements are already being served.
void PloverService::BecomeReady() {
  ready_ = true;
  ads.SetServing(true);
  Log::Info("Plover " + runtimeInfo_.version + " is ready (segment " + std::to_string(remoteConfig_.runtime.segment) +
            ", configuration from " + remoteConfigSource_ + ")");
  // However many configurations came in before readiness, the callback runs once here and finds
  // the merged result.
  if (remoteConfigArrived_ && config_.remoteConfigUpdated) config_.remoteConfigUpdated();
}

void PloverService::LoadRemoteConfigFile() {
  if (settings.remoteConfigFile.empty()) return;
  // When the reader returns nothing, the configuration in use stays as it is. The path serves as
  // the source name in later messages.
  if (auto file = ReadRemoteConfigFile(settings.remoteConfigFile)) Apply(*file, settings.remoteConfigFile.string());
}

void PloverService::ApplyRemoteConfig(const Json& document, std::string_view sourceName) {
  Apply(ReadRemoteConfig(document, sourceName), sourceName);
}

// Merges the parts the document has; a missing part keeps its earlier value. Two documents, one
// with a version and one with a segment, therefore add up.
void PloverService::Apply(const RemoteConfigFile& file, std::string_view sourceName) {
  if (file.version) runtimeInfo_.version = *file.version;
  if (file.segment) remoteConfig_.runtime.segment = *file.segment;
  // Placed after the document's segment so that the override wins: segment 3 with override 7 gives
  // 7, while a negative override leaves 3.
  if (config_.overrideAnalyticSegment >= 0) remoteConfig_.runtime.segment = config_.overrideAnalyticSegment;
  // The settings are replaced as a whole, and the source name changes with them. A document that
  // brings just a version does not claim the settings of an earlier one.
  if (file.gameSettings) {
    remoteConfig_.gameSettings = *file.gameSettings;
    remoteConfigSource_ = std::string(sourceName);
  }
  remoteConfigArrived_ = true;
  // Refilled before the callback below, so a handler reads the new values. The document is
  // overwritten in place: references from gameConfig stay valid, but changes the game made to it
  // are lost. The function is empty until the game first asks for its document.
  if (gameConfig.refill) gameConfig.refill();
  // Before readiness the callback waits for BecomeReady, as a real SDK reports a configuration
  // only once it is running.
  if (ready_ && config_.remoteConfigUpdated) config_.remoteConfigUpdated();
}

// Loads the table on first use, in the language the start record names at that moment. A later
// change of the language in config() does not reload it. Init discards the table, so a reference
// taken before Init must not be kept.
LocalizedStrings& PloverService::strings() {
  if (!strings_) {
    strings_.emplace();
    strings_->Load(config_.overrideSystemLanguage);
  }
  return *strings_;
}

// ---- the facade ----

PloverService& Plover::Service() { return platform::engine::Engine::Current().GetService<PloverService>(); }
PloverSettings& Plover::settings() { return Service().settings; }
Advertisements& Plover::ads() { return Service().ads; }
AnalyticsLog& Plover::analytics() { return Service().analytics; }

// Before Init just the path is stored, and Init reads it. Afterwards the file is read at once; if
// the SDK is started but not yet ready, the update callback still waits for readiness. An empty
// path set late changes nothing that was already applied.
void Plover::SetRemoteConfigFile(std::filesystem::path file) {
  PloverService& service = Service();
  service.settings.remoteConfigFile = std::move(file);
  if (service.initStarted()) service.LoadRemoteConfigFile();
}

void Plover::ApplyRemoteConfig(const Json& document, std::string_view sourceName) {
  Service().ApplyRemoteConfig(document, sourceName);
}

void Plover::init(PloverConfig config) { Service().Init(std::move(config)); }
bool Plover::isInitialized() {
  // TryCurrent lets this question be asked without a running engine, which answers false; the
  // other calls go through Engine::Current.
  auto* engine = platform::engine::Engine::TryCurrent();
  return engine != nullptr && engine->GetService<PloverService>().ready();
}
PloverConfig& Plover::config() { return Service().config(); }
const RuntimeInfo& Plover::runtimeInfo() { return Service().runtimeInfo(); }
const RemoteConfig& Plover::remoteConfig() { return Service().remoteConfig(); }
// Answers the configured language, even when its table was missing and the texts came from the
// English one.
PloverLanguage Plover::language() { return Service().config().overrideSystemLanguage; }

bool Plover::showInterstitial(std::string_view placement, std::function<void()> closed) {
  return ads().ShowInterstitial(placement, std::move(closed));
}
// Gives no sign of a refusal, so a caller that waits for the close should ask isRewardedAvailable
// first.
void Plover::showRewarded(std::string_view placement, std::function<void(bool)> closed) {
  ads().ShowRewarded(placement, std::move(closed));
}
bool Plover::isInterstitialAvailable(std::string_view placement) {
  return ads().IsAvailable(AdKind::Interstitial, placement);
}
bool Plover::isRewardedAvailable(std::string_view placement) { return ads().IsAvailable(AdKind::Rewarded, placement); }
void Plover::showBanner() { ads().ShowBanner(); }
void Plover::hideBanner() { ads().HideBanner(); }

void Plover::trackRewardedOffer(std::string_view place, std::string_view extra) {
  Track("trackRewardedOffer", {{"place", place}, {"extra", extra}});
}
// The overloads of a track call share one recorded name; they differ in which arguments appear.
// This one writes the level alone, the next adds the tag, and the longest also has score and
// extra.
void Plover::trackLevelStarted(int level) { Track("trackLevelStarted", {{"level", level}}); }
void Plover::trackLevelStarted(std::string_view tag, int level) {
  Track("trackLevelStarted", {{"tag", tag}, {"level", level}});
}
void Plover::trackLevelStarted(std::string_view tag, int level, int score, std::string_view extra) {
  Track("trackLevelStarted", {{"tag", tag}, {"level", level}, {"score", score}, {"extra", extra}});
}
void Plover::trackLevelCompleted(int level, int score) {
  Track("trackLevelCompleted", {{"level", level}, {"score", score}});
}
void Plover::trackLevelCompleted(std::string_view tag, int level, int score) {
  Track("trackLevelCompleted", {{"tag", tag}, {"level", level}, {"score", score}});
}
void Plover::trackLevelCompleted(std::string_view tag, int level, int score, std::string_view extra) {
  Track("trackLevelCompleted", {{"tag", tag}, {"level", level}, {"score", score}, {"extra", extra}});
}
void Plover::trackLevelFailed(int level, int score) { Track("trackLevelFailed", {{"level", level}, {"score", score}}); }
void Plover::trackLevelFailed(std::string_view tag, int level, int score) {
  Track("trackLevelFailed", {{"tag", tag}, {"level", level}, {"score", score}});
}
void Plover::trackLevelFailed(std::string_view tag, int level, int score, std::string_view extra) {
  Track("trackLevelFailed", {{"tag", tag}, {"level", level}, {"score", score}, {"extra", extra}});
}
void Plover::trackLevelExtraStarted(std::string_view tag, int number, std::string_view context,
                                    std::string_view extra) {
  Track("trackLevelExtraStarted", {{"tag", tag}, {"number", number}, {"context", context}, {"extra", extra}});
}
// Score comes before number here and in trackLevelExtraFailed. Both are integers, so swapped
// arguments still compile: 50, 2 is recorded as score 50 and number 2.
void Plover::trackLevelExtraCompleted(std::string_view tag, int score, int number, std::string_view context,
                                      std::string_view extra) {
  Track("trackLevelExtraCompleted",
        {{"tag", tag}, {"score", score}, {"number", number}, {"context", context}, {"extra", extra}});
}
void Plover::trackLevelExtraFailed(std::string_view tag, int score, int number, std::string_view context,
                                   std::string_view extra) {
  Track("trackLevelExtraFailed",
        {{"tag", tag}, {"score", score}, {"number", number}, {"context", context}, {"extra", extra}});
}
void Plover::trackChunkStarted(std::string_view chunkName, int sequenceNumber) {
  Track("trackChunkStarted", {{"chunkName", chunkName}, {"sequenceNumber", sequenceNumber}});
}
// With no dictionary given this records "extra" as null, whereas the shorter overload leaves the
// entry out.
void Plover::trackChunkStarted(std::string_view chunkName, int sequenceNumber, const AnalyticsDictionary& extra) {
  Track("trackChunkStarted",
        {{"chunkName", chunkName}, {"sequenceNumber", sequenceNumber}, {"extra", Dictionary(extra)}});
}
// An explicit empty object keeps the recorded arguments an object, as in the calls that have some.
void Plover::trackChunkCompleted() { Track("trackChunkCompleted", Json::object()); }
void Plover::trackChunkCompleted(const AnalyticsDictionary& extra) {
  Track("trackChunkCompleted", {{"extra", Dictionary(extra)}});
}
void Plover::trackChunkFailed() { Track("trackChunkFailed", Json::object()); }
void Plover::trackChunkFailed(const AnalyticsDictionary& extra) {
  Track("trackChunkFailed", {{"extra", Dictionary(extra)}});
}
void Plover::trackTutorialCompleted() { Track("trackTutorialCompleted", Json::object()); }
void Plover::trackTutorialStep(std::string_view tutorialName, std::string_view step) {
  Track("trackTutorialStep", {{"tutorialName", tutorialName}, {"step", step}});
}
void Plover::trackItem(std::string_view itemName) { Track("trackItem", {{"itemName", itemName}}); }
void Plover::trackItem(std::string_view itemName, int ownedItems, PloverItemSource source,
                       const AnalyticsDictionary& extra) {
  // The source is recorded as its number, so Ads appears as 2. Renumbering the enumeration would
  // change the meaning of lines already in the file.
  Track("trackItem", {{"itemName", itemName},
                      {"ownedItems", ownedItems},
                      {"source", static_cast<int>(source)},
                      {"extra", Dictionary(extra)}});
}
// Uses the same argument names as trackItem, so the call name alone tells a loss from a gain.
void Plover::trackItemLoss(std::string_view itemName, int ownedItems, PloverItemSource source,
                           const AnalyticsDictionary& extra) {
  Track("trackItemLoss", {{"itemName", itemName},
                          {"ownedItems", ownedItems},
                          {"source", static_cast<int>(source)},
                          {"extra", Dictionary(extra)}});
}
// Amount and total are recorded as passed, with no check of one against the other. For the income
// and outcome calls the direction lies in the call name, not in a sign added here.
void Plover::trackSoftIncome(int amount, int total) {
  Track("trackSoftIncome", {{"amount", amount}, {"total", total}});
}
void Plover::trackSoftIncome(int amount, int total, std::string_view place, std::string_view extra) {
  Track("trackSoftIncome", {{"amount", amount}, {"total", total}, {"place", place}, {"extra", extra}});
}
void Plover::trackSoftOutcome(int amount, int total) {
  Track("trackSoftOutcome", {{"amount", amount}, {"total", total}});
}
void Plover::trackSoftOutcome(int amount, int total, std::string_view place, std::string_view extra) {
  Track("trackSoftOutcome", {{"amount", amount}, {"total", total}, {"place", place}, {"extra", extra}});
}
void Plover::trackHardIncome(int amount, int total) {
  Track("trackHardIncome", {{"amount", amount}, {"total", total}});
}
void Plover::trackHardIncome(int amount, int total, std::string_view place, std::string_view extra) {
  Track("trackHardIncome", {{"amount", amount}, {"total", total}, {"place", place}, {"extra", extra}});
}
void Plover::trackHardOutcome(int amount, int total) {
  Track("trackHardOutcome", {{"amount", amount}, {"total", total}});
}
void Plover::trackHardOutcome(int amount, int total, std::string_view place, std::string_view extra) {
  Track("trackHardOutcome", {{"amount", amount}, {"total", total}, {"place", place}, {"extra", extra}});
}
void Plover::trackScreen(std::string_view screen) { Track("trackScreen", {{"screen", screen}}); }
void Plover::trackClick(std::string_view screen, std::string_view element) {
  Track("trackClick", {{"screen", screen}, {"element", element}});
}
void Plover::trackEvent(std::string_view eventName) { Track("trackEvent", {{"eventName", eventName}}); }
void Plover::trackEvent(std::string_view eventName, int amount, int total, std::string_view place) {
  Track("trackEvent", {{"eventName", eventName}, {"amount", amount}, {"total", total}, {"place", place}});
}
// The record uses this same spelling, so anything that searches the file must use it too.
void Plover::trackAplicationLoaded() { Track("trackAplicationLoaded", Json::object()); }

// Three answers are possible; an empty one means undecided and must not be read as false.
std::optional<bool> Plover::isGdprApplicable() { return settings().gdprApplicable; }
// Sets the instance's flag and logs; the answer of isGdprApplicable stays as the settings have it.
void Plover::revokeGdprConsent() {
  Service().gdprConsentRevoked = true;
  Log::Info("Plover: the player revoked data-protection consent");
}
std::string Plover::GetPrivacyPolicyLink() { return settings().privacyPolicyUrl; }

bool Plover::showRateAppPopup() {
  PloverService& service = Service();
  // Both rating prompts draw on one allowance. With rateAppPrompts 1, the first call raises the
  // count to 1 and any later call, of either kind, is refused because 1 >= 1. An allowance of zero
  // or less refuses from the start.
  if (service.rateAppPromptsShown >= service.settings.rateAppPrompts) return false;
  ++service.rateAppPromptsShown;
  Log::Info("Plover: the store-rating prompt is shown");
  return true;
}
bool Plover::showCustomRateAppPopup(int rate) {
  PloverService& service = Service();
  if (service.rateAppPromptsShown >= service.settings.rateAppPrompts) return false;
  ++service.rateAppPromptsShown;
  // The star count goes into the message as given, without a range check.
  Log::Info("Plover: the store-rating prompt is shown with " + std::to_string(rate) + " stars");
  return true;
}

std::string Plover::getLocalizedString(std::string_view key, std::optional<std::string> val1,
                                       std::optional<std::string> val2, std::optional<std::string> val3,
                                       std::optional<std::string> val4, std::optional<std::string> val5) {
  // Position decides the marker: val1 fills "{1}", val2 fills "{2}". With val1 "3" alone, "{1} of
  // {2}" becomes "3 of {2}". The first call may also load the text table.
  return Service().strings().Get(key,
                                 {std::move(val1), std::move(val2), std::move(val3), std::move(val4), std::move(val5)});
}

void Plover::OpenSupportPage() {
  PloverService& service = Service();
  // Counted on each call without a limit, unlike the rating prompts.
  ++service.supportPageOpens;
  Log::Info("Plover: support page " + service.settings.supportUrl);
}

::platform::sdk::InternetReachabilityService& PloverInternal::InternetReachabilityService() {
  // The reference points into the engine's SDK instance and must not be kept beyond it.
  return Plover::Service().reachability;
}

}  // namespace platform::sdk
