#pragma once
/// The analytics manager: the game's one way of reporting events to the publisher's analytics.

#include <optional>
#include <string_view>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/json/json.h"

namespace game::wrapper {

/// Extra values of an event: a JSON object, or none.
using ExtraData = std::optional<platform::json::Json>;

/// Where an item came from; handed to the SDK as its own source type with the same numbers.
enum class GameItemSourceType : int { Free = 1, Ads = 2, SoftCurrency = 3, HardCurrency = 4, IAP = 5 };

/// A back-end of the analytics manager: the 41 reports.
class IAnalyticsProvider {
 public:
  virtual ~IAnalyticsProvider() = default;
  /// A rewarded advertisement was offered at `place`.
  virtual void TrackRewardedOffer(std::string_view place) = 0;
  /// A level started.
  virtual void TrackLevelStarted(int level) = 0;
  /// A level started.
  virtual void TrackLevelStarted(int level, std::string_view levelName) = 0;
  /// A level started.
  virtual void TrackLevelStarted(int level, std::string_view levelName, const ExtraData& extraData) = 0;
  /// A level was won.
  virtual void TrackLevelCompleted(int level) = 0;
  /// A level was won.
  virtual void TrackLevelCompleted(int level, std::string_view levelName) = 0;
  /// A level was won.
  virtual void TrackLevelCompleted(int level, std::string_view levelName, const ExtraData& extraData) = 0;
  /// A level was lost.
  virtual void TrackLevelFailed(int level) = 0;
  /// A level was lost.
  virtual void TrackLevelFailed(int level, std::string_view levelName) = 0;
  /// A level was lost.
  virtual void TrackLevelFailed(int level, std::string_view levelName, const ExtraData& extraData) = 0;
  /// An extra (bonus) level started; its tag is the level type, or type "_" name.
  virtual void TrackLevelExtraStarted(std::string_view levelType, int sequenceNumber) = 0;
  /// An extra (bonus) level started; its tag is the level type, or type "_" name.
  virtual void TrackLevelExtraStarted(std::string_view levelType, int sequenceNumber, std::string_view levelName,
                                      const ExtraData& extraData) = 0;
  /// An extra (bonus) level was won.
  virtual void TrackLevelExtraCompleted(std::string_view levelType, int sequenceNumber) = 0;
  /// An extra (bonus) level was won.
  virtual void TrackLevelExtraCompleted(std::string_view levelType, int sequenceNumber, std::string_view levelName,
                                        const ExtraData& extraData) = 0;
  /// An extra (bonus) level was lost.
  virtual void TrackLevelExtraFailed(std::string_view levelType, int sequenceNumber) = 0;
  /// An extra (bonus) level was lost.
  virtual void TrackLevelExtraFailed(std::string_view levelType, int sequenceNumber, std::string_view levelName,
                                     const ExtraData& extraData) = 0;
  /// A progress chunk of a level started.
  virtual void TrackChunkStarted(std::string_view chunkName, int sequenceNumber) = 0;
  /// A progress chunk of a level started.
  virtual void TrackChunkStarted(std::string_view chunkName, int sequenceNumber, const ExtraData& extraData) = 0;
  /// The current progress chunk was completed.
  virtual void TrackChunkCompleted() = 0;
  /// The current progress chunk was completed.
  virtual void TrackChunkCompleted(const ExtraData& extraData) = 0;
  /// The current progress chunk was failed.
  virtual void TrackChunkFailed() = 0;
  /// The current progress chunk was failed.
  virtual void TrackChunkFailed(const ExtraData& extraData) = 0;
  /// The tutorial was completed.
  virtual void TrackTutorialCompleted() = 0;
  /// A tutorial step was reached.
  virtual void TrackTutorialStep(std::string_view tutorialName, int step) = 0;
  /// An item was gained.
  virtual void TrackItem(std::string_view itemName) = 0;
  /// An item was gained.
  virtual void TrackItem(std::string_view itemName, GameItemSourceType gameItemSourceType, int ownedItems,
                         const ExtraData& extraData) = 0;
  /// An item was lost.
  virtual void TrackItemLoss(std::string_view itemName) = 0;
  /// An item was lost.
  virtual void TrackItemLoss(std::string_view itemName, GameItemSourceType gameItemSourceType, int ownedItems,
                             const ExtraData& extraData) = 0;
  /// Soft currency (coins) was earned.
  virtual void TrackSoftIncome(int amount, int total) = 0;
  /// Soft currency (coins) was earned.
  virtual void TrackSoftIncome(std::string_view place, std::string_view currencyName, int amount, int total) = 0;
  /// Soft currency (coins) was spent.
  virtual void TrackSoftOutcome(int amount, int total) = 0;
  /// Soft currency (coins) was spent.
  virtual void TrackSoftOutcome(std::string_view place, std::string_view currencyName, int amount, int total) = 0;
  /// Hard currency was earned.
  virtual void TrackHardIncome(int amount, int total) = 0;
  /// Hard currency was earned.
  virtual void TrackHardIncome(std::string_view place, std::string_view currencyName, int amount, int total) = 0;
  /// Hard currency was spent.
  virtual void TrackHardOutcome(int amount, int total) = 0;
  /// Hard currency was spent.
  virtual void TrackHardOutcome(std::string_view place, std::string_view currencyName, int amount, int total) = 0;
  /// A screen was shown.
  virtual void TrackScreen(std::string_view screen) = 0;
  /// An element of a screen was tapped.
  virtual void TrackClick(std::string_view screen, std::string_view element) = 0;
  /// Lives were spent.
  virtual void TrackLivesOutcome(int amount, int total, std::string_view place) = 0;
  /// Lives were gained.
  virtual void TrackLivesIncome(int amount, int total, std::string_view place) = 0;
  /// The application finished loading.
  virtual void TrackApplicationLoaded() = 0;
};

/// The game's door to analytics: attach once, then the same 41 reports.
class IAnalyticsManager {
 public:
  virtual ~IAnalyticsManager() = default;
  /// Attaches the provider (once).
  virtual void Initialize() = 0;
  /// A rewarded advertisement was offered at `place`.
  virtual void TrackRewardedOffer(std::string_view place) = 0;
  /// A level started.
  virtual void TrackLevelStarted(int level) = 0;
  /// A level started.
  virtual void TrackLevelStarted(int level, std::string_view levelName) = 0;
  /// A level started.
  virtual void TrackLevelStarted(int level, std::string_view levelName, const ExtraData& extraData) = 0;
  /// A level was won.
  virtual void TrackLevelCompleted(int level) = 0;
  /// A level was won.
  virtual void TrackLevelCompleted(int level, std::string_view levelName) = 0;
  /// A level was won.
  virtual void TrackLevelCompleted(int level, std::string_view levelName, const ExtraData& extraData) = 0;
  /// A level was lost.
  virtual void TrackLevelFailed(int level) = 0;
  /// A level was lost.
  virtual void TrackLevelFailed(int level, std::string_view levelName) = 0;
  /// A level was lost.
  virtual void TrackLevelFailed(int level, std::string_view levelName, const ExtraData& extraData) = 0;
  /// An extra (bonus) level started; its tag is the level type, or type "_" name.
  virtual void TrackLevelExtraStarted(std::string_view levelType, int sequenceNumber) = 0;
  /// An extra (bonus) level started; its tag is the level type, or type "_" name.
  virtual void TrackLevelExtraStarted(std::string_view levelType, int sequenceNumber, std::string_view levelName,
                                      const ExtraData& extraData) = 0;
  /// An extra (bonus) level was won.
  virtual void TrackLevelExtraCompleted(std::string_view levelType, int sequenceNumber) = 0;
  /// An extra (bonus) level was won.
  virtual void TrackLevelExtraCompleted(std::string_view levelType, int sequenceNumber, std::string_view levelName,
                                        const ExtraData& extraData) = 0;
  /// An extra (bonus) level was lost.
  virtual void TrackLevelExtraFailed(std::string_view levelType, int sequenceNumber) = 0;
  /// An extra (bonus) level was lost.
  virtual void TrackLevelExtraFailed(std::string_view levelType, int sequenceNumber, std::string_view levelName,
                                     const ExtraData& extraData) = 0;
  /// A progress chunk of a level started.
  virtual void TrackChunkStarted(std::string_view chunkName, int sequenceNumber) = 0;
  /// A progress chunk of a level started.
  virtual void TrackChunkStarted(std::string_view chunkName, int sequenceNumber, const ExtraData& extraData) = 0;
  /// The current progress chunk was completed.
  virtual void TrackChunkCompleted() = 0;
  /// The current progress chunk was completed.
  virtual void TrackChunkCompleted(const ExtraData& extraData) = 0;
  /// The current progress chunk was failed.
  virtual void TrackChunkFailed() = 0;
  /// The current progress chunk was failed.
  virtual void TrackChunkFailed(const ExtraData& extraData) = 0;
  /// The tutorial was completed.
  virtual void TrackTutorialCompleted() = 0;
  /// A tutorial step was reached.
  virtual void TrackTutorialStep(std::string_view tutorialName, int step) = 0;
  /// An item was gained.
  virtual void TrackItem(std::string_view itemName) = 0;
  /// An item was gained.
  virtual void TrackItem(std::string_view itemName, GameItemSourceType gameItemSourceType, int ownedItems,
                         const ExtraData& extraData) = 0;
  /// An item was lost.
  virtual void TrackItemLoss(std::string_view itemName) = 0;
  /// An item was lost.
  virtual void TrackItemLoss(std::string_view itemName, GameItemSourceType gameItemSourceType, int ownedItems,
                             const ExtraData& extraData) = 0;
  /// Soft currency (coins) was earned.
  virtual void TrackSoftIncome(int amount, int total) = 0;
  /// Soft currency (coins) was earned.
  virtual void TrackSoftIncome(std::string_view place, std::string_view currencyName, int amount, int total) = 0;
  /// Soft currency (coins) was spent.
  virtual void TrackSoftOutcome(int amount, int total) = 0;
  /// Soft currency (coins) was spent.
  virtual void TrackSoftOutcome(std::string_view place, std::string_view currencyName, int amount, int total) = 0;
  /// Hard currency was earned.
  virtual void TrackHardIncome(int amount, int total) = 0;
  /// Hard currency was earned.
  virtual void TrackHardIncome(std::string_view place, std::string_view currencyName, int amount, int total) = 0;
  /// Hard currency was spent.
  virtual void TrackHardOutcome(int amount, int total) = 0;
  /// Hard currency was spent.
  virtual void TrackHardOutcome(std::string_view place, std::string_view currencyName, int amount, int total) = 0;
  /// A screen was shown.
  virtual void TrackScreen(std::string_view screen) = 0;
  /// An element of a screen was tapped.
  virtual void TrackClick(std::string_view screen, std::string_view element) = 0;
  /// Lives were spent.
  virtual void TrackLivesOutcome(int amount, int total, std::string_view place) = 0;
  /// Lives were gained.
  virtual void TrackLivesIncome(int amount, int total, std::string_view place) = 0;
  /// The application finished loading.
  virtual void TrackApplicationLoaded() = 0;
};

/// Forwards every report unchanged to its provider, which it attaches on a kept object
/// "UniWrapperAnalytics". A report before a provider is attached throws std::logic_error.
class AnalyticsManager : public IAnalyticsManager {
 public:
  /// Makes the kept object "UniWrapperAnalytics" and attaches the SDK's provider, unless a
  /// provider exists.
  void Initialize() override;
  /// Attaches the SDK's provider to `obj`, unless a provider exists.
  void Initialize(platform::engine::SceneObject& obj);
  /// Uses `provider` (a component), unless a provider exists; for builds without the SDK.
  void Attach(IAnalyticsProvider& provider);

  void TrackRewardedOffer(std::string_view place) override;
  void TrackLevelStarted(int level) override;
  void TrackLevelStarted(int level, std::string_view levelName) override;
  void TrackLevelStarted(int level, std::string_view levelName, const ExtraData& extraData) override;
  void TrackLevelCompleted(int level) override;
  void TrackLevelCompleted(int level, std::string_view levelName) override;
  void TrackLevelCompleted(int level, std::string_view levelName, const ExtraData& extraData) override;
  void TrackLevelFailed(int level) override;
  void TrackLevelFailed(int level, std::string_view levelName) override;
  void TrackLevelFailed(int level, std::string_view levelName, const ExtraData& extraData) override;
  void TrackLevelExtraStarted(std::string_view levelType, int sequenceNumber) override;
  void TrackLevelExtraStarted(std::string_view levelType, int sequenceNumber, std::string_view levelName,
                              const ExtraData& extraData) override;
  void TrackLevelExtraCompleted(std::string_view levelType, int sequenceNumber) override;
  void TrackLevelExtraCompleted(std::string_view levelType, int sequenceNumber, std::string_view levelName,
                                const ExtraData& extraData) override;
  void TrackLevelExtraFailed(std::string_view levelType, int sequenceNumber) override;
  void TrackLevelExtraFailed(std::string_view levelType, int sequenceNumber, std::string_view levelName,
                             const ExtraData& extraData) override;
  void TrackChunkStarted(std::string_view chunkName, int sequenceNumber) override;
  void TrackChunkStarted(std::string_view chunkName, int sequenceNumber, const ExtraData& extraData) override;
  void TrackChunkCompleted() override;
  void TrackChunkCompleted(const ExtraData& extraData) override;
  void TrackChunkFailed() override;
  void TrackChunkFailed(const ExtraData& extraData) override;
  void TrackTutorialCompleted() override;
  void TrackTutorialStep(std::string_view tutorialName, int step) override;
  void TrackItem(std::string_view itemName) override;
  void TrackItem(std::string_view itemName, GameItemSourceType gameItemSourceType, int ownedItems,
                 const ExtraData& extraData) override;
  void TrackItemLoss(std::string_view itemName) override;
  void TrackItemLoss(std::string_view itemName, GameItemSourceType gameItemSourceType, int ownedItems,
                     const ExtraData& extraData) override;
  void TrackSoftIncome(int amount, int total) override;
  void TrackSoftIncome(std::string_view place, std::string_view currencyName, int amount, int total) override;
  void TrackSoftOutcome(int amount, int total) override;
  void TrackSoftOutcome(std::string_view place, std::string_view currencyName, int amount, int total) override;
  void TrackHardIncome(int amount, int total) override;
  void TrackHardIncome(std::string_view place, std::string_view currencyName, int amount, int total) override;
  void TrackHardOutcome(int amount, int total) override;
  void TrackHardOutcome(std::string_view place, std::string_view currencyName, int amount, int total) override;
  void TrackScreen(std::string_view screen) override;
  void TrackClick(std::string_view screen, std::string_view element) override;
  void TrackLivesOutcome(int amount, int total, std::string_view place) override;
  void TrackLivesIncome(int amount, int total, std::string_view place) override;
  void TrackApplicationLoaded() override;

 private:
  IAnalyticsProvider& Provider() const;
  platform::engine::Ref<IAnalyticsProvider> provider_;
};

}  // namespace game::wrapper
