/*
 * Takes over the loaded lists and records by moving them into the members. Missing settings are
 * replaced by a default record, but gravity stays optional and the shop pointers may be null, so
 * readers must test those.
 */
#include "meta/content.h"

#include <utility>

namespace game::meta {

// Settings is written as meta::Settings because the accessor of that name hides the type inside
// the class.
Content::Content(std::vector<Level> tutorialLevels, std::vector<Level> levels, std::vector<BonusLevel> bonusLevels,
                 std::optional<meta::Settings> settings, std::optional<GravityWrapper> gravity,
                 std::vector<Booster> boosters, std::vector<Ability> abilities,
                 std::shared_ptr<const ShopAssetsWrapper> playerShopAssets,
                 std::shared_ptr<const ShopAssetsWrapper> settingShopAssets)
    : tutorialLevels_(std::move(tutorialLevels)),
      levels_(std::move(levels)),
      bonusLevels_(std::move(bonusLevels)),
      boosters_(std::move(boosters)),
      abilities_(std::move(abilities)),
      playerShopAssets_(std::move(playerShopAssets)),
      settingShopAssets_(std::move(settingShopAssets)),
      settings_(settings ? std::move(*settings) : meta::Settings()),
      gravity_(std::move(gravity)) {}

}  // namespace game::meta
