#pragma once
// A headless engine per test with a small level scene built from a description: rooms, spawn
// targets, one ball, the finish, score targets and the camera with its fitter. The scene is
// loaded next to an empty "Core" scene, so the level waits to be set up by the test (unless the
// test asks for a lone scene). No gravity: balls lie where they are put.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "support/level_scene.h"
#include "core/level/ball/ball.h"
#include "core/level/controller/camera_fitter.h"
#include "core/level/boosters/clone_booster.h"
#include "core/level/controller/level_behaviour.h"
#include "core/obstacles/finishes/finish_obstacle.h"
#include "core/obstacles/base/score_obstacle.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"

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

using game_test::LevelLayout;
using game_test::RoomLayout;
using game_test::SceneDocument;
using game_test::TargetLayout;

/// The engine, preferences and SDK wrapper of one test, and the level scene it builds.
class ControllerTest : public game_test::GameTest {
 protected:
  void SetUp() override {
    StartGame({});
    PlayerBehaviour::SharedScore().SetValue(0);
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

  engine::Engine& Engine() { return eng(); }
  LevelBehaviour* level() const { return level_; }
  TestCloneBooster& booster() { return *booster_; }

 private:
  LevelBehaviour* level_ = nullptr;
  std::shared_ptr<TestCloneBooster> booster_;
};

}  // namespace controller_test
