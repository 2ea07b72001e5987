#pragma once
/// The authored shop groups (ball skins, table skins) and the spin wheel's rewards: data assets
/// under `assets/Resources/`, read by resource path.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "meta/content_records.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/resources.h"
#include "platform/math/color.h"
#include "platform/render/texture.h"

namespace game::meta {

/// One ball skin or table skin of a shop group.
class ShopAsset {
 public:
  using SpritePtr = std::shared_ptr<platform::render::Sprite>;
  using TemplatePtr = std::shared_ptr<platform::engine::Template>;

  ShopAsset() = default;
  /// A skin built in code (tests, tools); the pictures and the ball template stay empty.
  ShopAsset(std::string id, std::uint32_t price, std::string settingValue)
      : id(std::move(id)), price(price), settingValue(std::move(settingValue)) {}

  const std::string& Id() const { return id; }                  ///< identifier
  const SpritePtr& Icon() const { return icon; }                ///< picture in the shop
  std::uint32_t Price() const { return price; }                 ///< price in coins
  /// What choosing it selects: the table setting name (table skins) or the ball type (ball skins).
  const std::string& SettingValue() const { return settingValue; }
  const platform::math::Color& BackgroundColor() const { return backgroundColor; }  ///< table skins' colour
  const SpritePtr& BackgroundSprite() const { return backgroundSprite; }            ///< table skins' picture
  const TemplatePtr& PlayerPrefab() const { return playerPrefab; }                  ///< ball skins' template

  static void Fields(platform::engine::FieldList<ShopAsset>& f);

 private:
  std::string id;
  SpritePtr icon;
  std::uint32_t price = 0;
  std::string settingValue;
  platform::math::Color backgroundColor = platform::math::Color::white();
  SpritePtr backgroundSprite;
  TemplatePtr playerPrefab;
};

/// A shop group: "Shop/PlayerShopAssets" (ball skins) or "Shop/SettingShopAssets" (table skins).
class ShopAssetsWrapper : public platform::engine::DataAsset {
  TR_TYPE(ShopAssetsWrapper, platform::engine::DataAsset)
 public:
  ShopAssetsWrapper() = default;
  /// A group built in code (tests, tools).
  ShopAssetsWrapper(std::string id, std::vector<ShopAsset> assets) : id(std::move(id)), shopAssets(std::move(assets)) {}

  const std::string& Id() const { return id; }                                  ///< group identifier
  const ShopAsset::SpritePtr& HeaderSprite() const { return headerSprite; }      ///< the group's header picture
  /// The group's assets by ascending price, equal prices in authored order; a new list on every
  /// call. Every skin index the player record stores is a position in this order.
  std::vector<ShopAsset> ShopAssets() const;

  static void Fields(platform::engine::FieldList<ShopAssetsWrapper>& f);

 private:
  std::string id;
  ShopAsset::SpritePtr headerSprite;
  std::vector<ShopAsset> shopAssets;
};

/// One reward of the spin wheel.
class SpinAsset {
 public:
  SpinAsset() = default;
  /// A reward built in code (tests, tools).
  SpinAsset(std::string id, meta::SpinAssetType type, float amount)
      : id(std::move(id)), spinAssetType(type), amount(amount) {}

  const std::string& Id() const { return id; }                     ///< identifier (a booster id for boosters)
  meta::SpinAssetType SpinAssetType() const { return spinAssetType; }  ///< what the reward gives
  const ShopAsset::SpritePtr& Icon() const { return icon; }        ///< picture on the wheel
  float Amount() const { return amount; }                          ///< coins, multiplier or count

  static void Fields(platform::engine::FieldList<SpinAsset>& f);

 private:
  std::string id;
  meta::SpinAssetType spinAssetType = meta::SpinAssetType::Coin;
  ShopAsset::SpritePtr icon;
  float amount = 0.0f;
};

/// The spin wheel's reward list ("Spin/SpinAssets"); the wheel screen holds its own reference.
class SpinAssetsWrapper : public platform::engine::DataAsset {
  TR_TYPE(SpinAssetsWrapper, platform::engine::DataAsset)
 public:
  SpinAssetsWrapper() = default;
  explicit SpinAssetsWrapper(std::vector<SpinAsset> assets) : spinAssets(std::move(assets)) {}

  const std::vector<SpinAsset>& SpinAssets() const { return spinAssets; }  ///< the rewards in wheel order

  static void Fields(platform::engine::FieldList<SpinAssetsWrapper>& f);

 private:
  std::vector<SpinAsset> spinAssets;
};

/// Text helpers of spin rewards.
namespace SpinAssetExtensions {
/// The reward's amount as the wheel shows it: empty for no reward, "x2" for a coin multiplier,
/// else the amount in the invariant format (a whole amount without decimals).
std::string ToStringAmount(const SpinAsset* spinAsset);
}  // namespace SpinAssetExtensions

}  // namespace game::meta
