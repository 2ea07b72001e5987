#pragma once
// A fresh headless engine per test over the game's assets, with its own preference store, the
// SDK wrapper started on an SDK that is ready at once, and a content service whose parts each
// test sets. Helpers run frames until a task ends and read what the SDK recorded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "meta/content_service.h"
#include "meta/db.h"
#include "meta/services_factory.h"
#include "meta/user_service.h"
#include "platform/engine/engine.h"
#include "platform/sdk/plover.h"
#include "platform/storage/preferences.h"
#include "platform/tasks/task.h"
#include "utils/messages_view.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace meta_test {

using game::meta::UserPtr;
using platform::tasks::Task;

/// Content a test sets part by part; every read answers at once.
class FakeContentService final : public game::meta::IContentService {
 public:
  std::optional<game::meta::LevelsWrapper> tutorialLevels;
  game::meta::LevelsWrapper levels;
  std::optional<game::meta::BonusLevelsWrapper> bonusLevels;
  game::meta::Settings settings;
  std::optional<game::meta::GravityWrapper> gravity;
  game::meta::BoostersWrapper boosters;
  game::meta::AbilitiesWrapper abilities;
  std::shared_ptr<const game::meta::ShopAssetsWrapper> playerShopAssets;
  std::shared_ptr<const game::meta::ShopAssetsWrapper> settingShopAssets;

  Task<std::optional<game::meta::LevelsWrapper>> TutorialLevels() override { co_return tutorialLevels; }
  Task<game::meta::LevelsWrapper> Levels() override { co_return levels; }
  Task<std::optional<game::meta::BonusLevelsWrapper>> BonusLevels() override { co_return bonusLevels; }
  Task<game::meta::Settings> Settings() override { co_return settings; }
  Task<std::optional<game::meta::GravityWrapper>> Gravity() override { co_return gravity; }
  Task<game::meta::BoostersWrapper> Boosters() override { co_return boosters; }
  Task<game::meta::AbilitiesWrapper> Abilities() override { co_return abilities; }
  Task<std::shared_ptr<const game::meta::ShopAssetsWrapper>> PlayerShopAssets() override { co_return playerShopAssets; }
  Task<std::shared_ptr<const game::meta::ShopAssetsWrapper>> SettingShopAssets() override {
    co_return settingShopAssets;
  }
};

/// A shop group of assets with the given prices, authored in that order, setting values "S0", "S1", ...
inline std::shared_ptr<const game::meta::ShopAssetsWrapper> GroupWithPrices(const std::vector<std::uint32_t>& prices) {
  std::vector<game::meta::ShopAsset> assets;
  for (std::size_t i = 0; i < prices.size(); ++i) {
    assets.emplace_back("asset" + std::to_string(i), prices[i], "S" + std::to_string(i));
  }
  return std::make_shared<game::meta::ShopAssetsWrapper>("group", std::move(assets));
}

/// The engine, preferences and SDK of one test; the wrapper is not started yet.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("tablerun-meta-") + std::to_string(::getpid()) + "-" + test->test_suite_name() +
                       "-" + test->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    platform::engine::EngineOptions options;  // the game's own assets
    options.dataDirectory = folder_ / "data";
    engine_ = std::make_unique<platform::engine::Engine>(options);
    OpenPreferences();
    game::utils::MessagesView::ClearShownForTests();
    game::meta::Db::DestroyForTests();
  }

  void TearDown() override {
    game::meta::Db::DestroyForTests();
    engine_.reset();
    platform::storage::Preferences::SetDefault(nullptr);
    std::filesystem::remove_all(folder_);
  }

  /// (Re)opens the preference store from its file, as a restarted game would.
  void OpenPreferences(std::shared_ptr<platform::storage::FileSystem> fileSystem = nullptr) {
    platform::storage::Preferences::SetDefault(nullptr);
    auto store = fileSystem ? std::make_shared<platform::storage::Preferences>(PreferencesFile(), std::move(fileSystem))
                            : std::make_shared<platform::storage::Preferences>(PreferencesFile());
    platform::storage::Preferences::SetDefault(std::move(store));
  }
  std::filesystem::path PreferencesFile() const { return folder_ / "prefs.json"; }

  /// Starts the SDK wrapper on an SDK that is ready at once.
  void StartWrapper() {
    sdk().settings.readinessFrames = 0;
    game::wrapper::UniWrapper::Initialize();
    ASSERT_TRUE(game::wrapper::UniWrapper::IsInitialized());
  }

  /// Runs frames until `done` holds; before each frame the worker threads finish what they
  /// were given, so a hop to a worker and back always takes exactly one frame.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int frame = 0; frame < maxFrames && !done(); ++frame) {
      engine().scheduler().WaitForWorkers();
      engine().Frame();
    }
    return done();
  }
  /// Runs frames until `task` has ended, then gives its result.
  template <class T>
  T Await(const Task<T>& task, int maxFrames = 600) {
    if (!RunUntil([&] { return task.IsCompleted(); }, maxFrames)) {
      throw std::runtime_error("the task did not end within " + std::to_string(maxFrames) + " frames");
    }
    return task.Result();
  }

  platform::engine::Engine& engine() { return *engine_; }
  platform::sdk::PloverService& sdk() { return engine().GetService<platform::sdk::PloverService>(); }
  /// The configuration document the wrapper hands out; tests change its values.
  game::wrapper::PloverGameConfig& config() {
    return platform::sdk::Plover::gameConfig<game::wrapper::PloverGameConfig>();
  }
  /// The analytics calls of one SDK call name, in order.
  std::vector<platform::json::Json> AnalyticsOf(const std::string& call) {
    std::vector<platform::json::Json> found;
    for (const auto& entry : sdk().analytics.Calls())
      if (entry.name == call) found.push_back(entry.arguments);
    return found;
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<platform::engine::Engine> engine_;
};

/// The wrapper started, a fake content service registered and the player service made.
class ServiceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    StartWrapper();
    content_ = std::make_shared<FakeContentService>();
    game::meta::ServicesFactory::Registry<game::meta::IContentService>(content_);
    // The database registers the real player service next to the fake content.
    game::meta::Db::Instance();
  }

  FakeContentService& content() { return *content_; }
  game::meta::IUserService& service() {
    return game::meta::ServicesFactory::GetService<game::meta::IUserService>();
  }
  /// The stored record as the service reads it now.
  UserPtr Stored() { return Await(service().Me()); }

 private:
  std::shared_ptr<FakeContentService> content_;
};

}  // namespace meta_test
