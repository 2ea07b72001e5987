#pragma once
/// The loaded content, built once at start-up and published whole; and the argument with which
/// the core scene is loaded for one level.

#include <memory>
#include <optional>
#include <vector>

#include "meta/content_records.h"
#include "meta/shop_assets.h"
#include "utils/scenes/scene_factory.h"

namespace game::meta {

/// Everything the content database loaded, immutable once built.
class Content {
 public:
  /// Lists given empty stay empty; a missing settings record becomes an all-zero one.
  Content(std::vector<Level> tutorialLevels, std::vector<Level> levels, std::vector<BonusLevel> bonusLevels,
          std::optional<meta::Settings> settings, std::optional<GravityWrapper> gravity,
          std::vector<Booster> boosters, std::vector<Ability> abilities,
          std::shared_ptr<const ShopAssetsWrapper> playerShopAssets,
          std::shared_ptr<const ShopAssetsWrapper> settingShopAssets);

  const std::vector<Level>& TutorialLevels() const { return tutorialLevels_; }  ///< tutorial levels in order
  const std::vector<Level>& Levels() const { return levels_; }                  ///< main levels in order
  const std::vector<BonusLevel>& BonusLevels() const { return bonusLevels_; }   ///< bonus levels
  const std::vector<Booster>& Boosters() const { return boosters_; }            ///< booster definitions
  const std::vector<Ability>& Abilities() const { return abilities_; }          ///< ability definitions
  /// The ball skins; null when none was loaded.
  const std::shared_ptr<const ShopAssetsWrapper>& PlayerShopAssets() const { return playerShopAssets_; }
  /// The table skins; null when none was loaded.
  const std::shared_ptr<const ShopAssetsWrapper>& SettingShopAssets() const { return settingShopAssets_; }
  const meta::Settings& Settings() const { return settings_; }          ///< content settings, never none
  const std::optional<GravityWrapper>& Gravity() const { return gravity_; }  ///< physics gravity

 private:
  std::vector<Level> tutorialLevels_;
  std::vector<Level> levels_;
  std::vector<BonusLevel> bonusLevels_;
  std::vector<Booster> boosters_;
  std::vector<Ability> abilities_;
  std::shared_ptr<const ShopAssetsWrapper> playerShopAssets_;
  std::shared_ptr<const ShopAssetsWrapper> settingShopAssets_;
  meta::Settings settings_;
  std::optional<GravityWrapper> gravity_;
};

/// The content as the game shares it.
using ContentPtr = std::shared_ptr<const Content>;

/// The argument of the core scene: which level is played, and how.
class LevelArg : public game::utils::BaseSceneArg {
 public:
  LevelArg(meta::Level level, meta::LevelType levelType, bool isFirst, bool isRestart)
      : level_(std::move(level)), levelType_(levelType), isFirst_(isFirst), isRestart_(isRestart) {}

  const meta::Level& Level() const { return level_; }          ///< the level to play
  meta::LevelType LevelType() const { return levelType_; }     ///< its kind
  bool IsFirst() const { return isFirst_; }                    ///< the first level since start-up
  bool IsRestart() const { return isRestart_; }                ///< the level is played again

 private:
  meta::Level level_;
  meta::LevelType levelType_;
  bool isFirst_;
  bool isRestart_;
};

}  // namespace game::meta
