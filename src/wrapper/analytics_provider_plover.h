/*
 * Declares the component that receives the analytics manager's reports and turns them into SDK
 * calls. Game code calls the manager, which forwards each report through the provider interface to
 * this class, so callers do not depend on it directly. The class declares constants but no data
 * fields of its own. The reports are pure virtual in the interface, so leaving one out makes the
 * class abstract and it can no longer be created as a component.
 */
#pragma once
/// The analytics provider over the SDK.

#include "platform/engine/component.h"
#include "wrapper/analytics_manager.h"

namespace game::wrapper {

/// Maps each report onto the SDK's calls, with a score of 0 and extras written as JSON text
/// where the SDK takes text; lives on the kept object "UniWrapperAnalytics".
class AnalyticsProviderPlover : public platform::engine::Behaviour, public IAnalyticsProvider {
  TR_COMPONENT(AnalyticsProviderPlover, platform::engine::Behaviour)
 public:
  // These views point at string literals, so they stay valid for the whole run of the program.
  static constexpr std::string_view LIFE_INCOME_EVENT = "lives_income";    ///< lives gained
  static constexpr std::string_view LIFE_OUTCOME_EVENT = "lives_outcome";  ///< lives spent
  static constexpr std::string_view LIVES_LOSS_EVENT = "lives_loss";       ///< the last life spent

  void TrackRewardedOffer(std::string_view place) override;
  void TrackLevelStarted(int level) override;
  void TrackLevelStarted(int level, std::string_view levelName) override;
  // An empty optional means the event has no extras, which differs from passing an empty JSON
  // object. The name is a view, so it must be copied if it is needed after the call returns.
  void TrackLevelStarted(int level, std::string_view levelName, const ExtraData& extraData) override;
  void TrackLevelCompleted(int level) override;
  void TrackLevelCompleted(int level, std::string_view levelName) override;
  void TrackLevelCompleted(int level, std::string_view levelName, const ExtraData& extraData) override;
  void TrackLevelFailed(int level) override;
  void TrackLevelFailed(int level, std::string_view levelName) override;
  void TrackLevelFailed(int level, std::string_view levelName, const ExtraData& extraData) override;
  void TrackLevelExtraStarted(std::string_view levelType, int sequenceNumber) override;
  // By the interface's contract, type "bonus" with name "Vault" gives the tag "bonus_Vault", while
  // the short overload uses "bonus" alone.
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
  // Takes no name or number, so the report refers to the chunk started before it; call
  // TrackChunkStarted first.
  void TrackChunkCompleted() override;
  void TrackChunkCompleted(const ExtraData& extraData) override;
  void TrackChunkFailed() override;
  void TrackChunkFailed(const ExtraData& extraData) override;
  void TrackTutorialCompleted() override;
  void TrackTutorialStep(std::string_view tutorialName, int step) override;
  void TrackItem(std::string_view itemName) override;
  // The source goes to the SDK by number, for example Ads as 2, so renumbering the enum would
  // change what is reported.
  void TrackItem(std::string_view itemName, GameItemSourceType gameItemSourceType, int ownedItems,
                 const ExtraData& extraData) override;
  void TrackItemLoss(std::string_view itemName) override;
  void TrackItemLoss(std::string_view itemName, GameItemSourceType gameItemSourceType, int ownedItems,
                     const ExtraData& extraData) override;
  void TrackSoftIncome(int amount, int total) override;
  // The amount and the total are both plain ints, so the compiler does not notice if they are
  // swapped.
  void TrackSoftIncome(std::string_view place, std::string_view currencyName, int amount, int total) override;
  void TrackSoftOutcome(int amount, int total) override;
  void TrackSoftOutcome(std::string_view place, std::string_view currencyName, int amount, int total) override;
  void TrackHardIncome(int amount, int total) override;
  void TrackHardIncome(std::string_view place, std::string_view currencyName, int amount, int total) override;
  void TrackHardOutcome(int amount, int total) override;
  void TrackHardOutcome(std::string_view place, std::string_view currencyName, int amount, int total) override;
  void TrackScreen(std::string_view screen) override;
  void TrackClick(std::string_view screen, std::string_view element) override;
  // Here the place comes last, unlike in the currency reports, where it comes first.
  void TrackLivesOutcome(int amount, int total, std::string_view place) override;
  void TrackLivesIncome(int amount, int total, std::string_view place) override;
  void TrackApplicationLoaded() override;
};

}  // namespace game::wrapper
