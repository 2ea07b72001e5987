#pragma once
/// Reads each part of the content from its source: configuration texts, resource texts and
/// authored assets.

#include <memory>
#include <optional>

#include "meta/content_records.h"
#include "meta/services_factory.h"
#include "meta/shop_assets.h"
#include "platform/tasks/task.h"

namespace game::meta {

/// The content's nine asynchronous reads.
class IContentService : public IService {
 public:
  template <class T>
  using Task = platform::tasks::Task<T>;

  /// The tutorial levels; none when the configuration text is empty.
  virtual Task<std::optional<LevelsWrapper>> TutorialLevels() = 0;
  /// The main levels (from "levels_marketing" in developer mode with all levels on).
  virtual Task<LevelsWrapper> Levels() = 0;
  /// The bonus levels; none when the configuration text is empty.
  virtual Task<std::optional<BonusLevelsWrapper>> BonusLevels() = 0;
  /// The content settings of the resource text "Settings"; all zero when it reads as nothing.
  virtual Task<meta::Settings> Settings() = 0;
  /// The physics gravity; none when the configuration text is empty.
  virtual Task<std::optional<GravityWrapper>> Gravity() = 0;
  /// The booster definitions; an empty list when the text reads as nothing.
  virtual Task<BoostersWrapper> Boosters() = 0;
  /// The ability definitions; an empty list when the text reads as nothing.
  virtual Task<AbilitiesWrapper> Abilities() = 0;
  /// The ball skins ("Shop/PlayerShopAssets"); null when the asset is missing.
  virtual Task<std::shared_ptr<const ShopAssetsWrapper>> PlayerShopAssets() = 0;
  /// The table skins ("Shop/SettingShopAssets"); null when the asset is missing.
  virtual Task<std::shared_ptr<const ShopAssetsWrapper>> SettingShopAssets() = 0;
};

/// The content service of the game. Configuration texts are read only once the SDK wrapper is
/// up (it waits frame by frame); a configuration text that is not valid JSON for its record
/// is logged and its built-in default read instead, so one bad remote value cannot stop the
/// start.
class ContentService final : public IContentService {
 public:
  Task<std::optional<LevelsWrapper>> TutorialLevels() override;
  Task<LevelsWrapper> Levels() override;
  Task<std::optional<BonusLevelsWrapper>> BonusLevels() override;
  Task<meta::Settings> Settings() override;
  Task<std::optional<GravityWrapper>> Gravity() override;
  Task<BoostersWrapper> Boosters() override;
  Task<AbilitiesWrapper> Abilities() override;
  Task<std::shared_ptr<const ShopAssetsWrapper>> PlayerShopAssets() override;
  Task<std::shared_ptr<const ShopAssetsWrapper>> SettingShopAssets() override;

 private:
  Task<LevelsWrapper> LevelsPlover();
  Task<LevelsWrapper> AllLevels();
  /// Yields one frame, then until the SDK wrapper is initialised; always at least one frame.
  Task<void> WaitInitPlover();
  /// Waits only when the wrapper is not up yet.
  Task<void> WaitIfNeeded();
};

}  // namespace game::meta
