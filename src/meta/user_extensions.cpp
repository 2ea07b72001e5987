/*
 * Derives ability levels, prices, effects, unlock tests and level chunks from a player record and
 * content definitions. The shorter overloads fetch the definitions through LoadedAbilities and
 * forward to the longer ones. Price and effect both start from GetAbilityLevel, so its floor of 1
 * carries into both formulas. The two chunk functions share one test for a usable chunk size and
 * must keep the same counting rule, because the per-level count limits the steps a save reports.
 */
#include "meta/user_extensions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "meta/db.h"
#include "meta/errors.h"

namespace game::meta {

namespace {

const std::vector<Ability>& LoadedAbilities() { return Db::Instance().RequireContent().Abilities(); }

// The pointer leads into the given vector, so it is valid only while that vector lives unchanged;
// the first definition of a type wins.
const Ability* FindAbility(const std::vector<Ability>& abilities, AbilityTypes type) {
  const auto found = std::find_if(abilities.begin(), abilities.end(),
                                  [type](const Ability& a) { return a.AbilityType() == type; });
  return found == abilities.end() ? nullptr : &*found;
}

/// Truncates toward zero, saturating at the ends of the int range (NaN gives 0).
int SaturatingTruncate(double value) {
  // NaN fails both range tests below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace

int UserExtensions::GetAbilityLevel(const ReadOnlyUser* user, AbilityTypes type) {
  if (user == nullptr) return 1;
  const auto& abilities = user->Abilities();
  const auto found = std::find_if(abilities.begin(), abilities.end(),
                                  [type](const UserAbility& a) { return a.AbilityType() == type; });
  if (found == abilities.end()) return 1;
  // A stored level 0 is raised to 1 here.
  return SaturatingTruncate(std::max(static_cast<double>(static_cast<float>(found->Level())), 1.0));
}

int UserExtensions::GetAbilityPrice(const ReadOnlyUser& user, AbilityTypes type) {
  return GetAbilityPrice(user, type, LoadedAbilities());
}

int UserExtensions::GetAbilityPrice(const ReadOnlyUser& user, AbilityTypes type,
                                    const std::vector<Ability>& abilities) {
  const int level = GetAbilityLevel(&user, type);
  const Ability* ability = FindAbility(abilities, type);
  // Level 1 comes out free whatever the start price, so IsCoinsEnough holds for it even with no
  // coins.
  if (level == 1 || ability == nullptr) return 0;
  // Single precision, as the price has always been formed; truncated toward zero.
  float price = static_cast<float>(ability->StartPrice()) + 2.0f * static_cast<float>(std::clamp(level, 1, 5));
  // Levels 2 to 5 count 2 coins each and later ones 1: with start price 10, level 3 costs 16,
  // level 5 costs 20 and level 7 costs 22.
  if (level >= 6) price += static_cast<float>(level - 5);
  return SaturatingTruncate(price);
}

float UserExtensions::GetAbilityPercents(const ReadOnlyUser* user, AbilityTypes type) {
  return GetAbilityPercents(user, type, LoadedAbilities());
}

float UserExtensions::GetAbilityPercents(const ReadOnlyUser* user, AbilityTypes type,
                                         const std::vector<Ability>& abilities) {
  const int level = GetAbilityLevel(user, type);
  const Ability* ability = FindAbility(abilities, type);
  const float base = ability != nullptr ? ability->StartPercents() : 0.0f;
  if (type == AbilityTypes::CoinChance) {
    // The steps 0.03 * 0.5^(i - 1) for i = 2..L form a geometric sum: 0.03 * (1 - 0.5^(L - 1)).
    if (level <= 1) return base;
    // Level 3 adds 0.03 * 0.75 = 0.0225; the addition cannot pass 0.03 however high the level.
    return base + static_cast<float>(0.03 * (1.0 - std::pow(0.5, static_cast<double>(level) - 1.0)));
  }
  // From level 2 on the start value plays no part: Speed at level 3 gives 1 + 0.1 * 3 = 1.3.
  if (level == 1) return std::max(base, 1.0f);
  const float step = type == AbilityTypes::Speed ? 0.1f : type == AbilityTypes::CoinMagnet ? 0.15f : 0.01f;
  return 1.0f + step * static_cast<float>(level);
}

float UserExtensions::GetValueParameter(AbilityTypes type) {
  // GetAbilityPercents writes out its own steps and does not read these, so a change here leaves
  // the effects as they are.
  switch (type) {
    case AbilityTypes::Speed: return 0.1f;
    case AbilityTypes::CoinMagnet: return 0.15f;
    case AbilityTypes::CoinChance: return 0.02f;
  }
  return 0.01f;
}

bool UserExtensions::IsCoinsEnough(const ReadOnlyUser& user, AbilityTypes type) {
  return IsCoinsEnough(user, type, LoadedAbilities());
}

bool UserExtensions::IsCoinsEnough(const ReadOnlyUser& user, AbilityTypes type,
                                   const std::vector<Ability>& abilities) {
  return static_cast<std::int64_t>(user.Coins()) >= static_cast<std::int64_t>(GetAbilityPrice(user, type, abilities));
}

bool UserExtensions::IsBonusUnlocked(const ReadOnlyUser& user, int index) {
  const auto& open = user.OpenBonusLevels();
  return std::find(open.begin(), open.end(), index) != open.end();
}

bool UserExtensions::IsBonusCanBeUnlocked(const ReadOnlyUser& user, const BonusLevel& bonus) {
  return static_cast<std::int64_t>(user.TotalCompleteLevels()) + 1 >= bonus.UnlockLevelIndex();
}

const std::vector<int>& UserExtensions::GetBoughtAssetsByType(const ReadOnlyUser& user, ShopAssetType assetType) {
  switch (assetType) {
    case ShopAssetType::Player: return user.BoughtPlayers();
    case ShopAssetType::Setting: return user.BoughtSettings();
  }
  const std::string value = std::to_string(static_cast<int>(assetType));
  throw ArgumentOutOfRangeError("assetType", value, "Don't use assetType: " + value);
}

namespace {
constexpr int kMaxChunksPerLevel = 1000;

// Keeps the divisions by the chunk size away from zero, negative numbers, NaN and infinity.
bool ChunksOn(float size) { return std::isfinite(size) && size > 0.0f; }
}  // namespace

std::pair<float, int> LevelProgressExtensions::GetChunkData(const LevelProgress& progress, const Settings& settings) {
  const float size = settings.SaveProgressPercents();
  if (!ChunksOn(size)) return {0.0f, 1};
  // Without a full score nothing tells how far the level is (0 / 0 included): no progress yet.
  float remaining = 1.0f;
  if (progress.MaxLockScore() > 0) {
    // With size 0.25, full score 100, lock score 50 and player score 10, 0.4 remains; 0.6 / 0.25 =
    // 2.4 then gives chunk 3 and 75 percent.
    remaining = static_cast<float>(progress.LockScore() - static_cast<double>(progress.PlayerScore())) /
                static_cast<float>(progress.MaxLockScore());
    // A lock score above the full score would make the progress negative; the cap keeps the chunk
    // number at 1 or more.
    remaining = std::min(remaining, 1.0f);
  }
  // No lower limit on `remaining`: a ball score above the remaining score runs past the last chunk.
  const int chunk = SaturatingTruncate(std::trunc((1.0f - remaining) / size) + 1.0);
  const float percent = size * static_cast<float>(chunk) * 100.0f;
  return {percent, chunk};
}

int LevelProgressExtensions::ChunksPerLevel(const Settings& settings) {
  const float size = settings.SaveProgressPercents();
  if (!ChunksOn(size)) return 1;
  // Size 0.25 gives 4 + 1 = 5, the same chunk GetChunkData reports when nothing remains.
  return std::clamp(SaturatingTruncate(std::trunc(1.0 / size) + 1.0), 1, kMaxChunksPerLevel);
}

}  // namespace game::meta
