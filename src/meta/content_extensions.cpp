/*
 * Decides whether a booster is unlocked and picks a shop group. The overload without a player
 * record fetches the current one and hands it to the overload that does the counting.
 */
#include "meta/content_extensions.h"

#include <cstdint>
#include <string>

#include "meta/db.h"
#include "meta/errors.h"

namespace game::meta {

bool ContentExtensions::IsBoosterUnlocked(const Booster& booster, int levelIndex) {
  return levelIndex >= booster.LevelIndex();
}

// Throws while no player record is loaded, instead of reporting the booster as locked.
bool ContentExtensions::IsBoosterUnlocked(const Booster& booster, LevelType currentLevelType) {
  const UserPtr& user = Db::Instance().User().Value();
  if (!user) throw InvalidOperationError("The player record is not loaded yet: await Db::Initialize first");
  return IsBoosterUnlocked(booster, currentLevelType, *user);
}

bool ContentExtensions::IsBoosterUnlocked(const Booster& booster, LevelType currentLevelType,
                                          const ReadOnlyUser& user) {
  // During a normal or tutorial level the level being played counts; during a bonus level not.
  const std::int64_t reached =
      static_cast<std::int64_t>(user.TotalCompleteLevels()) + (currentLevelType == LevelType::Bonus ? 0 : 1);
  // With 4 completed levels and an unlock level of 5, a simple level gives 4 + 1 = 5 and unlocks;
  // a bonus level gives 4 and does not.
  return reached >= booster.LevelIndex();
}

const std::shared_ptr<const ShopAssetsWrapper>& ContentExtensions::GetShopAssetsWrapperByType(
    const Content& content, ShopAssetType assetType) {
  switch (assetType) {
    case ShopAssetType::Setting: return content.SettingShopAssets();
    case ShopAssetType::Player: return content.PlayerShopAssets();
  }
  // Reached only by a number cast to the enum that matches no named value, such as 5.
  const std::string value = std::to_string(static_cast<int>(assetType));
  throw ArgumentOutOfRangeError("assetType", value, "Don't use assetType: " + value);
}

}  // namespace game::meta
