#pragma once
/// The progress formulas: ability levels, prices and effects, bonus unlock tests, owned skins,
/// and the progress chunk of a saved level state. Pure functions; they change nothing.

#include <cstdint>
#include <utility>
#include <vector>

#include "meta/content.h"
#include "meta/read_only_user.h"

namespace game::meta {

namespace UserExtensions {

/// The ability's level, at least 1 (also for no record and for an ability without an entry).
int GetAbilityLevel(const ReadOnlyUser* user, AbilityTypes type);
/// The coin price of the next upgrade: 0 at level 1 or for an ability the content lacks.
/// Reads the abilities of `Db::Content`.
int GetAbilityPrice(const ReadOnlyUser& user, AbilityTypes type);
/// The same with the ability definitions given.
int GetAbilityPrice(const ReadOnlyUser& user, AbilityTypes type, const std::vector<Ability>& abilities);
/// The ability's effect value at its current level (a chance for CoinChance, a factor otherwise).
/// Reads the abilities of `Db::Content`.
float GetAbilityPercents(const ReadOnlyUser* user, AbilityTypes type);
/// The same with the ability definitions given.
float GetAbilityPercents(const ReadOnlyUser* user, AbilityTypes type, const std::vector<Ability>& abilities);
/// The step value of an ability type.
float GetValueParameter(AbilityTypes type);
/// True when the coins cover the next upgrade (compared without overflow).
bool IsCoinsEnough(const ReadOnlyUser& user, AbilityTypes type);
/// The same with the ability definitions given.
bool IsCoinsEnough(const ReadOnlyUser& user, AbilityTypes type, const std::vector<Ability>& abilities);
/// True when the bonus level with that index is unlocked.
bool IsBonusUnlocked(const ReadOnlyUser& user, int index);
/// True when the bonus level may be unlocked now: completed levels + 1 reach its unlock index.
bool IsBonusCanBeUnlocked(const ReadOnlyUser& user, const BonusLevel& bonus);
/// The owned skin indices of a kind; any other value throws "Don't use assetType: <value>".
const std::vector<int>& GetBoughtAssetsByType(const ReadOnlyUser& user, ShopAssetType assetType);

}  // namespace UserExtensions

namespace LevelProgressExtensions {

/// The progress chunk of a level state: (percent reached at the chunk's end, chunk number
/// from 1). One chunk is the content's `SaveProgressPercents` of the finish score. A chunk
/// size that is not above 0 switches chunks off (chunk 1, percent 0), and a state without a
/// full score counts as no progress (chunk 1), so the result is always finite.
std::pair<float, int> GetChunkData(const LevelProgress& progress, const Settings& settings);
/// How many chunks a whole level has at this chunk size (1 when chunks are off); the bound a
/// single save reports at most.
int ChunksPerLevel(const Settings& settings);

}  // namespace LevelProgressExtensions

}  // namespace game::meta
