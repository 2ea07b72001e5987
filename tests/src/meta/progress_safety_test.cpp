// The player's progress is never lost: overlapping operations all take effect, an unreadable
// stored record is kept and recovered from, and a write cut short at any step leaves the old or
// the new record, whole.

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <string>
#include <vector>

#include "meta/prefs_storage.h"
#include "meta/user_service.h"
#include "meta_fixture.h"
#include "platform/core/log.h"
#include "platform/storage/file_system.h"
#include "corlune/json/json_wrapper.h"

namespace {

using corlune::json::wrappers::Json;
using namespace game::meta;
using meta_test::GroupWithPrices;
using platform::tasks::Task;

// Each test puts a starting record in storage with Keep, starts its operations without waiting for
// the earlier ones, and then compares both the task results and the record read back by Stored().
// Keep bypasses the service, so it belongs before the operations under test.
class ProgressSafetyTest : public meta_test::ServiceTest {
 protected:
  void Keep(const ReadOnlyUser& user) { PrefsStorage::SetUser(Json::AsJson(user)); }
  static ReadOnlyUser Record(std::uint32_t current, std::uint32_t coins) {
    return ReadOnlyUser(0, current, coins, 0.0f, 0, 0, 0, {}, {}, {}, {}, {0}, {0});
  }
  /// Runs frames until every task has ended.
  template <class... T>
  void AwaitAll(const Task<T>&... tasks) {
    // A faulted task counts as completed here, which lets tests await a failing operation and ask
    // IsFaulted() afterwards. A failed ASSERT_TRUE returns from this helper and not from the
    // calling test.
    ASSERT_TRUE(RunUntil([&] { return (tasks.IsCompleted() && ...); }));
  }
};

// ---- overlapping operations ----

TEST_F(ProgressSafetyTest, CoinsAndACompletionStartedInOneFrameAllTakeEffect) {
  // With the win screen on, the completion pays 5 coins. The 3 level coins passed to CompleteLevel
  // are not added to the balance, so the chain is 100 + 1 + 2 + 5 = 108.
  config().show_win_screen = 1;
  config().coins_on_win_default_value = 5;
  Keep(Record(3, 100));
  const auto first = service().AddCoins(1, "");
  const auto second = service().AddCoins(2, "");
  const auto completion = service().CompleteLevel(3, 3, LevelType::Simple);
  AwaitAll(first, second, completion);
  // The results show the order: each operation builds on the record its predecessor left, giving
  // 101, 103 and 108. If all three had started from the same 100 coins, the last store would have
  // wiped out the others.
  EXPECT_EQ(first.Result()->Coins(), 101u);
  EXPECT_EQ(second.Result()->Coins(), 103u);
  EXPECT_EQ(completion.Result()->Coins(), 108u);
  const UserPtr stored = Stored();
  EXPECT_EQ(stored->Coins(), 108u);
  EXPECT_EQ(stored->CurrentLevelIndex(), 4u);
}

TEST_F(ProgressSafetyTest, ADoubleTappedPurchaseBuysOnceAndLosesNoCoins) {
  content().settingShopAssets = GroupWithPrices({0, 40, 70});
  Keep(Record(0, 100));
  // The second tap starts before the first has ended. The first leaves 100 - 40 = 60 coins, which
  // would still pay for another 40, so the second has to be refused because the skin is owned and
  // not for lack of money.
  const auto tap = service().TryBuyShopAsset(ShopAssetType::Setting, 1);
  const auto again = service().TryBuyShopAsset(ShopAssetType::Setting, 1);
  AwaitAll(tap, again);
  EXPECT_TRUE(tap.Result());
  EXPECT_TRUE(again.IsFaulted());
  EXPECT_EQ(Stored()->Coins(), 60u);
  EXPECT_EQ(Stored()->BoughtSettings(), (std::vector<int>{0, 1}));
}

TEST_F(ProgressSafetyTest, TwoPurchasesInOneFramePayForBoth) {
  content().settingShopAssets = GroupWithPrices({0, 40, 50});
  Keep(Record(0, 100));
  // Working from one shared old copy, the second purchase would end at 50 coins and forget skin 1.
  // Run one after the other they give 100 - 40 - 50 = 10 coins, both skins, and the later purchase
  // as the current one.
  const auto one = service().TryBuyShopAsset(ShopAssetType::Setting, 1);
  const auto two = service().TryBuyShopAsset(ShopAssetType::Setting, 2);
  AwaitAll(one, two);
  EXPECT_TRUE(one.Result());
  EXPECT_TRUE(two.Result());
  EXPECT_EQ(Stored()->Coins(), 10u);
  EXPECT_EQ(Stored()->BoughtSettings(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Stored()->CurrentSettingIndex(), 2u);
}

TEST_F(ProgressSafetyTest, CoinsPickedUpWhileAnUpgradeAdvertisementShowsAreKept) {
  content().abilities = AbilitiesWrapper({Ability(AbilityTypes::Speed, 100, 0)});
  platform::sdk::AdScript slow;
  // The advertisement has to stay open for several frames, so that there is a moment in which
  // another operation can start while the upgrade is still waiting.
  slow.closeAfterFrames = 10;
  sdk().ads.SetDefaultScript(slow);
  // At level 2 with a start price of 100 the upgrade costs 100 + 2 * 2 = 104, far above these 5
  // coins, which sends it down the advertisement route.
  Keep(ReadOnlyUser(0, 0, 5, 0.0f, 0, 0, 0, {}, {}, {}, {UserAbility(AbilityTypes::Speed, 2)}, {0}, {0}));
  const auto upgrade = service().TryUpgradeAbility(AbilityTypes::Speed);  // too few coins: an advertisement
  ASSERT_TRUE(RunUntil([&] { return sdk().ads.IsShowing(); }, 60));
  const auto coin = service().AddCoins(1, "");
  AwaitAll(upgrade, coin);
  EXPECT_TRUE(upgrade.Result());
  // The rewarded upgrade is free and the coin adds one: 5 + 1 = 6. An upgrade that stored the
  // record it had read before the advertisement would bring the balance back to 5.
  EXPECT_EQ(Stored()->Coins(), 6u);
  EXPECT_EQ(Stored()->Abilities(), std::vector<UserAbility>{UserAbility(AbilityTypes::Speed, 3)});
}

TEST_F(ProgressSafetyTest, AFailedOperationDoesNotHoldBackTheNextOne) {
  Keep(Record(0, 10));
  // The index -1 makes this completion fail without changing the record, so the operation queued
  // behind it still starts from 10 coins and ends at 11.
  const auto bad = service().CompleteLevel(-1, 0, LevelType::Simple);
  const auto good = service().AddCoins(1, "");
  AwaitAll(bad, good);
  EXPECT_TRUE(bad.IsFaulted());
  EXPECT_EQ(good.Result()->Coins(), 11u);
}

TEST_F(ProgressSafetyTest, OverlappingSyncsPublishTheNewestRecord) {
  Keep(Record(0, 10));
  Db& db = Db::Instance();
  // One sync starts before the coins are added and one after. Whatever the first of them read, the
  // published record must end at 10 + 5 = 15 and not fall back to 10.
  const auto firstSync = db.SyncUser();
  const auto coins = service().AddCoins(5, "");
  const auto secondSync = db.SyncUser();
  AwaitAll(firstSync, coins, secondSync);
  ASSERT_TRUE(db.User().Value());
  EXPECT_EQ(db.User().Value()->Coins(), 15u);
}

// ---- an unreadable stored record ----

struct UnreadableCase {
  const char* what;
  const char* text;
  // GoogleTest finds this function by argument-dependent lookup and prints the case name with it.
  // Without it the parameter would be dumped as raw bytes, pointers included.
  friend void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.what; }
};
// The base fixture already derives from testing::Test, so the parameter is mixed in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class UnreadableRecord : public ProgressSafetyTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableRecord, IsKeptAsideAndTheLastGoodCopyUsed) {
  Keep(Record(4, 70));
  Await(service().AddCoins(5, ""));  // a good store: leaves its safety copy
  // This overwrites the main record alone. The safety copy made by the AddCoins above still holds
  // 70 + 5 = 75 coins, and that is what recovery has to return.
  PrefsStorage::SetUser(GetParam().text);
  // Capturing starts after the setup, so the error counted below comes from reading the damaged
  // record.
  platform::core::LogCapture log;

  const UserPtr user = Stored();
  EXPECT_EQ(user->Coins(), 75u) << GetParam().what;
  EXPECT_EQ(user->CurrentLevelIndex(), 4u);
  EXPECT_EQ(platform::storage::Preferences::Default().GetString("userUnreadable1"), GetParam().text);
  EXPECT_EQ(log.Count(platform::core::LogLevel::Error), 1u);
  EXPECT_EQ(Await(service().AddCoins(1, ""))->Coins(), 76u);  // everything works on from there
  // The operation after the recovery must neither change the text set aside nor set aside a second
  // one, which shows that the damaged record is handled once.
  EXPECT_EQ(platform::storage::Preferences::Default().GetString("userUnreadable1"), GetParam().text);
  EXPECT_FALSE(platform::storage::Preferences::Default().HasKey("userUnreadable2"));
}

// The cases fail at different stages: the first lacks its closing brace, the array and null are
// valid JSON but no objects, and the two numbers are well formed but do not fit an unsigned 32-bit
// field, whose largest value is 4294967295.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableRecord,
                         ::testing::Values(UnreadableCase{"not JSON", "{\"coins\": 12"},
                                           UnreadableCase{"not an object", "[1, 2]"},
                                           UnreadableCase{"a negative coin balance", "{\"coins\": -3}"},
                                           UnreadableCase{"an oversized index", "{\"currentLevelIndex\": 99999999999}"},
                                           UnreadableCase{"null", "null"}));

TEST_F(ProgressSafetyTest, WithoutAGoodCopyAnUnreadableRecordStartsAFirstRun) {
  content().boosters = BoostersWrapper({Booster("clone", 1, 1, 6)});
  // No operation has stored a good record before this, so there is no safety copy to fall back on
  // and the read has to build a first-run record with the content's start boosters.
  PrefsStorage::SetUser("garbage");
  const UserPtr user = Stored();
  EXPECT_EQ(user->Boosters(), std::vector<UserBooster>{UserBooster("clone", 1)});
  EXPECT_EQ(platform::storage::Preferences::Default().GetString("userUnreadable1"), "garbage");
  EXPECT_EQ(*Stored(), *user);  // the first-run record was stored
}

// ---- a write cut short ----

TEST_F(ProgressSafetyTest, AWriteCutShortAtAnyStepLeavesTheOldOrTheNewRecordWhole) {
  Keep(Record(2, 10));
  const std::string oldText = PrefsStorage::User();
  platform::storage::RealFileSystem disk;
  std::size_t interruptedRuns = 0;
  // Each pass cuts the write one step later than the pass before. The loop has no end condition of
  // its own: it leaves through the break once a run gets through without being cut.
  for (std::size_t step = 0;; ++step) {
    // A restarted game over the file as the last run left it, with the old record stored.
    OpenPreferences();
    // Every pass starts again from 10 coins. Otherwise a pass whose new record did reach the disk
    // would hand 15 coins to the next one, and old and new could no longer be told apart.
    Keep(Record(2, 10));
    auto faulty = std::make_shared<platform::storage::FaultInjectingFileSystem>(disk);
    OpenPreferences(faulty);
    // The cut is set after the preferences have been opened over the faulty file system, so
    // opening them runs with no cut set.
    faulty->InterruptAtStep(step);
    {
      platform::core::LogCapture quiet;  // the cut-short writes log their failures
      // The cut write is logged but does not make the operation fail; an exception out of Await
      // would end the test here.
      Await(service().AddCoins(5, ""));
    }
    const bool interrupted = faulty->Interrupted();
    OpenPreferences();  // the process "restarts" and reads what reached the disk
    // A fresh capture leaves out the expected write failures. An error here would mean that the
    // restarted game found an unreadable record.
    platform::core::LogCapture log;
    const UserPtr after = Stored();
    EXPECT_EQ(log.Count(platform::core::LogLevel::Error), 0u) << "step " << step;
    // Either balance is right, 10 for the old record or 15 for the new. The level index and the
    // owned skins are the same in both, so a wrong value there would reveal a damaged or reset
    // record.
    EXPECT_TRUE(after->Coins() == 10u || after->Coins() == 15u) << "step " << step << ": " << after->Coins();
    EXPECT_EQ(after->CurrentLevelIndex(), 2u) << "step " << step;
    EXPECT_EQ(after->BoughtPlayers(), std::vector<int>{0}) << "step " << step;
    // A run that was not cut has no excuse for keeping the old record, so here the new balance is
    // required.
    if (!interrupted) {
      EXPECT_EQ(after->Coins(), 15u);
      break;
    }
    ++interruptedRuns;
    // This bounds the loop in case the write is interrupted at each step without end.
    ASSERT_LT(step, 100u) << "the write never completed";
  }
  EXPECT_GE(interruptedRuns, 4u);  // every step of both commits was cut at least once
  (void)oldText;
}

}  // namespace
