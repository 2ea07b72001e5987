/*
 * Lists the fields of the shop and spin assets for the engine, hands out shop assets in price
 * order and formats spin amounts for display.
 */
#include "meta/shop_assets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace game::meta {

namespace {
/// The shortest text that reads back as the same float: 100 → "100", 2.5 → "2.5".
std::string ShortestNumber(float value) {
  char buffer[64];
  // std::to_chars ignores the locale and writes no terminating zero, so the text ends at
  // result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  // The fallback is longer, with six decimals: 2.5 would become "2.500000".
  if (result.ec != std::errc()) return std::to_string(value);
  return std::string(buffer, result.ptr);
}
}  // namespace

void ShopAsset::Fields(platform::engine::FieldList<ShopAsset>& f) {
  f("id", &ShopAsset::id);
  f("icon", &ShopAsset::icon);
  f("price", &ShopAsset::price);
  f("settingValue", &ShopAsset::settingValue);
  f("backgroundColor", &ShopAsset::backgroundColor);
  f("backgroundSprite", &ShopAsset::backgroundSprite);
  f("playerPrefab", &ShopAsset::playerPrefab);
}

std::vector<ShopAsset> ShopAssetsWrapper::ShopAssets() const {
  // Sorts a copy, so the stored order survives; each call sorts again. Equal prices keep their
  // stored order: 300, 100, 300 becomes 100, the first 300, the second 300.
  std::vector<ShopAsset> sorted = shopAssets;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ShopAsset& a, const ShopAsset& b) { return a.Price() < b.Price(); });
  return sorted;
}

void ShopAssetsWrapper::Fields(platform::engine::FieldList<ShopAssetsWrapper>& f) {
  f("id", &ShopAssetsWrapper::id);
  f("headerSprite", &ShopAssetsWrapper::headerSprite);
  f("shopAssets", &ShopAssetsWrapper::shopAssets);
}

void SpinAsset::Fields(platform::engine::FieldList<SpinAsset>& f) {
  f("id", &SpinAsset::id);
  f("spinAssetType", &SpinAsset::spinAssetType);
  f("icon", &SpinAsset::icon);
  f("amount", &SpinAsset::amount);
}

void SpinAssetsWrapper::Fields(platform::engine::FieldList<SpinAssetsWrapper>& f) {
  f("spinAssets", &SpinAssetsWrapper::spinAssets);
}

std::string SpinAssetExtensions::ToStringAmount(const SpinAsset* spinAsset) {
  // No asset gives an empty text. Otherwise an amount of 2.5 prints as "x2.5" for a coins
  // multiplier and as "2.5" for other types.
  if (spinAsset == nullptr) return {};
  // The device's number format is not a setting of this build yet, so both forms print alike.
  if (spinAsset->SpinAssetType() == SpinAssetType::CoinsMultiplier) return "x" + ShortestNumber(spinAsset->Amount());
  return ShortestNumber(spinAsset->Amount());
}

}  // namespace game::meta
