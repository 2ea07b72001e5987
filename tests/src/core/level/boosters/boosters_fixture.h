#pragma once
// A headless engine per test with a small level scene built from a description: rooms (the
// finish may sit inside one), spawn targets, balls, the finish, score targets, walls and the
// camera with its fitter. The scene is loaded next to an empty "Core" scene and set up by the
// test, as the core scene would. No gravity: balls lie where they are put.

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
#include "core/table/room_behaviour.h"
#include "core/table/wall_behaviour.h"
#include "core/obstacles/finishes/finish_obstacle.h"
#include "core/obstacles/base/score_obstacle.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/physics/rigidbody.h"
#include "utils/helpers/scene_extensions.h"

namespace boosters_test {

namespace engine = platform::engine;
using game::level::LevelBehaviour;
using game::level::PlayerBehaviour;
using game::level::RoomBehaviour;
using platform::json::Json;
using platform::math::Vector3;
using platform::tasks::Task;

using game_test::BallLayout;
using game_test::LevelLayout;
using game_test::RoomLayout;
using game_test::SceneDocument;
using game_test::TargetLayout;

/// The engine, preferences and SDK wrapper of one test, and the level scene it builds.
class BoosterTest : public game_test::GameTest {
 protected:
  void SetUp() override {
    StartGame({});
    PlayerBehaviour::SharedScore().SetValue(0);
  }

  /// Loads the level scene next to an empty "Core" scene and finds its controller.
  LevelBehaviour* Load(const LevelLayout& layout) {
    auto& scenes = engine::SceneManager::Instance();
    scenes.CreateScene("Core");
    engine::Scene* scene = scenes.LoadSceneFromJson(SceneDocument(layout), "Level", engine::LoadSceneMode::Additive);
    scenes.SetActiveScene(scene);
    level_ = engine::FindObjectOfType<LevelBehaviour>();
    return level_;
  }

  /// Loads the level, sets it up with `cloneBooster` (a new one when absent) and starts play
  /// the way the core scene does, handing the start data to the scene's objects.
  LevelBehaviour* Play(const LevelLayout& layout, std::shared_ptr<game::level::CloneBooster> cloneBooster = nullptr) {
    Load(layout);
    if (!cloneBooster) cloneBooster = std::make_shared<game::level::CloneBooster>();
    Task<> init = level_->Init(std::nullopt, cloneBooster, game::meta::LevelType::Simple);
    for (int i = 0; i < 30 && !init.IsCompleted(); ++i) Frames(1);
    EXPECT_TRUE(init.IsCompletedSuccessfully());
    level_->InitStartLevel(0, game::meta::LevelType::Simple);
    game::obstacles::BaseFinishObstacle* finish = level_->Finish();
    const game::obstacles::InitializedWrapper wrapper(finish != nullptr ? finish->Score().Value() : 0, level_->Camera());
    for (game::obstacles::IStartInitialized* target :
         game::utils::SceneExtensions::FlattenScene<game::obstacles::IStartInitialized>(*level_->gameObject().scene()))
      target->Init(wrapper);
    Frames(1);
    return level_;
  }

  bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
    return done();
  }

  /// Sends the ball at the finish at `speed` until the finish has no score left.
  bool DriveIntoFinish(PlayerBehaviour& ball, float speed = 12.0f, int maxFrames = 1200) {
    engine::Ref<PlayerBehaviour> held(&ball);
    return RunUntil(
        [&] {
          PlayerBehaviour* alive = held.get();
          game::obstacles::BaseFinishObstacle* finish = Finish();
          if (alive == nullptr || finish == nullptr) return true;
          if (finish->Score().Value() <= 0) return true;
          if (platform::physics::Rigidbody* body = alive->Rigidbody()) {
            const Vector3 aim = (finish->transform().position() - alive->transform().position()).normalized();
            if (!body->isKinematic()) body->SetVelocity(aim * speed);
          }
          return false;
        },
        maxFrames);
  }

  template <class T>
  static T* Named(const std::string& name) {
    engine::SceneObject* object = engine::FindObject(name);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
  }
  static PlayerBehaviour* Ball(const std::string& name = "Player") { return Named<PlayerBehaviour>(name); }
  static std::vector<PlayerBehaviour*> Balls() { return engine::FindObjectsOfType<PlayerBehaviour>(); }
  static game::obstacles::BaseFinishObstacle* Finish() {
    return engine::FindObjectOfType<game::obstacles::BaseFinishObstacle>();
  }

  LevelBehaviour* level() const { return level_; }

 private:
  LevelBehaviour* level_ = nullptr;
};

}  // namespace boosters_test
