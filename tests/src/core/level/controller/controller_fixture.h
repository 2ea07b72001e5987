#pragma once
// A headless engine per test with a small level scene built from a description: rooms, spawn
// targets, one ball, the finish, score targets and the camera with its fitter. The scene is
// loaded next to an empty "Core" scene, so the level waits to be set up by the test (unless the
// test asks for a lone scene). No gravity: balls lie where they are put.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/level/ball.h"
#include "core/level/camera_fitter.h"
#include "core/level/clone_booster.h"
#include "core/level/level_behaviour.h"
#include "core/obstacles/finish_obstacle.h"
#include "core/obstacles/score_obstacle.h"
#include "meta/db.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "platform/sdk/plover.h"
#include "platform/storage/preferences.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace controller_test {

namespace engine = platform::engine;
using game::level::LevelBehaviour;
using game::level::PlayerBehaviour;
using game::level::RoomBehaviour;
using platform::json::Json;
using platform::math::Vector3;
using platform::tasks::Task;

/// A clone booster whose copies the test announces.
class TestCloneBooster final : public game::level::CloneBooster {
 public:
  void Announce(const std::vector<PlayerBehaviour*>& clones) { clonesCreated.OnNext(clones); }
};

struct RoomLayout {
  std::string name;
  Vector3 position;
  Vector3 size{10, 10, 4};
  Vector3 center;
  std::string parent;  ///< name of a root object to put the room under (made on demand); empty: a root
};

struct TargetLayout {
  std::string name;
  Vector3 position;
  std::string tag = "Untagged";
  int score = 1;
};

/// What the level scene holds.
struct LevelLayout {
  std::vector<RoomLayout> rooms = {{"Room0", {0, 0, 0}}};
  std::vector<Vector3> spawnTargets;
  bool ball = true;
  Vector3 ballPosition{0, 0, 0};
  bool finish = true;
  Vector3 finishPosition{0, 3, 0};
  bool cameraFitter = true;
  bool cameraComponent = true;
  Vector3 cameraPosition{0, 0, -20};
  int lockScore = 50;
  std::vector<TargetLayout> targets;
};

inline Json Vec(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }

/// The scene document of a description.
inline Json SceneDocument(const LevelLayout& layout) {
  Json objects = Json::array();
  int nextId = 1;
  auto id = [&] { return nextId++; };

  Json cameraObject = {{"id", id()}, {"name", "LevelCamera"}, {"transform", {{"position", Vec(layout.cameraPosition)}}}};
  Json cameraComponents = Json::array();
  if (layout.cameraComponent) cameraComponents.push_back({{"type", "Camera"}, {"fields", {{"fieldOfView", 50}}}});
  if (layout.cameraFitter) cameraComponents.push_back({{"type", "CameraFitter"}});
  cameraObject["components"] = cameraComponents;
  objects.push_back(cameraObject);

  objects.push_back({{"id", id()},
                     {"name", "Level"},
                     {"components", Json::array({{{"type", "LevelBehaviour"}, {"fields", {{"lockScore", layout.lockScore}}}},
                                                 {{"type", "LevelTouchBehaviour"}}})}});

  std::vector<std::string> parents;
  std::vector<Json> parentObjects;
  for (const RoomLayout& room : layout.rooms) {
    const int roomId = id();
    Json object = {{"id", roomId},
                   {"name", room.name},
                   {"transform", {{"position", Vec(room.position)}}},
                   {"components",
                    Json::array({{{"type", "BoxCollider"},
                                  {"fields", {{"isTrigger", true}, {"size", Vec(room.size)}, {"center", Vec(room.center)}}}},
                                 {{"type", "RoomBehaviour"},
                                  {"fields", {{"roomSize", {{"ref", roomId}, {"component", "BoxCollider"}}}}}}})}};
    if (room.parent.empty()) {
      objects.push_back(object);
      continue;
    }
    std::size_t index = 0;
    while (index < parents.size() && parents[index] != room.parent) ++index;
    if (index == parents.size()) {
      parents.push_back(room.parent);
      parentObjects.push_back({{"id", id()}, {"name", room.parent}, {"children", Json::array()}});
    }
    parentObjects[index]["children"].push_back(object);
  }
  for (Json& parent : parentObjects) objects.push_back(parent);

  for (std::size_t i = 0; i < layout.spawnTargets.size(); ++i) {
    objects.push_back({{"id", id()},
                       {"name", "Spawn" + std::to_string(i)},
                       {"transform", {{"position", Vec(layout.spawnTargets[i])}}},
                       {"components", Json::array({{{"type", "SpawnTargetBehaviour"}}})}});
  }

  if (layout.ball) {
    const int ballId = id();
    objects.push_back(
        {{"id", ballId},
         {"name", "Player"},
         {"tag", "Player"},
         {"layer", 9},
         {"transform", {{"position", Vec(layout.ballPosition)}}},
         {"components",
          Json::array({{{"type", "Rigidbody"}, {"fields", {{"mass", 1.0}, {"useGravity", false}}}},
                       {{"type", "SphereCollider"}, {"fields", {{"radius", 0.45}}}},
                       {{"type", "MeshFilter"}, {"fields", {{"shape", 2}, {"size", Vec({0.9f, 0.9f, 0.9f})}}}},
                       {{"type", "MeshRenderer"}},
                       {{"type", "PlayerBehaviour"},
                        {"fields",
                         {{"rigidbody", {{"ref", ballId}, {"component", "Rigidbody"}}},
                          {"collider", {{"ref", ballId}, {"component", "SphereCollider"}}},
                          {"mesh", {{"ref", ballId}, {"component", "MeshRenderer"}}}}}}})}});
  }

  if (layout.finish) {
    objects.push_back({{"id", id()},
                       {"name", "Lock"},
                       {"layer", 13},
                       {"transform", {{"position", Vec(layout.finishPosition)}}},
                       {"components", Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", Vec({1, 1, 1})}}}},
                                                   {{"type", "LockObstacle"}}})}});
  }

  for (const TargetLayout& target : layout.targets) {
    objects.push_back(
        {{"id", id()},
         {"name", target.name},
         {"tag", target.tag},
         {"layer", 15},
         {"transform", {{"position", Vec(target.position)}}},
         {"components", Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", Vec({1, 1, 1})}}}},
                                     {{"type", "ScoreObstacle"}, {"fields", {{"score", target.score}, {"collisionType", 1}}}}})}});
  }
  return Json{{"objects", objects}};
}

/// The engine, preferences and SDK wrapper of one test, and the level scene it builds.
class ControllerTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.0f / 60.0f;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "tablerun-controller-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
                       info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    engine::EngineOptions options;  // the game's own assets (layers, templates)
    options.dataDirectory = folder_ / "data";
    options.headlessFrameTime = kStep;
    options.screenWidth = 1080;
    options.screenHeight = 1920;
    engine_ = std::make_unique<engine::Engine>(options);
    engine::Time::SetFixedDeltaTime(kStep);
    platform::physics::Physics::SetGravity({0, 0, 0});
    platform::storage::Preferences::SetDefault(std::make_shared<platform::storage::Preferences>(folder_ / "prefs.json"));
    game::meta::Db::DestroyForTests();
    engine_->GetService<platform::sdk::PloverService>().settings.readinessFrames = 0;
    game::wrapper::UniWrapper::Initialize();
    ASSERT_TRUE(game::wrapper::UniWrapper::IsInitialized());
    PlayerBehaviour::SharedScore().SetValue(0);
  }

  void TearDown() override {
    game::meta::Db::DestroyForTests();
    engine_.reset();
    platform::storage::Preferences::SetDefault(nullptr);
    std::filesystem::remove_all(folder_);
  }

  game::wrapper::PloverGameConfig& config() {
    return platform::sdk::Plover::gameConfig<game::wrapper::PloverGameConfig>();
  }

  /// Loads the level scene next to an empty "Core" scene (or alone) and finds its controller.
  LevelBehaviour* Load(const LevelLayout& layout, bool alone = false) {
    auto& scenes = engine::SceneManager::Instance();
    if (!alone) scenes.CreateScene("Core");
    // Alone, the level replaces whatever the engine started with, as `tablerun --scene` does.
    engine::Scene* scene = scenes.LoadSceneFromJson(SceneDocument(layout), "Level",
                                                    alone ? engine::LoadSceneMode::Single : engine::LoadSceneMode::Additive);
    scenes.SetActiveScene(scene);
    level_ = engine::FindObjectOfType<LevelBehaviour>();
    return level_;
  }

  /// Sets the loaded level up (no level record unless given) and runs frames until that ended.
  Task<> SetUpLevel(std::optional<game::meta::Level> record = std::nullopt) {
    booster_ = std::make_shared<TestCloneBooster>();
    Task<> init = level_->Init(std::move(record), booster_, game::meta::LevelType::Simple);
    for (int i = 0; i < 30 && !init.IsCompleted(); ++i) Frames(1);
    return init;
  }

  /// Loads and sets the level up, failing the test when set-up fails.
  LevelBehaviour* Ready(const LevelLayout& layout) {
    Load(layout);
    Task<> init = SetUpLevel();
    EXPECT_TRUE(init.IsCompletedSuccessfully());
    EXPECT_TRUE(level_->IsInit().Value());
    return level_;
  }

  void Frames(int count) { engine_->RunFrames(count); }
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kStep + 0.5f)); }
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
    return done();
  }

  template <class T>
  static T* Named(const std::string& name) {
    engine::SceneObject* object = engine::FindObject(name);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
  }
  static RoomBehaviour* Room(const std::string& name) { return Named<RoomBehaviour>(name); }
  static PlayerBehaviour* Ball() { return engine::FindObjectOfType<PlayerBehaviour>(); }
  static game::obstacles::BaseFinishObstacle* Finish() {
    return engine::FindObjectOfType<game::obstacles::BaseFinishObstacle>();
  }

  engine::Engine& Engine() { return *engine_; }
  LevelBehaviour* level() const { return level_; }
  TestCloneBooster& booster() { return *booster_; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<engine::Engine> engine_;
  LevelBehaviour* level_ = nullptr;
  std::shared_ptr<TestCloneBooster> booster_;
};

}  // namespace controller_test
