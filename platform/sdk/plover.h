#pragma once
/// `Plover`: our stand-in for the publisher's advertising and analytics SDK, with the calls the
/// game's SDK wrapper makes on it. One SDK instance lives with each engine (in the game, one per
/// process; each test's engine gets a fresh one).
///
/// Stand-in behaviour:
/// - `init` starts it; it reports ready `PloverSettings::readinessFrames` frames later (at the
///   start of that frame, before any behaviour's Update), at once for 0, never for a negative count;
/// - the remote configuration comes from an optional local file (`SetRemoteConfigFile`), read
///   at `init`: its "version", "segment" and "game_settings" (copied key by key into the game's
///   document, absent keys keeping their defaults);
/// - advertisements follow `ads()`: one at a time, scripted headless, shown by an `AdScreen` in
///   the window;
/// - analytics calls are kept (`analytics()`) and appended to `<data dir>/analytics.jsonl`;
/// - texts come from the resource folder "Localization".

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "platform/engine/engine.h"
#include "platform/json/json.h"
#include "platform/sdk/advertisements.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/plover_config.h"
#include "platform/sdk/reachability.h"
#include "platform/sdk/remote_config.h"

namespace platform::sdk {

/// The stand-in's own settings: what a real SDK would decide on its servers.
struct PloverSettings {
  int readinessFrames = 1;                 ///< frames from `init` until ready; 0: at once; negative: never
  std::filesystem::path remoteConfigFile;  ///< the local remote configuration; empty: none
  std::string privacyPolicyUrl = "https://www.example.com/plover/privacy-policy";  ///< the publisher's privacy page
  std::string supportUrl = "https://www.example.com/plover/support";               ///< the publisher's support page
  std::optional<bool> gdprApplicable = false;  ///< whether consent rules apply; none: undecided
  int rateAppPrompts = 1;                      ///< how many rating prompts the SDK agrees to show in this run
};

/// The analytics file's name inside the data directory.
inline constexpr std::string_view kAnalyticsFileName = "analytics.jsonl";

/// One SDK instance: everything `Plover` reaches. An engine service.
class PloverService : public platform::engine::EngineService {
 public:
  explicit PloverService(platform::engine::Engine& engine);
  ~PloverService() override;

  /// The stand-in's settings; change them before `init`.
  PloverSettings settings;
  /// The advertisements.
  Advertisements ads;
  /// The analytics record.
  AnalyticsLog analytics;
  /// The reachability service.
  InternetReachabilityService reachability;

  void Init(PloverConfig config);
  bool initStarted() const { return initStarted_; }
  bool ready() const { return ready_; }
  PloverConfig& config() { return config_; }
  RuntimeInfo& runtimeInfo() { return runtimeInfo_; }
  RemoteConfig& remoteConfig() { return remoteConfig_; }
  /// Reads the remote configuration file of the settings now (at `init`, or later when set then).
  void LoadRemoteConfigFile();
  /// Applies a remote-configuration document as if it had just arrived.
  void ApplyRemoteConfig(const platform::json::Json& document, std::string_view sourceName);
  LocalizedStrings& strings();

  int rateAppPromptsShown = 0;      ///< rating prompts shown so far
  int supportPageOpens = 0;         ///< how often the support page was opened
  bool gdprConsentRevoked = false;  ///< whether the player revoked consent

  /// The game's document, held for any type the game names (see `Plover::gameConfig`).
  struct GameConfigSlot {
    std::type_index type = typeid(void);
    std::shared_ptr<void> document;
    std::function<void()> refill;  ///< back to the type's defaults, then the current game_settings
  };
  GameConfigSlot gameConfig;
  /// Where the current game_settings came from, for messages.
  const std::string& remoteConfigSource() const { return remoteConfigSource_; }

 private:
  void FrameStarted();
  void BecomeReady();
  void Apply(const RemoteConfigFile& file, std::string_view sourceName);

  PloverConfig config_;
  RuntimeInfo runtimeInfo_;
  RemoteConfig remoteConfig_;
  std::optional<LocalizedStrings> strings_;
  std::string remoteConfigSource_ = "built-in defaults";
  bool initStarted_ = false;
  bool ready_ = false;
  int framesUntilReady_ = -1;
  bool remoteConfigArrived_ = false;
};

/// The SDK's calls, named as the SDK names them. All on the main thread of a running engine.
class Plover {
 public:
  Plover() = delete;

  // --- start ---
  /// Starts the SDK with its start record. A second call is ignored with a warning.
  static void init(PloverConfig config);
  /// True once the SDK is ready; every other call may then reach it.
  static bool isInitialized();
  /// The start record in use (a default one before `init`).
  static PloverConfig& config();
  /// The game's configuration document of type T: made with T's defaults on first use and
  /// filled from the remote "game_settings" by T's JSON member list. The SDK keeps one
  /// document; asking for another type throws std::logic_error.
  template <class T>
  static T& gameConfig();
  /// The SDK's runtime facts (its version).
  static const RuntimeInfo& runtimeInfo();
  /// The remote configuration in use (the player's segment, the raw game_settings).
  static const RemoteConfig& remoteConfig();
  /// The language of the texts.
  static PloverLanguage language();

  // --- advertisements ---
  static bool showInterstitial(std::string_view placement, std::function<void()> closed);
  static void showRewarded(std::string_view placement, std::function<void(bool)> closed);
  static bool isInterstitialAvailable(std::string_view placement);
  static bool isRewardedAvailable(std::string_view placement);
  static void showBanner();
  static void hideBanner();

  // --- analytics (each call is recorded with its arguments by name) ---
  static void trackRewardedOffer(std::string_view place, std::string_view extra);
  static void trackLevelStarted(int level);
  static void trackLevelStarted(std::string_view tag, int level);
  static void trackLevelStarted(std::string_view tag, int level, int score, std::string_view extra);
  static void trackLevelCompleted(int level, int score);
  static void trackLevelCompleted(std::string_view tag, int level, int score);
  static void trackLevelCompleted(std::string_view tag, int level, int score, std::string_view extra);
  static void trackLevelFailed(int level, int score);
  static void trackLevelFailed(std::string_view tag, int level, int score);
  static void trackLevelFailed(std::string_view tag, int level, int score, std::string_view extra);
  static void trackLevelExtraStarted(std::string_view tag, int number, std::string_view context,
                                     std::string_view extra);
  static void trackLevelExtraCompleted(std::string_view tag, int score, int number, std::string_view context,
                                       std::string_view extra);
  static void trackLevelExtraFailed(std::string_view tag, int score, int number, std::string_view context,
                                    std::string_view extra);
  static void trackChunkStarted(std::string_view chunkName, int sequenceNumber);
  static void trackChunkStarted(std::string_view chunkName, int sequenceNumber, const AnalyticsDictionary& extra);
  static void trackChunkCompleted();
  static void trackChunkCompleted(const AnalyticsDictionary& extra);
  static void trackChunkFailed();
  static void trackChunkFailed(const AnalyticsDictionary& extra);
  static void trackTutorialCompleted();
  static void trackTutorialStep(std::string_view tutorialName, std::string_view step);
  static void trackItem(std::string_view itemName);
  static void trackItem(std::string_view itemName, int ownedItems, PloverItemSource source,
                        const AnalyticsDictionary& extra);
  static void trackItemLoss(std::string_view itemName, int ownedItems, PloverItemSource source,
                            const AnalyticsDictionary& extra);
  static void trackSoftIncome(int amount, int total);
  static void trackSoftIncome(int amount, int total, std::string_view place, std::string_view extra);
  static void trackSoftOutcome(int amount, int total);
  static void trackSoftOutcome(int amount, int total, std::string_view place, std::string_view extra);
  static void trackHardIncome(int amount, int total);
  static void trackHardIncome(int amount, int total, std::string_view place, std::string_view extra);
  static void trackHardOutcome(int amount, int total);
  static void trackHardOutcome(int amount, int total, std::string_view place, std::string_view extra);
  static void trackScreen(std::string_view screen);
  static void trackClick(std::string_view screen, std::string_view element);
  static void trackEvent(std::string_view eventName);
  static void trackEvent(std::string_view eventName, int amount, int total, std::string_view place);
  /// The application finished loading (the SDK spells it so).
  static void trackAplicationLoaded();

  // --- consent, rating, texts, support ---
  static std::optional<bool> isGdprApplicable();
  static void revokeGdprConsent();
  static std::string GetPrivacyPolicyLink();
  /// Shows the store-rating prompt when the SDK agrees; true when it was shown.
  static bool showRateAppPopup();
  /// The rating prompt pre-set to `rate` stars; true when it was shown.
  static bool showCustomRateAppPopup(int rate);
  /// The text for `key` in the SDK's language with "{1}" to "{5}" replaced by the values given;
  /// one variant at random when the key has several; the key itself when unknown.
  static std::string getLocalizedString(std::string_view key, std::optional<std::string> val1 = std::nullopt,
                                        std::optional<std::string> val2 = std::nullopt,
                                        std::optional<std::string> val3 = std::nullopt,
                                        std::optional<std::string> val4 = std::nullopt,
                                        std::optional<std::string> val5 = std::nullopt);
  /// Opens the publisher's support page (the stand-in logs its address).
  static void OpenSupportPage();

  // --- the stand-in's controls (app start-up and tests) ---
  /// The SDK instance of the running engine.
  static PloverService& Service();
  /// The stand-in's settings.
  static PloverSettings& settings();
  /// Uses `file` as the local remote configuration (`--remote-config FILE`). Set before
  /// `init`; set later, it is read at once and applied as a newly arrived configuration.
  static void SetRemoteConfigFile(std::filesystem::path file);
  /// Applies a remote-configuration document as if it had just arrived.
  static void ApplyRemoteConfig(const platform::json::Json& document,
                                std::string_view sourceName = "remote configuration");
  /// The advertisement policy and record.
  static Advertisements& ads();
  /// The analytics record.
  static AnalyticsLog& analytics();
};

/// The SDK's internal services that the wrapper reaches directly.
class PloverInternal {
 public:
  PloverInternal() = delete;
  /// The reachability service.
  static ::platform::sdk::InternetReachabilityService& InternetReachabilityService();
};

template <class T>
T& Plover::gameConfig() {
  PloverService& service = Service();
  auto& slot = service.gameConfig;
  if (!slot.document) {
    auto document = std::make_shared<T>();
    T* raw = document.get();
    slot.type = typeid(T);
    slot.document = document;
    slot.refill = [raw, &service] {
      *raw = T();
      ApplySettings(*raw, service.remoteConfig().gameSettings, service.remoteConfigSource());
    };
    slot.refill();
  } else if (slot.type != std::type_index(typeid(T))) {
    throw std::logic_error(std::string("Plover keeps its configuration document as ") + slot.type.name() + ", not as " +
                           typeid(T).name());
  }
  return *static_cast<T*>(slot.document.get());
}

}  // namespace platform::sdk
