#pragma once
// A headless engine over the game's assets with the SDK wrapper started and content whose
// settings each test chooses; a stand-in ball that records what score targets hand it; a probe
// obstacle that records every accepted contact; and helpers that place bodies and run time.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/obstacles/base_collision_obstacle.h"
#include "core/obstacles/score_obstacle.h"
#include "meta/content_service.h"
#include "meta/db.h"
#include "meta/services_factory.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/physics.h"
#include "platform/sdk/plover.h"
#include "platform/storage/preferences.h"
#include "screens/ad_break_layout.h"
#include "utils/json/json_wrapper.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace obstacles_test {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;
namespace rx = platform::rx;
using game::obstacles::CollisionType;
using game::obstacles::CollisionWrapper;
using game::obstacles::CompleteWrapper;
using platform::tasks::Task;

constexpr int kBallLayer = 9;

/// Content whose every read answers at once with what the test set.
class FakeContentService final : public game::meta::IContentService {
 public:
  game::meta::LevelsWrapper levels{std::vector<game::meta::Level>{game::meta::Level("1-Intro")}};
  game::meta::Settings settings;

  Task<std::optional<game::meta::LevelsWrapper>> TutorialLevels() override { co_return std::nullopt; }
  Task<game::meta::LevelsWrapper> Levels() override { co_return levels; }
  Task<std::optional<game::meta::BonusLevelsWrapper>> BonusLevels() override { co_return std::nullopt; }
  Task<game::meta::Settings> Settings() override { co_return settings; }
  Task<std::optional<game::meta::GravityWrapper>> Gravity() override { co_return std::nullopt; }
  Task<game::meta::BoostersWrapper> Boosters() override { co_return game::meta::BoostersWrapper{}; }
  Task<game::meta::AbilitiesWrapper> Abilities() override { co_return game::meta::AbilitiesWrapper{}; }
  Task<std::shared_ptr<const game::meta::ShopAssetsWrapper>> PlayerShopAssets() override { co_return nullptr; }
  Task<std::shared_ptr<const game::meta::ShopAssetsWrapper>> SettingShopAssets() override { co_return nullptr; }
};

/// Stands in for the ball: keeps its score and counts the redraws.
class FakeBall : public engine::Behaviour, public game::obstacles::IScoreRenderer {
  TR_COMPONENT(FakeBall, platform::engine::Behaviour)

 public:
  rx::ReactiveProperty<int>& Score() override { return score; }
  void UpdateScore(int addScore, bool isWithNotify) override {
    added.push_back(addScore);
    notified.push_back(isWithNotify);
    score.SetValue(score.Value() + addScore);
  }
  void RenderScore() override { ++renders; }

  rx::ReactiveProperty<int> score;
  std::vector<int> added;
  std::vector<bool> notified;
  int renders = 0;
};

/// An obstacle that records each accepted contact with its kind, and the raw stream beside it.
class ProbeObstacle : public game::obstacles::BaseCollisionTriggeredObstacle {
  TR_COMPONENT(ProbeObstacle, game::obstacles::BaseCollisionTriggeredObstacle)

 public:
  using BaseCollisionTriggeredObstacle::Collision;

  struct Seen {
    CollisionType kind;
    CollisionWrapper record;
  };
  std::vector<Seen> seen;
  /// "raw" and "handler" in the order they happened.
  std::vector<std::string> order;
  std::function<void()> onHandled;

  void Awake() override {
    BaseCollisionTriggeredObstacle::Awake();
    rawSubscription_ = DetectCollision().Subscribe([this](const CollisionWrapper&) { order.push_back("raw"); });
  }
  void OnDestroy() override { rawSubscription_.Dispose(); }

  int Count(CollisionType kind) const {
    int n = 0;
    for (const auto& s : seen) n += s.kind == kind;
    return n;
  }

  /// Ends contact handling the way a destroyable target does: the group alone.
  void DisposeGroup() { collisionDisposable.Dispose(); }

  /// The contact record as the base builds it (for tests of the record).
  CollisionWrapper Wrapper(const physics::Collision* contact, physics::Rigidbody* body) { return GetWrapper(contact, body); }

 protected:
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override {
    order.push_back("handler");
    seen.push_back(Seen{currentCollisionType, collisionData});
    if (onHandled) onHandled();
  }

 private:
  rx::Disposable rawSubscription_;
};

/// A blocker that the test breaks by hand.
class HandBlocker final : public game::obstacles::IBlocker {
 public:
  rx::Disposable Subscribe(std::shared_ptr<rx::IObserver<CompleteWrapper>> observer) override {
    return complete.AsObservable().Subscribe(std::move(observer));
  }
  bool IsDisposed() const override { return disposed; }
  void Init(const game::obstacles::BlockerData& data) override { inits.push_back(data.TargetTransform()); }
  void Dispose() override {
    disposed = true;
    complete.OnNext(CompleteWrapper{});
  }

  bool disposed = false;
  std::vector<engine::Transform*> inits;
  rx::Subject<CompleteWrapper> complete;
};

/// A score target whose combo style the test picks and whose hit handler it may call directly.
class TestScoreObstacle : public game::obstacles::ScoreObstacle {
  TR_COMPONENT(TestScoreObstacle, game::obstacles::ScoreObstacle)

 public:
  using ScoreObstacle::Collision;
  void SetComboType(int value) { comboType_ = value; }
  void Hit(const CollisionWrapper& record) { Collision(record, CollisionType::TriggerEnter); }
  bool HasScoreRenderer() const { return hasScoreRenderer; }
};

/// Settings of the content from JSON (every missing key is 0).
inline game::meta::Settings SettingsFrom(const std::string& json) {
  return *corlune::json::wrappers::Json::FromJson<game::meta::Settings>(json);
}

/// The engine of one test, its own preference store, the SDK wrapper started and no content yet.
class ObstacleTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("tablerun-obstacles-") + std::to_string(::getpid()) + "-" +
                       test->test_suite_name() + "-" + test->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    engine::EngineOptions options;
    options.headlessFrameTime = kFrame;
    options.dataDirectory = folder_ / "data";
    engine_ = std::make_unique<engine::Engine>(options);
    engine::Time::SetFixedDeltaTime(kFrame);
    physics::Physics::SetGravity(math::Vector3{0, 0, 0});
    platform::storage::Preferences::SetDefault(
        std::make_shared<platform::storage::Preferences>(folder_ / "prefs.json"));
    game::meta::Db::DestroyForTests();
    game::obstacles::ScoreObstacle::ResetComboState();
    game::screens::AdBreakLayout::IsEnable().SetValue(false);
    engine_->GetService<platform::sdk::PloverService>().settings.readinessFrames = 0;
    game::wrapper::UniWrapper::Initialize();
    ASSERT_TRUE(game::wrapper::UniWrapper::IsInitialized());
  }

  void TearDown() override {
    game::obstacles::ScoreObstacle::ResetComboState();
    game::screens::AdBreakLayout::IsEnable().SetValue(false);
    game::meta::Db::DestroyForTests();
    engine_.reset();
    platform::storage::Preferences::SetDefault(nullptr);
    std::filesystem::remove_all(folder_);
  }

  /// Publishes content with these settings through the database, as the game loads it.
  void LoadContent(const game::meta::Settings& settings) {
    auto content = std::make_shared<FakeContentService>();
    content->settings = settings;
    game::meta::ServicesFactory::Registry<game::meta::IContentService>(content);
    auto task = game::meta::Db::Instance().SyncContent();
    for (int frame = 0; frame < 600 && !task.IsCompleted(); ++frame) {
      engine_->scheduler().WaitForWorkers();
      engine_->Frame();
    }
    ASSERT_TRUE(task.IsCompleted());
    task.Result();
    ASSERT_NE(game::meta::Db::Instance().Content().Value(), nullptr);
  }

  game::wrapper::PloverGameConfig& config() {
    return platform::sdk::Plover::gameConfig<game::wrapper::PloverGameConfig>();
  }

  engine::Engine& eng() { return *engine_; }
  void Frames(int count) { engine_->RunFrames(count); }
  /// Runs frames until `seconds` of the level's clock (scaled game time) have passed.
  void AdvanceGameTime(float seconds) {
    const float until = engine::Time::timeSinceLevelLoad() + seconds;
    for (int guard = 0; guard < 100000 && engine::Time::timeSinceLevelLoad() < until; ++guard) engine_->Frame();
  }
  /// Runs frames until `seconds` of unscaled real time have passed.
  void AdvanceRealTime(float seconds) {
    const float until = engine::Time::unscaledTime() + seconds;
    for (int guard = 0; guard < 100000 && engine::Time::unscaledTime() < until; ++guard) engine_->Frame();
  }

  /// A body on the ball's layer (no gravity) with a sphere and the stand-in ball.
  FakeBall* MakeBall(const math::Vector3& position, int layer = kBallLayer, float radius = 0.25f) {
    auto* object = engine::SceneObject::Create("Ball");
    object->SetLayer(layer);
    object->transform().SetPosition(position);
    auto* body = object->AddComponent<physics::Rigidbody>();
    body->SetUseGravity(false);
    object->AddComponent<physics::SphereCollider>()->SetRadius(radius);
    return object->AddComponent<FakeBall>();
  }

  /// An obstacle of type T on a box, solid or trigger, reacting to `kinds`.
  template <class T>
  T* MakeObstacle(const math::Vector3& position, const math::Vector3& size, bool trigger, CollisionType kinds,
                  const std::string& name = "Obstacle") {
    auto* object = engine::SceneObject::Create(name);
    object->SetLayer(15);
    object->transform().SetPosition(position);
    auto* box = object->AddComponent<physics::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    auto* obstacle = object->AddComponent<T>();
    obstacle->collisionType = kinds;
    return obstacle;
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace obstacles_test
