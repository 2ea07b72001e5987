/*
 * Carries out the player's operations by reading the stored record, building a changed copy and
 * writing it back. Public methods only queue: InTurn runs their Do... bodies one after another, so
 * no operation works from a record another is about to replace. The bodies call each other
 * directly, since a public call from inside a turn would wait for itself forever. Records are
 * never edited in place, and changes that belong together are chained into one copy and stored
 * once. The coin multiplier flag lives in the service, outside the record.
 */
#include "meta/user_service.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "meta/content_service.h"
#include "meta/errors.h"
#include "meta/prefs_storage.h"
#include "meta/sdk_access.h"
#include "meta/user_extensions.h"
#include "platform/core/log.h"
#include "platform/tasks/task.h"
#include "utils/json/json_parallel.h"
#include "corlune/json/json_wrapper.h"
#include "corlune/tools/runtime_tools.h"

namespace game::meta {

namespace {

using platform::core::Log;
using platform::tasks::CompletionSource;
using platform::tasks::Task;

constexpr std::string_view kCoins = "coins";

// Looked up at each use, so the content service has to be registered only by the time an operation
// runs.
IContentService& ContentSource() { return ServicesFactory::GetService<IContentService>(); }

/// Clamps a wide value into the int range: what analytics calls take.
int ToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
}

/// A coin balance plus a change, in wide arithmetic; a sum above the largest balance is held
/// there rather than wrapped to a small one.
std::uint32_t AddToBalance(std::uint32_t balance, std::int64_t change) {
  // Balance 10 with change -15 sums to -5 and throws; balance 4294967295 with change 5 stays at
  // 4294967295.
  const std::int64_t sum = static_cast<std::int64_t>(balance) + change;
  if (sum < 0) throw InvalidOperationError("Not enough coins: " + std::to_string(balance) + " cannot give " +
                                           std::to_string(-change));
  return static_cast<std::uint32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::uint32_t>::max()));
}

std::string Number(int value) { return std::to_string(value); }

// Operations test the kind with this before calling ShopGroup, which takes anything but Setting
// for the ball skins.
bool IsKnownShopType(ShopAssetType type) { return type == ShopAssetType::Player || type == ShopAssetType::Setting; }

// Builds the error without throwing it; the caller throws, and chooses whether it carries a text.
ArgumentOutOfRangeError BadAssetType(ShopAssetType type, bool withMessage) {
  const std::string value = Number(static_cast<int>(type));
  return ArgumentOutOfRangeError("assetType", value, withMessage ? "Don't use assetType: " + value : std::string());
}

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

/// The shop group of a kind; a missing group asset is a broken build, refused by name.
Task<std::shared_ptr<const ShopAssetsWrapper>> ShopGroup(ShopAssetType type) {
  std::shared_ptr<const ShopAssetsWrapper> group;
  if (type == ShopAssetType::Setting) {
    group = co_await ContentSource().SettingShopAssets();
  } else {
    group = co_await ContentSource().PlayerShopAssets();
  }
  if (!group) {
    throw InvalidOperationError(std::string("The shop group \"Shop/") +
                                (type == ShopAssetType::Setting ? "SettingShopAssets" : "PlayerShopAssets") +
                                "\" is missing");
  }
  co_return group;
}

/// The positions in `assets` (price order) of the first asset whose setting value is each
/// level's value; levels without a match are skipped, repeats are kept.
template <class Pick>
std::vector<int> OwnedByLevels(const std::vector<Level>& levels, const std::vector<ShopAsset>& assets, Pick value) {
  // Level values "a", "b", "a" against assets "b", "a" give 1, 0, 1.
  std::vector<int> owned;
  for (const Level& level : levels) {
    const std::string& wanted = value(level.SettingArgs());
    for (std::size_t i = 0; i < assets.size(); ++i) {
      // The search stops at the first match, so of two assets with the same setting value the one
      // earlier in price order is owned.
      if (assets[i].SettingValue() == wanted) {
        owned.push_back(static_cast<int>(i));
        break;
      }
    }
  }
  return owned;
}

/// Finishes a turn on every path, also when its frame is destroyed unfinished.
struct TurnRelease {
  CompletionSource<> turn;
  ~TurnRelease() { turn.TrySetResult(); }
};

}  // namespace

// ---- turns ----

template <class R>
Task<R> UserService::InTurn(std::function<Task<R>()> body) {
  // The old tail is taken and this turn put in its place before the first suspension, so an
  // operation that starts during the wait queues behind this one.
  Task<void> previous = tail_;
  // Lives in the coroutine frame until the body has returned or thrown. Were the turn left
  // unfinished, every later operation would wait on it without end.
  TurnRelease release;
  tail_ = release.turn.GetTask();
  try {
    co_await previous;
  } catch (...) {
    // The earlier operation's failure belongs to its own caller.
  }
  // The body is called only now, after the wait, so its Read sees what the previous operation
  // stored.
  co_return co_await body();
}

// Even plain reading takes a turn, because Read may write: it creates the first record or restores
// the backup.
Task<UserPtr> UserService::Me() {
  return InTurn<UserPtr>([this] { return Read(); });
}
Task<UserPtr> UserService::CompleteLevel(int index, int levelCoins, LevelType levelType) {
  // The arguments are captured by copy, here and in the methods below, because the body may run
  // long after the caller's own variables are gone.
  return InTurn<UserPtr>([=, this] { return DoCompleteLevel(index, levelCoins, levelType); });
}
Task<UserPtr> UserService::UnsafeSetLevel(int index, LevelType levelType) {
  return InTurn<UserPtr>([=, this] { return DoUnsafeSetLevel(index, levelType); });
}
Task<UserPtr> UserService::AddCoins(int coins, std::string place) {
  return InTurn<UserPtr>([=, this] { return DoAddCoins(coins, place); });
}
Task<UserPtr> UserService::SetShopAssetIndex(int index, ShopAssetType type) {
  return InTurn<UserPtr>([=, this] { return DoSetShopAssetIndex(index, type); });
}
Task<UserPtr> UserService::SaveProgress(LevelType levelType, LevelProgress progress, LevelProgress previousProgress) {
  return InTurn<UserPtr>([=, this] { return DoSaveProgress(levelType, progress, previousProgress); });
}
Task<UserPtr> UserService::AddGiftProgress(float addPercents) {
  return InTurn<UserPtr>([=, this] { return DoAddGiftProgress(addPercents); });
}
Task<bool> UserService::TrySpendBooster(std::string id) {
  return InTurn<bool>([=, this] { return DoTrySpendBooster(id); });
}
Task<bool> UserService::TryOpenBonusLevel(int index) {
  return InTurn<bool>([=, this] { return DoTryOpenBonusLevel(index); });
}
Task<bool> UserService::GetFreeAsset(ShopAssetType assetType) {
  return InTurn<bool>([=, this] { return DoGetFreeAsset(assetType); });
}
Task<UserPtr> UserService::CancelFreeAsset() {
  return InTurn<UserPtr>([this] { return DoCancelFreeAsset(); });
}
Task<bool> UserService::GetGiftAsset(int index, ShopAssetType assetType) {
  return InTurn<bool>([=, this] { return DoGetGiftAsset(index, assetType); });
}
Task<bool> UserService::TryUpgradeAbility(AbilityTypes type) {
  return InTurn<bool>([=, this] { return DoTryUpgradeAbility(type); });
}
Task<bool> UserService::TryBuyShopAsset(ShopAssetType assetType, int index) {
  return InTurn<bool>([=, this] { return DoTryBuyShopAsset(assetType, index); });
}
Task<UserPtr> UserService::ApplySpinReward(SpinAsset spinAsset) {
  return InTurn<UserPtr>([=, this] { return DoApplySpinReward(spinAsset); });
}

// ---- storing ----

void UserService::Write(const std::string& text) {
  // Both slots receive the same text, so the backup is a full copy of the latest record and not an
  // older state; Recover falls back on it when the main slot alone is damaged.
  PrefsStorage::SetUser(text);
  PrefsStorage::SetUserBackup(text);
}

// Serialises in place without suspending, so the record is written by the time this returns.
void UserService::Store(const ReadOnlyUser& user) { Write(corlune::json::wrappers::Json::AsJson(user)); }

// The pointer is taken by value to keep the record alive while the serialising is awaited; nothing
// is written until the whole text is ready.
Task<void> UserService::StoreParallel(UserPtr user) {
  const std::string text = co_await game::utils::JsonParallel::AsJson(*user);
  Write(text);
}

// ---- reading and the first run ----

Task<UserPtr> UserService::Read() {
  std::string text = PrefsStorage::User();
  // An empty text means that no record was ever stored, which is a first run and not damage, so no
  // error is logged.
  if (text.empty()) co_return co_await CreateFirstRecord();
  std::string problem;
  try {
    std::optional<ReadOnlyUser> parsed = co_await game::utils::JsonParallel::FromJson<ReadOnlyUser>(text);
    if (parsed) co_return std::make_shared<const ReadOnlyUser>(std::move(*parsed));
    // Text that parses without yielding a record is treated like damaged text.
    problem = "it holds no record";
  } catch (const platform::json::Error& error) {
    // Only the message is kept here, because a coroutine cannot await inside a catch block;
    // Recover therefore runs after it. Errors of other types pass to the caller and leave the
    // stored text untouched.
    problem = error.what();
  }
  co_return co_await Recover(std::move(text), std::move(problem));
}

Task<UserPtr> UserService::Recover(std::string unreadable, std::string problem) {
  // The bad text is set aside first, since both ways out of this method overwrite the main slot.
  const std::string keptUnder = PrefsStorage::SetAsideUnreadableUser(unreadable);
  Log::Error("The stored player record cannot be read (" + problem + "); it is kept under \"" + keptUnder + "\"");
  const std::string backup = PrefsStorage::UserBackup();
  // A backup equal to the unreadable text would fail in the same way, so it is not parsed again.
  if (!backup.empty() && backup != unreadable) {
    std::optional<ReadOnlyUser> parsed;
    try {
      parsed = co_await game::utils::JsonParallel::FromJson<ReadOnlyUser>(backup);
    } catch (const platform::json::Error& error) {
      Log::Error(std::string("The last good copy of the player record cannot be read either: ") + error.what());
    }
    if (parsed) {
      Log::Warning("Continuing from the last good copy of the player record");
      // Only the main slot needs writing; the backup already holds this text.
      PrefsStorage::SetUser(backup);
      co_return std::make_shared<const ReadOnlyUser>(std::move(*parsed));
    }
  }
  Log::Warning("No good copy of the player record: starting from a first-run record");
  co_return co_await CreateFirstRecord();
}

Task<UserPtr> UserService::CreateFirstRecord() {
  IContentService& content = ContentSource();
  // The content is awaited in full before anything is built or stored, so a failure here leaves no
  // half-made record and the next read tries again.
  const BoostersWrapper boosters = co_await content.Boosters();
  const LevelsWrapper levels = co_await content.Levels();
  const std::shared_ptr<const ShopAssetsWrapper> tables = co_await content.SettingShopAssets();
  const std::shared_ptr<const ShopAssetsWrapper> balls = co_await content.PlayerShopAssets();

  std::vector<UserBooster> startBoosters;
  for (const Booster& booster : boosters.Boosters()) startBoosters.emplace_back(booster.Id(), booster.StartCount());

  // A missing group counts as an empty one here, where ShopGroup would throw, so a first run still
  // gets its record.
  const std::vector<ShopAsset> tableAssets = tables ? tables->ShopAssets() : std::vector<ShopAsset>{};
  const std::vector<ShopAsset> ballAssets = balls ? balls->ShopAssets() : std::vector<ShopAsset>{};
  std::vector<int> ownedTables =
      OwnedByLevels(levels.Levels(), tableAssets, [](const SettingArgs& s) -> const std::string& { return s.Name(); });
  std::vector<int> ownedBalls = OwnedByLevels(levels.Levels(), ballAssets,
                                              [](const SettingArgs& s) -> const std::string& { return s.PlayerType(); });
  // Guarantees one owned ball, which the call to front() below relies on. The table list may stay
  // empty; the current table is then 0.
  if (ownedBalls.empty()) ownedBalls.push_back(0);

  const ReadOnlyUser first(std::move(startBoosters));
  // The current index is read before the list is moved into the next record, here and for the
  // balls.
  const int currentTable = ownedTables.empty() ? 0 : ownedTables.front();
  const ReadOnlyUser withTables(first, currentTable, std::move(ownedTables), ShopAssetType::Setting);
  const int currentBall = ownedBalls.front();
  auto user = std::make_shared<const ReadOnlyUser>(withTables, currentBall, std::move(ownedBalls), ShopAssetType::Player);
  // Stored before it is returned, so the next operation reads this record instead of creating
  // another.
  co_await StoreParallel(user);
  co_return user;
}

// ---- levels, coins, skins, gift pot, progress ----

Task<UserPtr> UserService::DoCompleteLevel(int index, int levelCoins, LevelType levelType) {
  UserPtr user = co_await Read();
  // A negative index would turn into a huge position in the cast below.
  if (index < 0) throw InvalidOperationError("Invalid index " + Number(index));
  const std::uint32_t position = static_cast<std::uint32_t>(index);
  // The level's coins are in the balance already; the balance before the level is reported
  // in wide signed arithmetic, so a balance below the level's coins cannot wrap.
  const std::int64_t balanceBefore = static_cast<std::int64_t>(user->Coins()) - levelCoins;
  UserPtr next;
  switch (levelType) {
    case LevelType::Simple:
    case LevelType::Tutorial: {
      const sdk::ProgressConfig config = sdk::CurrentProgressConfig();
      const std::uint32_t bonus = config.show_win_screen != 0 ? config.coins_on_win_default_value : 0;
      // The report covers the level's coins and the bonus, while only the bonus is added to the
      // balance. With 120 coins, 20 of them from the level, and a bonus of 5, it reports 25 earned
      // on top of 100 and the record gets 125.
      sdk::TrackSoftIncome("level_completed", kCoins, ToInt(static_cast<std::int64_t>(levelCoins) + bonus),
                           ToInt(balanceBefore));
      const std::uint32_t coins = AddToBalance(user->Coins(), bonus);
      std::uint32_t tutorial = user->TutorialLevelIndex();
      std::uint32_t current = user->CurrentLevelIndex();
      if (levelType == LevelType::Simple) {
        // Only completing the level the player stands at moves the index on; replaying an earlier
        // one leaves it unchanged. The tutorial index follows the same rule.
        if (position == current) current = position + 1;
      } else if (position == tutorial) {
        tutorial = position + 1;
      }
      next = std::make_shared<const ReadOnlyUser>(*user, tutorial, current, coins);
      break;
    }
    case LevelType::Bonus: {
      std::vector<int> completed = user->CompleteBonusLevels();
      std::uint32_t reward = 0;
      // A bonus level pays once. Completing it again adds 0 coins and no second entry, but still
      // clears the multiplier and stores the record.
      if (!Contains(completed, index)) {
        const std::optional<BonusLevelsWrapper> bonusLevels = co_await ContentSource().BonusLevels();
        const std::size_t count = bonusLevels ? bonusLevels->Levels().size() : 0;
        // Without a bonus list the count is 0 and every index is refused. The test also guards the
        // element access below, and throwing here leaves record and multiplier as they were.
        if (position >= count) {
          throw std::out_of_range("There is no bonus level " + Number(index) + " (there are " +
                                  std::to_string(count) + ")");
        }
        reward = bonusLevels->Levels()[position].Reward();
        completed.push_back(index);
        if (reward != 0) sdk::TrackSoftIncome("level_completed", kCoins, ToInt(reward), ToInt(balanceBefore));
      }
      next = std::make_shared<const ReadOnlyUser>(*user, AddToBalance(user->Coins(), reward), std::move(completed));
      break;
    }
    default:
      throw ArgumentOutOfRangeError("levelType", Number(static_cast<int>(levelType)));
  }
  // Cleared only after the switch has succeeded, so a refused completion keeps the multiplier won
  // on the wheel.
  hasCoinMultiplier_ = false;
  Store(*next);
  // Sent after the store, so the event never announces a completion that failed to be saved. Bonus
  // levels have no chunks to report, as in DoSaveProgress.
  if (sdk::CurrentProgressConfig().track_level_progress && levelType != LevelType::Bonus) sdk::TrackChunkCompleted();
  co_return next;
}

Task<UserPtr> UserService::DoUnsafeSetLevel(int index, LevelType levelType) {
  UserPtr user = co_await Read();
  if (index < 0) throw InvalidOperationError("Invalid index " + Number(index));
  hasCoinMultiplier_ = false;
  // Every type but Tutorial sets the current level index. The index is taken as given, so it can
  // also step back, and neither coins nor completed bonus levels are touched.
  std::uint32_t tutorial = user->TutorialLevelIndex();
  std::uint32_t current = user->CurrentLevelIndex();
  (levelType == LevelType::Tutorial ? tutorial : current) = static_cast<std::uint32_t>(index);
  auto next = std::make_shared<const ReadOnlyUser>(*user, tutorial, current, user->Coins());
  Store(*next);
  co_return next;
}

Task<UserPtr> UserService::DoAddCoins(int coins, std::string place) {
  UserPtr user = co_await Read();
  // An overdraft throws here, before the tracking call, so a refused change is not reported.
  const std::uint32_t balance = AddToBalance(user->Coins(), coins);
  // An empty place means no report. The balance reported is the one before the change.
  if (!place.empty()) sdk::TrackSoftIncome(place, kCoins, coins, ToInt(user->Coins()));
  auto next = std::make_shared<const ReadOnlyUser>(*user, balance);
  co_await StoreParallel(next);
  co_return next;
}

Task<UserPtr> UserService::DoSetShopAssetIndex(int index, ShopAssetType type) {
  UserPtr user = co_await Read();
  if (!IsKnownShopType(type)) throw ArgumentOutOfRangeError("type", Number(static_cast<int>(type)));
  // A copy of the owned list goes back into the new record unchanged; only the selected index
  // differs.
  std::vector<int> owned = UserExtensions::GetBoughtAssetsByType(*user, type);
  if (!Contains(owned, index)) throw InvalidOperationError("This item wasn't bought");
  auto next = std::make_shared<const ReadOnlyUser>(*user, index, std::move(owned), type);
  Store(*next);
  co_return next;
}

Task<UserPtr> UserService::DoAddGiftProgress(float addPercents) {
  // NaN or infinity would stay in the stored sum through all later additions, so it is refused
  // before the record is read.
  if (!std::isfinite(addPercents)) throw InvalidOperationError("Gift progress must be a finite number");
  UserPtr user = co_await Read();
  auto next = std::make_shared<const ReadOnlyUser>(*user, user->GiftProgress() + addPercents);
  Store(*next);
  co_return next;
}

Task<UserPtr> UserService::DoSaveProgress(LevelType levelType, LevelProgress progress, LevelProgress previousProgress) {
  UserPtr user = co_await Read();
  if (levelType == LevelType::Bonus) co_return user;
  const sdk::ProgressConfig config = sdk::CurrentProgressConfig();
  if (config.track_level_progress) {
    const meta::Settings settings = co_await ContentSource().Settings();
    const auto [percentNow, chunkNow] = LevelProgressExtensions::GetChunkData(progress, settings);
    const auto [percentBefore, chunkBefore] = LevelProgressExtensions::GetChunkData(previousProgress, settings);
    // With chunks switched off both states give chunk 1 and percent 0, so nothing is reported.
    if (chunkNow != chunkBefore && std::fabs(percentNow - percentBefore) > 0.001f) {
      // One save never reports more chunks than a whole level has.
      const std::int64_t passed = std::min<std::int64_t>(static_cast<std::int64_t>(chunkNow) - chunkBefore,
                                                         LevelProgressExtensions::ChunksPerLevel(settings));
      for (std::int64_t i = 1; i <= passed; ++i) {
        // From chunk 1 to chunk 3 at size 0.25, one chunk is 25 percent: the loop starts "50" as
        // number 2, then "75" as number 3, and each start is preceded by the completion of the
        // chunk before it.
        const int sequence = ToInt(chunkBefore + i);
        // Recovers the percent of a single chunk. The divisor is at least 1, because GetChunkData
        // caps the remaining share at 1.
        const float chunkPercent = percentBefore / static_cast<float>(chunkBefore);
        const std::string name =
            std::to_string(static_cast<long long>(std::trunc(chunkPercent * static_cast<float>(sequence))));
        Log::Info(name);
        sdk::TrackChunkCompleted();
        sdk::TrackChunkStarted(name, sequence);
      }
    }
  }
  // Tracking and saving are separate switches: chunk events above are sent even when the progress
  // itself is not stored.
  if (!config.save_level_progress) co_return user;
  auto next = std::make_shared<const ReadOnlyUser>(*user, progress);
  Store(*next);
  co_return next;
}

// ---- the rewarded gate and the grants ----

Task<std::pair<bool, std::string>> UserService::TryShowRewarded(std::string placement) {
  // In the editor, and when rewarded videos are disabled, the reward is granted without a video.
  if (corlune::tools::RuntimeTools::IsEditor()) co_return std::pair<bool, std::string>{true, {}};
  if (!sdk::IsRewardedEnable()) co_return std::pair<bool, std::string>{true, {}};
  // Only this refusal carries a text. A video that ends without a reward returns false with an
  // empty message, which callers throwing NotificationError pass on as it is.
  if (!sdk::IsRewardedAvailable(placement)) {
    co_return std::pair<bool, std::string>{false, sdk::Localize("notification_noads")};
  }
  // The caller's turn stays held while the video plays, so other operations wait and the record
  // read beforehand is still current when the reward is stored.
  const bool watched = co_await sdk::ShowRewardedVideo(std::move(placement));
  co_return std::pair<bool, std::string>{watched, {}};
}

Task<bool> UserService::DoTrySpendBooster(std::string id) {
  UserPtr user = co_await Read();
  const auto& owned = user->Boosters();
  const auto entry =
      std::find_if(owned.begin(), owned.end(), [&id](const UserBooster& b) { return b.Id() == id; });
  // No entry and an entry with count 0 are treated alike: the booster has to be obtained first.
  if (entry != owned.end() && entry->Count() != 0) {
    std::vector<UserBooster> boosters = owned;
    boosters[static_cast<std::size_t>(entry - owned.begin())] = UserBooster(id, entry->Count() - 1);
    // Used-up boosters leave the list, including other entries that stand at 0.
    std::erase_if(boosters, [](const UserBooster& b) { return b.Count() <= 0; });
    Store(ReadOnlyUser(*user, std::move(boosters)));
    co_return true;
  }
  if (!co_await DoTryGetBooster(id)) {
    sdk::Toast(sdk::Localize("notification_noads"));
    co_return false;
  }
  // The second pass reads the record again and spends from the new stock: with none owned and a
  // pack of 3, the player ends up with 2. It calls the body directly because this operation still
  // holds the turn.
  co_return co_await DoTrySpendBooster(std::move(id));
}

Task<bool> UserService::DoTryGetBooster(std::string id) {
  UserPtr user = co_await Read();
  const int price = sdk::CurrentProgressConfig().boosters_price;
  // A price below 1 turns buying with coins off, and the player goes to the video, as when the
  // coins fall short.
  if (price >= 1 && static_cast<std::int64_t>(user->Coins()) >= price) {
    // The coins and the booster go into one record and one store: either both or neither.
    const auto paid = std::make_shared<const ReadOnlyUser>(*user, AddToBalance(user->Coins(), -price));
    Store(*co_await WithBooster(paid, id));
    co_return true;
  }
  // Refuse an unknown booster before the advertisement, so none is watched for nothing.
  co_await WithBooster(user, id);
  const auto [granted, message] = co_await TryShowRewarded(sdk::BoosterPlacement(id));
  if (!granted) co_return false;
  // Reads the stored record again and adds the booster to it; the copy built as a check above was
  // discarded.
  co_await DoAddBooster(std::move(id));
  co_return true;
}

Task<UserPtr> UserService::DoAddBooster(std::string id) {
  UserPtr user = co_await Read();
  UserPtr next = co_await WithBooster(user, std::move(id));
  Store(*next);
  co_return next;
}

Task<UserPtr> UserService::WithBooster(UserPtr user, std::string id) {
  // Builds the new record without storing it. That lets DoTryGetBooster use it both as a check and
  // to join the booster with the payment.
  const BoostersWrapper content = co_await ContentSource().Boosters();
  const auto& definitions = content.Boosters();
  const auto definition =
      std::find_if(definitions.begin(), definitions.end(), [&id](const Booster& b) { return b.Id() == id; });
  if (definition == definitions.end()) throw InvalidOperationError("There is no booster \"" + id + "\" in the content");
  // At least one is granted even when the content says 0 or less; otherwise DoTrySpendBooster
  // could obtain a booster and still find none to spend.
  const int granted = std::max(1, definition->Count());
  std::vector<UserBooster> boosters = user->Boosters();
  const auto entry = std::find_if(boosters.begin(), boosters.end(), [&id](const UserBooster& b) { return b.Id() == id; });
  if (entry != boosters.end()) {
    *entry = UserBooster(id, entry->Count() + granted);
  } else {
    boosters.emplace_back(id, granted);
  }
  co_return std::make_shared<const ReadOnlyUser>(*user, std::move(boosters));
}

Task<bool> UserService::DoTryOpenBonusLevel(int index) {
  UserPtr user = co_await Read();
  const std::optional<BonusLevelsWrapper> bonusLevels = co_await ContentSource().BonusLevels();
  // A negative index is an error, while an index past the end or a level not yet reached only
  // gives false.
  if (index < 0) throw std::out_of_range("There is no bonus level " + Number(index));
  const std::vector<BonusLevel> levels = bonusLevels ? bonusLevels->Levels() : std::vector<BonusLevel>{};
  const auto position = static_cast<std::size_t>(index);
  // The size test comes first and protects the element access after it. With unlock index 5, four
  // completed levels are enough.
  if (position >= levels.size() ||
      static_cast<std::int64_t>(user->TotalCompleteLevels()) + 1 < levels[position].UnlockLevelIndex()) {
    co_return false;
  }
  // A level already open succeeds at once, without a video and without a store.
  if (Contains(user->OpenBonusLevels(), index)) co_return true;
  const auto [granted, message] = co_await TryShowRewarded(sdk::UnlockBonusPlacement());
  if (!granted) co_return false;
  std::vector<int> open = user->OpenBonusLevels();
  open.push_back(index);
  Store(ReadOnlyUser(*user, std::move(open)));
  co_return true;
}

Task<bool> UserService::DoGetFreeAsset(ShopAssetType assetType) {
  // Everything is checked before the advertisement, so none is watched for nothing.
  UserPtr user = co_await Read();
  if (!IsKnownShopType(assetType)) throw BadAssetType(assetType, true);
  const auto group = co_await ShopGroup(assetType);
  std::vector<int> owned = UserExtensions::GetBoughtAssetsByType(*user, assetType);
  const int count = static_cast<int>(group->ShopAssets().size());
  // Takes the lowest position not owned, which is the cheapest missing skin: with 0, 1 and 3 owned
  // out of five, it picks 2.
  int chosen = -1;
  for (int i = 0; i < count && chosen < 0; ++i) {
    if (!Contains(owned, i)) chosen = i;
  }
  if (chosen < 0) throw InvalidOperationError("Index greater then assets count");
  const auto [granted, message] = co_await TryShowRewarded(sdk::FreeAssetPlacement());
  // Thrown instead of returning false, so that the caller receives the text to show.
  if (!granted) throw NotificationError(message);
  owned.push_back(chosen);
  // The new skin is also made the current one, in the same store.
  Store(ReadOnlyUser(*user, chosen, std::move(owned), assetType));
  co_return true;
}

Task<UserPtr> UserService::DoCancelFreeAsset() {
  UserPtr user = co_await Read();
  // Takes one full gift off the progress and keeps the rest: 1.25 becomes 0.25.
  auto next = std::make_shared<const ReadOnlyUser>(*user, user->GiftProgress() - 1.0f);
  Store(*next);
  co_return next;
}

Task<bool> UserService::DoGetGiftAsset(int index, ShopAssetType assetType) {
  // Everything is checked before the advertisement, so none is watched for nothing.
  UserPtr user = co_await Read();
  // A gift is ready at progress 1; anything above that is carried over to the next one.
  if (user->GiftProgress() < 1.0f) throw InvalidOperationError("Gift progress lower then 1");
  if (!IsKnownShopType(assetType)) throw BadAssetType(assetType, false);
  const auto group = co_await ShopGroup(assetType);
  if (index < 0) throw InvalidOperationError("Index less then zero");
  if (static_cast<std::size_t>(index) >= group->ShopAssets().size()) {
    throw InvalidOperationError("Index greater then assets count");
  }
  const auto [granted, message] = co_await TryShowRewarded(sdk::GiftPlacement());
  if (!granted) throw NotificationError(message);
  std::vector<int> owned = UserExtensions::GetBoughtAssetsByType(*user, assetType);
  owned.push_back(index);
  // The first copy pays with the progress and the second adds and selects the skin. Only the
  // second is stored, so the gift cannot be paid for without being received.
  const ReadOnlyUser gifted(*user, user->GiftProgress() - 1.0f);
  Store(ReadOnlyUser(gifted, index, std::move(owned), assetType));
  co_return true;
}

Task<bool> UserService::DoTryUpgradeAbility(AbilityTypes type) {
  UserPtr user = co_await Read();
  const AbilitiesWrapper definitions = co_await ContentSource().Abilities();
  // An ability without an entry counts as level 1, so its first upgrade stores level 2. The price
  // is 0 at that level, so the coin branch is taken and no video is needed.
  const int nextLevel = UserExtensions::GetAbilityLevel(user.get(), type) + 1;
  const int price = UserExtensions::GetAbilityPrice(*user, type, definitions.Abilities());
  std::uint32_t balance = user->Coins();
  if (static_cast<std::int64_t>(user->Coins()) >= price) {
    sdk::TrackSoftOutcome(sdk::AbilityPlace(type), kCoins, price, ToInt(user->Coins()));
    // The price is taken from the balance only in this branch; an upgrade earned by video leaves
    // the coins as they are.
    balance = AddToBalance(user->Coins(), -static_cast<std::int64_t>(price));
  } else {
    const auto [granted, message] = co_await TryShowRewarded(sdk::AbilityPlacement(type));
    if (!granted) throw NotificationError(message);
  }
  std::vector<UserAbility> abilities = user->Abilities();
  const auto entry =
      std::find_if(abilities.begin(), abilities.end(), [type](const UserAbility& a) { return a.AbilityType() == type; });
  const UserAbility upgraded(type, static_cast<std::uint32_t>(nextLevel));
  if (entry != abilities.end()) {
    *entry = upgraded;
  } else {
    abilities.push_back(upgraded);
  }
  // Levels and balance are chained into one record before the single store, so neither can be
  // saved without the other.
  const ReadOnlyUser withAbilities(*user, std::move(abilities));
  Store(ReadOnlyUser(withAbilities, balance));
  co_return true;
}

Task<bool> UserService::DoTryBuyShopAsset(ShopAssetType assetType, int index) {
  if (index < 0) throw InvalidOperationError("Index less then zero");
  UserPtr user = co_await Read();
  if (!IsKnownShopType(assetType)) throw BadAssetType(assetType, true);
  const auto group = co_await ShopGroup(assetType);
  std::vector<int> owned = UserExtensions::GetBoughtAssetsByType(*user, assetType);
  // ShopAssets returns a new sorted list on each call, so it is fetched once, and both the bounds
  // test and the price use the same copy.
  const std::vector<ShopAsset> assets = group->ShopAssets();
  if (static_cast<std::size_t>(index) >= assets.size()) throw InvalidOperationError("Index greater then assets count");
  const std::uint32_t price = assets[static_cast<std::size_t>(index)].Price();
  // This test comes before the ownership test, so a player short of coins gets the money message
  // even for an owned skin. It also keeps the unsigned subtraction below from wrapping.
  if (user->Coins() < price) throw NotificationError(sdk::Localize("notification_nomoney"));
  if (Contains(owned, index)) throw InvalidOperationError("This item was bought");
  owned.push_back(index);
  const ReadOnlyUser paid(*user, user->Coins() - price);
  // Payment, ownership and selection go into one store.
  Store(ReadOnlyUser(paid, index, std::move(owned), assetType));
  co_return true;
}

Task<UserPtr> UserService::DoApplySpinReward(SpinAsset spinAsset) {
  UserPtr user = co_await Read();
  UserPtr rewarded;
  switch (spinAsset.SpinAssetType()) {
    case SpinAssetType::Coin: {
      // Fractions of a coin are dropped: 2.9 gives 2. NaN and infinity survive the truncation and
      // are refused on the next line.
      const float amount = std::trunc(spinAsset.Amount());
      if (!std::isfinite(amount)) throw InvalidOperationError("A spin reward of coins needs a finite amount");
      // The amount is clamped while still a double, because casting a value outside the integer
      // range is undefined. The inner operations are called directly, within this turn.
      rewarded = co_await DoAddCoins(ToInt(static_cast<std::int64_t>(
                                         std::clamp(static_cast<double>(amount), -2147483648.0, 2147483647.0))),
                                     "spin_reward");
      break;
    }
    case SpinAssetType::CoinsMultiplier:
      // Only the flag is set; the reward's amount is not used here. The flag lasts until a level
      // is completed or set.
      hasCoinMultiplier_ = true;
      rewarded = user;
      break;
    case SpinAssetType::Booster:
      rewarded = co_await DoAddBooster(spinAsset.Id());
      break;
    default:
      throw std::out_of_range("Specified argument was out of the range of valid values.");
  }
  auto next = std::make_shared<const ReadOnlyUser>(
      rewarded->TutorialLevelIndex(), rewarded->CurrentLevelIndex(), rewarded->Coins(), rewarded->GiftProgress(),
      rewarded->CurrentPlayerIndex(), rewarded->CurrentSettingIndex(), rewarded->CurrentLevelIndex(),
      rewarded->Boosters(), rewarded->OpenBonusLevels(), rewarded->CompleteBonusLevels(), rewarded->Abilities(),
      rewarded->BoughtPlayers(), rewarded->BoughtSettings());
  // Coin and booster rewards were already stored by the calls above; for the multiplier this is
  // the only write.
  Store(*next);
  co_return next;
}

}  // namespace game::meta
