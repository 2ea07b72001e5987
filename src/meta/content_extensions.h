#pragma once
/// Small content operations: booster unlock tests and the shop group of a kind.

#include <memory>

#include "meta/content.h"
#include "meta/read_only_user.h"

namespace game::meta::ContentExtensions {

/// True when `levelIndex` has reached the booster's unlock level.
bool IsBoosterUnlocked(const Booster& booster, int levelIndex);
/// True when the current player's completed levels (counting the level being played, unless
/// it is a bonus level) have reached the booster's unlock level. Reads `Db::User`.
bool IsBoosterUnlocked(const Booster& booster, LevelType currentLevelType);
/// The same test for a given player record.
bool IsBoosterUnlocked(const Booster& booster, LevelType currentLevelType, const ReadOnlyUser& user);
/// The table skins for Setting, the ball skins for Player; any other value throws
/// ArgumentOutOfRangeError "Don't use assetType: <value>".
const std::shared_ptr<const ShopAssetsWrapper>& GetShopAssetsWrapperByType(const Content& content,
                                                                           ShopAssetType assetType);

}  // namespace game::meta::ContentExtensions
