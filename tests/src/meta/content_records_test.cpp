// Content and table-setting records read from JSON, the shop order and the small content helpers.

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>
#include <vector>

#include "meta/content.h"
#include "meta/content_extensions.h"
#include "meta/content_records.h"
#include "meta/errors.h"
#include "meta/read_only_user.h"
#include "meta/setting_args.h"
#include "meta/shop_assets.h"
#include "meta_fixture.h"
#include "corlune/json/json_wrapper.h"

namespace {

using corlune::json::wrappers::Json;
using namespace game::meta;

// Parses text that is expected to give a record. Text that reads as none, such as an empty string,
// throws here and fails the test with the text in the message; tests that expect none call
// Json::FromJson directly.
template <class T>
T Read(const std::string& text) {
  std::optional<T> value = Json::FromJson<T>(text);
  if (!value) throw std::runtime_error("read as nothing: " + text);
  return *value;
}

// ---- levels and their table settings ----

TEST(LevelJson, MissingSettingGetsTheStandardOneAndMissingScoreIsZero) {
  const Level level = Read<Level>(R"({"id": "3-Gates"})");
  EXPECT_EQ(level.Id(), "3-Gates");
  EXPECT_EQ(level.Score(), 0);
  // A level without a setting gets the default-built one, whose smallest scale is 1. That is not
  // the same as reading an empty setting object, which leaves the scale at 0.
  EXPECT_EQ(level.SettingArgs(), SettingArgs());
  EXPECT_EQ(level.SettingArgs().Name(), "RealZorbel");
  EXPECT_EQ(level.SettingArgs().PlayerMinScale(), 1.0f);
  EXPECT_TRUE(level.SettingArgs().HasScoreTexts());
  EXPECT_TRUE(level.SettingArgs().HasScoreTextParticles());
  EXPECT_TRUE(level.SettingArgs().HasPlayerScore());
}

TEST(LevelJson, KeysMatchInAnyLetterCaseAndUnknownKeysAreSkipped) {
  // Upper case, capitalised and nested keys are mixed on purpose, and the extra key must neither
  // fail the read nor change a field.
  const Level level = Read<Level>(R"({"ID": "7-Ramps", "Score": 250, "SETTINGARGS": {"Name": "RealZorbelWood"},
                                     "comment": "ignored"})");
  EXPECT_EQ(level.Id(), "7-Ramps");
  EXPECT_EQ(level.Score(), 250);
  EXPECT_EQ(level.SettingArgs().Name(), "RealZorbelWood");
}

TEST(LevelJson, HandMadeLevelsReplaceAMissingSetting) {
  EXPECT_EQ(Level("a", std::nullopt).SettingArgs(), SettingArgs());
  EXPECT_EQ(Level("a", 5, std::nullopt).Score(), 5);
  // Takes every value from the first argument except the theme and the ball, so this setting
  // differs from the standard one by its theme.
  const SettingArgs wood(SettingArgs(), "RealZorbelWood", "");
  EXPECT_EQ(Level("a", 5, wood).SettingArgs(), wood);
}

// One JSON text with the values it must read as. Lock and camera have no column because no case
// sets them.
struct SettingCase {
  const char* json;
  std::string name;
  std::string playerType;
  bool hasPlayerFire, hasScoreTexts, hasPlayerScore, hasScoreTextParticles, hasBounce;
  float playerMinScale;
  // gtest finds this function by argument lookup and prints the JSON in failure messages instead
  // of the bytes of the struct.
  friend void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.json; }
};

class SettingArgsJson : public ::testing::TestWithParam<SettingCase> {};

TEST_P(SettingArgsJson, ReadsWithTheMissingKeyValues) {
  const SettingCase& c = GetParam();
  const SettingArgs s = Read<SettingArgs>(c.json);
  EXPECT_EQ(s.Name(), c.name);
  EXPECT_EQ(s.PlayerType(), c.playerType);
  // None of the cases names a lock or a camera, so both must come out empty each time.
  EXPECT_EQ(s.LockType(), "");
  EXPECT_EQ(s.CameraType(), "");
  EXPECT_EQ(s.HasPlayerFire(), c.hasPlayerFire);
  EXPECT_EQ(s.HasScoreTexts(), c.hasScoreTexts);
  EXPECT_EQ(s.HasPlayerScore(), c.hasPlayerScore);
  EXPECT_EQ(s.HasScoreTextParticles(), c.hasScoreTextParticles);
  EXPECT_EQ(s.HasBounce(), c.hasBounce);
  EXPECT_EQ(s.PlayerMinScale(), c.playerMinScale);
}

// Missing keys do not all read alike: fire and bounce become false, the three score flags true,
// the scale 0 and the name the standard theme. An explicit null counts as missing. The last case
// turns flags away from these values, to show that what is written wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingArgsJson,
    ::testing::Values(SettingCase{R"({"name": "X"})", "X", "", false, true, true, true, false, 0.0f},
                      SettingCase{R"({})", "RealZorbel", "", false, true, true, true, false, 0.0f},
                      SettingCase{R"({"name": null, "playerMinScale": null})", "RealZorbel", "", false, true, true,
                                  true, false, 0.0f},
                      SettingCase{R"({"hasScoreTexts": false})", "RealZorbel", "", false, false, true, true, false,
                                  0.0f},
                      SettingCase{R"({"playerType": "RealZorbelCat_2", "hasPlayerFire": true, "hasBounce": true,
                                      "hasPlayerScore": false, "hasScoreTextParticles": false, "playerMinScale": 0.6})",
                                  "RealZorbel", "RealZorbelCat_2", true, true, false, false, true, 0.6f}));

TEST(SettingArgs, TheCopyKeepsEverythingButThemeAndBall) {
  // The values differ from what a missing key or the default constructor gives, such as false for
  // the score flags and 0.5 for the scale, so a field that the copy forgot would show.
  const SettingArgs old(std::string("A"), "ballA", "lockA", true, false, false, false, true, 0.5f, "camA");
  const SettingArgs copy(old, "B", "ballB");
  EXPECT_EQ(copy.Name(), "B");
  EXPECT_EQ(copy.PlayerType(), "ballB");
  EXPECT_EQ(copy.LockType(), "lockA");
  EXPECT_EQ(copy.CameraType(), "camA");
  EXPECT_TRUE(copy.HasPlayerFire());
  EXPECT_FALSE(copy.HasScoreTexts());
  EXPECT_FALSE(copy.HasPlayerScore());
  EXPECT_FALSE(copy.HasScoreTextParticles());
  EXPECT_TRUE(copy.HasBounce());
  EXPECT_EQ(copy.PlayerMinScale(), 0.5f);
}

TEST(SettingArgs, EqualityTakesAllTenValuesAndEqualSettingsHashAlike) {
  const SettingArgs standard;
  const SettingArgs fromJson = Read<SettingArgs>(R"({})");  // scale 0 instead of 1
  EXPECT_FALSE(standard == fromJson);
  // Once the scale is given as 1, nothing else differs from the default-built setting.
  EXPECT_TRUE(Read<SettingArgs>(R"({"playerMinScale": 1})") == standard);
  // Needed wherever settings are used as hash keys: two that compare equal must give the same
  // code.
  EXPECT_EQ(Read<SettingArgs>(R"({"playerMinScale": 1})").GetHashCode(), standard.GetHashCode());
  // The theme is unchanged here, so the ball alone has to make the two unequal.
  EXPECT_FALSE(SettingArgs(standard, "RealZorbel", "b") == standard);
}

TEST(ResourcesPathsJson, AMissingListStaysNone) {
  // Here a missing list stays none, while the level, booster, ability and bonus wrappers turn it
  // into an empty list. Callers have to check before they dereference.
  EXPECT_FALSE(Read<ResourcesPathsWrapper>("{}").Paths().has_value());
  const auto paths = Read<ResourcesPathsWrapper>(R"({"paths": [{"name": "A", "cameraType": "top"}]})").Paths();
  ASSERT_TRUE(paths.has_value());
  ASSERT_EQ(paths->size(), 1u);
  EXPECT_EQ((*paths)[0].Name(), "A");
  EXPECT_EQ((*paths)[0].PlayerType(), "");
  EXPECT_EQ((*paths)[0].CameraType(), "top");
}

// ---- bonus levels, boosters, abilities, gravity, settings ----

struct RewardCase {
  // Raw JSON that is pasted in after the key, so a string value carries its own quotes.
  const char* reward;
  std::uint32_t expected;
  // Shows the pasted text in failure messages.
  friend void PrintTo(const RewardCase& c, std::ostream* out) { *out << c.reward; }
};
class BonusRewardJson : public ::testing::TestWithParam<RewardCase> {};

TEST_P(BonusRewardJson, RewardReadsFromANumberOrADecimalString) {
  // For the case "45" with quotes the text becomes {"reward": "45"}, and without them {"reward":
  // 45}; both must read as 45.
  const auto bonus = Read<BonusLevel>(std::string(R"({"reward": )") + GetParam().reward + "}");
  EXPECT_EQ(bonus.Reward(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, BonusRewardJson,
                         ::testing::Values(RewardCase{R"("45")", 45}, RewardCase{"45", 45}, RewardCase{"null", 0},
                                           RewardCase{R"("0")", 0}));

TEST(BonusLevelJson, ARewardThatIsNoUnsignedNumberIsRefused) {
  // 4294967296 is one more than a 32-bit unsigned number can hold and must be refused rather than
  // wrap round to 0. Signs, letters and fractions are refused as well, whether quoted or not.
  for (const char* bad : {R"("-1")", "-1", R"("4294967296")", R"("abc")", "1.5"}) {
    EXPECT_THROW(Read<BonusLevel>(std::string(R"({"reward": )") + bad + "}"), platform::json::ReadError) << bad;
  }
}

TEST(BonusLevelJson, ReadsTheBuiltInShape) {
  const auto bonus = Read<BonusLevelsWrapper>(R"({"levels": [{"level": {"id": "101-Vault", "settingArgs":
      {"name": "RealZorbelBlack", "lockType": "RealZorbelBoss", "playerType": ""}}, "reward": "30",
      "preview": "101-Vault", "unlockLevelIndex": 3, "content": {"title": "t", "description": "d"}}]})");
  ASSERT_EQ(bonus.Levels().size(), 1u);
  const BonusLevel& first = bonus.Levels()[0];
  // Fatal, since the lines below dereference the optional level.
  ASSERT_TRUE(first.Level().has_value());
  EXPECT_EQ(first.Level()->Id(), "101-Vault");
  EXPECT_EQ(first.Level()->SettingArgs().LockType(), "RealZorbelBoss");
  EXPECT_EQ(first.Reward(), 30u);
  EXPECT_EQ(first.UnlockLevelIndex(), 3);
  EXPECT_EQ(first.Preview(), "101-Vault");
  EXPECT_EQ(first.Content().Title(), "t");
  // A missing level stays none, in contrast to a missing setting inside a level, which is filled
  // in.
  EXPECT_FALSE(Read<BonusLevel>("{}").Level().has_value());
}

TEST(BoosterJson, IsInitByActionIsTrueUnlessSetFalse) {
  // The flag is true when its key is missing, so content has to write false to turn it off.
  EXPECT_TRUE(Read<Booster>(R"({"id": "clone"})").IsInitByAction());
  EXPECT_FALSE(Read<Booster>(R"({"id": "clone", "isInitByAction": false})").IsInitByAction());
  const Booster b = Read<Booster>(R"({"id": "clone", "levelIndex": 6, "startCount": 1, "count": 2, "duration": 7.5})");
  EXPECT_EQ(b.LevelIndex(), 6);
  EXPECT_EQ(b.StartCount(), 1);
  EXPECT_EQ(b.Count(), 2);
  EXPECT_EQ(b.Duration(), 7.5f);
}

TEST(WrapperJson, MissingOrNullListsAreEmpty) {
  EXPECT_TRUE(Read<LevelsWrapper>("{}").Levels().empty());
  EXPECT_TRUE(Read<LevelsWrapper>(R"({"levels": null})").Levels().empty());
  EXPECT_TRUE(Read<BoostersWrapper>(R"({"boosters": null})").Boosters().empty());
  EXPECT_TRUE(Read<AbilitiesWrapper>("{}").Abilities().empty());
  EXPECT_TRUE(Read<BonusLevelsWrapper>("{}").Levels().empty());
  // Empty text gives no wrapper at all, which differs from {} giving a wrapper with an empty list.
  EXPECT_FALSE(Json::FromJson<LevelsWrapper>("").has_value());
}

TEST(AbilityJson, TypeIsItsNumberAndPercentsDefaultToZero) {
  // The type is stored as the number of the enum value, 0 for Speed and 2 for CoinChance, so
  // reordering the enum would change what existing content means.
  const auto abilities = Read<AbilitiesWrapper>(
      R"({"abilities": [{"abilityType": 0, "startPrice": 3}, {"abilityType": 2, "startPrice": 3, "startPercents": 0.06}]})");
  ASSERT_EQ(abilities.Abilities().size(), 2u);
  EXPECT_EQ(abilities.Abilities()[0].AbilityType(), AbilityTypes::Speed);
  EXPECT_EQ(abilities.Abilities()[0].StartPercents(), 0.0f);
  EXPECT_EQ(abilities.Abilities()[1].AbilityType(), AbilityTypes::CoinChance);
  EXPECT_EQ(abilities.Abilities()[1].StartPercents(), 0.06f);
}

TEST(GravityJson, MissingAxesAreZero) {
  // Just y is given, so x and z show the value of a missing axis.
  const auto g = Read<GravityWrapper>(R"({"y": -30})");
  EXPECT_EQ(g.X(), 0.0f);
  EXPECT_EQ(g.Y(), -30.0f);
  EXPECT_EQ(g.Z(), 0.0f);
}

TEST(SettingsJson, EveryMissingKeyIsZero) {
  // Two keys are set and two others read back as 0: a missing key is no error, and the caller gets
  // a plain zero.
  const auto s = Read<Settings>(R"({"saveProgressPercents": 0.25, "winClonesCount": 4})");
  EXPECT_EQ(s.SaveProgressPercents(), 0.25f);
  EXPECT_EQ(s.WinClonesCount(), 4);
  EXPECT_EQ(s.MaxAngleFlipper(), 0.0f);
  EXPECT_EQ(s.CountComboToMax(), 0);
}

// ---- the shop order, spin texts and content helpers ----

TEST(ShopAssets, SortedByPriceWithEqualPricesInAuthoredOrder) {
  // The helper names the entries asset0 to asset3 in the order of the prices. Sorted, these are 0
  // (asset1), 10 (asset3), then the two priced 50, where asset0 must stay ahead of asset2. This
  // needs a stable sort, because shop positions depend on the order.
  const auto group = meta_test::GroupWithPrices({50, 0, 50, 10});
  std::vector<std::string> ids;
  for (const ShopAsset& asset : group->ShopAssets()) ids.push_back(asset.Id());
  EXPECT_EQ(ids, (std::vector<std::string>{"asset1", "asset3", "asset0", "asset2"}));
}

struct AmountCase {
  // None stands for having no reward and is passed on as a null pointer.
  std::optional<SpinAsset> asset;
  std::string expected;
};
class SpinAmount : public ::testing::TestWithParam<AmountCase> {};

TEST_P(SpinAmount, ShowsTheRewardAsTheWheelDoes) {
  const auto& c = GetParam();
  // The pointer leads into the test parameter, which outlives the call.
  EXPECT_EQ(SpinAssetExtensions::ToStringAmount(c.asset ? &*c.asset : nullptr), c.expected);
}
// A multiplier gets an x in front, other kinds show the bare number. Whole amounts have no
// decimals, so 100 stays "100", while 2.5 keeps its fraction. No reward gives an empty text.
INSTANTIATE_TEST_SUITE_P(Cases, SpinAmount,
                         ::testing::Values(AmountCase{SpinAsset("m", SpinAssetType::CoinsMultiplier, 2), "x2"},
                                           AmountCase{SpinAsset("c", SpinAssetType::Coin, 100), "100"},
                                           AmountCase{SpinAsset("c", SpinAssetType::Coin, 2.5f), "2.5"},
                                           AmountCase{SpinAsset("b", SpinAssetType::Booster, 1), "1"},
                                           AmountCase{std::nullopt, ""}));

TEST(ContentExtensions, BoosterUnlockCountsThePlayedLevelExceptInBonusLevels) {
  // The booster opens at level 4, and the user below stands at 3. In simple and tutorial levels
  // the one being played counts too, so 3 + 1 reaches 4; in a bonus level it does not, and 3 falls
  // short. The overload that takes a number compares it as it is.
  const Booster booster("clone", 1, 1, 4);
  const ReadOnlyUser user(0, 3, 0, 0.0f, 0, 0, 0, {}, {}, {}, {}, {}, {});
  EXPECT_TRUE(ContentExtensions::IsBoosterUnlocked(booster, LevelType::Simple, user));
  EXPECT_TRUE(ContentExtensions::IsBoosterUnlocked(booster, LevelType::Tutorial, user));
  EXPECT_FALSE(ContentExtensions::IsBoosterUnlocked(booster, LevelType::Bonus, user));
  EXPECT_TRUE(ContentExtensions::IsBoosterUnlocked(booster, 4));
  EXPECT_FALSE(ContentExtensions::IsBoosterUnlocked(booster, 3));
}

TEST(ContentExtensions, ShopGroupOfAnUnknownKindIsRefusedByName) {
  // The player group has one entry and the setting group two, so the size tells which of them was
  // returned.
  const Content content({}, {}, {}, std::nullopt, std::nullopt, {}, {}, meta_test::GroupWithPrices({1}),
                        meta_test::GroupWithPrices({2, 3}));
  EXPECT_EQ(ContentExtensions::GetShopAssetsWrapperByType(content, ShopAssetType::Setting)->ShopAssets().size(), 2u);
  EXPECT_EQ(ContentExtensions::GetShopAssetsWrapperByType(content, ShopAssetType::Player)->ShopAssets().size(), 1u);
  // Caught by hand because the message, the parameter name and the value are all checked, not just
  // the type of the error.
  try {
    // The cast makes a value outside the two kinds used above, to reach the branch that refuses
    // it.
    ContentExtensions::GetShopAssetsWrapperByType(content, static_cast<ShopAssetType>(2));
    FAIL() << "no error";
  } catch (const ArgumentOutOfRangeError& error) {
    EXPECT_STREQ(error.what(), "Don't use assetType: 2");
    EXPECT_EQ(error.ParamName(), "assetType");
    EXPECT_EQ(error.ActualValue(), "2");
  }
}

TEST(Content, MissingPartsBecomeEmpty) {
  // Settings given as none turn into a record of zeros, while gravity given as none stays none, so
  // readers have to check gravity before using it. Null shop groups are accepted by the
  // constructor.
  const Content content({}, {Level("1")}, {}, std::nullopt, std::nullopt, {}, {}, nullptr, nullptr);
  EXPECT_TRUE(content.TutorialLevels().empty());
  EXPECT_EQ(content.Levels().size(), 1u);
  EXPECT_EQ(content.Settings().SaveProgressPercents(), 0.0f);
  EXPECT_FALSE(content.Gravity().has_value());
}

TEST(LevelArg, KeepsWhatItIsGiven) {
  const LevelArg arg(Level("9-Cannons"), LevelType::Tutorial, true, false);
  EXPECT_EQ(arg.Level().Id(), "9-Cannons");
  EXPECT_EQ(arg.LevelType(), LevelType::Tutorial);
  EXPECT_TRUE(arg.IsFirst());
  EXPECT_FALSE(arg.IsRestart());
  // The constructor takes no progress, so the field starts as null and must be set before it is
  // used.
  EXPECT_EQ(arg.Progress, nullptr);
}

}  // namespace
