#pragma once
/// The player record: all of the player's progress as one immutable value, stored as JSON
/// under the preference key "user". Every change builds a new record with one of its
/// constructors; only the progress constructor keeps a saved level state.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "meta/content_records.h"
#include "platform/json/mapping.h"
#include "corlune/json/json_serializable.h"

namespace game::meta {

/// The saved state of an unfinished level; all zero when nothing is saved.
class LevelProgress : public corlune::json::wrappers::IJsonSerializable {
 public:
  LevelProgress() = default;
  LevelProgress(int playerScore, int lockScore, int maxLockScore)
      : playerScore_(playerScore), lockScore_(lockScore), maxLockScore_(maxLockScore) {}

  int PlayerScore() const { return playerScore_; }  ///< the balls' shared score
  /// The finish's remaining score; 0 means nothing is saved.
  int LockScore() const { return lockScore_; }
  /// The finish's full score; kept in memory only (reads back as 0).
  int MaxLockScore() const { return maxLockScore_; }

  friend bool operator==(const LevelProgress&, const LevelProgress&) = default;
  static void JsonMembers(platform::json::Members<LevelProgress>& m);

 private:
  int playerScore_ = 0;
  int lockScore_ = 0;
  int maxLockScore_ = 0;
};

/// Boosters of one kind that the player owns.
class UserBooster : public corlune::json::wrappers::IJsonSerializable {
 public:
  UserBooster() = default;
  UserBooster(std::string id, int count) : id_(std::move(id)), count_(count) {}

  const std::string& Id() const { return id_; }  ///< the booster's content id
  int Count() const { return count_; }           ///< how many are owned

  friend bool operator==(const UserBooster&, const UserBooster&) = default;
  static void JsonMembers(platform::json::Members<UserBooster>& m);

 private:
  std::string id_;
  int count_ = 0;
};

/// One upgraded ability; an ability without an entry is at level 1.
class UserAbility : public corlune::json::wrappers::IJsonSerializable {
 public:
  UserAbility(AbilityTypes abilityType, std::uint32_t level) : abilityType_(abilityType), level_(level) {}

  AbilityTypes AbilityType() const { return abilityType_; }  ///< which ability (stored as its number)
  std::uint32_t Level() const { return level_; }             ///< its level

  friend bool operator==(const UserAbility&, const UserAbility&) = default;
  static void JsonMembers(platform::json::Members<UserAbility>& m);

 private:
  friend platform::json::Access;
  UserAbility() = default;
  AbilityTypes abilityType_ = AbilityTypes::Speed;
  std::uint32_t level_ = 0;
};

/// All of the player's progress. Never changed after construction; the six lists are never null.
class ReadOnlyUser : public corlune::json::wrappers::IJsonSerializable {
 public:
  /// First run: every number 0, every list empty but the start boosters.
  explicit ReadOnlyUser(std::vector<UserBooster> startBoosters);
  /// Every stored value but the saved level progress (which stays zero).
  ReadOnlyUser(std::uint32_t tutorialLevelIndex, std::uint32_t currentLevelIndex, std::uint32_t coins,
               float giftProgress, std::uint32_t currentPlayerIndex, std::uint32_t currentSettingIndex,
               std::uint32_t lastSpinLevelIndex, std::vector<UserBooster> boosters, std::vector<int> openBonusLevels,
               std::vector<int> completeBonusLevels, std::vector<UserAbility> abilities,
               std::vector<int> boughtPlayers, std::vector<int> boughtSettings);

  // The copy constructors below take over the scalars and lists of `source`, never its saved
  // level progress, then apply their change.

  /// New level indices and coins.
  ReadOnlyUser(const ReadOnlyUser& source, std::uint32_t tutorialLevelIndex, std::uint32_t currentLevelIndex,
               std::uint32_t coins);
  /// New owned boosters.
  ReadOnlyUser(const ReadOnlyUser& source, std::vector<UserBooster> boosters);
  /// New unlocked bonus levels.
  ReadOnlyUser(const ReadOnlyUser& source, std::vector<int> openBonusLevels);
  /// New coins and completed bonus levels.
  ReadOnlyUser(const ReadOnlyUser& source, std::uint32_t coins, std::vector<int> completeBonusLevels);
  /// New ability levels.
  ReadOnlyUser(const ReadOnlyUser& source, std::vector<UserAbility> abilities);
  /// New chosen and owned skins of one kind; a kind other than Player and Setting only copies.
  ReadOnlyUser(const ReadOnlyUser& source, int currentIndex, std::vector<int> boughtShopAssets,
               ShopAssetType shopAssetType);
  /// The same values with a saved level progress: the only change that keeps one.
  ReadOnlyUser(const ReadOnlyUser& source, const meta::LevelProgress& progress);
  /// New coins.
  ReadOnlyUser(const ReadOnlyUser& source, std::uint32_t coins);
  /// New gift pot progress.
  ReadOnlyUser(const ReadOnlyUser& source, float giftProgress);

  ReadOnlyUser(const ReadOnlyUser&) = default;
  ReadOnlyUser& operator=(const ReadOnlyUser&) = default;

  std::uint32_t TutorialLevelIndex() const { return tutorialLevelIndex_; }  ///< next tutorial level
  std::uint32_t CurrentLevelIndex() const { return currentLevelIndex_; }    ///< next main level
  std::uint32_t Coins() const { return coins_; }                            ///< coin balance
  float GiftProgress() const { return giftProgress_; }                      ///< gift pot; a gift at 1 or more
  std::uint32_t CurrentPlayerIndex() const { return currentPlayerIndex_; }  ///< chosen ball skin
  std::uint32_t CurrentSettingIndex() const { return currentSettingIndex_; }  ///< chosen table skin
  std::uint32_t LastSpinLevelIndex() const { return lastSpinLevelIndex_; }  ///< level of the last spin
  const meta::LevelProgress& LevelProgress() const { return levelProgress_; }  ///< saved unfinished level

  const std::vector<UserBooster>& Boosters() const { return boosters_; }         ///< owned boosters
  const std::vector<int>& OpenBonusLevels() const { return openBonusLevels_; }  ///< unlocked bonus levels
  const std::vector<int>& CompleteBonusLevels() const { return completeBonusLevels_; }  ///< paid bonus levels
  const std::vector<int>& BoughtPlayers() const { return boughtPlayers_; }    ///< owned ball skins
  const std::vector<int>& BoughtSettings() const { return boughtSettings_; }  ///< owned table skins
  const std::vector<UserAbility>& Abilities() const { return abilities_; }    ///< upgraded abilities
  /// Levels completed, tutorial levels included.
  int TotalCompleteLevels() const;

  friend bool operator==(const ReadOnlyUser&, const ReadOnlyUser&) = default;
  static void JsonMembers(platform::json::Members<ReadOnlyUser>& m);

 private:
  friend platform::json::Access;
  ReadOnlyUser() = default;
  /// The copy step of every copy constructor: scalars and lists, not the saved progress.
  void SetUserValues(const ReadOnlyUser& source);

  std::vector<UserBooster> boosters_;
  std::vector<int> openBonusLevels_;
  std::vector<int> completeBonusLevels_;
  std::vector<int> boughtPlayers_;
  std::vector<int> boughtSettings_;
  std::vector<UserAbility> abilities_;
  std::uint32_t tutorialLevelIndex_ = 0;
  std::uint32_t currentLevelIndex_ = 0;
  std::uint32_t coins_ = 0;
  float giftProgress_ = 0.0f;
  std::uint32_t currentPlayerIndex_ = 0;
  std::uint32_t currentSettingIndex_ = 0;
  std::uint32_t lastSpinLevelIndex_ = 0;
  meta::LevelProgress levelProgress_;
};

/// The player record as the game shares it: one immutable object per stored state.
using UserPtr = std::shared_ptr<const ReadOnlyUser>;

}  // namespace game::meta
