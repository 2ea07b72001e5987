/*
 * Pins down the built-in game configuration, from its keys and their order to values and C++
 * types, then checks how the config manager lays a remote file over it. One expected document
 * serves both halves: the defaults are compared with it directly, and the override test changes a
 * copy. Level lists, boosters, abilities and gravity are JSON texts stored inside string keys, so
 * they are parsed and checked separately. In the manager tests a remote file has to be registered
 * before Start, since that is where the wrapper is initialised.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/json/mapping.h"
#include "platform/sdk/plover.h"
#include "wrapper/built_in_levels.h"
#include "wrapper/config_manager.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_app.h"
#include "wrapper/uni_wrapper_game_config.h"
#include "wrapper_fixture.h"

namespace {

using game::wrapper::PloverGameConfig;
using game::wrapper::UniWrapper;
using game::wrapper::UniWrapperGameConfig;
using platform::json::Json;
using platform::sdk::Plover;

// The built-in default of every key, in document order; the JSON texts are checked on their own.
const Json& ExpectedDefaults() {
  // Built once, so the returned reference stays valid for the whole run. The order of the entries
  // matters because ExpectDocument walks both documents in step. Keys are matched exactly as
  // spelled here, and remote files name them by the same text.
  static const Json expected = {
      {"tutor_levels", ""},
      {"levels", UniWrapperGameConfig::BuiltInLevels()},
      {"bonus_levels", UniWrapperGameConfig::BuiltInBonusLevels()},
      {"boosters", UniWrapperGameConfig::BuiltInBoosters()},
      {"abilities", UniWrapperGameConfig::BuiltInAbilities()},
      {"coins_on_win_multiplier_value", 2},
      {"coins_on_win_default_value", 5},
      {"abilities_get_coins_count", 30},
      {"ad_interstitial_play_lock_score_threshold", 0.3},
      {"ad_interstitial_play_ball_score_up_threshold", 0.3},
      {"ad_interstitial_play_ball_score_fast_change", 5},
      {"ad_interstitial_play_time", 120},
      {"ad_interstitial_play_time_reward_score", 0},
      {"ad_interstitial_play_delay_from_level_start", 0},
      {"ad_interstitial_play_progress_max", 0},
      {"ad_interstisial_play_delay_from_session_start", 10},
      {"ad_banner_enable", 0},
      {"ad_show_inter_after_level", 3},
      {"ad_show_inter_on_level_first_level", 5},
      {"show_rateus_after_level", 0},
      {"ad_interstitial_play_obst_nscore_threshold", 100},
      {"ad_interstitial_play_show_adbrake_screen", 0},
      {"has_progress_bar", false},
      {"save_level_progress", false},
      {"track_level_progress", false},
      {"show_coins_on_level_first_level", 2},
      {"show_spin_screen_before_level", 0},
      {"show_spin_frequency_between_levels", 1},
      {"show_abilities_after_level", 2},
      {"show_shop_after_level", 0},
      {"level_duration_to_win", 0},
      {"show_bubble_first_level", 0},
      {"show_bubble_delay", 45},
      {"show_booster_delay", 30},
      {"show_win_screen", 0},
      {"show_bigcoins_first_level", 0},
      {"show_restart_button", 1},
      {"boosters_state", 1},
      {"boosters_tutor_state", 0},
      {"boosters_price", 0},
      {"combo_type", 4},
      {"win_animation_type", 1},
      {"win_player_gift_percents", 1},
      {"settings_sound_default_value", true},
      {"core_physics_gravity", UniWrapperGameConfig::BuiltInGravity()},
      {"core_ball_physics_type", 4},
      {"core_time_scale", 1},
      {"core_rewarded_big_coin_multiplier", 3},
      {"core_angle_wall_particle", 30},
      {"core_button_score", 0},
      {"core_extra_triggers_score", 1},
      {"core_flippers_type", 0},
  };
  return expected;
}

// Key by key, so a failure names the key; numbers compare by value whatever their JSON kind.
void ExpectDocument(const Json& actual, const Json& expected) {
  // Must be fatal: the loop advances both iterators but tests only the expected one, so a shorter
  // actual document would be read past its end.
  ASSERT_EQ(actual.size(), expected.size());
  auto a = actual.begin();
  for (auto e = expected.begin(); e != expected.end(); ++e, ++a) {
    EXPECT_EQ(a.key(), e.key()) << "keys out of order";
    if (e->is_number()) {
      // A float key holding 0.3 widens to about 0.30000001, which differs from the double 0.3 by
      // roughly 1e-8 and passes. The comparison also accepts an integer 2 against 2.0.
      EXPECT_NEAR(a->get<double>(), e->get<double>(), 1e-6) << e.key();
    } else {
      EXPECT_EQ(*a, *e) << e.key();
    }
  }
}

TEST(ConfigDocument, ANewDocumentCarriesExactlyTheBuiltInDefaults) {
  // Guards the expected table itself, so an entry lost from it is reported here before any
  // comparison.
  ASSERT_EQ(ExpectedDefaults().size(), 52u);
  ExpectDocument(platform::json::ToJsonValue(UniWrapperGameConfig()), ExpectedDefaults());
  // The derived document is what the manager hands out, so it must add no keys of its own.
  ExpectDocument(platform::json::ToJsonValue(PloverGameConfig()), ExpectedDefaults());
}

TEST(ConfigDocument, KeysHaveTheirDeclaredTypes) {
  using C = UniWrapperGameConfig;
  // Checked at compile time: changing one of these types breaks the build, not just the test.
  static_assert(std::is_same_v<decltype(C::coins_on_win_default_value), std::uint32_t>);
  static_assert(std::is_same_v<decltype(C::ad_interstisial_play_delay_from_session_start), float>);
  static_assert(std::is_same_v<decltype(C::ad_banner_enable), float>);
  static_assert(std::is_same_v<decltype(C::settings_sound_default_value), bool>);
  // A negative value cannot reach an unsigned key.
  C config;
  // Goes through the key's own mapping entry, so the bad value meets a single reader and no other
  // key can cause the error.
  const auto& entries = platform::json::Members<C>::Of().Entries();
  const auto entry = std::find_if(entries.begin(), entries.end(),
                                  [](const auto& e) { return e.name == "coins_on_win_default_value"; });
  ASSERT_NE(entry, entries.end());
  EXPECT_THROW(entry->read(config, Json(-1)), platform::json::ReadError);
  // The failed read leaves the default in place. A plain conversion of -1 to 32 unsigned bits
  // would have stored 4294967295.
  EXPECT_EQ(config.coins_on_win_default_value, 5u);
}

TEST(ConfigDocument, TheBuiltInLevelListNames41LevelsWithOneReplay) {
  const Json list = platform::json::Parse(UniWrapperGameConfig::BuiltInLevels()).at("levels");
  ASSERT_EQ(list.size(), 41u);
  std::set<std::string> distinct;
  // Digits, a hyphen, then letters only, as in "1-Intro". regex_match has to cover the entire id,
  // so a trailing digit or underscore fails.
  const std::regex shape("[0-9]+-[A-Za-z]+");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string id = list[i].at("id");
    // The id array and the JSON text must agree position by position, not just as sets.
    EXPECT_EQ(id, game::wrapper::kBuiltInLevelIds[i]);
    EXPECT_TRUE(std::regex_match(id, shape)) << id;
    EXPECT_EQ(list[i].at("settingArgs"), (Json{{"name", "RealZorbel"}})) << id;
    distinct.insert(id);
  }
  EXPECT_EQ(list[10].at("id"), list[15].at("id"));
  // 41 entries with 40 distinct ids leave room for exactly one repeat, the pair at indexes 10 and
  // 15.
  EXPECT_EQ(distinct.size(), 40u);
}

TEST(ConfigDocument, TheBuiltInBonusLevels) {
  struct Row {
    const char* name;
    const char* lockType;
    const char* playerType;
    const char* reward;
    int unlockLevelIndex;
  };
  // Row i has reward 30 + 5i and unlock index 3 + 3i: row 4 gives "50" and 15, row 8 gives "70"
  // and 27.
  const Row rows[] = {
      {"RealZorbelBlack", "RealZorbelBoss", "", "30", 3},
      {"RealZorbelGreen", "RealZorbel", "RealZorbelFruits", "35", 6},
      {"RealZorbelWood", "RealZorbel", "RealZorbelBrush", "40", 9},
      {"RealZorbelSunny", "RealZorbelCat_2", "RealZorbelCat_2", "45", 12},
      {"RealZorbelGreen", "RealZorbelBoss", "", "50", 15},
      {"RealZorbelWhite", "RealZorbel", "RealZorbelBrush", "55", 18},
      {"RealZorbelDesert", "RealZorbel", "RealZorbelFruits", "60", 21},
      {"RealZorbelWhite", "RealZorbelBoss", "", "65", 24},
      {"RealZorbelGreen", "RealZorbel", "RealZorbelFruits", "70", 27},
  };
  const Json list = platform::json::Parse(UniWrapperGameConfig::BuiltInBonusLevels()).at("levels");
  // Fatal because the loop indexes rows by the list's size.
  ASSERT_EQ(list.size(), std::size(rows));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& entry = list[i];
    const std::string id(game::wrapper::kBuiltInBonusLevelIds[i]);
    EXPECT_EQ(entry.at("level").at("id"), id);
    // The object is compared as a whole, so an empty playerType must be present as "" and not left
    // out.
    EXPECT_EQ(entry.at("level").at("settingArgs"),
              (Json{{"name", rows[i].name}, {"lockType", rows[i].lockType}, {"playerType", rows[i].playerType}}));
    EXPECT_TRUE(entry.at("reward").is_string()) << "the reward is a JSON string";
    EXPECT_EQ(entry.at("reward"), rows[i].reward);
    // The preview repeats the level's id.
    EXPECT_EQ(entry.at("preview"), id);
    EXPECT_EQ(entry.at("unlockLevelIndex"), rows[i].unlockLevelIndex);
  }
}

TEST(ConfigDocument, TheBuiltInBoostersAbilitiesAndGravity) {
  // Parsing both sides keeps differences in whitespace from mattering.
  EXPECT_EQ(platform::json::Parse(UniWrapperGameConfig::BuiltInBoosters()),
            Json::parse(R"({"boosters": [{"id": "clone", "levelIndex": 6, "startCount": 1},
                                          {"id": "score_multiplier", "levelIndex": 4, "startCount": 1},
                                          {"id": "launch_to_finish", "levelIndex": 2, "startCount": 1}]})"));
  EXPECT_EQ(platform::json::Parse(UniWrapperGameConfig::BuiltInAbilities()),
            Json::parse(R"({"abilities": [{"abilityType": 0, "startPrice": 3}, {"abilityType": 1, "startPrice": 3},
                                           {"abilityType": 2, "startPrice": 3, "startPercents": 0.06}]})"));
  EXPECT_EQ(platform::json::Parse(UniWrapperGameConfig::BuiltInGravity()),
            Json::parse(R"({"x": 0, "y": -30, "z": -12})"));
}

class WrapperConfig : public wrapper_test::WrapperTest {
 protected:
  // Called by each test instead of running in SetUp, so a test can register its remote file first.
  // Zero readiness frames must be set before Init; the tests read the manager without running any
  // frame.
  void Start() {
    Plover::settings().readinessFrames = 0;
    game::wrapper::UniWrapperApp::Init();
    ASSERT_NE(UniWrapper::ConfigManager(), nullptr);
  }
};

TEST_F(WrapperConfig, WithoutARemoteConfigurationTheManagerServesTheDefaults) {
  Start();
  ExpectDocument(platform::json::ToJsonValue(UniWrapper::ConfigManager()->GetConfig()), ExpectedDefaults());
}

TEST_F(WrapperConfig, AGameSettingsFileOverridesOnlyTheKeysItNames) {
  // The levels value is JSON text inside a JSON string, the same form as the built-in default.
  const Json overrides = {{"levels", R"({"levels":[{"id":"1-Intro"}]})"},
                          {"ad_banner_enable", 0.5},
                          {"show_win_screen", 1},
                          {"has_progress_bar", true},
                          {"ad_interstisial_play_delay_from_session_start", 4}};
  // The overrides sit under "game_settings"; the version and segment used in the next test are
  // top-level keys.
  Plover::SetRemoteConfigFile(WriteFile("remote.json", Json{{"game_settings", overrides}}.dump()));
  Start();
  Json expected = ExpectedDefaults();
  // Assigning to an existing key keeps its position, so the order check still holds. A misspelled
  // key would be appended, making 53 entries against 52 and failing the size check.
  for (const auto& [key, value] : overrides.items()) expected[key] = value;
  const PloverGameConfig& config = UniWrapper::ConfigManager()->GetConfig();
  ExpectDocument(platform::json::ToJsonValue(config), expected);
  // Truncating the value to an integer would give 0 and leave the banner off.
  EXPECT_NE(config.ad_banner_enable, 0) << "0.5 switches the banner on";
}

TEST_F(WrapperConfig, TheVersionIsTheSdkVersionAndTheSegment) {
  Plover::SetRemoteConfigFile(WriteFile("remote.json", R"({"version": "2.1", "segment": 3})"));
  Start();
  // "2.1" and the numeric segment 3 are joined with a dot.
  EXPECT_EQ(UniWrapper::ConfigManager()->GetConfigVersion(), "2.1.3");
}

TEST_F(WrapperConfig, DisableAutoBannerReachesTheStartRecord) {
  Start();
  UniWrapper::ConfigManager()->SetDisableAutoBanner(true);
  // The setter writes through to the SDK's own configuration, not just to a copy in the manager.
  EXPECT_TRUE(Plover::config().disableAutoBanner);
  EXPECT_TRUE(UniWrapper::ConfigManager()->DisableAutoBanner());
}

TEST_F(WrapperConfig, AManagerWithoutAProviderSaysSo) {
  game::wrapper::ConfigManager manager;
  // Without a provider the manager throws; it does not fall back to the built-in defaults.
  EXPECT_THROW(manager.GetConfig(), std::logic_error);
}

}  // namespace
