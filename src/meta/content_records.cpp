/*
 * Ties each content record to its JSON keys and defines the constructors that fill records by
 * hand. The wrappers hold lists of the other records, so reading one applies the element's own
 * JsonMembers to each entry. The key strings are the contract with the content texts: members can
 * be renamed freely, but a changed key leaves its field at the starting value.
 */
#include "meta/content_records.h"

#include <utility>

namespace game::meta {

// Score and table setting come from the member initialisers in the class.
Level::Level(std::string id) : id_(std::move(id)) {}

// Delegates, so the fallback for a missing setting is written in one place.
Level::Level(std::string id, std::optional<meta::SettingArgs> settingArgs)
    : Level(std::move(id), 0, std::move(settingArgs)) {}

Level::Level(std::string id, int score, std::optional<meta::SettingArgs> settingArgs)
    : id_(std::move(id)), score_(score), settingArgs_(settingArgs ? std::move(*settingArgs) : meta::SettingArgs()) {}

// Reading {"id": "a"} gives a level with score 0 and the default table setting.
void Level::JsonMembers(platform::json::Members<Level>& m) {
  m("id", &Level::id_);
  m("score", &Level::score_);
  m("settingArgs", &Level::settingArgs_);
}

void LevelsWrapper::JsonMembers(platform::json::Members<LevelsWrapper>& m) { m("levels", &LevelsWrapper::levels_); }

void LevelContent::JsonMembers(platform::json::Members<LevelContent>& m) {
  m("title", &LevelContent::title_);
  m("description", &LevelContent::description_);
}

// The title and description cannot be passed in and stay empty. A missing level is kept as
// missing, with no default put in its place, so readers of Level() must test it.
BonusLevel::BonusLevel(int unlockLevelIndex, std::string preview, std::uint32_t reward,
                       std::optional<meta::Level> level)
    : unlockLevelIndex_(unlockLevelIndex), preview_(std::move(preview)), reward_(reward), level_(std::move(level)) {}

void BonusLevel::JsonMembers(platform::json::Members<BonusLevel>& m) {
  m("unlockLevelIndex", &BonusLevel::unlockLevelIndex_);
  m("preview", &BonusLevel::preview_);
  m("content", &BonusLevel::content_);
  // The built-in texts give the reward as a numeric string ("30"); the mapping reads both forms.
  m("reward", &BonusLevel::reward_);
  m("level", &BonusLevel::level_);
}

void BonusLevelsWrapper::JsonMembers(platform::json::Members<BonusLevelsWrapper>& m) {
  m("levels", &BonusLevelsWrapper::levels_);
}

// Three ints stand side by side, so swapped arguments still compile: start count, count per
// acquisition, then unlock level.
Booster::Booster(std::string id, int startCount, int count, int levelIndex, bool isInitByAction, float duration)
    : id_(std::move(id)),
      startCount_(startCount),
      count_(count),
      duration_(duration),
      levelIndex_(levelIndex),
      isInitByAction_(isInitByAction) {}

// Without its key, isInitByAction stays true, while the numbers fall back to 0.
void Booster::JsonMembers(platform::json::Members<Booster>& m) {
  m("id", &Booster::id_);
  m("startCount", &Booster::startCount_);
  m("count", &Booster::count_);
  m("duration", &Booster::duration_);
  m("levelIndex", &Booster::levelIndex_);
  m("isInitByAction", &Booster::isInitByAction_);
}

void BoostersWrapper::JsonMembers(platform::json::Members<BoostersWrapper>& m) {
  m("boosters", &BoostersWrapper::boosters_);
}

// An entry without "abilityType" reads as Speed, the member's starting value.
void Ability::JsonMembers(platform::json::Members<Ability>& m) {
  m("abilityType", &Ability::abilityType_);
  m("startPrice", &Ability::startPrice_);
  m("startPercents", &Ability::startPercents_);
}

void AbilitiesWrapper::JsonMembers(platform::json::Members<AbilitiesWrapper>& m) {
  m("abilities", &AbilitiesWrapper::abilities_);
}

// Each component falls back to 0 by itself: {"y": -9.81} gives (0, -9.81, 0).
void GravityWrapper::JsonMembers(platform::json::Members<GravityWrapper>& m) {
  m("x", &GravityWrapper::x_);
  m("y", &GravityWrapper::y_);
  m("z", &GravityWrapper::z_);
}

// Settings has no constructor that takes values, so these bindings are what fills it. A new
// setting needs a line here as well as its member and accessor, or it stays 0 whatever the text
// says.
void Settings::JsonMembers(platform::json::Members<Settings>& m) {
  m("maxAngleFlipper", &Settings::maxAngleFlipper_);
  m("maxImpulseFlipper", &Settings::maxImpulseFlipper_);
  m("minImpulseFlipper", &Settings::minImpulseFlipper_);
  m("impulseToPoint", &Settings::impulseToPoint_);
  m("angleFindPoint", &Settings::angleFindPoint_);
  m("floorMagnetMultiplier", &Settings::floorMagnetMultiplier_);
  m("minConstantSpeed", &Settings::minConstantSpeed_);
  m("saveProgressPercents", &Settings::saveProgressPercents_);
  m("maxScoreTextSize", &Settings::maxScoreTextSize_);
  m("maxScoreCombo", &Settings::maxScoreCombo_);
  m("countComboToMax", &Settings::countComboToMax_);
  m("scoreComboDampingSeconds", &Settings::scoreComboDampingSeconds_);
  m("maxComboTimeScale", &Settings::maxComboTimeScale_);
  m("timeScaleComboDampingSeconds", &Settings::timeScaleComboDampingSeconds_);
  m("winClonesCount", &Settings::winClonesCount_);
}

}  // namespace game::meta
