#pragma once
// A headless table for the flipper tests: one fixed step per frame, the table's gravity along
// -z only (so a ball rests against a flipper's face without a floor), the SDK wrapper started,
// the content loaded with chosen flipper tuning, and helpers that build flippers, balls and
// touches in one line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/level/flipper_behaviour.h"
#include "core/level/flipper_types.h"
#include "core/level/touch_behaviour.h"
#include "meta/content_service.h"
#include "meta/db.h"
#include "meta/services_factory.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/haptics/haptics.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/sdk/plover.h"
#include "platform/storage/preferences.h"
#include "utils/json/json_wrapper.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace flippers_test {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;
using game::level::FlipperBehaviour;
using game::level::TouchFlipperType;
using math::Vector2;
using math::Vector3;
using platform::tasks::Task;

inline constexpr int kPlayerLayer = 9;
inline constexpr int kFlipperLayer = 14;

/// Content whose every read answers at once; only the settings matter here.
class TableContent final : public game::meta::IContentService {
 public:
  game::meta::Settings settings;
  Task<std::optional<game::meta::LevelsWrapper>> TutorialLevels() override { co_return std::nullopt; }
  Task<game::meta::LevelsWrapper> Levels() override {
    co_return game::meta::LevelsWrapper({game::meta::Level("1-Intro")});
  }
  Task<std::optional<game::meta::BonusLevelsWrapper>> BonusLevels() override { co_return std::nullopt; }
  Task<game::meta::Settings> Settings() override { co_return settings; }
  Task<std::optional<game::meta::GravityWrapper>> Gravity() override { co_return std::nullopt; }
  Task<game::meta::BoostersWrapper> Boosters() override { co_return game::meta::BoostersWrapper(); }
  Task<game::meta::AbilitiesWrapper> Abilities() override { co_return game::meta::AbilitiesWrapper(); }
  Task<std::shared_ptr<const game::meta::ShopAssetsWrapper>> PlayerShopAssets() override { co_return nullptr; }
  Task<std::shared_ptr<const game::meta::ShopAssetsWrapper>> SettingShopAssets() override { co_return nullptr; }
};

/// Flipper tuning as the content settings text gives it.
inline game::meta::Settings Tuning(float minImpulse, float maxImpulse, float maxAngle = 30, float angleFindPoint = 20,
                                   float impulseToPoint = 50) {
  const std::string text = "{\"minImpulseFlipper\": " + std::to_string(minImpulse) +
                           ", \"maxImpulseFlipper\": " + std::to_string(maxImpulse) +
                           ", \"maxAngleFlipper\": " + std::to_string(maxAngle) +
                           ", \"angleFindPoint\": " + std::to_string(angleFindPoint) +
                           ", \"impulseToPoint\": " + std::to_string(impulseToPoint) + "}";
  std::optional<game::meta::Settings> settings = corlune::json::wrappers::Json::FromJson<game::meta::Settings>(text);
  if (!settings) throw std::runtime_error("bad tuning text: " + text);
  return *settings;
}

/// How a test flipper's collider is made.
enum class Shape { Box, Mesh, None, FlatBox };

/// What one test flipper is.
struct FlipperRig {
  std::string name = "flipper";
  Vector3 pivot;                    ///< world position of the hinge
  Vector3 axis{0, -1, 0};           ///< hinge axis: -y swings a bar along +x towards +z (a left flipper)
  float length = 2;                 ///< the bar runs from the pivot along +x (negative: along -x)
  float springUp = 40;              ///< hinge target while pressed
  Shape shape = Shape::Box;
  float tiltZ = 0;                  ///< degrees the whole flipper is turned about z before its hinge is set up
};

/// A box-shaped mesh (8 corners, 12 triangles) of the given size around the centre.
inline std::shared_ptr<physics::MeshShape> BoxMesh(const Vector3& centre, const Vector3& size) {
  std::vector<Vector3> v;
  for (int i = 0; i < 8; ++i) {
    v.push_back(centre + Vector3((i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                                 (i & 4 ? 0.5f : -0.5f) * size.z));
  }
  std::vector<int> t = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                        2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  return std::make_shared<physics::MeshShape>(std::move(v), std::move(t));
}

/// The engine, preferences, SDK wrapper and content of one test.
class TableTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.0f / 60.0f;
  static constexpr int kWidth = 1080;
  static constexpr int kHeight = 1920;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "tablerun-flippers-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
                       info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    engine::EngineOptions options;  // the game's own assets (layers)
    options.dataDirectory = folder_ / "data";
    options.headlessFrameTime = kStep;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    engine_ = std::make_unique<engine::Engine>(options);
    engine::Time::SetFixedDeltaTime(kStep);
    physics::Physics::SetGravity({0, 0, -12});
    platform::storage::Preferences::SetDefault(std::make_shared<platform::storage::Preferences>(folder_ / "prefs.json"));
    game::meta::Db::DestroyForTests();
    engine_->GetService<platform::sdk::PloverService>().settings.readinessFrames = 0;
    game::wrapper::UniWrapper::Initialize();
    ASSERT_TRUE(game::wrapper::UniWrapper::IsInitialized());
    content_ = std::make_shared<TableContent>();
    content_->settings = Tuning(600, 1100);
    game::meta::ServicesFactory::Registry<game::meta::IContentService>(content_);
    haptics_.clear();
    TouchFlipperType::SetHapticPlayer([this](platform::haptics::HapticTypes type) { haptics_.push_back(type); });
  }

  void TearDown() override {
    TouchFlipperType::SetHapticPlayer({});
    game::meta::Db::DestroyForTests();
    engine_.reset();
    platform::storage::Preferences::SetDefault(nullptr);
    std::filesystem::remove_all(folder_);
  }

  /// Loads the content (with the current tuning) into the database, as start-up would.
  void LoadContent() {
    Task<void> sync = game::meta::Db::Instance().SyncContent();
    for (int i = 0; i < 10 && !sync.IsCompleted(); ++i) Frames(1);
    ASSERT_TRUE(sync.IsCompleted());
    sync.Result();
    ASSERT_TRUE(game::meta::Db::Instance().Content().Value());
  }

  game::wrapper::PloverGameConfig& config() {
    return platform::sdk::Plover::gameConfig<game::wrapper::PloverGameConfig>();
  }
  TableContent& content() { return *content_; }
  const std::vector<platform::haptics::HapticTypes>& haptics() const { return haptics_; }

  void Frames(int count) { engine_->RunFrames(count); }
  engine::Engine& engine() { return *engine_; }

  /// A flipper on the "Flipper" layer: a weightless bar on a sprung hinge, with the collider
  /// chosen. Its control is chosen in its first frame.
  FlipperBehaviour* MakeFlipper(const FlipperRig& rig) {
    engine::SceneObject* o = engine::SceneObject::Create(rig.name);
    o->transform().SetPosition(rig.pivot);
    o->transform().SetRotation(math::Quaternion::AngleAxis(rig.tiltZ, {0, 0, 1}));
    o->SetLayer(kFlipperLayer);
    auto* body = o->AddComponent<physics::Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(5);
    const float half = rig.length * 0.5f;
    const Vector3 centre(half, 0, 0);
    const Vector3 size(std::fabs(rig.length), 0.5f, 0.3f);
    switch (rig.shape) {
      case Shape::Box:
      case Shape::FlatBox: {
        auto* box = o->AddComponent<physics::BoxCollider>();
        box->SetCenter(centre);
        box->SetSize(rig.shape == Shape::Box ? size : Vector3(0, size.y, size.z));
        break;
      }
      case Shape::Mesh: {
        auto* mesh = o->AddComponent<physics::MeshCollider>();
        mesh->SetConvex(true);
        mesh->SetMesh(BoxMesh(centre, size));
        break;
      }
      case Shape::None: break;
    }
    auto* hinge = o->AddComponent<physics::HingeJoint>();
    hinge->SetAxis(rig.axis);
    hinge->SetUseSpring(true);
    hinge->SetSpring({TouchFlipperType::SPRING, TouchFlipperType::DAMPER, 0});
    auto* flipper = o->AddComponent<FlipperBehaviour>();
    flipper->hingeJoint = hinge;
    flipper->springUpPosition = rig.springUp;
    return flipper;
  }

  /// A ball as the game makes it: tag "Player", layer "Player", a sphere body.
  physics::Rigidbody* MakeBall(const Vector3& at, float radius = 0.25f) {
    engine::SceneObject* o = engine::SceneObject::Create("ball");
    o->transform().SetPosition(at);
    o->SetTag("Player");
    o->SetLayer(kPlayerLayer);
    auto* body = o->AddComponent<physics::Rigidbody>();
    o->AddComponent<physics::SphereCollider>()->SetRadius(radius);
    return body;
  }

  /// The dispatcher on an object of the scene, initialised as the level runtime does.
  game::level::LevelTouchBehaviour* MakeDispatcher() {
    auto* touch = engine::SceneObject::Create("level")->AddComponent<game::level::LevelTouchBehaviour>();
    touch->Init();
    return touch;
  }

  /// Where a finger on that half of the screen goes down.
  static Vector2 Half(bool right) { return {right ? kWidth * 0.75f : kWidth * 0.25f, kHeight * 0.3f}; }

  /// A finger going down or up, applied in the next frame.
  static void Finger(int id, platform::input::PointerPhase phase, Vector2 at) {
    platform::input::Input::FeedPointer(id, phase, at);
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<engine::Engine> engine_;
  std::shared_ptr<TableContent> content_;
  std::vector<platform::haptics::HapticTypes> haptics_;
};

}  // namespace flippers_test
