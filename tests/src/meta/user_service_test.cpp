// The player service: first run, level completion, coins, skins, progress saving and the
// grants behind the rewarded gate.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "meta/errors.h"
#include "meta/prefs_storage.h"
#include "meta/user_service.h"
#include "meta_fixture.h"
#include "platform/core/log.h"
#include "corlune/json/json_wrapper.h"
#include "utils/messages_view.h"

namespace {

using corlune::json::wrappers::Json;
using namespace game::meta;
using meta_test::GroupWithPrices;
using platform::tasks::Task;

// The helpers are public because the lambdas in the grant table below are no members of the
// fixture and still call Keep and Record on it.
class UserServiceTest : public meta_test::ServiceTest {
 public:
  /// Stores `user` as the player record.
  void Keep(const ReadOnlyUser& user) { PrefsStorage::SetUser(Json::AsJson(user)); }
  /// A record with the given indices and coins, and the given saved progress.
  static ReadOnlyUser Record(std::uint32_t tutorial, std::uint32_t current, std::uint32_t coins) {
    // Each of these records owns skin 0 of both kinds, so a purchase or a free skin shows up as an
    // addition to {0}.
    return ReadOnlyUser(tutorial, current, coins, 0.0f, 0, 0, 0, {}, {}, {}, {}, {0}, {0});
  }
  // Asks the localisation at run time, so tests compare with the text the service itself uses and
  // do not depend on the language.
  static std::string NoAds() { return game::wrapper::UniWrapper::LocalizationManager()->GetLocalizedString("notification_noads"); }
  platform::sdk::Advertisements& ads() { return sdk().ads; }
  int RewardedShows() {
    int shows = 0;
    // Counts the advertisements actually shown. Other calls to the advertisement service are
    // recorded in the same list and skipped.
    for (const auto& call : ads().Calls())
      if (call.call == "showRewarded") ++shows;
    return shows;
  }
  void SetRewardedEnabled(bool on) { game::wrapper::UniWrapper::AdsManager()->SetIsRewardedEnable(on); }
  /// The message of the failure `task` ends with ("" when it succeeds).
  template <class T>
  std::string FailureOf(const Task<T>& task) {
    try {
      Await(task);
    } catch (const std::exception& error) {
      return error.what();
    }
    // A task that succeeds gives this text. It differs from an empty message, which some failures
    // carry: closing certain advertisements early ends in a failure with no text.
    return "(no failure)";
  }
};

// ---- first run ----

TEST_F(UserServiceTest, FirstRunOwnsTheLevelsSkinsAndTheStartBoosters) {
  // The second value is the number of boosters given at the start, so the new player gets 1 and 2
  // of them.
  content().boosters = BoostersWrapper({Booster("clone", 1, 1, 6), Booster("score_multiplier", 2, 1, 4)});
  content().levels = LevelsWrapper({Level("1", SettingArgs(SettingArgs(), "A", "")), Level("2", SettingArgs(SettingArgs(), "B", "")),
                                    Level("3", SettingArgs(SettingArgs(), "A", ""))});
  // The assets are listed out of price order on purpose. Sorted by price they are x, y, z, and the
  // indices in the player's record refer to that order, so the table named "A" has index 2.
  content().settingShopAssets = std::make_shared<ShopAssetsWrapper>(
      "tables", std::vector<ShopAsset>{ShopAsset("z", 20, "A"), ShopAsset("x", 0, "Z"), ShopAsset("y", 10, "Y")});
  content().playerShopAssets = GroupWithPrices({0, 10});

  const UserPtr user = Await(service().Me());
  // Levels 1 and 3 both use "A" and each adds index 2, so the list holds it twice. Level 2 uses
  // "B", which no asset matches, and adds nothing.
  EXPECT_EQ(user->BoughtSettings(), (std::vector<int>{2, 2}));
  EXPECT_EQ(user->CurrentSettingIndex(), 2u);
  // The levels name no ball, so the new player starts with the first one.
  EXPECT_EQ(user->BoughtPlayers(), std::vector<int>{0});
  EXPECT_EQ(user->CurrentPlayerIndex(), 0u);
  EXPECT_EQ(user->Boosters(), (std::vector<UserBooster>{UserBooster("clone", 1), UserBooster("score_multiplier", 2)}));
  EXPECT_EQ(user->Coins(), 0u);
  EXPECT_FALSE(PrefsStorage::User().empty());  // stored before Me returned
  // A second call must find the stored record and return the same values, not grant a first run
  // again.
  EXPECT_EQ(*Await(service().Me()), *user);
}

// No shop table matches "A", so no table is owned and the index stays 0. The ball "ballB" does
// match, at index 1, and it becomes the one owned ball: a price of 0 does not by itself give away
// "ballA".
TEST_F(UserServiceTest, FirstRunWithoutContentBoostersOrMatchingBalls) {
  content().levels = LevelsWrapper({Level("1", SettingArgs(SettingArgs(), "A", "ballB"))});
  content().settingShopAssets = GroupWithPrices({0});
  content().playerShopAssets = std::make_shared<ShopAssetsWrapper>(
      "balls", std::vector<ShopAsset>{ShopAsset("a", 0, "ballA"), ShopAsset("b", 5, "ballB")});
  const UserPtr user = Await(service().Me());
  EXPECT_TRUE(user->Boosters().empty());
  EXPECT_TRUE(user->BoughtSettings().empty());
  EXPECT_EQ(user->CurrentSettingIndex(), 0u);
  EXPECT_EQ(user->BoughtPlayers(), std::vector<int>{1});
  EXPECT_EQ(user->CurrentPlayerIndex(), 1u);
}

// ---- completing and setting levels ----

struct CompleteCase {
  const char* what;
  LevelType type;
  // The level coins are those collected while playing. They are taken to be in the balance
  // already, so completion reports them but does not add them.
  int index, levelCoins;
  std::uint32_t tutorial, current, coins;
  int showWinScreen;
  std::uint32_t winCoins;
  std::uint32_t expectTutorial, expectCurrent, expectCoins;
  // The income is the level coins plus the win coins paid. The balance is the one before the
  // level, the stored coins less the level coins, and it is signed because that can fall below
  // zero.
  int reportedIncome, reportedBalance;
  friend void PrintTo(const CompleteCase& c, std::ostream* out) { *out << c.what; }
};

class CompleteLevelTable : public UserServiceTest, public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(CompleteLevelTable, MovesTheIndexAndPaysWinCoins) {
  const CompleteCase& c = GetParam();
  config().show_win_screen = c.showWinScreen;
  config().coins_on_win_default_value = c.winCoins;
  config().track_level_progress = true;
  // Saved progress is added so that the test can see completion clearing it.
  Keep(ReadOnlyUser(Record(c.tutorial, c.current, c.coins), LevelProgress(40, 300, 400)));

  const UserPtr next = Await(service().CompleteLevel(c.index, c.levelCoins, c.type));
  EXPECT_EQ(next->TutorialLevelIndex(), c.expectTutorial) << c.what;
  EXPECT_EQ(next->CurrentLevelIndex(), c.expectCurrent) << c.what;
  EXPECT_EQ(next->Coins(), c.expectCoins) << c.what;
  EXPECT_EQ(next->LevelProgress(), LevelProgress()) << c.what;
  // What the caller gets and what is on disk must be the same record.
  EXPECT_EQ(*Stored(), *next) << c.what;
  const auto income = AnalyticsOf("trackSoftIncome");
  ASSERT_EQ(income.size(), 1u) << c.what;
  EXPECT_EQ(income[0]["amount"], c.reportedIncome) << c.what;
  EXPECT_EQ(income[0]["total"], c.reportedBalance) << c.what;
  EXPECT_EQ(income[0]["place"], "level_completed") << c.what;
  EXPECT_EQ(income[0]["extra"], "coins") << c.what;
  EXPECT_EQ(AnalyticsOf("trackChunkCompleted").size(), 1u) << c.what;
}

// In the second row the stored coins grow by the win coins alone, 1000 + 50 = 1050, while the
// report says 30 + 50 = 80 earned on top of 1000 - 30 = 970. Replaying an earlier level still pays
// but leaves the index. In the last row 10 - 30 = -20 must not wrap to a huge unsigned number.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompleteLevelTable,
    ::testing::Values(
        CompleteCase{"win switch off", LevelType::Simple, 5, 30, 0, 5, 1000, 0, 50, 0, 6, 1000, 30, 970},
        CompleteCase{"win switch on", LevelType::Simple, 5, 30, 0, 5, 1000, 1, 50, 0, 6, 1050, 80, 970},
        CompleteCase{"an earlier level keeps the index", LevelType::Simple, 3, 0, 0, 5, 1000, 1, 50, 0, 5, 1050, 50, 1000},
        CompleteCase{"a tutorial level moves the tutorial index", LevelType::Tutorial, 2, 4, 2, 7, 10, 1, 5, 3, 7, 15, 9, 6},
        CompleteCase{"an earlier tutorial level keeps it", LevelType::Tutorial, 1, 0, 2, 7, 10, 0, 5, 2, 7, 10, 0, 10},
        CompleteCase{"a balance below the level's coins is reported negative", LevelType::Simple, 0, 30, 0, 0, 10, 0,
                     5, 0, 1, 10, 30, -20}));

TEST_F(UserServiceTest, ABonusLevelPaysItsRewardOnlyAtTheFirstCompletion) {
  // The rewards differ from level to level, so paying 40 proves that index 2 was looked up. The 5
  // level coins are not added: 100 + 40 = 140.
  content().bonusLevels = BonusLevelsWrapper({BonusLevel(0, "", 30, Level("b0")), BonusLevel(0, "", 35, Level("b1")),
                                              BonusLevel(0, "", 40, Level("b2"))});
  config().track_level_progress = true;
  Keep(Record(0, 4, 100));
  const UserPtr first = Await(service().CompleteLevel(2, 5, LevelType::Bonus));
  EXPECT_EQ(first->Coins(), 140u);
  EXPECT_EQ(first->CompleteBonusLevels(), std::vector<int>{2});
  EXPECT_EQ(first->CurrentLevelIndex(), 4u);

  Keep(ReadOnlyUser(*first, LevelProgress(1, 2, 3)));
  // The multiplier is switched on so that the repeated completion has something to use up.
  Await(service().ApplySpinReward(SpinAsset("x", SpinAssetType::CoinsMultiplier, 2)));
  ASSERT_TRUE(service().HasCoinMultiplier());
  // A change to the record clears the saved progress, so it is put back just before the completion
  // that has to clear it.
  Keep(ReadOnlyUser(*Stored(), LevelProgress(1, 2, 3)));
  // The repeat pays nothing and adds no second entry to the list, yet it still ends the level: the
  // saved progress and the multiplier are gone.
  const UserPtr second = Await(service().CompleteLevel(2, 5, LevelType::Bonus));
  EXPECT_EQ(second->Coins(), 140u);
  EXPECT_EQ(second->CompleteBonusLevels(), std::vector<int>{2});
  EXPECT_EQ(second->LevelProgress(), LevelProgress());
  EXPECT_FALSE(service().HasCoinMultiplier());

  const auto income = AnalyticsOf("trackSoftIncome");
  // Two completions, one report: the repeat is not counted as income. The total of 95 is the 100
  // coins before the reward less the 5 collected in the level.
  ASSERT_EQ(income.size(), 1u);
  EXPECT_EQ(income[0]["amount"], 40);
  EXPECT_EQ(income[0]["total"], 95);
  EXPECT_TRUE(AnalyticsOf("trackChunkCompleted").empty());  // bonus levels have no chunks
}

TEST_F(UserServiceTest, BadCompletionsFailAndStoreNothing) {
  Keep(Record(0, 4, 100));
  // The raw text is compared at the end, so even a rewrite with slightly different contents would
  // be noticed.
  const std::string before = PrefsStorage::User();
  EXPECT_EQ(FailureOf(service().CompleteLevel(-1, 0, LevelType::Simple)), "Invalid index -1");
  // The number is not negative but lies past the end of an empty list, so this failure comes from
  // the lookup and has another type than the invalid index.
  EXPECT_THROW(Await(service().CompleteLevel(0, 0, LevelType::Bonus)), std::out_of_range);  // no bonus levels
  try {
    Await(service().CompleteLevel(0, 0, static_cast<LevelType>(3)));
    FAIL() << "no error";
  } catch (const ArgumentOutOfRangeError& error) {
    // The error must name the argument at fault, which is the kind and not the index.
    EXPECT_EQ(error.ParamName(), "levelType");
  }
  EXPECT_EQ(PrefsStorage::User(), before);
}

TEST_F(UserServiceTest, UnsafeSetLevelSetsTheIndexOfItsKind) {
  Keep(Record(2, 9, 100));
  Await(service().ApplySpinReward(SpinAsset("x", SpinAssetType::CoinsMultiplier, 2)));
  // The index may move backwards here, from 2 to 1, which CompleteLevel does not do. Setting a
  // level also ends the coin multiplier won in a spin.
  UserPtr user = Await(service().UnsafeSetLevel(1, LevelType::Tutorial));
  EXPECT_EQ(user->TutorialLevelIndex(), 1u);
  EXPECT_EQ(user->CurrentLevelIndex(), 9u);
  EXPECT_FALSE(service().HasCoinMultiplier());
  // A bonus level has no index of its own, so its number goes to the main index and the tutorial
  // index stays.
  user = Await(service().UnsafeSetLevel(4, LevelType::Bonus));
  EXPECT_EQ(user->TutorialLevelIndex(), 1u);
  EXPECT_EQ(user->CurrentLevelIndex(), 4u);
  EXPECT_EQ(user->Coins(), 100u);
  EXPECT_EQ(FailureOf(service().UnsafeSetLevel(-2, LevelType::Simple)), "Invalid index -2");
}

// ---- coins, skins and the gift pot ----

TEST_F(UserServiceTest, AddCoinsReportsOnlyWithAPlace) {
  Keep(Record(0, 0, 10));
  // An empty place means a silent change: the coins are stored but no income is reported.
  EXPECT_EQ(Await(service().AddCoins(5, ""))->Coins(), 15u);
  EXPECT_TRUE(AnalyticsOf("trackSoftIncome").empty());
  EXPECT_EQ(Await(service().AddCoins(7, "start_screen"))->Coins(), 22u);
  const auto income = AnalyticsOf("trackSoftIncome");
  ASSERT_EQ(income.size(), 1u);
  EXPECT_EQ(income[0]["place"], "start_screen");
  EXPECT_EQ(income[0]["amount"], 7);
  // The reported total is the balance before the coins were added, 22 - 7 = 15.
  EXPECT_EQ(income[0]["total"], 15);
}

TEST_F(UserServiceTest, CoinsNeitherWrapNorGoBelowZero) {
  // Six below the limit, adding 100 would wrap around to a small number. The balance stops at
  // 4294967295.
  Keep(Record(0, 0, 4294967290u));
  EXPECT_EQ(Await(service().AddCoins(100, ""))->Coins(), 4294967295u);
  Keep(Record(0, 0, 10));
  // Taking more than there is fails and leaves the 10 coins untouched; it does not take what it
  // can. Taking exactly 10 is allowed and ends at 0.
  EXPECT_NE(FailureOf(service().AddCoins(-11, "")), "(no failure)");
  EXPECT_EQ(Stored()->Coins(), 10u);
  EXPECT_EQ(Await(service().AddCoins(-10, ""))->Coins(), 0u);
}

TEST_F(UserServiceTest, OnlyAnOwnedSkinCanBeChosen) {
  // Index 2 is owned as a ball but not as a table, so the same number succeeds for one kind and
  // fails for the other.
  Keep(ReadOnlyUser(0, 0, 0, 0.0f, 0, 0, 0, {}, {}, {}, {}, {0, 2}, {0}));
  EXPECT_EQ(Await(service().SetShopAssetIndex(2, ShopAssetType::Player))->CurrentPlayerIndex(), 2u);
  EXPECT_EQ(FailureOf(service().SetShopAssetIndex(1, ShopAssetType::Player)), "This item wasn't bought");
  EXPECT_EQ(FailureOf(service().SetShopAssetIndex(2, ShopAssetType::Setting)), "This item wasn't bought");
  try {
    // Index 0 is owned in both kinds, so what fails here can only be the unknown kind.
    Await(service().SetShopAssetIndex(0, static_cast<ShopAssetType>(2)));
    FAIL() << "no error";
  } catch (const ArgumentOutOfRangeError& error) {
    EXPECT_EQ(error.ParamName(), "type");
  }
}

TEST_F(UserServiceTest, TheGiftPotHasNoLimits) {
  Keep(Record(0, 0, 0));
  EXPECT_FLOAT_EQ(Await(service().AddGiftProgress(0.7f))->GiftProgress(), 0.7f);
  EXPECT_FLOAT_EQ(Await(service().AddGiftProgress(0.7f))->GiftProgress(), 1.4f);
  Keep(ReadOnlyUser(Record(0, 0, 0), 0.4f));
  // Cancelling takes a whole 1 off the pot even if less is in it: 0.4 - 1 = -0.6. Likewise the pot
  // may grow above 1, so code that reads it must expect values outside 0 to 1.
  EXPECT_FLOAT_EQ(Await(service().CancelFreeAsset())->GiftProgress(), -0.6f);
  // NaN is refused because, once stored, it would spoil each later sum and comparison.
  EXPECT_NE(FailureOf(service().AddGiftProgress(std::nanf(""))), "(no failure)");
}

// ---- saving an unfinished level ----

class SaveProgressTest : public UserServiceTest {
 protected:
  void SetUp() override {
    // The base class has to set up first, since the lines below use its content and storage.
    UserServiceTest::SetUp();
    content().settings = *Json::FromJson<Settings>(R"({"saveProgressPercents": 0.25})");
    Keep(Record(0, 3, 50));
  }
  /// (chunk name, sequence number) of every chunk start reported, with a completion before each.
  std::vector<std::pair<std::string, int>> StartedChunks() {
    std::vector<std::pair<std::string, int>> started;
    std::string last;
    for (const auto& call : sdk().analytics.Calls()) {
      if (call.name == "trackChunkStarted") {
        // Looks at the call just before: a chunk may start only right after one was completed. A
        // start as the very first call fails too, because nothing has been recorded yet.
        EXPECT_EQ(last, "trackChunkCompleted");
        started.emplace_back(call.arguments["chunkName"].get<std::string>(), call.arguments["sequenceNumber"].get<int>());
      }
      last = call.name;
    }
    return started;
  }
  // The lock still needs its full score, so progress is 0 and the first chunk is being played. The
  // second has (400 - 300) / 400 = 0.25 done, and the third adds 100 on the ball for 0.5.
  const LevelProgress chunk1{0, 400, 400};  // 25 %, chunk 1
  const LevelProgress chunk2{0, 300, 400};  // 50 %, chunk 2
  const LevelProgress chunk3{100, 300, 400};  // 75 %, chunk 3
};

TEST_F(SaveProgressTest, ReportsEveryChunkPassedWithItsName) {
  config().track_level_progress = true;
  platform::core::LogCapture log;
  // The new progress comes first and the previous one second. Going from chunk 1 to chunk 2 starts
  // one chunk, named by its percentage.
  Await(service().SaveProgress(LevelType::Simple, chunk2, chunk1));
  EXPECT_EQ(StartedChunks(), (std::vector<std::pair<std::string, int>>{{"50", 2}}));
  EXPECT_TRUE(log.Contains("50"));
  sdk().analytics.Clear();
  // A jump over several chunks in one save reports each chunk on the way, not just the last. The
  // calls were cleared before it, so the first save does not count here.
  Await(service().SaveProgress(LevelType::Simple, chunk3, chunk1));
  EXPECT_EQ(StartedChunks(), (std::vector<std::pair<std::string, int>>{{"50", 2}, {"75", 3}}));
  sdk().analytics.Clear();
  Await(service().SaveProgress(LevelType::Simple, chunk2, chunk2));
  EXPECT_TRUE(StartedChunks().empty());
}

TEST_F(SaveProgressTest, AJumpFarPastTheEndReportsAtMostOneLevelOfChunks) {
  config().track_level_progress = true;
  // This progress would be more than twenty million chunks. The report stops at ChunksPerLevel,
  // which is 5 for a size of 0.25, so one strong shot cannot flood the analytics.
  Await(service().SaveProgress(LevelType::Simple, LevelProgress(2000000000, 0, 400), chunk1));
  EXPECT_EQ(StartedChunks().size(), 5u);
}

TEST_F(SaveProgressTest, ChunksSwitchedOffInTheContentReportNothing) {
  config().track_level_progress = true;
  // Default settings have chunks switched off, which leaves both progress values in chunk 1.
  // Nothing is passed, and so nothing is reported although tracking is on.
  content().settings = Settings();
  Await(service().SaveProgress(LevelType::Simple, chunk3, LevelProgress(0, 400, 0)));
  EXPECT_TRUE(sdk().analytics.Calls().empty());
}

TEST_F(SaveProgressTest, StoresTheProgressOnlyWhenSavingIsOn) {
  const std::string before = PrefsStorage::User();
  // With saving and tracking both off the call still succeeds and returns the current record, but
  // writes and reports nothing.
  const UserPtr unchanged = Await(service().SaveProgress(LevelType::Simple, chunk2, chunk1));
  EXPECT_EQ(unchanged->LevelProgress(), LevelProgress());
  EXPECT_EQ(PrefsStorage::User(), before);
  EXPECT_TRUE(sdk().analytics.Calls().empty());

  config().save_level_progress = true;
  const UserPtr saved = Await(service().SaveProgress(LevelType::Simple, chunk2, chunk1));
  EXPECT_EQ(saved->LevelProgress(), chunk2);
  EXPECT_EQ(saved->CurrentLevelIndex(), 3u);
  // The returned record keeps the full lock score of 400, while the one read back has 0 in its
  // place because that value is not stored.
  EXPECT_EQ(Stored()->LevelProgress(), LevelProgress(0, 300, 0));
}

TEST_F(SaveProgressTest, ABonusLevelSavesAndReportsNothing) {
  // Both switches are on, so it is the level's kind alone that stops the saving and the reporting.
  config().save_level_progress = true;
  config().track_level_progress = true;
  const std::string before = PrefsStorage::User();
  Await(service().SaveProgress(LevelType::Bonus, chunk3, chunk1));
  EXPECT_EQ(PrefsStorage::User(), before);
  EXPECT_TRUE(sdk().analytics.Calls().empty());
}

// ---- the grants, with the rewarded switch off and on ----

enum class AdMode { SwitchedOff, Watched, ClosedEarly, Unavailable };

// One way for the player to gain something by watching an advertisement. Each case runs in all
// four modes; the functions keep the test body free of case-specific branches.
struct GrantCase {
  const char* name;
  /// Arranges the record and content so the grant needs its advertisement.
  std::function<void(UserServiceTest&)> arrange;
  /// Runs the grant; its text outcome: "true", "false" or the failure's message.
  std::function<Task<bool>(IUserService&)> run;
  /// Checks the stored record after a granted run.
  std::function<void(const ReadOnlyUser&)> granted;
  /// The outcome when the advertisement is missing and when it is closed early ("noads" stands
  /// for the localised notification).
  std::string whenUnavailable, whenClosedEarly;
  friend void PrintTo(const GrantCase& grant, std::ostream* out) { *out << grant.name; }
};

class Grants : public UserServiceTest, public ::testing::WithParamInterface<std::tuple<GrantCase, AdMode>> {
 protected:
  // Turns the three possible endings into one text so that they can be compared with the table.
  // The localised notification becomes "noads", because the table is built before any fixture is
  // set up and cannot ask the localisation.
  std::string Outcome(const Task<bool>& task) {
    try {
      return Await(task) ? "true" : "false";
    } catch (const std::exception& error) {
      return error.what() == NoAds() ? "noads" : error.what();
    }
  }
};

TEST_P(Grants, FollowTheRewardedGate) {
  const auto& [grant, mode] = GetParam();
  // All cases share this content, and it has to be in place before arrange stores a record and
  // before the grant looks up what to give.
  content().bonusLevels = BonusLevelsWrapper({BonusLevel(0, "", 30, Level("b0"))});
  content().boosters = BoostersWrapper({Booster("clone", 1, 2, 0)});
  content().abilities = AbilitiesWrapper({Ability(AbilityTypes::Speed, 100, 0)});
  content().playerShopAssets = GroupWithPrices({0, 10, 20});
  content().settingShopAssets = GroupWithPrices({0, 10});
  grant.arrange(*this);
  SetRewardedEnabled(mode != AdMode::SwitchedOff);
  platform::sdk::AdScript script;
  script.available = mode != AdMode::Unavailable;
  script.ending = mode == AdMode::ClosedEarly ? platform::sdk::AdEnding::ClosedEarly : platform::sdk::AdEnding::Watched;
  ads().SetDefaultScript(script);
  // Taken after arrange, so the comparison covers what the grant itself changed.
  const std::string before = PrefsStorage::User();

  const std::string outcome = Outcome(grant.run(service()));
  // With rewarded advertisements switched off the grant is given for free, so it is checked
  // exactly like a watched one. In the two failing modes the stored text must not have changed at
  // all.
  switch (mode) {
    case AdMode::SwitchedOff:
    case AdMode::Watched:
      EXPECT_EQ(outcome, "true");
      grant.granted(*Stored());
      break;
    case AdMode::Unavailable:
      EXPECT_EQ(outcome, grant.whenUnavailable);
      EXPECT_EQ(PrefsStorage::User(), before);
      break;
    case AdMode::ClosedEarly:
      EXPECT_EQ(outcome, grant.whenClosedEarly);
      EXPECT_EQ(PrefsStorage::User(), before);
      break;
  }
  // An advertisement closed early was still shown and counts as 1. One that is unavailable, or
  // switched off, is never shown.
  EXPECT_EQ(RewardedShows(), mode == AdMode::Watched || mode == AdMode::ClosedEarly ? 1 : 0);
}

std::vector<GrantCase> AllGrants() {
  // No coins, no boosters and nothing unlocked, so these grants cannot be paid for in another way.
  // Main index 4 makes the bonus level reachable.
  auto plain = [](UserServiceTest& t) { t.Keep(UserServiceTest::Record(0, 4, 0)); };
  // For the booster the content gives 2 per acquisition and one is spent at once, which leaves 1.
  // Boosters and bonus levels answer "false" when the advertisement fails, while the other three
  // fail with a message, which is empty when the player closed it.
  return {
      GrantCase{"SpendBooster", plain, [](IUserService& s) { return s.TrySpendBooster("clone"); },
                [](const ReadOnlyUser& u) { EXPECT_EQ(u.Boosters(), std::vector<UserBooster>{UserBooster("clone", 1)}); },
                "false", "false"},
      GrantCase{"OpenBonusLevel", plain, [](IUserService& s) { return s.TryOpenBonusLevel(0); },
                [](const ReadOnlyUser& u) { EXPECT_EQ(u.OpenBonusLevels(), std::vector<int>{0}); }, "false", "false"},
      GrantCase{"FreeAsset", plain, [](IUserService& s) { return s.GetFreeAsset(ShopAssetType::Player); },
                [](const ReadOnlyUser& u) {
                  // Skin 0 is owned already, so the cheapest one left is index 1. It is also put
                  // on.
                  EXPECT_EQ(u.BoughtPlayers(), (std::vector<int>{0, 1}));
                  EXPECT_EQ(u.CurrentPlayerIndex(), 1u);
                },
                "noads", ""},
      GrantCase{"GiftAsset", [](UserServiceTest& t) { t.Keep(ReadOnlyUser(UserServiceTest::Record(0, 4, 0), 1.5f)); },
                [](IUserService& s) { return s.GetGiftAsset(1, ShopAssetType::Setting); },
                [](const ReadOnlyUser& u) {
                  EXPECT_EQ(u.BoughtSettings(), (std::vector<int>{0, 1}));
                  EXPECT_EQ(u.CurrentSettingIndex(), 1u);
                  // A gift costs a whole 1 from the pot: 1.5 - 1 = 0.5. The rest is kept for the
                  // next gift.
                  EXPECT_FLOAT_EQ(u.GiftProgress(), 0.5f);
                },
                "noads", ""},
      GrantCase{"UpgradeAbilityWithoutCoins",
                [](UserServiceTest& t) {
                  // The upgrade from level 2 costs 100 + 2 * 2 = 104, so 50 coins are not enough
                  // and the advertisement is needed.
                  t.Keep(ReadOnlyUser(0, 4, 50, 0.0f, 0, 0, 0, {}, {}, {}, {UserAbility(AbilityTypes::Speed, 2)}, {0}, {0}));
                },
                [](IUserService& s) { return s.TryUpgradeAbility(AbilityTypes::Speed); },
                [](const ReadOnlyUser& u) {
                  EXPECT_EQ(u.Abilities(), std::vector<UserAbility>{UserAbility(AbilityTypes::Speed, 3)});
                  EXPECT_EQ(u.Coins(), 50u);  // a rewarded upgrade is free
                },
                "noads", ""},
  };
}

std::string GrantName(const ::testing::TestParamInfo<std::tuple<GrantCase, AdMode>>& param) {
  // Indexed by the value of AdMode, so the names must stay in the order of the enumerators.
  // GoogleTest needs unique names made of letters, digits and underscores.
  static const char* const modes[] = {"SwitchedOff", "Watched", "ClosedEarly", "Unavailable"};
  return std::string(std::get<0>(param.param).name) + "_" + modes[static_cast<int>(std::get<1>(param.param))];
}

// Five grants in four modes give 20 tests.
INSTANTIATE_TEST_SUITE_P(All, Grants,
                         ::testing::Combine(::testing::ValuesIn(AllGrants()),
                                            ::testing::Values(AdMode::SwitchedOff, AdMode::Watched,
                                                              AdMode::ClosedEarly, AdMode::Unavailable)),
                         GrantName);

TEST_F(UserServiceTest, AFailedBoosterAcquisitionShowsTheNoAdsToastOnce) {
  Keep(Record(0, 0, 0));
  content().boosters = BoostersWrapper({Booster("clone", 1, 1, 0)});
  ads().SetDefaultScript(platform::sdk::AdScript{.available = false});
  EXPECT_FALSE(Await(service().TrySpendBooster("clone")));
  // Comparing the whole list checks the text and also that the message appeared exactly once. The
  // operation itself just answers false.
  EXPECT_EQ(game::utils::MessagesView::ShownForTests(), std::vector<std::string>{NoAds()});
}

TEST_F(UserServiceTest, SpendingTheLastBoosterDropsItsEntry) {
  // One "clone" is left. Spending it removes the entry instead of keeping a count of 0, and the
  // other booster is not touched.
  Keep(ReadOnlyUser(0, 0, 0, 0.0f, 0, 0, 0, {UserBooster("a", 3), UserBooster("clone", 1)}, {}, {}, {}, {}, {}));
  EXPECT_TRUE(Await(service().TrySpendBooster("clone")));
  EXPECT_EQ(Stored()->Boosters(), std::vector<UserBooster>{UserBooster("a", 3)});
  EXPECT_EQ(RewardedShows(), 0);
}

struct BuyBoosterCase {
  // How many boosters one purchase brings, before one of them is spent.
  int contentCount;
  std::vector<UserBooster> left;
};
class BoosterForCoins : public UserServiceTest, public ::testing::WithParamInterface<BuyBoosterCase> {};

TEST_P(BoosterForCoins, AMissingBoosterIsBoughtThenSpent) {
  config().boosters_price = 100;
  content().boosters = BoostersWrapper({Booster("clone", 1, GetParam().contentCount, 0)});
  // With a price of 100 and 250 coins the booster is paid for, so no advertisement is shown, and
  // 150 coins remain whatever the content count is.
  Keep(Record(0, 0, 250));
  EXPECT_TRUE(Await(service().TrySpendBooster("clone")));
  EXPECT_EQ(Stored()->Boosters(), GetParam().left);
  EXPECT_EQ(Stored()->Coins(), 150u);
  EXPECT_EQ(RewardedShows(), 0);
  EXPECT_TRUE(AnalyticsOf("trackSoftOutcome").empty());
}
// A purchase of 3 leaves 2 after spending one. With 1 or 0 nothing is left, the entry is absent,
// and the call still succeeds.
INSTANTIATE_TEST_SUITE_P(Counts, BoosterForCoins,
                         ::testing::Values(BuyBoosterCase{3, {UserBooster("clone", 2)}}, BuyBoosterCase{1, {}},
                                           BuyBoosterCase{0, {}}));

TEST_F(UserServiceTest, ABoosterTheContentLacksCostsNothing) {
  config().boosters_price = 100;
  Keep(Record(0, 0, 250));
  const std::string before = PrefsStorage::User();
  // The booster has to be looked up before it is paid for; the other order would take 100 coins
  // and give nothing.
  EXPECT_NE(FailureOf(service().TrySpendBooster("unknown")), "(no failure)");
  EXPECT_EQ(PrefsStorage::User(), before);  // the coins were not taken
  // With no price the coins play no part, so this covers the advertisement route: the unknown
  // booster must be found out before an advertisement is shown.
  config().boosters_price = 0;
  EXPECT_NE(FailureOf(service().TrySpendBooster("unknown")), "(no failure)");
  EXPECT_EQ(RewardedShows(), 0);  // nor an advertisement watched for it
}

TEST_F(UserServiceTest, BonusLevelsOpenOnlyWhenReachable) {
  // One level is completed, so bonus levels up to number 1 + 1 = 2 are reachable. The second
  // qualifies and the first, with 9, does not.
  content().bonusLevels = BonusLevelsWrapper({BonusLevel(9, "", 0, Level("b0")), BonusLevel(2, "", 0, Level("b1"))});
  Keep(ReadOnlyUser(0, 1, 0, 0.0f, 0, 0, 0, {}, {0, 1}, {}, {}, {}, {}));  // both open, one level completed
  EXPECT_FALSE(Await(service().TryOpenBonusLevel(0)));  // open, but not reachable yet
  EXPECT_TRUE(Await(service().TryOpenBonusLevel(1)));   // open and reachable
  EXPECT_FALSE(Await(service().TryOpenBonusLevel(2)));  // no such bonus level
  // A negative index is an error in the call and throws, while an index past the end simply
  // answers false.
  EXPECT_THROW(Await(service().TryOpenBonusLevel(-1)), std::out_of_range);
  EXPECT_EQ(RewardedShows(), 0);
}

TEST_F(UserServiceTest, FreeAndGiftAssetsAreCheckedBeforeAnyAdvertisement) {
  content().playerShopAssets = GroupWithPrices({0, 10, 20, 30});
  // All four balls are owned, so there is none left to give away. The pot is just under 1, which
  // is too little for a gift.
  Keep(ReadOnlyUser(0, 0, 0, 0.99f, 0, 0, 0, {}, {}, {}, {}, {0, 1, 2, 3}, {0}));
  EXPECT_EQ(FailureOf(service().GetFreeAsset(ShopAssetType::Player)), "Index greater then assets count");
  EXPECT_EQ(FailureOf(service().GetFreeAsset(static_cast<ShopAssetType>(2))), "Don't use assetType: 2");
  EXPECT_EQ(FailureOf(service().GetGiftAsset(1, ShopAssetType::Player)), "Gift progress lower then 1");
  // Exactly 1 is enough for a gift. With the pot full, the calls below get past that check and
  // reach the checks of the index and the kind.
  Keep(ReadOnlyUser(0, 0, 0, 1.0f, 0, 0, 0, {}, {}, {}, {}, {0}, {0}));
  EXPECT_EQ(FailureOf(service().GetGiftAsset(4, ShopAssetType::Player)), "Index greater then assets count");
  EXPECT_EQ(FailureOf(service().GetGiftAsset(-1, ShopAssetType::Player)), "Index less then zero");
  EXPECT_THROW(Await(service().GetGiftAsset(1, static_cast<ShopAssetType>(2))), ArgumentOutOfRangeError);
  EXPECT_EQ(RewardedShows(), 0);
  // Stricter than counting shows: the advertisement service was not called in any way, so the
  // player is never asked to watch something that cannot be rewarded.
  EXPECT_EQ(ads().Calls().size(), 0u);
}

TEST_F(UserServiceTest, TheFreeAssetIsTheCheapestNotOwned) {
  content().playerShopAssets = GroupWithPrices({0, 10, 20, 30});
  Keep(ReadOnlyUser(0, 0, 0, 0.0f, 0, 0, 0, {}, {}, {}, {}, {0, 2}, {0}));
  // Switched off, the gate gives the skin at once, which keeps the advertisement out of a test
  // about the choice.
  SetRewardedEnabled(false);
  EXPECT_TRUE(Await(service().GetFreeAsset(ShopAssetType::Player)));
  // Skins 0 and 2 are owned, so index 1 at price 10 is the cheapest left. It is added at the end:
  // the list keeps the order of acquisition and is not sorted.
  EXPECT_EQ(Stored()->BoughtPlayers(), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(Stored()->CurrentPlayerIndex(), 1u);
}

TEST_F(UserServiceTest, UpgradesAreFreeAtLevelOneThenCostCoins) {
  content().abilities = AbilitiesWrapper({Ability(AbilityTypes::Speed, 100, 0)});
  // Without an entry the ability is at level 1, where the upgrade is free. The next one costs 100
  // + 2 * 2 = 104, exactly the balance, and ends at 0.
  Keep(Record(0, 0, 104));
  EXPECT_TRUE(Await(service().TryUpgradeAbility(AbilityTypes::Speed)));
  EXPECT_EQ(Stored()->Abilities(), std::vector<UserAbility>{UserAbility(AbilityTypes::Speed, 2)});
  EXPECT_EQ(Stored()->Coins(), 104u);
  EXPECT_TRUE(Await(service().TryUpgradeAbility(AbilityTypes::Speed)));
  EXPECT_EQ(Stored()->Abilities(), std::vector<UserAbility>{UserAbility(AbilityTypes::Speed, 3)});
  EXPECT_EQ(Stored()->Coins(), 0u);
  const auto outcome = AnalyticsOf("trackSoftOutcome");
  // The free upgrade is reported as well, with an amount of 0. The total is the balance before
  // paying, so the second report says 104 and not 0.
  ASSERT_EQ(outcome.size(), 2u);
  EXPECT_EQ(outcome[0]["amount"], 0);
  EXPECT_EQ(outcome[1]["amount"], 104);
  EXPECT_EQ(outcome[1]["total"], 104);
  EXPECT_EQ(outcome[1]["place"], "upgrade_ability_speed");
  EXPECT_EQ(RewardedShows(), 0);
}

TEST_F(UserServiceTest, BuyingChecksIndexKindCoinsAndOwnershipInThatOrder) {
  content().settingShopAssets = GroupWithPrices({0, 10, 20, 30});
  // Prices are 0, 10, 20 and 30 with 25 coins, and tables 0 and 3 are owned. Table 3 is both owned
  // and too expensive, so the message it gives shows which check runs first.
  Keep(ReadOnlyUser(0, 0, 25, 0.0f, 0, 0, 0, {}, {}, {}, {}, {0}, {0, 3}));
  EXPECT_EQ(FailureOf(service().TryBuyShopAsset(ShopAssetType::Setting, -1)), "Index less then zero");
  EXPECT_EQ(FailureOf(service().TryBuyShopAsset(static_cast<ShopAssetType>(2), 0)), "Don't use assetType: 2");
  EXPECT_EQ(FailureOf(service().TryBuyShopAsset(ShopAssetType::Setting, 4)), "Index greater then assets count");
  const std::string noMoney =
      game::wrapper::UniWrapper::LocalizationManager()->GetLocalizedString("notification_nomoney");
  EXPECT_EQ(FailureOf(service().TryBuyShopAsset(ShopAssetType::Setting, 3)), noMoney);  // owned, but too dear first
  // Table 0 costs nothing, so the coin check passes and ownership is what refuses it.
  EXPECT_EQ(FailureOf(service().TryBuyShopAsset(ShopAssetType::Setting, 0)), "This item was bought");
  EXPECT_TRUE(Await(service().TryBuyShopAsset(ShopAssetType::Setting, 2)));
  // 25 - 20 = 5. The bought table is added last in the list and becomes the current one.
  EXPECT_EQ(Stored()->Coins(), 5u);
  EXPECT_EQ(Stored()->BoughtSettings(), (std::vector<int>{0, 3, 2}));
  EXPECT_EQ(Stored()->CurrentSettingIndex(), 2u);
}

TEST_F(UserServiceTest, SpinRewardsAreCreditedAndMarkTheSpin) {
  content().boosters = BoostersWrapper({Booster("clone", 1, 2, 0)});
  Keep(Record(0, 7, 10));
  // The fraction is cut off, not rounded: 25.9 pays 25, and 10 + 25 = 35. The main index 7 is
  // stored as the level of the last spin.
  UserPtr user = Await(service().ApplySpinReward(SpinAsset("c", SpinAssetType::Coin, 25.9f)));
  EXPECT_EQ(user->Coins(), 35u);
  EXPECT_EQ(user->LastSpinLevelIndex(), 7u);
  ASSERT_EQ(AnalyticsOf("trackSoftIncome").size(), 1u);
  EXPECT_EQ(AnalyticsOf("trackSoftIncome")[0]["place"], "spin_reward");
  // A booster prize is found by its id and brings the content's count, here 2, and not the 1 given
  // at a first run.
  user = Await(service().ApplySpinReward(SpinAsset("clone", SpinAssetType::Booster, 1)));
  EXPECT_EQ(user->Boosters(), std::vector<UserBooster>{UserBooster("clone", 2)});
  EXPECT_FALSE(service().HasCoinMultiplier());
  // The multiplier lives in the service and not in the record. The spin was already marked for
  // level 7, so the stored record stays equal to the one before.
  Await(service().ApplySpinReward(SpinAsset("m", SpinAssetType::CoinsMultiplier, 2)));
  EXPECT_TRUE(service().HasCoinMultiplier());
  EXPECT_EQ(*Stored(), *user);
  // An unknown kind of prize throws, so it cannot pass as a spin that gave nothing.
  EXPECT_THROW(Await(service().ApplySpinReward(SpinAsset("?", static_cast<SpinAssetType>(3), 1))), std::out_of_range);
}

}  // namespace
