/*
 * Builds player records and binds their fields to JSON keys. A change is expressed as a new
 * record: each constructor that takes a source first calls SetUserValues and then replaces the
 * fields it is meant to change, so the call has to come first. SetUserValues resets the level
 * progress, and of these constructors only the one given a LevelProgress sets it again.
 */
#include "meta/read_only_user.h"

#include <utility>

namespace game::meta {

// The keys here and in the other JsonMembers functions are the saved format; renaming one would
// cut off values already stored under it.
void LevelProgress::JsonMembers(platform::json::Members<LevelProgress>& m) {
  m("playerScore", &LevelProgress::playerScore_);
  m("lockScore", &LevelProgress::lockScore_);
}

void UserBooster::JsonMembers(platform::json::Members<UserBooster>& m) {
  m("id", &UserBooster::id_);
  m("count", &UserBooster::count_);
}

void UserAbility::JsonMembers(platform::json::Members<UserAbility>& m) {
  m("abilityType", &UserAbility::abilityType_);
  m("level", &UserAbility::level_);
}

// Sets the boosters only; the other fields are left to their declarations in the class.
ReadOnlyUser::ReadOnlyUser(std::vector<UserBooster> startBoosters) : boosters_(std::move(startBoosters)) {}

// Several neighbouring parameters share a type, so swapped arguments still compile; check the
// order at each call. Level progress is not among them.
ReadOnlyUser::ReadOnlyUser(std::uint32_t tutorialLevelIndex, std::uint32_t currentLevelIndex, std::uint32_t coins,
                           float giftProgress, std::uint32_t currentPlayerIndex, std::uint32_t currentSettingIndex,
                           std::uint32_t lastSpinLevelIndex, std::vector<UserBooster> boosters,
                           std::vector<int> openBonusLevels, std::vector<int> completeBonusLevels,
                           std::vector<UserAbility> abilities, std::vector<int> boughtPlayers,
                           std::vector<int> boughtSettings)
    : boosters_(std::move(boosters)),
      openBonusLevels_(std::move(openBonusLevels)),
      completeBonusLevels_(std::move(completeBonusLevels)),
      boughtPlayers_(std::move(boughtPlayers)),
      boughtSettings_(std::move(boughtSettings)),
      abilities_(std::move(abilities)),
      tutorialLevelIndex_(tutorialLevelIndex),
      currentLevelIndex_(currentLevelIndex),
      coins_(coins),
      giftProgress_(giftProgress),
      currentPlayerIndex_(currentPlayerIndex),
      currentSettingIndex_(currentSettingIndex),
      lastSpinLevelIndex_(lastSpinLevelIndex) {}

// The fields are listed by hand, so a new one must be added here too, or records derived from
// another would lose its value.
void ReadOnlyUser::SetUserValues(const ReadOnlyUser& source) {
  tutorialLevelIndex_ = source.tutorialLevelIndex_;
  currentLevelIndex_ = source.currentLevelIndex_;
  currentPlayerIndex_ = source.currentPlayerIndex_;
  currentSettingIndex_ = source.currentSettingIndex_;
  coins_ = source.coins_;
  giftProgress_ = source.giftProgress_;
  lastSpinLevelIndex_ = source.lastSpinLevelIndex_;
  boosters_ = source.boosters_;
  openBonusLevels_ = source.openBonusLevels_;
  completeBonusLevels_ = source.completeBonusLevels_;
  boughtPlayers_ = source.boughtPlayers_;
  boughtSettings_ = source.boughtSettings_;
  abilities_ = source.abilities_;
  // The source's progress is deliberately not carried over: a copy made to change the coins, for
  // example, starts with a default LevelProgress.
  levelProgress_ = meta::LevelProgress();
}

ReadOnlyUser::ReadOnlyUser(const ReadOnlyUser& source, std::uint32_t tutorialLevelIndex,
                           std::uint32_t currentLevelIndex, std::uint32_t coins) {
  SetUserValues(source);
  tutorialLevelIndex_ = tutorialLevelIndex;
  currentLevelIndex_ = currentLevelIndex;
  // The new total, not an amount to add: a source with 100 coins and an argument of 150 gives 150.
  coins_ = coins;
}

ReadOnlyUser::ReadOnlyUser(const ReadOnlyUser& source, std::vector<UserBooster> boosters) {
  SetUserValues(source);
  // Replaces the whole list, so the caller must pass the unchanged boosters as well.
  boosters_ = std::move(boosters);
}

// A lone list of integers means the open bonus levels; the completed ones are set by the overload
// that also takes coins.
ReadOnlyUser::ReadOnlyUser(const ReadOnlyUser& source, std::vector<int> openBonusLevels) {
  SetUserValues(source);
  openBonusLevels_ = std::move(openBonusLevels);
}

// Coins and completed levels change in one record, so no record in between holds just one of the
// two changes.
ReadOnlyUser::ReadOnlyUser(const ReadOnlyUser& source, std::uint32_t coins, std::vector<int> completeBonusLevels) {
  SetUserValues(source);
  coins_ = coins;
  completeBonusLevels_ = std::move(completeBonusLevels);
}

ReadOnlyUser::ReadOnlyUser(const ReadOnlyUser& source, std::vector<UserAbility> abilities) {
  SetUserValues(source);
  abilities_ = std::move(abilities);
}

// The asset type decides which index and bought list are replaced; the other pair stays as in the
// source. The index must not be negative, since the cast would turn -1 into 4294967295.
ReadOnlyUser::ReadOnlyUser(const ReadOnlyUser& source, int currentIndex, std::vector<int> boughtShopAssets,
                           ShopAssetType shopAssetType) {
  SetUserValues(source);
  switch (shopAssetType) {
    case ShopAssetType::Setting:
      currentSettingIndex_ = static_cast<std::uint32_t>(currentIndex);
      boughtSettings_ = std::move(boughtShopAssets);
      break;
    case ShopAssetType::Player:
      currentPlayerIndex_ = static_cast<std::uint32_t>(currentIndex);
      boughtPlayers_ = std::move(boughtShopAssets);
      break;
  }
}

ReadOnlyUser::ReadOnlyUser(const ReadOnlyUser& source, const meta::LevelProgress& progress) {
  SetUserValues(source);
  // Must follow SetUserValues, which has just reset the progress.
  levelProgress_ = progress;
}

// Told apart from the gift progress overload only by argument type: 5u selects coins and 0.5f the
// gift progress, while a plain int 5 does not compile as ambiguous.
ReadOnlyUser::ReadOnlyUser(const ReadOnlyUser& source, std::uint32_t coins) {
  SetUserValues(source);
  coins_ = coins;
}

ReadOnlyUser::ReadOnlyUser(const ReadOnlyUser& source, float giftProgress) {
  SetUserValues(source);
  giftProgress_ = giftProgress;
}

int ReadOnlyUser::TotalCompleteLevels() const {
  // Takes each index as the number of levels already passed in its list: tutorial index 3 and main
  // index 12 give 15.
  return static_cast<int>(tutorialLevelIndex_ + currentLevelIndex_);
}

// Covers the fields SetUserValues copies and the level progress as well, so progress is part of
// the JSON although it is dropped between derived records.
void ReadOnlyUser::JsonMembers(platform::json::Members<ReadOnlyUser>& m) {
  m("boosters", &ReadOnlyUser::boosters_);
  m("openBonusLevels", &ReadOnlyUser::openBonusLevels_);
  m("completeBonusLevels", &ReadOnlyUser::completeBonusLevels_);
  m("boughtPlayers", &ReadOnlyUser::boughtPlayers_);
  m("boughtSettings", &ReadOnlyUser::boughtSettings_);
  m("abilities", &ReadOnlyUser::abilities_);
  m("tutorialLevelIndex", &ReadOnlyUser::tutorialLevelIndex_);
  m("currentLevelIndex", &ReadOnlyUser::currentLevelIndex_);
  m("coins", &ReadOnlyUser::coins_);
  m("giftProgress", &ReadOnlyUser::giftProgress_);
  m("currentPlayerIndex", &ReadOnlyUser::currentPlayerIndex_);
  m("currentSettingIndex", &ReadOnlyUser::currentSettingIndex_);
  m("lastSpinLevelIndex", &ReadOnlyUser::lastSpinLevelIndex_);
  // Applied after the constructor's values, as the stored record's last key.
  m("levelProgress", &ReadOnlyUser::levelProgress_);
}

}  // namespace game::meta
