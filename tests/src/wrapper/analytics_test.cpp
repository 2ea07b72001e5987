/*
 * Checks, from one table, that each analytics report of the game turns into the right SDK calls
 * with the right arguments. A row pairs a lambda that makes a single report with the exact list of
 * calls expected from it. The main test empties the SDK's log, runs the lambda on the started
 * manager and compares the log with the row. No frame is run in between, so a report has to reach
 * the SDK before it returns. A last test covers a manager that has no provider.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/plover.h"
#include "wrapper/analytics_manager.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper_fixture.h"

namespace {

using game::wrapper::ExtraData;
using game::wrapper::GameItemSourceType;
using game::wrapper::IAnalyticsManager;
using game::wrapper::UniWrapper;
using platform::json::Json;
using platform::sdk::AnalyticsCall;
using platform::sdk::Plover;

// Namespace scope lets the row lambdas use this without capturing it.
const Json kExtra = {{"room", 2}, {"booster", "clone"}};
// The same object as serialised text. Level reports hand the SDK this text, while chunk and item
// reports hand it the JSON object itself. "room" stands before "booster", so serialising must keep
// insertion order; sorted keys would give a different string.
const std::string kExtraText = R"({"room":2,"booster":"clone"})";

// A digit at the end of a row's name is the number of arguments passed, so LevelStarted1 to
// LevelStarted3 cover the three forms of one report.
struct Row {
  const char* name;
  // Receives the manager when it runs, so the table can be built without a started wrapper.
  std::function<void(IAnalyticsManager&)> report;
  std::vector<AnalyticsCall> sdk;  // the SDK calls it must make, in order
};

// Short forms differ in what they leave out, and the rows pin this down. TrackLevelStarted(4)
// sends the level alone, and a score of 0 appears only in its three-argument form, whereas
// completed and failed levels send that score in every form. The two-argument extra-level reports
// send empty "context" and "extra" strings instead of omitting them. TrackItem with a name sends
// just the name, but TrackItemLoss with a name fills in ownedItems 0, source 1 and a null extra.
std::vector<Row> Rows() {
  // Holds no data and must arrive as null: the text "null" where extras are sent as text, a JSON
  // null in the chunk report. Lambdas that use it capture by value, because this local is gone by
  // the time the rows run.
  const ExtraData none;
  // Some values change on the way. The four-argument extra-level reports join tag and level, so
  // "bonus" and "102-Orchard" become "bonus_102-Orchard". A tutorial step of 12 is sent as the
  // string "12". Source types go out as numbers: SoftCurrency is 3 and IAP is 5. Losing one life
  // with a total of 1 sends "lives_loss" after "lives_outcome", while the same loss with a total
  // of 3 sends only the first event.
  return {
      {"RewardedOffer",
       [](auto& a) { a.TrackRewardedOffer("shop"); },
       {{"trackRewardedOffer", {{"place", "shop"}, {"extra", ""}}}}},
      {"LevelStarted1", [](auto& a) { a.TrackLevelStarted(4); }, {{"trackLevelStarted", {{"level", 4}}}}},
      {"LevelStarted2",
       [](auto& a) { a.TrackLevelStarted(4, "4-Portals"); },
       {{"trackLevelStarted", {{"tag", "4-Portals"}, {"level", 4}}}}},
      {"LevelStarted3",
       [](auto& a) { a.TrackLevelStarted(4, "4-Portals", kExtra); },
       {{"trackLevelStarted", {{"tag", "4-Portals"}, {"level", 4}, {"score", 0}, {"extra", kExtraText}}}}},
      {"LevelCompleted1",
       [](auto& a) { a.TrackLevelCompleted(4); },
       {{"trackLevelCompleted", {{"level", 4}, {"score", 0}}}}},
      {"LevelCompleted2",
       [](auto& a) { a.TrackLevelCompleted(4, "4-Portals"); },
       {{"trackLevelCompleted", {{"tag", "4-Portals"}, {"level", 4}, {"score", 0}}}}},
      {"LevelCompleted3",
       [=](auto& a) { a.TrackLevelCompleted(4, "4-Portals", none); },
       {{"trackLevelCompleted", {{"tag", "4-Portals"}, {"level", 4}, {"score", 0}, {"extra", "null"}}}}},
      {"LevelFailed1", [](auto& a) { a.TrackLevelFailed(4); }, {{"trackLevelFailed", {{"level", 4}, {"score", 0}}}}},
      {"LevelFailed2",
       [](auto& a) { a.TrackLevelFailed(4, "4-Portals"); },
       {{"trackLevelFailed", {{"tag", "4-Portals"}, {"level", 4}, {"score", 0}}}}},
      {"LevelFailed3",
       [](auto& a) { a.TrackLevelFailed(4, "4-Portals", kExtra); },
       {{"trackLevelFailed", {{"tag", "4-Portals"}, {"level", 4}, {"score", 0}, {"extra", kExtraText}}}}},
      {"ExtraStarted2",
       [](auto& a) { a.TrackLevelExtraStarted("bonus", 2); },
       {{"trackLevelExtraStarted", {{"tag", "bonus"}, {"number", 2}, {"context", ""}, {"extra", ""}}}}},
      {"ExtraStarted4",
       [](auto& a) { a.TrackLevelExtraStarted("bonus", 2, "102-Orchard", kExtra); },
       {{"trackLevelExtraStarted",
         {{"tag", "bonus_102-Orchard"}, {"number", 2}, {"context", ""}, {"extra", kExtraText}}}}},
      {"ExtraCompleted2",
       [](auto& a) { a.TrackLevelExtraCompleted("bonus", 2); },
       {{"trackLevelExtraCompleted", {{"tag", "bonus"}, {"score", 0}, {"number", 2}, {"context", ""}, {"extra", ""}}}}},
      {"ExtraCompleted4",
       [](auto& a) { a.TrackLevelExtraCompleted("bonus", 2, "102-Orchard", kExtra); },
       {{"trackLevelExtraCompleted",
         {{"tag", "bonus_102-Orchard"}, {"score", 0}, {"number", 2}, {"context", ""}, {"extra", kExtraText}}}}},
      {"ExtraFailed2",
       [](auto& a) { a.TrackLevelExtraFailed("bonus", 2); },
       {{"trackLevelExtraFailed", {{"tag", "bonus"}, {"score", 0}, {"number", 2}, {"context", ""}, {"extra", ""}}}}},
      {"ExtraFailed4",
       [=](auto& a) { a.TrackLevelExtraFailed("bonus", 2, "102-Orchard", none); },
       {{"trackLevelExtraFailed",
         {{"tag", "bonus_102-Orchard"}, {"score", 0}, {"number", 2}, {"context", ""}, {"extra", "null"}}}}},
      {"ChunkStarted2",
       [](auto& a) { a.TrackChunkStarted("room_1", 1); },
       {{"trackChunkStarted", {{"chunkName", "room_1"}, {"sequenceNumber", 1}}}}},
      {"ChunkStarted3",
       [](auto& a) { a.TrackChunkStarted("room_1", 1, kExtra); },
       {{"trackChunkStarted", {{"chunkName", "room_1"}, {"sequenceNumber", 1}, {"extra", kExtra}}}}},
      {"ChunkCompleted0", [](auto& a) { a.TrackChunkCompleted(); }, {{"trackChunkCompleted", Json::object()}}},
      {"ChunkCompleted1",
       [](auto& a) { a.TrackChunkCompleted(kExtra); },
       {{"trackChunkCompleted", {{"extra", kExtra}}}}},
      {"ChunkFailed0", [](auto& a) { a.TrackChunkFailed(); }, {{"trackChunkFailed", Json::object()}}},
      {"ChunkFailed1", [=](auto& a) { a.TrackChunkFailed(none); }, {{"trackChunkFailed", {{"extra", nullptr}}}}},
      {"TutorialCompleted", [](auto& a) { a.TrackTutorialCompleted(); }, {{"trackTutorialCompleted", Json::object()}}},
      {"TutorialStep",
       [](auto& a) { a.TrackTutorialStep("flippers", 12); },
       {{"trackTutorialStep", {{"tutorialName", "flippers"}, {"step", "12"}}}}},
      {"Item1", [](auto& a) { a.TrackItem("ball_red"); }, {{"trackItem", {{"itemName", "ball_red"}}}}},
      {"Item4",
       [](auto& a) { a.TrackItem("ball_red", GameItemSourceType::SoftCurrency, 3, kExtra); },
       {{"trackItem", {{"itemName", "ball_red"}, {"ownedItems", 3}, {"source", 3}, {"extra", kExtra}}}}},
      {"ItemLoss1",
       [](auto& a) { a.TrackItemLoss("ball_red"); },
       {{"trackItemLoss", {{"itemName", "ball_red"}, {"ownedItems", 0}, {"source", 1}, {"extra", nullptr}}}}},
      {"ItemLoss4",
       [](auto& a) { a.TrackItemLoss("ball_red", GameItemSourceType::IAP, 2, kExtra); },
       {{"trackItemLoss", {{"itemName", "ball_red"}, {"ownedItems", 2}, {"source", 5}, {"extra", kExtra}}}}},
      {"SoftIncome2",
       [](auto& a) { a.TrackSoftIncome(5, 120); },
       {{"trackSoftIncome", {{"amount", 5}, {"total", 120}}}}},
      {"SoftIncome4",
       [](auto& a) { a.TrackSoftIncome("level_completed", "coins", 5, 120); },
       {{"trackSoftIncome", {{"amount", 5}, {"total", 120}, {"place", "level_completed"}, {"extra", "coins"}}}}},
      {"SoftOutcome2",
       [](auto& a) { a.TrackSoftOutcome(3, 117); },
       {{"trackSoftOutcome", {{"amount", 3}, {"total", 117}}}}},
      {"SoftOutcome4",
       [](auto& a) { a.TrackSoftOutcome("upgrade_ability_speed", "coins", 3, 117); },
       {{"trackSoftOutcome", {{"amount", 3}, {"total", 117}, {"place", "upgrade_ability_speed"}, {"extra", "coins"}}}}},
      {"HardIncome2", [](auto& a) { a.TrackHardIncome(1, 2); }, {{"trackHardIncome", {{"amount", 1}, {"total", 2}}}}},
      {"HardIncome4",
       [](auto& a) { a.TrackHardIncome("store", "gems", 1, 2); },
       {{"trackHardIncome", {{"amount", 1}, {"total", 2}, {"place", "store"}, {"extra", "gems"}}}}},
      {"HardOutcome2",
       [](auto& a) { a.TrackHardOutcome(1, 1); },
       {{"trackHardOutcome", {{"amount", 1}, {"total", 1}}}}},
      {"HardOutcome4",
       [](auto& a) { a.TrackHardOutcome("store", "gems", 1, 1); },
       {{"trackHardOutcome", {{"amount", 1}, {"total", 1}, {"place", "store"}, {"extra", "gems"}}}}},
      {"Screen", [](auto& a) { a.TrackScreen("shop"); }, {{"trackScreen", {{"screen", "shop"}}}}},
      {"Click",
       [](auto& a) { a.TrackClick("shop", "buy"); },
       {{"trackClick", {{"screen", "shop"}, {"element", "buy"}}}}},
      {"LivesOutcomeLast",
       [](auto& a) { a.TrackLivesOutcome(1, 1, "p"); },
       {{"trackEvent", {{"eventName", "lives_outcome"}, {"amount", 1}, {"total", 1}, {"place", "p"}}},
        {"trackEvent", {{"eventName", "lives_loss"}}}}},
      {"LivesOutcomeLeft",
       [](auto& a) { a.TrackLivesOutcome(1, 3, "p"); },
       {{"trackEvent", {{"eventName", "lives_outcome"}, {"amount", 1}, {"total", 3}, {"place", "p"}}}}},
      {"LivesIncome",
       [](auto& a) { a.TrackLivesIncome(2, 5, "p"); },
       {{"trackEvent", {{"eventName", "lives_income"}, {"amount", 2}, {"total", 5}, {"place", "p"}}}}},
      {"ApplicationLoaded", [](auto& a) { a.TrackApplicationLoaded(); }, {{"trackAplicationLoaded", Json::object()}}},
  };
}

// The started fixture is needed because the test dereferences the manager pointer unchecked and
// its reports need a provider.
class WrapperAnalytics : public wrapper_test::StartedWrapperTest {};

TEST_F(WrapperAnalytics, EveryReportReachesTheSdkAsItsCall) {
  const auto rows = Rows();
  // Stops a row from disappearing unnoticed; a new report needs a row and a higher number here.
  // The report with two rows is TrackLivesOutcome.
  EXPECT_EQ(rows.size(), 42u) << "41 reports, one of them in two cases";
  IAnalyticsManager& analytics = *UniWrapper::AnalyticsManager();
  for (const Row& row : rows) {
    // Drops the previous row's calls and whatever starting the wrapper logged, so the comparison
    // sees this report alone.
    Plover::analytics().Clear();
    row.report(analytics);
    // Compares the whole list, so a surplus call or a wrong order fails as well. A non-fatal check
    // lets the remaining rows run, and the row's name identifies the failure.
    EXPECT_EQ(Plover::analytics().Calls(), row.sdk) << row.name;
  }
}

TEST_F(WrapperAnalytics, AReportBeforeAProviderIsAnError) {
  // Built directly, not by the wrapper, so nothing has given it a provider. The report must throw
  // instead of being dropped silently.
  game::wrapper::AnalyticsManager manager;
  EXPECT_THROW(manager.TrackApplicationLoaded(), std::logic_error);
}

}  // namespace
