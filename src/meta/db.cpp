/*
 * Keeps the one database object and fills its two reactive properties from the registered
 * services. Each sync looks up its service, awaits the data and only then sets the property, which
 * the rest of the game sees through a read-only view. Initialize syncs the player first, so an
 * exception there means the content load is never started.
 */
#include "meta/db.h"

#include <utility>

#include "meta/content_service.h"
#include "meta/errors.h"
#include "meta/services_factory.h"
#include "meta/user_service.h"

namespace game::meta {

namespace {
std::unique_ptr<Db>& Slot() {
  // Holds a pointer and not the object itself, so that DestroyForTests can empty it and the next
  // Instance call builds a fresh database.
  static std::unique_ptr<Db> instance;
  return instance;
}
}  // namespace

Db& Db::Instance() {
  std::unique_ptr<Db>& slot = Slot();
  // Uses new because the constructor is private and std::make_unique could not reach it.
  if (!slot) slot.reset(new Db());
  return *slot;
}

void Db::DestroyForTests() {
  Slot().reset();
  ServicesFactory::ClearForTests();
}

// The views are taken from user_ and content_, so those must stay declared before them in the
// class.
Db::Db() : userView_(user_.ToReadOnly()), contentView_(content_.ToReadOnly()) {
  ServicesFactory::Registry<IContentService>(std::make_shared<ContentService>());
  ServicesFactory::Registry<IUserService>(std::make_shared<UserService>());
}

const Content& Db::RequireContent() const {
  const ContentPtr& content = content_.Value();
  if (!content) throw InvalidOperationError("The content is not loaded yet: await Db::Initialize first");
  return *content;
}

platform::tasks::Task<void> Db::Initialize() {
  co_await SyncUser();
  co_await SyncContent();
}

platform::tasks::Task<void> Db::SyncUser() {
  // Taken before the await, so tickets follow the order in which syncs start, not finish.
  const std::uint64_t ticket = ++syncsStarted_;
  IUserService& service = ServicesFactory::GetService<IUserService>();
  UserPtr user = co_await service.Me();
  // If syncs 1 and 2 overlap and 2 finishes first, newestPublished_ is 2 and sync 1 drops its
  // record. A sync that throws never gets here, so it blocks no older one.
  if (ticket < newestPublished_) co_return;
  newestPublished_ = ticket;
  user_.SetValue(std::move(user));
}

platform::tasks::Task<void> Db::SyncContent() {
  IContentService& service = ServicesFactory::GetService<IContentService>();
  // This read comes before Gravity because it waits for the SDK, which Gravity does not.
  std::optional<LevelsWrapper> tutorialLevels = co_await service.TutorialLevels();
  LevelsWrapper levels = co_await service.Levels();
  std::optional<BonusLevelsWrapper> bonusLevels = co_await service.BonusLevels();
  meta::Settings settings = co_await service.Settings();
  std::optional<GravityWrapper> gravity = co_await service.Gravity();
  BoostersWrapper boosters = co_await service.Boosters();
  AbilitiesWrapper abilities = co_await service.Abilities();
  std::shared_ptr<const ShopAssetsWrapper> playerShopAssets = co_await service.PlayerShopAssets();
  std::shared_ptr<const ShopAssetsWrapper> settingShopAssets = co_await service.SettingShopAssets();
  // Every caller picks its level by index modulo the list's length: an empty list is a
  // broken configuration, better refused here with a clear message.
  if (levels.Levels().empty()) {
    throw InvalidOperationError("The level list is empty: the configuration text \"levels\" has no levels to play");
  }
  content_.SetValue(std::make_shared<const meta::Content>(
      tutorialLevels ? tutorialLevels->Levels() : std::vector<Level>{}, levels.Levels(),
      bonusLevels ? bonusLevels->Levels() : std::vector<BonusLevel>{}, std::move(settings), std::move(gravity),
      boosters.Boosters(), abilities.Abilities(), std::move(playerShopAssets), std::move(settingShopAssets)));
}

}  // namespace game::meta
