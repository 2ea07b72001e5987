#pragma once
/// The wrapper's application entry point and the game's fixed names for the SDK: advertisement
/// placements and analytics places.

#include <string>
#include <string_view>

#include "wrapper/ability_types.h"

namespace game::wrapper {

/// Starts the wrapper at application load and names the placements of every advertisement.
class UniWrapperApp {
 public:
  UniWrapperApp() = delete;

  /// The application-load hook: the app calls it once, after the engine exists and before the
  /// first scene loads. Starts the wrapper (`UniWrapper::Initialize()`).
  static void Init();

  // Interstitial placements.
  /// Between levels after a win.
  static constexpr std::string_view AD_INTERSTITIAL_LEVEL_END = "ad_interstitial_level_end";
  /// In-level: the finish's remaining score.
  static constexpr std::string_view AD_INTERSTITIAL_PLAY_LOCK_SCORE = "ad_interstitial_play_lock_score";
  /// In-level: the ball's score.
  static constexpr std::string_view AD_INTERSTITIAL_PLAY_BALL_SCORE_UP = "ad_interstitial_play_ball_score_up";
  /// In-level: fast score rises.
  static constexpr std::string_view AD_INTERSTITIAL_PLAY_BALL_SCORE_FAST_CHANGE =
      "ad_interstitial_play_ball_score_fastchange";
  /// Timed in-level interstitial.
  static constexpr std::string_view AD_INTERSTITIAL_PLAY_TIME = "ad_interstitial_play_time";
  /// Entering a room marked for an advertisement.
  static constexpr std::string_view AD_INTERSTITIAL_PLAY_SCREEN_TRANSITION = "ad_interstitial_play_screen_transition";
  /// Score-multiplier obstacle hit.
  static constexpr std::string_view AD_INTERSTITIAL_PLAY_OBST_XSCORE = "ad_interstitial_play_obst_xscore";
  /// Clone obstacle hit.
  static constexpr std::string_view AD_INTERSTITIAL_PLAY_OBST_CLONBALL = "ad_interstitial_play_obst_clonball";
  /// One large score change.
  static constexpr std::string_view AD_INTERSTITIAL_PLAY_OBST_NSCORE = "ad_interstitial_play_obst_nscore";
  /// Mega-score obstacle.
  static constexpr std::string_view AD_INTERSTITIAL_PLAY_MEGA_SCORE = "ad_interstitial_play_bubble";
  /// The wall buttons' reward.
  static constexpr std::string_view AD_INTERSTITIAL_PLAY_WALL_BUTTONS_REWARD = "ad_interstitial_play_wallbtns_reward";
  /// After a booster offer.
  static constexpr std::string_view AD_INTERSTITIAL_PLAY_GET_BOOSTER_FAIL = "ad_interstitial_play_get_booster_fail";

  // Rewarded placements.
  /// Booster offers (see GetBoosterPlacement).
  static constexpr std::string_view AD_REWARDED_PLAY_GET_BOOSTER = "ad_rewarded_bst";
  /// Skipping a level.
  static constexpr std::string_view AD_REWARDED_SKIP_LEVEL = "ad_rewarded_skip_level";
  /// Ability upgrades (see GetAbilityPlacement).
  static constexpr std::string_view AD_REWARDED_UPGRADE_ABILITY = "ad_rewarded_ablt";
  /// Unlocking a bonus level.
  static constexpr std::string_view AD_REWARDED_PLAY_UNLOCK_BONUS = "ad_rewarded_bonus_level";
  /// The start screen's coin offer.
  static constexpr std::string_view AD_REWARDED_PLAY_GET_COINS = "ad_rewarded_get_coins";
  /// The free shop asset.
  static constexpr std::string_view AD_REWARDED_PLAY_GET_FREE_ASSET = "ad_rewarded_get_free_asset";
  /// An extra spin of the wheel.
  static constexpr std::string_view AD_REWARDED_PLAY_GET_SPIN = "ad_rewarded_get_spin";
  /// The win screen's coin multiplier.
  static constexpr std::string_view AD_REWARDED_XCOINS = "ad_rewarded_xcoins";
  /// The multiplied big coin.
  static constexpr std::string_view AD_REWARDED_XCOINS_BIG_COIN = "ad_rewarded_xcoins_bcoin";
  /// The win screen's gift asset.
  static constexpr std::string_view AD_REWARDED_WIN_GET_GIFT = "ad_rewarded_win_get_gift";

  /// The placement of a booster offer: "ad_rewarded_bst_" and the booster's identifier. (The
  /// prefix carries an underscore that AD_REWARDED_PLAY_GET_BOOSTER lacks.)
  static std::string GetBoosterPlacement(std::string_view boosterId);
  /// The placement of an ability upgrade; the empty text for a value that is no ability.
  static std::string GetAbilityPlacement(AbilityTypes abilityType);

  /// Analytics places and the currency name of the soft-currency events.
  class Currency {
   public:
    Currency() = delete;
    /// Every soft-currency event.
    static constexpr std::string_view CURRENCY_NAME = "coins";
    /// Coins for a won level.
    static constexpr std::string_view LEVEL_COMPLETED = "level_completed";
    /// The start screen's rewarded coins.
    static constexpr std::string_view GET_COINS = "start_screen";
    /// Coins won on the spin wheel.
    static constexpr std::string_view SPIN_REWARD = "spin_reward";
    /// The win screen's multiplied coins.
    static constexpr std::string_view WIN_MULTIPLY = "xcoins";
    /// Prefix of the upgrade places.
    static constexpr std::string_view UPGRADE_ABILITY = "upgrade_ability";

    /// Where coins spent on an ability upgrade went; the empty text for a value that is no ability.
    static std::string GetAbilityPlace(AbilityTypes abilityType);
  };
};

}  // namespace game::wrapper
