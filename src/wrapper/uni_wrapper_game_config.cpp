/*
 * Holds the built-in defaults of the JSON-valued settings and the table that ties remote keys to
 * members. The default texts are built from tables and literals, dumped as compact JSON and kept
 * in function-local statics; the constructor copies them into a new document. JsonMembers pairs
 * key names with members, so that the defaults can be overwritten key by key. The level lists take
 * their identifiers from shared id arrays and therefore change with them.
 */
#include "wrapper/uni_wrapper_game_config.h"

#include "platform/json/json.h"
#include "wrapper/built_in_levels.h"

namespace game::wrapper {

using platform::json::Json;

namespace {

// One row per bonus level, in the order of kBuiltInBonusLevelIds. An empty playerType is still
// written to the JSON, as an empty string.
struct BonusEntry {
  const char* name;
  const char* lockType;
  const char* playerType;
  const char* reward;  // a JSON string, as the content reads it
  int unlockLevelIndex;
};

// Theme, finish look, ball look, coin reward and unlocking level of each bonus level.
constexpr BonusEntry kBonusEntries[] = {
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
// The rows carry no id and meet their level by index alone. With unequal counts the loop in
// BuiltInBonusLevels would read past this table or leave rows out, so the build stops instead. The
// check cannot see order: when the ids are reordered, the rows must move with them.
static_assert(std::size(kBonusEntries) == kBuiltInBonusLevelIds.size());

std::string Compact(const Json& value) { return platform::json::Dump(value, /*pretty=*/false); }

}  // namespace

const std::string& UniWrapperGameConfig::BuiltInLevels() {
  // Built on the first call; later calls return the same object, so a caller may keep the
  // reference.
  static const std::string text = [] {
    Json list = Json::array();
    // The main levels share one setting name, so a new id needs no row of its own, unlike a bonus
    // level.
    for (std::string_view id : kBuiltInLevelIds)
      list.push_back({{"id", id}, {"settingArgs", {{"name", "RealZorbel"}}}});
    return Compact({{"levels", list}});
  }();
  return text;
}

const std::string& UniWrapperGameConfig::BuiltInBonusLevels() {
  static const std::string text = [] {
    Json list = Json::array();
    // For i = 1 the second id is joined with theme "RealZorbelGreen", reward "35" as text and
    // unlockLevelIndex 6 as a number. The id is also written as the preview, so both change
    // together.
    for (std::size_t i = 0; i < kBuiltInBonusLevelIds.size(); ++i) {
      const BonusEntry& e = kBonusEntries[i];
      const std::string_view id = kBuiltInBonusLevelIds[i];
      list.push_back(
          {{"level",
            {{"id", id}, {"settingArgs", {{"name", e.name}, {"lockType", e.lockType}, {"playerType", e.playerType}}}}},
           {"reward", e.reward},
           {"preview", id},
           {"unlockLevelIndex", e.unlockLevelIndex}});
    }
    return Compact({{"levels", list}});
  }();
  return text;
}

const std::string& UniWrapperGameConfig::BuiltInBoosters() {
  // levelIndex falls from 6 to 2 down the list, so list order is not level order.
  static const std::string text = Compact({{"boosters",
                                            {{{"id", "clone"}, {"levelIndex", 6}, {"startCount", 1}},
                                             {{"id", "score_multiplier"}, {"levelIndex", 4}, {"startCount", 1}},
                                             {{"id", "launch_to_finish"}, {"levelIndex", 2}, {"startCount", 1}}}}});
  return text;
}

const std::string& UniWrapperGameConfig::BuiltInAbilities() {
  // Just the third record has startPercents; code that reads the list has to cope with its absence
  // in the first two.
  static const std::string text = Compact({{"abilities",
                                            {{{"abilityType", 0}, {"startPrice", 3}},
                                             {{"abilityType", 1}, {"startPrice", 3}},
                                             {{"abilityType", 2}, {"startPrice", 3}, {"startPercents", 0.06}}}}});
  return text;
}

const std::string& UniWrapperGameConfig::BuiltInGravity() {
  // The vector leans away from straight down: y -30 with z -12 has a length of about 32.3 and a
  // tilt of about 21.8 degrees. Changing one part alone alters both strength and direction.
  static const std::string text = Compact({{"x", 0}, {"y", -30}, {"z", -12}});
  return text;
}

// These five members need text built at run time; the others rely on their in-class initialisers,
// and tutor_levels stays empty. The texts are copied, so changing one document leaves the defaults
// of the next untouched.
UniWrapperGameConfig::UniWrapperGameConfig()
    : levels(BuiltInLevels()),
      bonus_levels(BuiltInBonusLevels()),
      boosters(BuiltInBoosters()),
      abilities(BuiltInAbilities()),
      core_physics_gravity(BuiltInGravity()) {}

// A key is the name used outside the program, so renaming a member must not change its string. A
// member without a line here keeps its default whatever the remote configuration holds.
void UniWrapperGameConfig::JsonMembers(platform::json::Members<UniWrapperGameConfig>& m) {
  using C = UniWrapperGameConfig;
  m("tutor_levels", &C::tutor_levels);
  // The lists and the gravity vector are mapped as strings: their JSON travels as text inside the
  // document and is not taken apart here.
  m("levels", &C::levels);
  m("bonus_levels", &C::bonus_levels);
  m("boosters", &C::boosters);
  m("abilities", &C::abilities);
  m("coins_on_win_multiplier_value", &C::coins_on_win_multiplier_value);
  m("coins_on_win_default_value", &C::coins_on_win_default_value);
  m("abilities_get_coins_count", &C::abilities_get_coins_count);
  m("ad_interstitial_play_lock_score_threshold", &C::ad_interstitial_play_lock_score_threshold);
  m("ad_interstitial_play_ball_score_up_threshold", &C::ad_interstitial_play_ball_score_up_threshold);
  m("ad_interstitial_play_ball_score_fast_change", &C::ad_interstitial_play_ball_score_fast_change);
  m("ad_interstitial_play_time", &C::ad_interstitial_play_time);
  m("ad_interstitial_play_time_reward_score", &C::ad_interstitial_play_time_reward_score);
  m("ad_interstitial_play_delay_from_level_start", &C::ad_interstitial_play_delay_from_level_start);
  m("ad_interstitial_play_progress_max", &C::ad_interstitial_play_progress_max);
  // The string has to match the remote key letter for letter; correcting the spelling here alone
  // would leave the member at its default of 10.
  m("ad_interstisial_play_delay_from_session_start", &C::ad_interstisial_play_delay_from_session_start);
  m("ad_banner_enable", &C::ad_banner_enable);
  m("ad_show_inter_after_level", &C::ad_show_inter_after_level);
  m("ad_show_inter_on_level_first_level", &C::ad_show_inter_on_level_first_level);
  m("show_rateus_after_level", &C::show_rateus_after_level);
  m("ad_interstitial_play_obst_nscore_threshold", &C::ad_interstitial_play_obst_nscore_threshold);
  m("ad_interstitial_play_show_adbrake_screen", &C::ad_interstitial_play_show_adbrake_screen);
  m("has_progress_bar", &C::has_progress_bar);
  m("save_level_progress", &C::save_level_progress);
  m("track_level_progress", &C::track_level_progress);
  m("show_coins_on_level_first_level", &C::show_coins_on_level_first_level);
  m("show_spin_screen_before_level", &C::show_spin_screen_before_level);
  m("show_spin_frequency_between_levels", &C::show_spin_frequency_between_levels);
  m("show_abilities_after_level", &C::show_abilities_after_level);
  m("show_shop_after_level", &C::show_shop_after_level);
  m("level_duration_to_win", &C::level_duration_to_win);
  m("show_bubble_first_level", &C::show_bubble_first_level);
  m("show_bubble_delay", &C::show_bubble_delay);
  m("show_booster_delay", &C::show_booster_delay);
  m("show_win_screen", &C::show_win_screen);
  m("show_bigcoins_first_level", &C::show_bigcoins_first_level);
  m("show_restart_button", &C::show_restart_button);
  m("boosters_state", &C::boosters_state);
  m("boosters_tutor_state", &C::boosters_tutor_state);
  m("boosters_price", &C::boosters_price);
  m("combo_type", &C::combo_type);
  m("win_animation_type", &C::win_animation_type);
  m("win_player_gift_percents", &C::win_player_gift_percents);
  m("settings_sound_default_value", &C::settings_sound_default_value);
  m("core_physics_gravity", &C::core_physics_gravity);
  m("core_ball_physics_type", &C::core_ball_physics_type);
  m("core_time_scale", &C::core_time_scale);
  m("core_rewarded_big_coin_multiplier", &C::core_rewarded_big_coin_multiplier);
  m("core_angle_wall_particle", &C::core_angle_wall_particle);
  m("core_button_score", &C::core_button_score);
  m("core_extra_triggers_score", &C::core_extra_triggers_score);
  m("core_flippers_type", &C::core_flippers_type);
}

}  // namespace game::wrapper
