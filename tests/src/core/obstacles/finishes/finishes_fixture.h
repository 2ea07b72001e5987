#pragma once
// A headless engine per test with the game's assets and the SDK wrapper started, and helpers
// that make the pieces of a finish: real balls, finish objects on the "Lock" layer, bosses,
// world texts, a camera, generators and decoration parts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "support/real_ball.h"
#include "core/level/ball/ball.h"
#include "core/obstacles/finishes/finish_obstacle.h"
#include "core/obstacles/finishes/health_obstacle.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/text_mesh.h"

namespace finishes_test {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;
namespace render = platform::render;
namespace rx = platform::rx;
using game::level::PlayerBehaviour;
using game::level::ScoreData;
using game::obstacles::BaseFinishObstacle;
using game::obstacles::CompleteWrapper;
using game::obstacles::Damage;
using game::obstacles::HealthObstacle;
using game::obstacles::ScoreWrapper;

constexpr int kBallLayer = 9;
constexpr int kLockLayer = 13;
constexpr int kObstacleLayer = 15;

class FinishTest : public game_test::GameTest {
 protected:
  void SetUp() override {
    StartGame({});
    PlayerBehaviour::SharedScore().SetValue(0);
  }

  /// A real ball (a body, a sphere and the ball component), woken once its fields are set.
  PlayerBehaviour* MakeBall(const std::string& name, const math::Vector3& position = {}) {
    return game_test::MakeRealBall(position, name);
  }

  /// A finish of type T on a box on the "Lock" layer (not yet set up).
  template <class T>
  T* MakeFinish(const std::string& name = "Finish", const math::Vector3& position = {0, 5, 0}) {
    engine::SceneObject* object = engine::SceneObject::Create(name);
    object->SetLayer(kLockLayer);
    object->transform().SetPosition(position);
    object->AddComponent<physics::BoxCollider>()->SetSize({2, 2, 2});
    return object->AddComponent<T>();
  }

  /// A boss on a layer (the "Lock" layer unless told).
  HealthObstacle* MakeBoss(const std::string& name, int layer = kLockLayer) {
    engine::SceneObject* object = engine::SceneObject::Create(name);
    object->SetLayer(layer);
    object->AddComponent<physics::BoxCollider>()->SetSize({1, 1, 1});
    return object->AddComponent<HealthObstacle>();
  }

  render::TextMesh* MakeText(const std::string& name, engine::Transform* parent = nullptr) {
    return engine::SceneObject::Create(name, parent)->AddComponent<render::TextMesh>();
  }

  render::Camera* MakeCamera(const math::Vector3& position) {
    engine::SceneObject* object = engine::SceneObject::Create("Camera");
    object->transform().SetPosition(position);
    return object->AddComponent<render::Camera>();
  }

  /// The damage a ball deals by its score.
  static Damage BallDamage(PlayerBehaviour* ball, int value) {
    return Damage(value, ball->GetComponent<physics::Rigidbody>(), nullptr);
  }
};

/// Records what a stream hands out; the subscription ends with the recorder.
template <class T>
struct Recorder {
  std::vector<T> seen;
  rx::Disposable subscription;
  explicit Recorder(rx::Observable<T> stream) {
    subscription = stream.Subscribe([this](const T& value) { seen.push_back(value); });
  }
  ~Recorder() { subscription.Dispose(); }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
};

}  // namespace finishes_test
