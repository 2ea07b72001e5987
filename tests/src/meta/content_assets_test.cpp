// The content assets under assets/Resources: they load, they hold what the code reads, and
// every text the game shows has its English entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "meta/content_records.h"
#include "meta/setting_args.h"
#include "meta/shop_assets.h"
#include "meta/sound_settings.h"
#include "meta_fixture.h"
#include "platform/engine/resources.h"
#include "platform/json/json.h"
#include "platform/physics/physic_material.h"
#include "platform/render/texture.h"
#include "sound/audio_source_settings.h"
#include "corlune/json/json_wrapper.h"
#include "wrapper/built_in_levels.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace {

using corlune::json::wrappers::Json;
using namespace game::meta;
using platform::engine::Resources;
using platform::engine::TextAsset;

// Reads the real assets through the engine's resources. The helpers turn them into plain strings
// and sets, so that each test can compare content with the records and built-in lists the game
// uses.
class ContentAssetsTest : public meta_test::EngineTest {
 protected:
  static std::string Text(const std::string& path) {
    auto asset = Resources::Load<TextAsset>(path);
    // Fatal gtest assertions work only in functions that return void, so a helper that returns
    // text throws instead, and the test that called it fails with the path in the message.
    if (!asset) throw std::runtime_error("no text asset " + path);
    return asset->text;
  }
  // Keeps the order of the assets, which lets a caller treat index 0 as the first shop entry.
  static std::vector<std::string> Values(const std::vector<ShopAsset>& assets) {
    std::vector<std::string> values;
    for (const auto& asset : assets) values.push_back(asset.SettingValue());
    return values;
  }
  /// Every table theme, lock and ball named by the built-in level and bonus-level lists.
  static std::set<std::string> BuiltInNames(std::string (*pick)(const SettingArgs&)) {
    // The default config carries both lists as JSON text, so they are parsed here with the same
    // record types the other tests use.
    const game::wrapper::UniWrapperGameConfig defaults;
    std::set<std::string> names;
    const LevelsWrapper levels = *Json::FromJson<LevelsWrapper>(defaults.levels);
    const BonusLevelsWrapper bonusLevels = *Json::FromJson<BonusLevelsWrapper>(defaults.bonus_levels);
    for (const Level& level : levels.Levels()) names.insert(pick(level.SettingArgs()));
    // A bonus level holds its level as an optional. It is dereferenced directly, so every built-in
    // bonus level has to have one.
    for (const BonusLevel& bonus : bonusLevels.Levels()) names.insert(pick(bonus.Level()->SettingArgs()));
    // A setting may leave a name empty, and there is no shop entry to look for in that case.
    names.erase("");
    return names;
  }
};

TEST_F(ContentAssetsTest, SettingsHasAllFifteenKeysWithWorkingValues) {
  // The keys are taken from the raw document, because the Settings record cannot show a mistake in
  // them: it reads a missing key as 0 and says nothing about an unknown one. Comparing whole sets
  // catches a missing key as well as an extra one.
  const platform::json::Json document = platform::json::Parse(Text("Settings"));
  std::set<std::string> keys;
  for (const auto& [key, value] : document.items()) keys.insert(key);
  EXPECT_EQ(keys, (std::set<std::string>{"maxAngleFlipper", "maxImpulseFlipper", "minImpulseFlipper", "impulseToPoint",
                                         "angleFindPoint", "floorMagnetMultiplier", "minConstantSpeed",
                                         "saveProgressPercents", "maxScoreTextSize", "maxScoreCombo", "countComboToMax",
                                         "scoreComboDampingSeconds", "maxComboTimeScale",
                                         "timeScaleComboDampingSeconds", "winClonesCount"}));
  const Settings s = *Json::FromJson<Settings>(Text("Settings"));
  // Missing values read as 0, so the lower bounds also catch a key that did not reach its field.
  // The saved progress is a share between 0 and 1, and the bounds of 1 keep the combo and text
  // size values from shrinking what they apply to.
  EXPECT_GT(s.MinImpulseFlipper(), 0.0f);
  EXPECT_GT(s.MaxImpulseFlipper(), s.MinImpulseFlipper());
  EXPECT_GT(s.MaxAngleFlipper(), 0.0f);
  EXPECT_GT(s.AngleFindPoint(), 0.0f);
  EXPECT_GT(s.ImpulseToPoint(), 0.0f);
  EXPECT_GT(s.SaveProgressPercents(), 0.0f);
  EXPECT_LE(s.SaveProgressPercents(), 1.0f);
  EXPECT_GT(s.CountComboToMax(), 0);
  EXPECT_GE(s.MaxScoreCombo(), 1.0f);
  EXPECT_GE(s.MaxComboTimeScale(), 1.0f);
  EXPECT_GE(s.MaxScoreTextSize(), 1.0f);
  EXPECT_GT(s.ScoreComboDampingSeconds(), 0.0f);
  EXPECT_GT(s.TimeScaleComboDampingSeconds(), 0.0f);
  EXPECT_GT(s.WinClonesCount(), 0);
}

TEST_F(ContentAssetsTest, EveryShopEntryHasItsIconAndTemplate) {
  for (const char* path : {"Shop/PlayerShopAssets", "Shop/SettingShopAssets"}) {
    const auto group = Resources::Load<ShopAssetsWrapper>(path);
    ASSERT_TRUE(group) << path;
    EXPECT_FALSE(group->Id().empty()) << path;
    EXPECT_TRUE(group->HeaderSprite()) << path;
    // Fatal, because the next line reads the first entry.
    ASSERT_FALSE(group->ShopAssets().empty()) << path;
    // The entries come sorted by price, so index 0 is the cheapest one, wherever it stands in the
    // file.
    EXPECT_EQ(group->ShopAssets()[0].Price(), 0u) << path << ": the first skin is free";
    for (const ShopAsset& asset : group->ShopAssets()) {
      EXPECT_TRUE(asset.Icon()) << path << ": " << asset.Id();
      // Made into a std::string because comparing two char pointers would compare addresses, not
      // text. Player skins need a prefab and table skins a background.
      if (std::string(path) == "Shop/PlayerShopAssets") {
        EXPECT_TRUE(asset.PlayerPrefab()) << asset.Id();
      } else {
        EXPECT_TRUE(asset.BackgroundSprite()) << asset.Id();
      }
    }
  }
}

TEST_F(ContentAssetsTest, ShopGroupsAreAuthoredInPriceOrderSoStoredIndicesStayPut) {
  // The record stores positions in price order; authoring in that order (new skins appended at
  // the highest price) keeps every stored position pointing at the same skin.
  for (const char* path : {"Shop/PlayerShopAssets", "Shop/SettingShopAssets"}) {
    const platform::json::Json document = platform::json::Parse(Text(path));
    std::vector<std::string> authored;
    // The raw file gives the authored order, while the loaded group below gives the order by
    // price. The two agree just as long as the file is in price order. A skin priced 10 added
    // after one priced 50 would load before it and shift every stored position from there on.
    for (const auto& entry : document["fields"]["shopAssets"]) authored.push_back(entry["id"].get<std::string>());
    std::vector<std::string> sorted;
    for (const ShopAsset& asset : Resources::Load<ShopAssetsWrapper>(path)->ShopAssets()) sorted.push_back(asset.Id());
    EXPECT_EQ(sorted, authored) << path;
  }
}

TEST_F(ContentAssetsTest, TheShopOffersEveryThemeAndBallOfTheBuiltInLists) {
  const auto tables = Values(Resources::Load<ShopAssetsWrapper>("Shop/SettingShopAssets")->ShopAssets());
  const auto balls = Values(Resources::Load<ShopAssetsWrapper>("Shop/PlayerShopAssets")->ShopAssets());
  // The standard table must be the first entry in price order, and so the free one.
  EXPECT_EQ(tables[0], SettingArgs::STANDARD_SETTING);
  // The check goes one way: the shop may offer more than the levels use. The lambda captures
  // nothing, which is what allows it to be passed as the plain function pointer BuiltInNames
  // takes.
  for (const std::string& theme : BuiltInNames([](const SettingArgs& s) { return s.Name(); }))
    EXPECT_NE(std::find(tables.begin(), tables.end(), theme), tables.end()) << theme;
  for (const std::string& ball : BuiltInNames([](const SettingArgs& s) { return s.PlayerType(); }))
    EXPECT_NE(std::find(balls.begin(), balls.end(), ball), balls.end()) << ball;
}

TEST_F(ContentAssetsTest, TheDeveloperListsReadAndNameEveryBuiltInLevel) {
  const auto paths = Json::FromJson<ResourcesPathsWrapper>(Text("ResourcesPaths"))->Paths();
  // The list of paths stays none when its key is missing, so this has to hold before it is
  // dereferenced.
  ASSERT_TRUE(paths.has_value());
  EXPECT_FALSE(paths->empty());
  const auto marketing = Json::FromJson<LevelsWrapper>(Text("levels_marketing"));
  ASSERT_TRUE(marketing.has_value());
  std::set<std::string> ids;
  for (const Level& level : marketing->Levels()) ids.insert(level.Id());
  // The built-in ids are string views and the set is keyed by std::string, hence the conversion.
  // The marketing list may hold further levels; it just has to include all of these.
  for (std::string_view id : game::wrapper::kBuiltInLevelIds) EXPECT_TRUE(ids.count(std::string(id))) << id;
  for (std::string_view id : game::wrapper::kBuiltInBonusLevelIds) EXPECT_TRUE(ids.count(std::string(id))) << id;
}

TEST_F(ContentAssetsTest, TheSpinWheelRewardsLoadWithTheirIcons) {
  const auto wheel = Resources::Load<SpinAssetsWrapper>("Spin/SpinAssets");
  ASSERT_TRUE(wheel);
  ASSERT_GE(wheel->SpinAssets().size(), 6u);
  // Copied out by value, since the wrapper it is read from is gone at the end of this line.
  const auto boosters = Json::FromJson<BoostersWrapper>(game::wrapper::UniWrapperGameConfig().boosters)->Boosters();
  bool hasCoins = false;
  for (const SpinAsset& reward : wheel->SpinAssets()) {
    EXPECT_TRUE(reward.Icon()) << reward.Id();
    EXPECT_GT(reward.Amount(), 0.0f) << reward.Id();
    hasCoins = hasCoins || reward.SpinAssetType() == SpinAssetType::Coin;
    // A booster reward refers to a booster by its id, so an id unknown to the default config would
    // be a reward that nothing matches. Other kinds of reward are not looked up.
    if (reward.SpinAssetType() == SpinAssetType::Booster) {
      EXPECT_TRUE(std::any_of(boosters.begin(), boosters.end(), [&](const Booster& b) { return b.Id() == reward.Id(); }))
          << reward.Id();
    }
  }
  // At least one reward has to be coins, wherever it stands on the wheel.
  EXPECT_TRUE(hasCoins);
}

TEST_F(ContentAssetsTest, ThePhysicMaterialsExistPlainAndBouncing) {
  for (const char* name : {"PlayerMaterial", "ScoreMaterial", "WallMaterial"}) {
    const auto plain = Resources::Load<platform::physics::PhysicMaterial>(std::string("PhysicMaterials/") + name);
    // The bouncing variant has the same name with Bounce in front: WallMaterial pairs with
    // BounceWallMaterial. A new material needs both assets to pass here.
    const auto bounce = Resources::Load<platform::physics::PhysicMaterial>(std::string("PhysicMaterials/Bounce") + name);
    ASSERT_TRUE(plain) << name;
    ASSERT_TRUE(bounce) << name;
    // Strictly greater, so a bouncing material copied from the plain one without a change fails.
    EXPECT_GT(bounce->bounciness(), plain->bounciness()) << name;
  }
}

TEST_F(ContentAssetsTest, TheWallSoundSettingsNameKeysOfTheSoundTable) {
  const auto table = Resources::Load<game::sound::AudioSourceSettings>("AudioSourceSettings");
  ASSERT_TRUE(table);
  for (const char* path : {"Level/Settings/WallSoundSettings", "Level/Settings/WallButtonSoundSettings"}) {
    const auto asset = Resources::Load<SoundSettingsAsset>(path);
    ASSERT_TRUE(asset) << path;
    const std::string& key = asset->SoundSettings().SoundKey().Key();
    // The asset stores just the key of a sound, and the sound itself is in the table, so a
    // mistyped key would still load and is caught here.
    EXPECT_TRUE(table->Sounds().ContainsKey(key)) << path << ": " << key;
  }
}

/// Every key the game's code and authored content show, from the content (shop groups) and the
/// screens' texts.
std::vector<std::string> ShownKeys() {
  // This list is kept by hand: a key newly shown by a screen is checked only once it is added
  // here. The ids of the two shop groups are appended below because they serve as text keys as
  // well.
  std::vector<std::string> keys = {
      "notification_noads", "notification_nomoney", "button_get", "bonus_header_level", "header_level",
      "bonus_button_no_thanks", "better_then", "score", "header_congratulations", "button_next", "button_header_free",
      "tutor_booster_understand", "to_win", "shop_button", "settings_withdraw", "settings_vibration",
      "settings_privacy", "settings_audio", "header_completed", "header_button_get", "button_unlock_at_level",
      "button_tap_to_play", "bonus_header_reward", "bonus_button_play", "bonus_button_levels"};
  for (const char* path : {"Shop/PlayerShopAssets", "Shop/SettingShopAssets"})
    keys.push_back(Resources::Load<ShopAssetsWrapper>(path)->Id());
  return keys;
}

TEST_F(ContentAssetsTest, EveryShownKeyHasAnEnglishText) {
  std::set<std::string> table;
  const platform::json::Json document = platform::json::Parse(Text("Localization/English"));
  for (const auto& [key, value] : document.items()) table.insert(key);
  // Only the presence of the key is tested, and the table may hold more entries than are listed.
  for (const std::string& key : ShownKeys()) EXPECT_TRUE(table.count(key)) << key;
}

}  // namespace
