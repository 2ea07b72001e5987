#pragma once
/// The remote configuration document: every value that tunes the game, named by its remote key,
/// with a built-in default for each.

#include <cstdint>
#include <string>

#include "platform/json/mapping.h"

namespace game::wrapper {

/// The configuration document. A new one holds the built-in default of every key; the SDK
/// overwrites the keys its remote configuration gives. The members are the keys (snake case,
/// including the misspelt "ad_interstisial_play_delay_from_session_start"), in document order.
class UniWrapperGameConfig {
 public:
  /// A document of built-in defaults.
  UniWrapperGameConfig();

  std::string tutor_levels;                                   ///< tutorial level list (level-list JSON); empty: none
  std::string levels;                                         ///< main level list (level-list JSON)
  std::string bonus_levels;                                   ///< bonus levels (JSON)
  std::string boosters;                                       ///< booster records (JSON)
  std::string abilities;                                      ///< ability records (JSON)
  float coins_on_win_multiplier_value = 2;                    ///< multiplier of the win screen's rewarded coin offer
  std::uint32_t coins_on_win_default_value = 5;               ///< win bonus coins
  int abilities_get_coins_count = 30;                         ///< coins of the start screen's rewarded coin offer
  float ad_interstitial_play_lock_score_threshold = 0.3f;     ///< in-level rule on the finish's score; 0: off
  float ad_interstitial_play_ball_score_up_threshold = 0.3f;  ///< in-level rule on the ball's score
  int ad_interstitial_play_ball_score_fast_change = 5;        ///< in-level rule on fast score rises
  int ad_interstitial_play_time = 120;                        ///< seconds between timed in-level interstitials
  int ad_interstitial_play_time_reward_score = 0;             ///< score given after a timed interstitial
  int ad_interstitial_play_delay_from_level_start = 0;        ///< seconds after a level's start before interstitials
  float ad_interstitial_play_progress_max = 0;                ///< bound on the level's progress; 0: none
  float ad_interstisial_play_delay_from_session_start = 10;   ///< seconds of the session-start timer (key spelt so)
  float ad_banner_enable = 0;                            ///< banner switch at start: any value but 0 switches it on
  int ad_show_inter_after_level = 3;                     ///< rule for interstitials between levels
  int ad_show_inter_on_level_first_level = 5;            ///< first level with in-level interstitials; 0: off
  int show_rateus_after_level = 0;                       ///< level from which the rating prompt is asked; 0: never
  int ad_interstitial_play_obst_nscore_threshold = 100;  ///< size of a score change for "_obst_nscore"
  int ad_interstitial_play_show_adbrake_screen = 0;      ///< advertisement-break notice: 0 none, 1 or 2
  bool has_progress_bar = false;                         ///< the start screen's level progress bar
  bool save_level_progress = false;                      ///< saves in-level progress
  bool track_level_progress = false;                     ///< sends the chunk analytics events
  int show_coins_on_level_first_level = 2;               ///< first level with coins on the table
  int show_spin_screen_before_level = 0;                 ///< spin-wheel offer on the start screen
  int show_spin_frequency_between_levels = 1;            ///< levels between two spin-wheel offers
  int show_abilities_after_level = 2;                    ///< level from which upgrades are offered
  int show_shop_after_level = 0;                         ///< level from which the shop is offered
  int level_duration_to_win = 0;                         ///< duration of the timer finish, seconds
  int show_bubble_first_level = 0;                       ///< first level with floating bubbles
  float show_bubble_delay = 45;                          ///< seconds between bubbles
  float show_booster_delay = 30;                         ///< seconds between booster bubbles
  int show_win_screen = 0;                               ///< win screen variant; 1 the full one
  int show_bigcoins_first_level = 0;                     ///< first level with the big coin
  int show_restart_button = 1;                           ///< restart button on the in-level screen
  int boosters_state = 1;                                ///< booster mode: 1 buttons, 2 bubbles
  int boosters_tutor_state = 0;                          ///< booster tutorial: 1 hand, 2 card
  int boosters_price = 0;                                ///< booster price in coins; 0: rewarded advertisement only
  int combo_type = 4;                         ///< combo style: 1 simple, 2 and 3 progressive, 4 the Vosk combo
  int win_animation_type = 1;                 ///< win animation: 0 fade, 1 balls to the holder, 2 gift
  float win_player_gift_percents = 1;         ///< gift pot progress per caught ball, percent
  bool settings_sound_default_value = true;   ///< audio switch stored on the first run
  std::string core_physics_gravity;           ///< physics gravity vector (JSON)
  int core_ball_physics_type = 4;             ///< flipper control type
  float core_time_scale = 1;                  ///< game time scale set at start
  int core_rewarded_big_coin_multiplier = 3;  ///< multiplier of the rewarded big coin
  int core_angle_wall_particle = 30;          ///< contact angle below which a wall contact shows its particle
  int core_button_score = 0;                  ///< score of the score targets tagged "CoreButton"
  int core_extra_triggers_score = 1;          ///< score of the extra-trigger score targets at set-up
  int core_flippers_type = 0;                 ///< flipper pairing: 1 a press moves only its side's flipper

  /// The keys and their types, in document order (the SDK fills the document through it).
  static void JsonMembers(platform::json::Members<UniWrapperGameConfig>& m);

  /// The built-in texts of the JSON-valued keys.
  static const std::string& BuiltInLevels();
  static const std::string& BuiltInBonusLevels();
  static const std::string& BuiltInBoosters();
  static const std::string& BuiltInAbilities();
  static const std::string& BuiltInGravity();
};

/// The document as the SDK keeps it: the same keys, nothing of its own.
class PloverGameConfig : public UniWrapperGameConfig {
 public:
  PloverGameConfig() = default;
  /// The base document's keys.
  static void JsonMembers(platform::json::Members<PloverGameConfig>& m) { m.Include<UniWrapperGameConfig>(); }
};

}  // namespace game::wrapper
