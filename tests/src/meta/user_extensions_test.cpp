// The progress formulas: ability levels, prices and effects, bonus tests, owned skins and the
// progress chunks of a saved level.

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "meta/errors.h"
#include "meta/user_extensions.h"
#include "corlune/json/json_wrapper.h"

namespace {

using namespace game::meta;

// Builds a record whose single ability entry has the given level. Level 0 still creates an entry,
// unlike kNobody, which has none; the tests use both because each must read as level 1.
ReadOnlyUser WithAbility(AbilityTypes type, std::uint32_t level, std::uint32_t coins = 0) {
  return ReadOnlyUser(0, 0, coins, 0.0f, 0, 0, 0, {}, {}, {}, {UserAbility(type, level)}, {}, {});
}
const ReadOnlyUser kNobody(std::vector<UserBooster>{});

// The second value is the start price and the third the base effect at level 1. CoinChance is a
// probability, so its base lies well below 1.
const std::vector<Ability> kAbilities = {Ability(AbilityTypes::Speed, 100, 0.5f),
                                         Ability(AbilityTypes::CoinMagnet, 100, 1.3f),
                                         Ability(AbilityTypes::CoinChance, 3, 0.06f)};

// A null record, a missing entry and a stored level of 0 all read as level 1, so the formulas that
// use the level need no special case for them.
TEST(AbilityLevel, IsAtLeastOne) {
  EXPECT_EQ(UserExtensions::GetAbilityLevel(nullptr, AbilityTypes::Speed), 1);
  EXPECT_EQ(UserExtensions::GetAbilityLevel(&kNobody, AbilityTypes::Speed), 1);
  const ReadOnlyUser zero = WithAbility(AbilityTypes::Speed, 0);
  EXPECT_EQ(UserExtensions::GetAbilityLevel(&zero, AbilityTypes::Speed), 1);
  const ReadOnlyUser seven = WithAbility(AbilityTypes::Speed, 7);
  EXPECT_EQ(UserExtensions::GetAbilityLevel(&seven, AbilityTypes::Speed), 7);
  EXPECT_EQ(UserExtensions::GetAbilityLevel(&seven, AbilityTypes::CoinMagnet), 1);
  const ReadOnlyUser huge = WithAbility(AbilityTypes::Speed, 4294967295u);
  // The level is stored unsigned but returned as int. It stops at the largest int, where a plain
  // conversion would turn 4294967295 into -1.
  EXPECT_EQ(UserExtensions::GetAbilityLevel(&huge, AbilityTypes::Speed), std::numeric_limits<int>::max());
}

struct PriceCase {
  std::uint32_t level;
  int price;
};
class AbilityPrice : public ::testing::TestWithParam<PriceCase> {};

TEST_P(AbilityPrice, GrowsByTwoUpToLevelFiveThenByOne) {
  const ReadOnlyUser user = WithAbility(AbilityTypes::Speed, GetParam().level);
  EXPECT_EQ(UserExtensions::GetAbilityPrice(user, AbilityTypes::Speed, kAbilities), GetParam().price);
}
// Levels 0 and 1 are free. From level 2 to 5 the price is the start price plus twice the level, so
// level 3 costs 100 + 6 = 106 and level 5 costs 110. Above that each level adds one to the 110:
// level 9 costs 110 + 4 = 114.
INSTANTIATE_TEST_SUITE_P(StartPrice100, AbilityPrice,
                         ::testing::Values(PriceCase{0, 0}, PriceCase{1, 0}, PriceCase{2, 104}, PriceCase{3, 106},
                                           PriceCase{5, 110}, PriceCase{6, 111}, PriceCase{9, 114}));

TEST(AbilityPrice, IsZeroForAnAbilityTheContentLacks) {
  const ReadOnlyUser user = WithAbility(AbilityTypes::Speed, 4);
  // Level 4 would have a price if the content knew the ability; without an entry in the list there
  // is no start price to build on.
  EXPECT_EQ(UserExtensions::GetAbilityPrice(user, AbilityTypes::Speed, {}), 0);
}

struct PercentCase {
  AbilityTypes type;
  std::uint32_t level;  // 0: no entry
  // The content the formula sees. An empty list stands for an ability that the content lacks.
  std::vector<Ability> abilities;
  float expected;
};
class AbilityPercents : public ::testing::TestWithParam<PercentCase> {};

TEST_P(AbilityPercents, FollowTheEffectFormula) {
  const PercentCase& c = GetParam();
  // Level 0 in the table means a record without an entry, not an entry with level 0.
  const ReadOnlyUser user = c.level == 0 ? kNobody : WithAbility(c.type, c.level);
  EXPECT_NEAR(UserExtensions::GetAbilityPercents(&user, c.type, c.abilities), c.expected, 1e-6);
}
// Speed and CoinMagnet use the larger of the base and 1 at level 1, and above it 1 plus the level
// times the type's step: CoinMagnet at level 3 gives 1 + 3 * 0.15 = 1.45. CoinChance keeps its
// base and adds 0.0075 a level, so level 3 gives 0.06 + 0.0225 = 0.0825, and a huge level stops at
// 0.09.
INSTANTIATE_TEST_SUITE_P(
    Cases, AbilityPercents,
    ::testing::Values(PercentCase{AbilityTypes::Speed, 0, kAbilities, 1.0f},   // max(0.5, 1)
                      PercentCase{AbilityTypes::CoinMagnet, 0, kAbilities, 1.3f},  // max(1.3, 1)
                      PercentCase{AbilityTypes::Speed, 2, kAbilities, 1.2f},
                      PercentCase{AbilityTypes::CoinMagnet, 3, kAbilities, 1.45f},
                      PercentCase{AbilityTypes::Speed, 2, {}, 1.2f},  // the base plays no part above level 1
                      PercentCase{AbilityTypes::CoinChance, 0, kAbilities, 0.06f},
                      PercentCase{AbilityTypes::CoinChance, 2, kAbilities, 0.075f},
                      PercentCase{AbilityTypes::CoinChance, 3, kAbilities, 0.0825f},
                      PercentCase{AbilityTypes::CoinChance, 3, {}, 0.0225f},
                      PercentCase{AbilityTypes::CoinChance, 200000000, kAbilities, 0.09f}));

TEST(AbilityPercents, WithoutARecordUseLevelOne) {
  // A null record is treated as level 1, so CoinChance gives its base. Speed without content has
  // no base and falls back to 1.
  EXPECT_EQ(UserExtensions::GetAbilityPercents(nullptr, AbilityTypes::CoinChance, kAbilities), 0.06f);
  EXPECT_EQ(UserExtensions::GetAbilityPercents(nullptr, AbilityTypes::Speed, {}), 1.0f);
}

TEST(ValueParameter, StepOfEachType) {
  EXPECT_EQ(UserExtensions::GetValueParameter(AbilityTypes::Speed), 0.1f);
  EXPECT_EQ(UserExtensions::GetValueParameter(AbilityTypes::CoinMagnet), 0.15f);
  EXPECT_EQ(UserExtensions::GetValueParameter(AbilityTypes::CoinChance), 0.02f);
  // A type outside the enum gets a small default step and no error.
  EXPECT_EQ(UserExtensions::GetValueParameter(static_cast<AbilityTypes>(7)), 0.01f);
}

TEST(CoinsEnough, ComparesCoinsWithTheNextPrice) {
  // The price at level 2 is 104, and having exactly that much is enough; 103 is not.
  EXPECT_TRUE(UserExtensions::IsCoinsEnough(WithAbility(AbilityTypes::Speed, 2, 104), AbilityTypes::Speed, kAbilities));
  EXPECT_FALSE(UserExtensions::IsCoinsEnough(WithAbility(AbilityTypes::Speed, 2, 103), AbilityTypes::Speed, kAbilities));
  EXPECT_TRUE(UserExtensions::IsCoinsEnough(kNobody, AbilityTypes::Speed, kAbilities));  // the first is free
  // With this start price level 3 costs -500 + 6 = -494. The comparison must stay signed, because
  // as an unsigned number that price would be enormous and zero coins would not cover it.
  const std::vector<Ability> negative = {Ability(AbilityTypes::Speed, -500, 0)};
  EXPECT_TRUE(UserExtensions::IsCoinsEnough(WithAbility(AbilityTypes::Speed, 3, 0), AbilityTypes::Speed, negative));
  // The opposite danger: converted to int, this balance would become -1 and the richest player
  // could afford nothing.
  const ReadOnlyUser rich = WithAbility(AbilityTypes::Speed, 2, 4294967295u);
  EXPECT_TRUE(UserExtensions::IsCoinsEnough(rich, AbilityTypes::Speed, kAbilities));
}

TEST(BonusTests, UnlockableFromCompletedLevelsPlusOne) {
  // The completed levels are 1 tutorial and 2 main ones. A bonus level is reachable when its
  // number is at most 3 + 1, so 4 passes and 5 does not. Being unlocked is a separate matter,
  // decided by the list that holds 4.
  const ReadOnlyUser user(1, 2, 0, 0.0f, 0, 0, 0, {}, {4}, {}, {}, {}, {});  // three completed
  EXPECT_TRUE(UserExtensions::IsBonusCanBeUnlocked(user, BonusLevel(4, "", 0, std::nullopt)));
  EXPECT_FALSE(UserExtensions::IsBonusCanBeUnlocked(user, BonusLevel(5, "", 0, std::nullopt)));
  EXPECT_TRUE(UserExtensions::IsBonusUnlocked(user, 4));
  EXPECT_FALSE(UserExtensions::IsBonusUnlocked(user, 3));
}

TEST(BoughtAssets, ByKindAndRefusingOthers) {
  const ReadOnlyUser user(0, 0, 0, 0.0f, 0, 0, 0, {}, {}, {}, {}, {1, 2}, {3});
  EXPECT_EQ(UserExtensions::GetBoughtAssetsByType(user, ShopAssetType::Player), (std::vector<int>{1, 2}));
  EXPECT_EQ(UserExtensions::GetBoughtAssetsByType(user, ShopAssetType::Setting), std::vector<int>{3});
  // A plain try block is used because the message is checked too. FAIL() catches the case in which
  // nothing is thrown.
  try {
    UserExtensions::GetBoughtAssetsByType(user, static_cast<ShopAssetType>(5));
    FAIL() << "no error";
  } catch (const ArgumentOutOfRangeError& error) {
    EXPECT_STREQ(error.what(), "Don't use assetType: 5");
  }
}

// ---- progress chunks ----

Settings ChunkSize(float size) {
  // The size goes through JSON because that is how the settings are filled. std::to_string writes
  // six decimals, so a size below one millionth would arrive as 0.
  return *corlune::json::wrappers::Json::FromJson<Settings>("{\"saveProgressPercents\": " + std::to_string(size) + "}");
}

struct ChunkCase {
  const char* what;
  float size;
  // The score the ball carries, the score the lock still needs, and the full score of the lock.
  // Progress is the full score less what is still needed, plus what the ball carries, divided by
  // the full score.
  int playerScore, lockScore, maxLockScore;
  float percent;
  int chunk;
  friend void PrintTo(const ChunkCase& c, std::ostream* out) { *out << c.what; }
};
class ChunkData : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkData, MatchesTheProgressTable) {
  const ChunkCase& c = GetParam();
  const auto [percent, chunk] =
      LevelProgressExtensions::GetChunkData(LevelProgress(c.playerScore, c.lockScore, c.maxLockScore), ChunkSize(c.size));
  EXPECT_EQ(chunk, c.chunk) << c.what;
  EXPECT_NEAR(percent, c.percent, 1e-3) << c.what;
  EXPECT_TRUE(std::isfinite(percent)) << c.what;
}
// With 300 of 400 left and 100 on the ball, progress is (400 - 300 + 100) / 400 = 0.5, which is
// two chunks of 0.25; adding one for the chunk being played gives chunk 3 and 75 percent. A ball
// worth more than the rest goes past the end: (400 - 100 + 500) / 400 = 2 gives chunk 9. A full
// score of 0 counts as no progress, which avoids the division.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkData,
    ::testing::Values(ChunkCase{"a quarter done", 0.25f, 0, 300, 400, 50, 2},
                      ChunkCase{"nothing done", 0.25f, 0, 400, 400, 25, 1},
                      ChunkCase{"half done by the ball's score", 0.25f, 100, 300, 400, 75, 3},
                      ChunkCase{"all done", 0.25f, 0, 0, 400, 125, 5},
                      ChunkCase{"the ball carries more than is left", 0.25f, 500, 100, 400, 225, 9},
                      ChunkCase{"no full score: no progress", 0.25f, 0, 0, 0, 25, 1},
                      ChunkCase{"no full score, ball above the rest: still no progress", 0.25f, 90, 10, 0, 25, 1},
                      ChunkCase{"chunks switched off", 0.0f, 0, 300, 400, 0, 1},
                      ChunkCase{"a negative chunk size is off too", -0.5f, 0, 300, 400, 0, 1}));

TEST(ChunkData, AHugeRunPastTheEndStaysFinite) {
  // The largest int over a full score of 1, divided into chunks of 0.0001, gives far more chunks
  // than an int can hold. The number must stop at the largest int, since converting a float
  // outside that range is undefined.
  const auto [percent, chunk] =
      LevelProgressExtensions::GetChunkData(LevelProgress(std::numeric_limits<int>::max(), 0, 1), ChunkSize(0.0001f));
  EXPECT_EQ(chunk, std::numeric_limits<int>::max());
  EXPECT_TRUE(std::isfinite(percent));
}

TEST(ChunksPerLevel, CountsTheChunksOfAWholeLevel) {
  // A level has 1 / 0.25 = 4 chunks plus the one reached at the end, so 5. Size 0 means chunks are
  // off and leaves 1, and a tiny size stops at 1000, which bounds loops over the chunks.
  EXPECT_EQ(LevelProgressExtensions::ChunksPerLevel(ChunkSize(0.25f)), 5);
  EXPECT_EQ(LevelProgressExtensions::ChunksPerLevel(ChunkSize(0.0f)), 1);
  EXPECT_EQ(LevelProgressExtensions::ChunksPerLevel(ChunkSize(0.00001f)), 1000);
}

}  // namespace
