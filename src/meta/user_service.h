#pragma once
/// The player service: the only code that changes the player's progress.

#include <functional>
#include <string>
#include <utility>

#include "meta/content_records.h"
#include "meta/read_only_user.h"
#include "meta/services_factory.h"
#include "meta/shop_assets.h"
#include "platform/tasks/task.h"

namespace game::meta {

class IContentService;

/// Every change of progress: each operation reads the stored record, builds a new one, stores
/// it and returns it. The caller publishes it with `Db::SyncUser`.
class IUserService : public IService {
 public:
  template <class T>
  using Task = platform::tasks::Task<T>;

  /// Set by the spin wheel's coin multiplier; cleared by a completed or set level; never stored.
  virtual bool HasCoinMultiplier() const = 0;
  /// The stored record; on the first run the first record, created and stored.
  virtual Task<UserPtr> Me() = 0;
  /// Completes a level: moves its index on, pays win coins or a bonus level's first reward.
  virtual Task<UserPtr> CompleteLevel(int index, int levelCoins, LevelType levelType) = 0;
  /// Sets the next level directly (developer tools).
  virtual Task<UserPtr> UnsafeSetLevel(int index, LevelType levelType) = 0;
  /// Adds coins; a non-empty place reports the income.
  virtual Task<UserPtr> AddCoins(int coins, std::string place) = 0;
  /// Chooses an owned skin.
  virtual Task<UserPtr> SetShopAssetIndex(int index, ShopAssetType type) = 0;
  /// Saves an unfinished level's state and reports the progress chunks it passed.
  virtual Task<UserPtr> SaveProgress(LevelType levelType, LevelProgress progress, LevelProgress previousProgress) = 0;
  /// Fills the gift pot.
  virtual Task<UserPtr> AddGiftProgress(float addPercents) = 0;
  /// Spends one booster, buying or earning a missing one first.
  virtual Task<bool> TrySpendBooster(std::string id) = 0;
  /// Unlocks a bonus level (for a rewarded advertisement).
  virtual Task<bool> TryOpenBonusLevel(int index) = 0;
  /// Gives the cheapest skin of a kind not yet owned (for a rewarded advertisement).
  virtual Task<bool> GetFreeAsset(ShopAssetType assetType) = 0;
  /// Gives up the offered gift: the gift pot loses 1.
  virtual Task<UserPtr> CancelFreeAsset() = 0;
  /// Gives the gift pot's skin (for a rewarded advertisement).
  virtual Task<bool> GetGiftAsset(int index, ShopAssetType assetType) = 0;
  /// Upgrades an ability for coins, or for a rewarded advertisement when the coins are short.
  virtual Task<bool> TryUpgradeAbility(AbilityTypes type) = 0;
  /// Buys a skin for coins and chooses it.
  virtual Task<bool> TryBuyShopAsset(ShopAssetType assetType, int index) = 0;
  /// Applies a spin-wheel reward.
  virtual Task<UserPtr> ApplySpinReward(SpinAsset spinAsset) = 0;
};

/// The player service of the game.
///
/// Its operations run one after another, in call order: each starts only once the one before
/// it has stored its record, so no change is ever built on an outdated record and none is
/// lost (two coins in one frame, a coin while a level completes, a double tap on a purchase,
/// coins picked up while an advertisement shows). An operation that waits (for a worker, the
/// content or an advertisement) holds the later ones back until it ends.
///
/// A stored record that does not read is kept aside under a key of its own, logged, and the
/// last good copy is used, or a first-run record when there is none.
class UserService final : public IUserService {
 public:
  UserService() = default;

  bool HasCoinMultiplier() const override { return hasCoinMultiplier_; }
  Task<UserPtr> Me() override;
  Task<UserPtr> CompleteLevel(int index, int levelCoins, LevelType levelType) override;
  Task<UserPtr> UnsafeSetLevel(int index, LevelType levelType) override;
  Task<UserPtr> AddCoins(int coins, std::string place) override;
  Task<UserPtr> SetShopAssetIndex(int index, ShopAssetType type) override;
  Task<UserPtr> SaveProgress(LevelType levelType, LevelProgress progress, LevelProgress previousProgress) override;
  Task<UserPtr> AddGiftProgress(float addPercents) override;
  Task<bool> TrySpendBooster(std::string id) override;
  Task<bool> TryOpenBonusLevel(int index) override;
  Task<bool> GetFreeAsset(ShopAssetType assetType) override;
  Task<UserPtr> CancelFreeAsset() override;
  Task<bool> GetGiftAsset(int index, ShopAssetType assetType) override;
  Task<bool> TryUpgradeAbility(AbilityTypes type) override;
  Task<bool> TryBuyShopAsset(ShopAssetType assetType, int index) override;
  Task<UserPtr> ApplySpinReward(SpinAsset spinAsset) override;

 private:
  /// Runs `body` once every operation called before it has finished.
  template <class R>
  Task<R> InTurn(std::function<Task<R>()> body);

  // The operations themselves, run inside a turn; they call one another freely.
  Task<UserPtr> Read();
  Task<UserPtr> Recover(std::string unreadable, std::string problem);
  Task<UserPtr> CreateFirstRecord();
  Task<UserPtr> DoCompleteLevel(int index, int levelCoins, LevelType levelType);
  Task<UserPtr> DoUnsafeSetLevel(int index, LevelType levelType);
  Task<UserPtr> DoAddCoins(int coins, std::string place);
  Task<UserPtr> DoSetShopAssetIndex(int index, ShopAssetType type);
  Task<UserPtr> DoSaveProgress(LevelType levelType, LevelProgress progress, LevelProgress previousProgress);
  Task<UserPtr> DoAddGiftProgress(float addPercents);
  Task<bool> DoTrySpendBooster(std::string id);
  Task<bool> DoTryGetBooster(std::string id);
  Task<UserPtr> DoAddBooster(std::string id);
  Task<bool> DoTryOpenBonusLevel(int index);
  Task<bool> DoGetFreeAsset(ShopAssetType assetType);
  Task<UserPtr> DoCancelFreeAsset();
  Task<bool> DoGetGiftAsset(int index, ShopAssetType assetType);
  Task<bool> DoTryUpgradeAbility(AbilityTypes type);
  Task<bool> DoTryBuyShopAsset(ShopAssetType assetType, int index);
  Task<UserPtr> DoApplySpinReward(SpinAsset spinAsset);

  /// `user` with one more acquisition of booster `id`; throws for an id the content lacks.
  Task<UserPtr> WithBooster(UserPtr user, std::string id);
  /// The rewarded gate: (true, "") when granted; (false, message) otherwise.
  static Task<std::pair<bool, std::string>> TryShowRewarded(std::string placement);

  /// Stores a record converted on the main thread.
  static void Store(const ReadOnlyUser& user);
  /// Stores a record converted on a worker thread.
  static Task<void> StoreParallel(UserPtr user);
  /// Writes the record text and its safety copy.
  static void Write(const std::string& text);

  bool hasCoinMultiplier_ = false;
  Task<void> tail_;
};

}  // namespace game::meta
