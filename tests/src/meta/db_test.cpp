// The content database and the content service: what is read from where, in which order, and
// what happens when a source is empty, missing or broken.

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <string>
#include <vector>

#include "meta/content_service.h"
#include "meta/db.h"
#include "meta/errors.h"
#include "meta/prefs_storage.h"
#include "meta/user_service.h"
#include "meta_fixture.h"
#include "platform/core/log.h"
#include "corlune/json/json_wrapper.h"
#include "wrapper/built_in_levels.h"

namespace {

using namespace game::meta;
using platform::tasks::CompletionSource;
using platform::tasks::Task;

/// A player service whose reads the test completes by hand, in any order.
class ManualUserService final : public IUserService {
 public:
  // One source per Me() call, in call order, so reads[0] belongs to the first sync and reads[1] to
  // the second. A task ends only when the test sets a result on its source.
  std::vector<CompletionSource<UserPtr>> reads;

  bool HasCoinMultiplier() const override { return false; }
  Task<UserPtr> Me() override {
    reads.emplace_back();
    return reads.back().GetTask();
  }
  Task<UserPtr> CompleteLevel(int, int, LevelType) override { return Unused<UserPtr>(); }
  Task<UserPtr> UnsafeSetLevel(int, LevelType) override { return Unused<UserPtr>(); }
  Task<UserPtr> AddCoins(int, std::string) override { return Unused<UserPtr>(); }
  Task<UserPtr> SetShopAssetIndex(int, ShopAssetType) override { return Unused<UserPtr>(); }
  Task<UserPtr> SaveProgress(LevelType, LevelProgress, LevelProgress) override { return Unused<UserPtr>(); }
  Task<UserPtr> AddGiftProgress(float) override { return Unused<UserPtr>(); }
  Task<bool> TrySpendBooster(std::string) override { return Unused<bool>(); }
  Task<bool> TryOpenBonusLevel(int) override { return Unused<bool>(); }
  Task<bool> GetFreeAsset(ShopAssetType) override { return Unused<bool>(); }
  Task<UserPtr> CancelFreeAsset() override { return Unused<UserPtr>(); }
  Task<bool> GetGiftAsset(int, ShopAssetType) override { return Unused<bool>(); }
  Task<bool> TryUpgradeAbility(AbilityTypes) override { return Unused<bool>(); }
  Task<bool> TryBuyShopAsset(ShopAssetType, int) override { return Unused<bool>(); }
  Task<UserPtr> ApplySpinReward(SpinAsset) override { return Unused<UserPtr>(); }

 private:
  // Hands back an already failed task instead of throwing at the call, so the error surfaces where
  // the result is read. A test that reaches one of these methods by accident fails with this
  // message rather than carrying on with a made-up value.
  template <class T>
  static Task<T> Unused() {
    return Task<T>::FromException(std::make_exception_ptr(std::logic_error("not used here")));
  }
};

/// Notes the order in which the database reads the content.
class OrderedContentService final : public IContentService {
 public:
  std::vector<std::string> calls;
  // Holds one level by default because a content sync rejects an empty level list; the error test
  // swaps in an empty wrapper.
  LevelsWrapper levels{{Level("1-Intro")}};

  Task<std::optional<LevelsWrapper>> TutorialLevels() override { return Note("TutorialLevels", std::optional<LevelsWrapper>()); }
  Task<LevelsWrapper> Levels() override { return Note("Levels", levels); }
  Task<std::optional<BonusLevelsWrapper>> BonusLevels() override {
    return Note("BonusLevels", std::optional<BonusLevelsWrapper>());
  }
  Task<game::meta::Settings> Settings() override { return Note("Settings", game::meta::Settings()); }
  Task<std::optional<GravityWrapper>> Gravity() override { return Note("Gravity", std::optional<GravityWrapper>()); }
  Task<BoostersWrapper> Boosters() override { return Note("Boosters", BoostersWrapper()); }
  Task<AbilitiesWrapper> Abilities() override { return Note("Abilities", AbilitiesWrapper()); }
  Task<std::shared_ptr<const ShopAssetsWrapper>> PlayerShopAssets() override {
    return Note("PlayerShopAssets", std::shared_ptr<const ShopAssetsWrapper>());
  }
  Task<std::shared_ptr<const ShopAssetsWrapper>> SettingShopAssets() override {
    return Note("SettingShopAssets", std::shared_ptr<const ShopAssetsWrapper>());
  }

 private:
  /// Completes a frame later, so a read that is not awaited before the next shows in the order.
  template <class T>
  Task<T> Note(std::string name, T value) {
    calls.push_back(std::move(name));
    // Both parameters are taken by value, so they live in the coroutine's own frame across this
    // yield. A reference to the caller's temporary would dangle by the time the value is returned.
    co_await platform::tasks::Yield();
    co_return value;
  }
};

class DbTest : public meta_test::EngineTest {};

TEST_F(DbTest, SyncContentReadsEveryPartOneAfterAnotherInItsFixedOrder) {
  StartWrapper();
  auto content = std::make_shared<OrderedContentService>();
  // Must come before the first Db::Instance(): that call registers the real services, and the
  // registry keeps the first registration of a type.
  ServicesFactory::Registry<IContentService>(content);
  Db& db = Db::Instance();
  const auto sync = db.SyncContent();
  Await(sync);
  // Comparing the whole list catches a missing, repeated or swapped read alike.
  EXPECT_EQ(content->calls, (std::vector<std::string>{"TutorialLevels", "Levels", "BonusLevels", "Settings", "Gravity",
                                                      "Boosters", "Abilities", "PlayerShopAssets", "SettingShopAssets"}));
  ASSERT_TRUE(db.Content().Value());
  EXPECT_EQ(db.Content().Value()->Levels().size(), 1u);
  // The fake answers nullopt for the tutorial and bonus levels; the content turns that into empty
  // lists, so its readers have no optional to check.
  EXPECT_TRUE(db.Content().Value()->TutorialLevels().empty());
  EXPECT_TRUE(db.Content().Value()->BonusLevels().empty());
}

TEST_F(DbTest, AnEmptyLevelListIsAClearErrorAndPublishesNothing) {
  StartWrapper();
  auto content = std::make_shared<OrderedContentService>();
  content->levels = LevelsWrapper();
  ServicesFactory::Registry<IContentService>(content);
  Db& db = Db::Instance();
  // Caught by hand rather than with EXPECT_THROW because the message is checked too. Await
  // rethrows the task's error when it takes the result, and FAIL() returns from the test, so it
  // cannot land in the catch below.
  try {
    Await(db.SyncContent());
    FAIL() << "no error";
  } catch (const InvalidOperationError& error) {
    EXPECT_NE(std::string(error.what()).find("level list is empty"), std::string::npos) << error.what();
  }
  // The failed sync leaves the published value null, and RequireContent throws instead of handing
  // out a content without levels.
  EXPECT_FALSE(db.Content().Value());
  EXPECT_THROW(db.RequireContent(), InvalidOperationError);
}

TEST_F(DbTest, AnOlderSyncFinishingLateNeverReplacesANewerRecord) {
  auto users = std::make_shared<ManualUserService>();
  ServicesFactory::Registry<IUserService>(users);
  Db& db = Db::Instance();
  // Two syncs are in flight at once and neither read has an answer yet, so the test alone decides
  // which finishes first.
  const auto older = db.SyncUser();
  const auto newer = db.SyncUser();
  // Both syncs have to call Me() right away, before any frame runs; otherwise indexing reads[1]
  // below would be out of range.
  ASSERT_EQ(users->reads.size(), 2u);
  // The booster names only tell the records apart for a reader; the checks below compare pointers,
  // so they ask for this very object.
  const auto newRecord = std::make_shared<const ReadOnlyUser>(std::vector<UserBooster>{UserBooster("new", 1)});
  const auto oldRecord = std::make_shared<const ReadOnlyUser>(std::vector<UserBooster>{UserBooster("old", 1)});
  std::vector<UserPtr> published;
  auto subscription = db.User().Subscribe([&](const UserPtr& user) { published.push_back(user); });
  // Answered in reverse order: the newer read ends first, then the older one arrives with its
  // outdated record.
  users->reads[1].TrySetResult(newRecord);
  users->reads[0].TrySetResult(oldRecord);
  // The overtaken sync must still end without an error, since Await would rethrow one; its record
  // is simply dropped.
  Await(older);
  Await(newer);
  EXPECT_EQ(db.User().Value(), newRecord);
  // Subscribing delivers the current value at once, hence the leading nullptr. A single further
  // entry shows that the old record was not published even for a moment.
  EXPECT_EQ(published, (std::vector<UserPtr>{nullptr, newRecord}));
  // The callback holds references to this test's locals while the database lives on until
  // TearDown, so it has to be detached before they go out of scope.
  subscription.Dispose();
}

TEST_F(DbTest, InitializePublishesThePlayerBeforeTheContent) {
  StartWrapper();
  Db& db = Db::Instance();  // the real services over the game's assets and built-in configuration
  bool userWasSet = false;
  auto subscription = db.Content().Subscribe([&](const ContentPtr& content) {
    // The first delivery is the null content present at subscription and must be skipped. The flag
    // is taken at the moment real content appears, which shows the order of publishing and not
    // just the end state.
    if (content) userWasSet = db.User().Value() != nullptr;
  });
  Await(db.Initialize());
  ASSERT_TRUE(db.Content().Value());
  EXPECT_TRUE(userWasSet);
  const Content& content = db.RequireContent();
  // Measured against the built-in tables, so adding a level there does not break the test.
  EXPECT_EQ(content.Levels().size(), game::wrapper::kBuiltInLevelIds.size());
  EXPECT_EQ(content.BonusLevels().size(), game::wrapper::kBuiltInBonusLevelIds.size());
  EXPECT_EQ(content.Boosters().size(), 3u);
  EXPECT_EQ(content.Abilities().size(), 3u);
  EXPECT_GT(content.Settings().SaveProgressPercents(), 0.0f);
  ASSERT_TRUE(content.Gravity().has_value());
  EXPECT_EQ(content.Gravity()->Y(), -30.0f);
  EXPECT_EQ(content.Gravity()->Z(), -12.0f);
  ASSERT_TRUE(content.PlayerShopAssets());
  ASSERT_TRUE(content.SettingShopAssets());
  // The first run owned the standard table (every built-in level uses it) and the first ball.
  const UserPtr& user = db.User().Value();
  EXPECT_EQ(user->BoughtSettings().size(), game::wrapper::kBuiltInLevelIds.size());
  EXPECT_EQ(user->CurrentSettingIndex(), 0u);
  EXPECT_EQ(user->BoughtPlayers(), std::vector<int>{0});
  EXPECT_EQ(user->Boosters().size(), 3u);
  subscription.Dispose();
}

TEST_F(DbTest, TheServicesAreRegisteredByTheFirstInstance) {
  // SetUp destroyed the database and with it the registrations, so the lookup fails until the
  // Instance() call below, made only for its side effect, fills the registry.
  EXPECT_THROW(ServicesFactory::GetService<IContentService>(), InvalidOperationError);
  Db::Instance();
  EXPECT_NO_THROW(ServicesFactory::GetService<IContentService>());
  EXPECT_NO_THROW(ServicesFactory::GetService<IUserService>());
}

// ---- the content service over the configuration document ----

class ContentServiceTest : public meta_test::EngineTest {
 protected:
  // Called directly, without the registry or the database, so these tests see its answers before
  // any content is assembled from them.
  ContentService service;
};

TEST_F(ContentServiceTest, ConfigurationReadsCompleteAtOnceWhenTheWrapperIsUp) {
  StartWrapper();
  // No frame runs between the start and these checks, so each read has to finish inside its own
  // call.
  EXPECT_TRUE(service.TutorialLevels().IsCompleted());
  EXPECT_TRUE(service.Levels().IsCompleted());
  EXPECT_TRUE(service.BonusLevels().IsCompleted());
  EXPECT_TRUE(service.Boosters().IsCompleted());
  EXPECT_TRUE(service.Abilities().IsCompleted());
  EXPECT_TRUE(service.Gravity().IsCompleted());
}

TEST_F(ContentServiceTest, ConfigurationReadsWaitForTheWrapperFrameByFrame) {
  // Has to be set before Initialize; with 3 frames to go, the wrapper is still not ready after the
  // single frame run below.
  sdk().settings.readinessFrames = 3;
  game::wrapper::UniWrapper::Initialize();
  const auto levels = service.Levels();
  const auto boosters = service.Boosters();
  EXPECT_FALSE(levels.IsCompleted());
  engine().Frame();
  EXPECT_FALSE(levels.IsCompleted());
  ASSERT_FALSE(game::wrapper::UniWrapper::IsInitialized());
  // 20 frames leave ample room over the 3 needed, yet make a stuck read fail much sooner than the
  // default limit of 600.
  ASSERT_TRUE(RunUntil([&] { return levels.IsCompleted(); }, 20));
  EXPECT_TRUE(game::wrapper::UniWrapper::IsInitialized());
  // Checked without running another frame: both reads were waiting on the same wrapper and are
  // done by the same point.
  EXPECT_TRUE(boosters.IsCompleted());
  EXPECT_EQ(levels.Result().Levels().size(), game::wrapper::kBuiltInLevelIds.size());
}

TEST_F(ContentServiceTest, DeveloperModeWithAllLevelsReadsTheMarketingListWithoutWaiting) {
  sdk().settings.readinessFrames = -1;  // never ready
  game::wrapper::UniWrapper::Initialize();
  PrefsStorage::SetIsCheatEnable(true);
  // Both switches are needed for the marketing list; the next test sets the first alone and gets
  // the configuration.
  PrefsStorage::SetIsLoadAllLevels(true);
  const auto levels = service.Levels();
  ASSERT_TRUE(levels.IsCompleted());
  // Allows the marketing list to be at most one level shorter than the built-in one: with 10
  // built-in levels, 9 pass and 8 fail. The subtraction is unsigned, so it relies on at least two
  // built-in levels.
  EXPECT_GT(levels.Result().Levels().size(), game::wrapper::kBuiltInLevelIds.size() - 2);
  EXPECT_EQ(levels.Result().Levels()[0].Id(), "1-Intro");
}

TEST_F(ContentServiceTest, DeveloperModeAloneStillReadsTheConfiguration) {
  StartWrapper();
  PrefsStorage::SetIsCheatEnable(true);
  config().levels = R"({"levels": [{"id": "only"}]})";
  // The capture has to exist before the read, because the list of loaded ids is logged while the
  // levels are being read.
  platform::core::LogCapture log;
  const auto levels = Await(service.Levels());
  ASSERT_EQ(levels.Levels().size(), 1u);
  EXPECT_EQ(levels.Levels()[0].Id(), "only");
  EXPECT_TRUE(log.Contains("Current loaded levels:\nonly"));
}

TEST_F(ContentServiceTest, EmptyTextsGiveNoneOrEmptyLists) {
  StartWrapper();
  config().tutor_levels = "";
  config().bonus_levels = "";
  config().boosters = "";
  // Text made only of blanks counts as empty, just like a zero-length one.
  config().abilities = "  ";
  config().core_physics_gravity = "";
  // Empty text is a valid setting, unlike broken text, which falls back to the built-in default:
  // optional parts give none, while boosters and abilities give an empty list.
  EXPECT_FALSE(Await(service.TutorialLevels()).has_value());
  EXPECT_FALSE(Await(service.BonusLevels()).has_value());
  EXPECT_TRUE(Await(service.Boosters()).Boosters().empty());
  EXPECT_TRUE(Await(service.Abilities()).Abilities().empty());
  EXPECT_FALSE(Await(service.Gravity()).has_value());
}

struct BrokenCase {
  const char* key;
  const char* text;
  // GoogleTest finds this by argument-dependent lookup and names a failing case by its key and
  // text instead of printing raw bytes.
  friend void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.key << ": " << c.text; }
};
class BrokenConfigurationText : public ContentServiceTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenConfigurationText, IsLoggedAndItsBuiltInDefaultRead) {
  StartWrapper();
  const std::string key = GetParam().key;
  // Only the part under test gets the broken text; the others keep their built-in values.
  if (key == "levels") config().levels = GetParam().text;
  if (key == "boosters") config().boosters = GetParam().text;
  if (key == "bonus_levels") config().bonus_levels = GetParam().text;
  if (key == "core_physics_gravity") config().core_physics_gravity = GetParam().text;
  platform::core::LogCapture log;
  if (key == "levels") {
    // A full built-in list, not an empty one, is what tells the fallback apart from the handling
    // of empty text.
    EXPECT_EQ(Await(service.Levels()).Levels().size(), game::wrapper::kBuiltInLevelIds.size());
  } else if (key == "boosters") {
    EXPECT_EQ(Await(service.Boosters()).Boosters().size(), 3u);
  } else if (key == "bonus_levels") {
    EXPECT_EQ(Await(service.BonusLevels())->Levels().size(), 9u);
  } else {
    EXPECT_EQ(Await(service.Gravity())->Y(), -30.0f);
  }
  // The log line has to name the key in quotes, so a fallback to the default does not pass
  // unnoticed.
  EXPECT_TRUE(log.Contains("\"" + key + "\" cannot be read")) << key;
}
// Covers text cut off midway, valid JSON with a number where a list belongs, text that is no JSON,
// a reward of -5, and a word where a number belongs.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenConfigurationText,
                         ::testing::Values(BrokenCase{"levels", "{\"levels\": [{\"id\": "},
                                           BrokenCase{"levels", "{\"levels\": 5}"},
                                           BrokenCase{"boosters", "not json"},
                                           BrokenCase{"bonus_levels", "{\"levels\": [{\"reward\": \"-5\"}]}"},
                                           BrokenCase{"core_physics_gravity", "{\"y\": \"down\"}"}));

// The wrapper is not started here: these three parts need only the engine's assets, and Await runs
// the frames that loading them may take.
TEST_F(ContentServiceTest, ResourcePartsComeFromTheAssets) {
  const auto settings = Await(service.Settings());
  EXPECT_GT(settings.SaveProgressPercents(), 0.0f);
  EXPECT_TRUE(Await(service.PlayerShopAssets()));
  EXPECT_TRUE(Await(service.SettingShopAssets()));
}

}  // namespace
