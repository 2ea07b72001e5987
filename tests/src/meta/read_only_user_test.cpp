// The player record: its stored JSON form and the constructors through which every change is made.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "meta/read_only_user.h"
#include "platform/json/json.h"
#include "corlune/json/json_wrapper.h"

namespace {

using corlune::json::wrappers::Json;
using namespace game::meta;

/// A record with a different value in every field.
ReadOnlyUser Full() {
  // The values differ from field to field so that two fields swapped in reading, writing or
  // copying show up. The repeated 2 in the owned list also checks that duplicates survive.
  const ReadOnlyUser base(3, 5, 1200, 0.75f, 2, 4, 6, {UserBooster("clone", 2), UserBooster("score_multiplier", 1)},
                          {1, 4}, {1}, {UserAbility(AbilityTypes::CoinChance, 3)}, {0, 2, 2}, {0, 1});
  // The long constructor takes no level progress, so a second copy adds it. Any later copy through
  // another constructor would clear it again, which is why it comes last.
  return ReadOnlyUser(base, LevelProgress(40, 300, 400));
}

TEST(ReadOnlyUserJson, AnEmptyObjectReadsAsAZeroRecord) {
  // Missing fields are not an error: an object without keys gives the same record as one built
  // from an empty booster list.
  const std::optional<ReadOnlyUser> user = Json::FromJson<ReadOnlyUser>("{}");
  ASSERT_TRUE(user.has_value());
  EXPECT_EQ(*user, ReadOnlyUser(std::vector<UserBooster>{}));
  EXPECT_EQ(user->TotalCompleteLevels(), 0);
  EXPECT_EQ(user->LevelProgress(), LevelProgress());
}

// Empty text gives no value and does not throw, so "nothing stored yet" stays distinct from a
// damaged record, which raises ReadError.
TEST(ReadOnlyUserJson, AnEmptyTextIsNoRecord) { EXPECT_FALSE(Json::FromJson<ReadOnlyUser>("").has_value()); }

TEST(ReadOnlyUserJson, RoundTripKeepsEverythingButTheFullLockScore) {
  const ReadOnlyUser user = Full();
  const ReadOnlyUser back = *Json::FromJson<ReadOnlyUser>(Json::AsJson(user));
  // The third progress value, 400 in Full(), is not written, so it reads back as 0 while 40 and
  // 300 survive.
  EXPECT_EQ(back.LevelProgress(), LevelProgress(40, 300, 0));
  EXPECT_EQ(ReadOnlyUser(back, user.LevelProgress()), user);  // puts the in-memory value back: all else equal
}

TEST(ReadOnlyUserJson, WritesExactlyTheFourteenKeysWithAbilityTypesAsNumbers) {
  // The text is parsed as plain JSON and not read back as a record, because a key misspelt in both
  // the writer and the reader would pass a round trip unnoticed.
  const platform::json::Json stored = platform::json::Parse(Json::AsJson(Full()));
  std::vector<std::string> keys;
  for (const auto& [key, value] : stored.items()) keys.push_back(key);
  // Sorting makes the comparison independent of the order in which the keys are written.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"abilities", "boosters", "boughtPlayers", "boughtSettings", "coins",
                                            "completeBonusLevels", "currentLevelIndex", "currentPlayerIndex",
                                            "currentSettingIndex", "giftProgress", "lastSpinLevelIndex",
                                            "levelProgress", "openBonusLevels", "tutorialLevelIndex"}));
  // The stored form depends on the numeric value of the enumerator, CoinChance being 2.
  // Renumbering the enum would change the meaning of records already on disk.
  EXPECT_EQ(stored["abilities"][0]["abilityType"], 2);
  EXPECT_EQ(stored["levelProgress"], platform::json::Parse(R"({"playerScore": 40, "lockScore": 300})"));
  EXPECT_EQ(stored["boosters"][0], platform::json::Parse(R"({"id": "clone", "count": 2})"));
}

TEST(ReadOnlyUserJson, MissingOrNullValuesReadAsZeroAndEmpty) {
  // One text covers the lenient cases: a null list reads as empty, a missing score or level as 0,
  // and the unknown key "Boosters2" is ignored.
  const auto user = *Json::FromJson<ReadOnlyUser>(
      R"({"boosters": null, "coins": 7, "levelProgress": {"lockScore": 90}, "abilities": [{"abilityType": 1}],
          "boughtPlayers": [3], "Boosters2": 1})");
  EXPECT_TRUE(user.Boosters().empty());
  EXPECT_EQ(user.Coins(), 7u);
  EXPECT_EQ(user.LevelProgress(), LevelProgress(0, 90, 0));
  ASSERT_EQ(user.Abilities().size(), 1u);
  EXPECT_EQ(user.Abilities()[0], UserAbility(AbilityTypes::CoinMagnet, 0));
  EXPECT_EQ(user.BoughtPlayers(), std::vector<int>{3});
}

TEST(ReadOnlyUserJson, NumbersThatDoNotFitTheirUnsignedFieldsMakeTheRecordUnreadable) {
  // The value 4294967296 is one more than an unsigned 32-bit field can hold. Wrapping it to 0, or
  // -1 to 4294967295, would silently change the player's balance, so the read throws; the fraction
  // 2.5 is refused as well.
  for (const char* bad : {R"({"coins": -1})", R"({"coins": 4294967296})", R"({"currentLevelIndex": -5})",
                          R"({"abilities": [{"abilityType": 0, "level": -1}]})", R"({"lastSpinLevelIndex": 2.5})"}) {
    EXPECT_THROW(Json::FromJson<ReadOnlyUser>(bad), platform::json::ReadError) << bad;
  }
  // A number written as a string is accepted, and the largest value that fits is read unchanged.
  EXPECT_EQ(Json::FromJson<ReadOnlyUser>(R"({"coins": "4294967295"})")->Coins(), 4294967295u);
}

TEST(ReadOnlyUser, EveryChangeButSavingProgressClearsTheSavedProgress) {
  const ReadOnlyUser user = Full();
  // Without saved progress to begin with, the loop below would pass even if no constructor cleared
  // anything.
  ASSERT_NE(user.LevelProgress(), LevelProgress());
  // The argument types choose the constructor: an unsigned value sets the coins and a float the
  // gift progress. The explicit std::uint32_t is therefore needed.
  const std::vector<ReadOnlyUser> changed = {
      ReadOnlyUser(user, std::uint32_t{9}),
      ReadOnlyUser(user, 1.5f),
      ReadOnlyUser(user, std::uint32_t{1}, std::uint32_t{2}, std::uint32_t{3}),
      ReadOnlyUser(user, std::vector<UserBooster>{}),
      ReadOnlyUser(user, std::vector<int>{7}),
      ReadOnlyUser(user, std::uint32_t{5}, std::vector<int>{2}),
      ReadOnlyUser(user, std::vector<UserAbility>{}),
      ReadOnlyUser(user, 1, std::vector<int>{1}, ShopAssetType::Player),
  };
  for (const ReadOnlyUser& next : changed) EXPECT_EQ(next.LevelProgress(), LevelProgress());
}

TEST(ReadOnlyUser, TheCoinsCopyChangesOnlyTheCoins) {
  const ReadOnlyUser user = Full();
  const ReadOnlyUser next(user, std::uint32_t{9});
  EXPECT_EQ(next.Coins(), 9u);
  // Both sides pass through the coins copy, which clears the saved progress on each. They can then
  // be equal only if the first copy left all the other fields alone.
  EXPECT_EQ(ReadOnlyUser(next, user.Coins()), ReadOnlyUser(user, user.Coins()));
}

TEST(ReadOnlyUser, TheProgressCopyKeepsEveryOtherValue) {
  // Copying with the unchanged 1200 coins strips the saved progress, which gives a plain record to
  // compare with at the end.
  const ReadOnlyUser user(Full(), std::uint32_t{1200});  // no saved progress
  const ReadOnlyUser saved(user, LevelProgress(10, 20, 30));
  EXPECT_EQ(saved.LevelProgress(), LevelProgress(10, 20, 30));
  // The coins copy takes the progress off again, so any other field that the progress copy had
  // disturbed would remain as a difference.
  EXPECT_EQ(ReadOnlyUser(saved, saved.Coins()), user);
}

TEST(ReadOnlyUser, TheSkinCopyChangesOnlyItsKind) {
  const ReadOnlyUser user = Full();
  // The same constructor serves both kinds of skin, and the last argument decides which index and
  // list are replaced. The other pair has to stay as it was.
  const ReadOnlyUser tables(user, 3, std::vector<int>{0, 3}, ShopAssetType::Setting);
  EXPECT_EQ(tables.CurrentSettingIndex(), 3u);
  EXPECT_EQ(tables.BoughtSettings(), (std::vector<int>{0, 3}));
  EXPECT_EQ(tables.CurrentPlayerIndex(), user.CurrentPlayerIndex());
  EXPECT_EQ(tables.BoughtPlayers(), user.BoughtPlayers());

  const ReadOnlyUser balls(user, 1, std::vector<int>{1}, ShopAssetType::Player);
  EXPECT_EQ(balls.CurrentPlayerIndex(), 1u);
  EXPECT_EQ(balls.BoughtPlayers(), std::vector<int>{1});
  EXPECT_EQ(balls.CurrentSettingIndex(), user.CurrentSettingIndex());
  EXPECT_EQ(balls.BoughtSettings(), user.BoughtSettings());

  // A kind that is neither Player nor Setting does not throw here: both skin lists stay, and just
  // the saved progress is cleared, as the coins copy on the next line does too.
  const ReadOnlyUser other(user, 1, std::vector<int>{1}, static_cast<ShopAssetType>(2));
  EXPECT_EQ(other, ReadOnlyUser(user, user.Coins()));
}

TEST(ReadOnlyUser, TheFirstRunRecordHoldsOnlyTheStartBoosters) {
  const ReadOnlyUser first({UserBooster("clone", 1)});
  EXPECT_EQ(first.Boosters(), std::vector<UserBooster>{UserBooster("clone", 1)});
  EXPECT_EQ(first.Coins(), 0u);
  EXPECT_TRUE(first.BoughtPlayers().empty());
  EXPECT_TRUE(first.Abilities().empty());
}

TEST(ReadOnlyUser, TotalCompleteLevelsAddsTutorialAndMainLevels) {
  // The inner record is empty and the copy sets tutorial index 3 and main index 5. Both count
  // levels already completed, so the total is 3 + 5 = 8.
  EXPECT_EQ(ReadOnlyUser(ReadOnlyUser(std::vector<UserBooster>{}), 3u, 5u, 0u).TotalCompleteLevels(), 8);
}

}  // namespace
