#pragma once
/// The content records read from JSON: levels, bonus levels, boosters, abilities, gravity and
/// the content settings that tune flippers, combos and progress saving. Each is immutable once
/// read; a missing key or a JSON null leaves the value the record starts with.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "meta/setting_args.h"
#include "platform/json/mapping.h"
#include "corlune/json/json_serializable.h"
#include "wrapper/ability_types.h"

namespace game::meta {

/// What kind of level is played.
enum class LevelType : int { Simple = 0, Tutorial = 1, Bonus = 2 };
/// The upgradeable abilities (shared with the SDK wrapper, which names their placements).
using AbilityTypes = ::game::AbilityTypes;
/// The two shop groups: ball skins and table skins.
enum class ShopAssetType : int { Player = 0, Setting = 1 };
/// The kinds of spin-wheel reward.
enum class SpinAssetType : int { Coin = 0, CoinsMultiplier = 1, Booster = 2 };

/// One playable level.
class Level : public corlune::json::wrappers::IJsonSerializable {
 public:
  /// An unnamed level: what the reader starts from.
  Level() = default;
  /// A level with score 0 and the standard table setting.
  explicit Level(std::string id);
  /// A level with score 0; a missing setting becomes the standard one.
  Level(std::string id, std::optional<meta::SettingArgs> settingArgs);
  /// A level as given; a missing setting becomes the standard one.
  Level(std::string id, int score, std::optional<meta::SettingArgs> settingArgs);

  const std::string& Id() const { return id_; }  ///< identifier; also the level scene's name
  int Score() const { return score_; }           ///< target score of the finish object
  const meta::SettingArgs& SettingArgs() const { return settingArgs_; }  ///< the level's table setting

  static void JsonMembers(platform::json::Members<Level>& m);

 private:
  std::string id_;
  int score_ = 0;
  meta::SettingArgs settingArgs_;
};

/// A level list: "levels" holds the levels in playing order.
class LevelsWrapper : public corlune::json::wrappers::IJsonSerializable {
 public:
  LevelsWrapper() = default;
  explicit LevelsWrapper(std::vector<Level> levels) : levels_(std::move(levels)) {}

  const std::vector<Level>& Levels() const { return levels_; }  ///< the levels; empty when none

  static void JsonMembers(platform::json::Members<LevelsWrapper>& m);

 private:
  std::vector<Level> levels_;
};

/// Title and description shown for a bonus level.
class LevelContent : public corlune::json::wrappers::IJsonSerializable {
 public:
  const std::string& Title() const { return title_; }              ///< shown title
  const std::string& Description() const { return description_; }  ///< shown description

  static void JsonMembers(platform::json::Members<LevelContent>& m);

 private:
  std::string title_;
  std::string description_;
};

/// One bonus level with its unlock level and one-time coin reward.
class BonusLevel : public corlune::json::wrappers::IJsonSerializable {
 public:
  BonusLevel() = default;
  /// A bonus level built by hand (tests, tools).
  BonusLevel(int unlockLevelIndex, std::string preview, std::uint32_t reward, std::optional<meta::Level> level);

  int UnlockLevelIndex() const { return unlockLevelIndex_; }  ///< level index from which it is available
  const std::string& Preview() const { return preview_; }      ///< name of its preview picture
  const LevelContent& Content() const { return content_; }     ///< title and description
  std::uint32_t Reward() const { return reward_; }            ///< coins paid at its first completion
  const std::optional<meta::Level>& Level() const { return level_; }  ///< the level that is played

  static void JsonMembers(platform::json::Members<BonusLevel>& m);

 private:
  int unlockLevelIndex_ = 0;
  std::string preview_;
  LevelContent content_;
  std::uint32_t reward_ = 0;
  std::optional<meta::Level> level_;
};

/// The bonus-level list: "levels" holds the bonus levels.
class BonusLevelsWrapper : public corlune::json::wrappers::IJsonSerializable {
 public:
  BonusLevelsWrapper() = default;
  explicit BonusLevelsWrapper(std::vector<BonusLevel> levels) : levels_(std::move(levels)) {}

  const std::vector<BonusLevel>& Levels() const { return levels_; }  ///< the bonus levels

  static void JsonMembers(platform::json::Members<BonusLevelsWrapper>& m);

 private:
  std::vector<BonusLevel> levels_;
};

/// The definition of one booster.
class Booster : public corlune::json::wrappers::IJsonSerializable {
 public:
  Booster() = default;
  /// A booster built by hand (tests, tools).
  Booster(std::string id, int startCount, int count, int levelIndex, bool isInitByAction = true,
          float duration = 0.0f);

  const std::string& Id() const { return id_; }  ///< "clone", "score_multiplier", "launch_to_finish", ...
  int StartCount() const { return startCount_; }  ///< owned when the first player record is made
  int Count() const { return count_; }            ///< granted by one acquisition (at least 1 is granted)
  float Duration() const { return duration_; }    ///< seconds the booster stays active
  int LevelIndex() const { return levelIndex_; }  ///< level index from which it is unlocked
  bool IsInitByAction() const { return isInitByAction_; }  ///< false: its tutorial may run

  static void JsonMembers(platform::json::Members<Booster>& m);

 private:
  std::string id_;
  int startCount_ = 0;
  int count_ = 0;
  float duration_ = 0.0f;
  int levelIndex_ = 0;
  bool isInitByAction_ = true;
};

/// The booster list: "boosters".
class BoostersWrapper : public corlune::json::wrappers::IJsonSerializable {
 public:
  BoostersWrapper() = default;
  explicit BoostersWrapper(std::vector<Booster> boosters) : boosters_(std::move(boosters)) {}

  const std::vector<Booster>& Boosters() const { return boosters_; }  ///< the definitions

  static void JsonMembers(platform::json::Members<BoostersWrapper>& m);

 private:
  std::vector<Booster> boosters_;
};

/// The definition of one upgradeable ability.
class Ability : public corlune::json::wrappers::IJsonSerializable {
 public:
  Ability() = default;
  Ability(AbilityTypes abilityType, int startPrice, float startPercents)
      : abilityType_(abilityType), startPrice_(startPrice), startPercents_(startPercents) {}

  AbilityTypes AbilityType() const { return abilityType_; }  ///< which ability
  int StartPrice() const { return startPrice_; }             ///< price of the first paid upgrade
  float StartPercents() const { return startPercents_; }     ///< effect value at level 1

  static void JsonMembers(platform::json::Members<Ability>& m);

 private:
  AbilityTypes abilityType_ = AbilityTypes::Speed;
  int startPrice_ = 0;
  float startPercents_ = 0.0f;
};

/// The ability list: "abilities".
class AbilitiesWrapper : public corlune::json::wrappers::IJsonSerializable {
 public:
  AbilitiesWrapper() = default;
  explicit AbilitiesWrapper(std::vector<Ability> abilities) : abilities_(std::move(abilities)) {}

  const std::vector<Ability>& Abilities() const { return abilities_; }  ///< the definitions

  static void JsonMembers(platform::json::Members<AbilitiesWrapper>& m);

 private:
  std::vector<Ability> abilities_;
};

/// The physics gravity vector of the whole game.
class GravityWrapper : public corlune::json::wrappers::IJsonSerializable {
 public:
  GravityWrapper() = default;
  GravityWrapper(float x, float y, float z) : x_(x), y_(y), z_(z) {}

  float X() const { return x_; }  ///< right
  float Y() const { return y_; }  ///< up
  float Z() const { return z_; }  ///< into the table

  static void JsonMembers(platform::json::Members<GravityWrapper>& m);

 private:
  float x_ = 0.0f;
  float y_ = 0.0f;
  float z_ = 0.0f;
};

/// The content settings of the resource text "Settings"; every value is 0 when its key is missing.
class Settings : public corlune::json::wrappers::IJsonSerializable {
 public:
  float MaxAngleFlipper() const { return maxAngleFlipper_; }      ///< flipper: largest turn of the impulse, degrees
  float MaxImpulseFlipper() const { return maxImpulseFlipper_; }  ///< flipper: upper end of the impulse
  float MinImpulseFlipper() const { return minImpulseFlipper_; }  ///< flipper: lower end of the impulse
  float ImpulseToPoint() const { return impulseToPoint_; }        ///< aiming flipper: factor toward the aim point
  float AngleFindPoint() const { return angleFindPoint_; }        ///< aiming flipper: accepted angle, degrees
  float FloorMagnetMultiplier() const { return floorMagnetMultiplier_; }  ///< read and kept, unused
  float MinConstantSpeed() const { return minConstantSpeed_; }    ///< constant-speed obstacle: least speed
  float SaveProgressPercents() const { return saveProgressPercents_; }  ///< one progress chunk, fraction of the score
  float MaxScoreTextSize() const { return maxScoreTextSize_; }    ///< combo: score text scale at full combo
  float MaxScoreCombo() const { return maxScoreCombo_; }          ///< combo: multiplier at full combo
  int CountComboToMax() const { return countComboToMax_; }        ///< combo: hits to full combo
  float ScoreComboDampingSeconds() const { return scoreComboDampingSeconds_; }  ///< combo: quiet time that resets it
  float MaxComboTimeScale() const { return maxComboTimeScale_; }  ///< combo: time scale at full combo
  float TimeScaleComboDampingSeconds() const { return timeScaleComboDampingSeconds_; }  ///< combo: ease back to 1
  int WinClonesCount() const { return winClonesCount_; }          ///< win screen: clones of its animation

  static void JsonMembers(platform::json::Members<Settings>& m);

 private:
  float maxAngleFlipper_ = 0;
  float maxImpulseFlipper_ = 0;
  float minImpulseFlipper_ = 0;
  float impulseToPoint_ = 0;
  float angleFindPoint_ = 0;
  float floorMagnetMultiplier_ = 0;
  float minConstantSpeed_ = 0;
  float saveProgressPercents_ = 0;
  float maxScoreTextSize_ = 0;
  float maxScoreCombo_ = 0;
  int countComboToMax_ = 0;
  float scoreComboDampingSeconds_ = 0;
  float maxComboTimeScale_ = 0;
  float timeScaleComboDampingSeconds_ = 0;
  int winClonesCount_ = 0;
};

}  // namespace game::meta
