#pragma once
// The set-up every game-side test suite shares: a headless engine per test over the game's
// assets, with its own data folder and preference store, the SDK wrapper started and ready at
// once, and content whose reads answer at once with what the test set.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "meta/content_service.h"
#include "meta/db.h"
#include "meta/services_factory.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "platform/sdk/plover.h"
#include "platform/storage/preferences.h"
#include "corlune/json/json_wrapper.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace game_test {

/// Content whose every read answers at once with what the test set.
class FakeContentService final : public game::meta::IContentService {
  template <class T>
  using Task = platform::tasks::Task<T>;

 public:
  game::meta::LevelsWrapper levels{std::vector<game::meta::Level>{game::meta::Level("1-Intro")}};
  game::meta::Settings settings;
  game::meta::BoostersWrapper boosters;
  game::meta::AbilitiesWrapper abilities;

  Task<std::optional<game::meta::LevelsWrapper>> TutorialLevels() override { co_return std::nullopt; }
  Task<game::meta::LevelsWrapper> Levels() override { co_return levels; }
  Task<std::optional<game::meta::BonusLevelsWrapper>> BonusLevels() override { co_return std::nullopt; }
  Task<game::meta::Settings> Settings() override { co_return settings; }
  Task<std::optional<game::meta::GravityWrapper>> Gravity() override { co_return std::nullopt; }
  Task<game::meta::BoostersWrapper> Boosters() override { co_return boosters; }
  Task<game::meta::AbilitiesWrapper> Abilities() override { co_return abilities; }
  Task<std::shared_ptr<const game::meta::ShopAssetsWrapper>> PlayerShopAssets() override { co_return nullptr; }
  Task<std::shared_ptr<const game::meta::ShopAssetsWrapper>> SettingShopAssets() override { co_return nullptr; }
};

/// Settings of the content from JSON (every missing key takes its default).
inline game::meta::Settings SettingsFrom(const std::string& json) {
  std::optional<game::meta::Settings> settings = corlune::json::wrappers::Json::FromJson<game::meta::Settings>(json);
  if (!settings) throw std::runtime_error("bad settings text: " + json);
  return *settings;
}

/// How a test's engine is made.
struct GameOptions {
  platform::math::Vector3 gravity{0, 0, 0};
  int screenWidth = 1080;
  int screenHeight = 1920;
};

/// One engine per test; derived fixtures call StartGame from their SetUp (the default SetUp
/// starts with the default options) and GameTest::TearDown from theirs.
class GameTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.0f / 60.0f;

  void SetUp() override { StartGame({}); }

  void StartGame(const GameOptions& game) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "tablerun-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    platform::engine::EngineOptions options;  // the game's own assets (layers, templates)
    options.dataDirectory = folder_ / "data";
    options.headlessFrameTime = kStep;
    options.screenWidth = game.screenWidth;
    options.screenHeight = game.screenHeight;
    engine_ = std::make_unique<platform::engine::Engine>(options);
    platform::engine::Time::SetFixedDeltaTime(kStep);
    platform::physics::Physics::SetGravity(game.gravity);
    platform::storage::Preferences::SetDefault(std::make_shared<platform::storage::Preferences>(folder_ / "prefs.json"));
    game::meta::Db::DestroyForTests();
    engine_->GetService<platform::sdk::PloverService>().settings.readinessFrames = 0;
    game::wrapper::UniWrapper::Initialize();
    ASSERT_TRUE(game::wrapper::UniWrapper::IsInitialized());
    content_ = std::make_shared<FakeContentService>();
    game::meta::ServicesFactory::Registry<game::meta::IContentService>(content_);
  }

  void TearDown() override {
    game::meta::Db::DestroyForTests();
    engine_.reset();
    platform::storage::Preferences::SetDefault(nullptr);
    std::filesystem::remove_all(folder_);
  }

  /// Publishes the content as it stands through the database, as the game loads it.
  void LoadContent() {
    auto task = game::meta::Db::Instance().SyncContent();
    for (int frame = 0; frame < 600 && !task.IsCompleted(); ++frame) {
      engine_->scheduler().WaitForWorkers();
      engine_->Frame();
    }
    ASSERT_TRUE(task.IsCompleted());
    task.Result();
    ASSERT_NE(game::meta::Db::Instance().Content().Value(), nullptr);
  }
  /// The same with these settings.
  void LoadContent(const game::meta::Settings& settings) {
    content_->settings = settings;
    LoadContent();
  }

  FakeContentService& content() { return *content_; }
  game::wrapper::PloverGameConfig& config() {
    return platform::sdk::Plover::gameConfig<game::wrapper::PloverGameConfig>();
  }
  platform::engine::Engine& eng() { return *engine_; }
  const std::filesystem::path& folder() const { return folder_; }

  void Frames(int count) { engine_->RunFrames(count); }
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kStep + 0.5f)); }
  /// Runs frames until `seconds` of the level's clock (scaled game time) have passed.
  void AdvanceGameTime(float seconds) {
    const float until = platform::engine::Time::timeSinceLevelLoad() + seconds;
    for (int guard = 0; guard < 100000 && platform::engine::Time::timeSinceLevelLoad() < until; ++guard)
      engine_->Frame();
  }
  /// Runs frames until `seconds` of unscaled real time have passed.
  void AdvanceRealTime(float seconds) {
    const float until = platform::engine::Time::unscaledTime() + seconds;
    for (int guard = 0; guard < 100000 && platform::engine::Time::unscaledTime() < until; ++guard) engine_->Frame();
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<platform::engine::Engine> engine_;
  std::shared_ptr<FakeContentService> content_;
};

}  // namespace game_test
