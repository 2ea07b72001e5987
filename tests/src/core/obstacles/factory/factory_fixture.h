#pragma once
// A headless game per test with the ball's template built in code, plain bodies and real balls,
// obstacles on boxes, and a way to hand an obstacle a contact directly.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/level/ball/ball.h"
#include "core/obstacles/base/base_collision_obstacle.h"
#include "core/obstacles/base/score_obstacle.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/json/json.h"
#include "platform/physics/colliders.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "support/game_fixture.h"
#include "support/real_ball.h"

namespace factory_test {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;
namespace rx = platform::rx;
using game::level::PlayerBehaviour;
using game::obstacles::CollisionType;
using game::obstacles::CollisionWrapper;
using game::obstacles::CompleteWrapper;
using platform::json::Json;
using platform::math::Vector3;

constexpr int kBallLayer = 9;

/// Calls an obstacle's own contact handler, as the obstacle base does for an accepted contact.
template <class T>
struct Handler : T {
  static void Call(T& obstacle, const CollisionWrapper& record, CollisionType kind) {
    using Member = void (T::*)(const CollisionWrapper&, CollisionType);
    (obstacle.*static_cast<Member>(&Handler::Collision))(record, kind);
  }
};

inline bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) { return (a - b).magnitude() <= tolerance; }

inline std::string Str(const Vector3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

class FactoryTest : public game_test::GameTest {
 protected:
  void SetUp() override {
    StartGame({});
    game::obstacles::ScoreObstacle::ResetComboState();
    PlayerBehaviour::SharedScore().SetValue(0);
  }

  void TearDown() override {
    game::obstacles::ScoreObstacle::ResetComboState();
    GameTest::TearDown();
  }

  /// The ball as a template: body without gravity, sphere, score text and the ball itself.
  static std::shared_ptr<engine::Template> BallTemplate() {
    auto prefab = std::make_shared<engine::Template>();
    const Json ball = {
        {"id", 1},
        {"name", "MadeBall"},
        {"tag", "Player"},
        {"layer", kBallLayer},
        {"components",
         Json::array({{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}},
                      {{"type", "SphereCollider"}, {"fields", {{"radius", 0.25}}}},
                      {{"type", "PlayerBehaviour"},
                       {"fields",
                        {{"rigidbody", {{"ref", 1}, {"component", "Rigidbody"}}},
                         {"collider", {{"ref", 1}, {"component", "SphereCollider"}}},
                         {"scoreCounter", {{"ref", 2}, {"component", "TextMesh"}}}}}}})},
        {"children", Json::array({{{"id", 2}, {"name", "Score"}, {"components", Json::array({{{"type", "TextMesh"}}})}}})}};
    prefab->document = Json{{"objects", Json::array({ball})}};
    return prefab;
  }

  /// A free body of mass 1 on the ball's layer, no gravity.
  static physics::Rigidbody* MakeBody(const Vector3& position, int layer = kBallLayer, const std::string& name = "Body") {
    auto* object = engine::SceneObject::Create(name);
    object->SetLayer(layer);
    object->transform().SetPosition(position);
    auto* body = object->AddComponent<physics::Rigidbody>();
    body->SetUseGravity(false);
    object->AddComponent<physics::SphereCollider>()->SetRadius(0.25f);
    return body;
  }

  /// The real ball, woken once its fields are set.
  static PlayerBehaviour* MakeBall(const Vector3& position, const std::string& name = "Ball") {
    return game_test::MakeRealBall(position, name);
  }

  /// An obstacle of type T on a box.
  template <class T>
  static T* MakeObstacle(const Vector3& position, bool trigger, CollisionType kinds, const std::string& name = "Obstacle",
                         const Vector3& size = {1, 1, 1}) {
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

  /// A solid contact of `body` with `obstacle` at `point` (`contact` stands in for the engine's).
  static CollisionWrapper ContactRecord(game::obstacles::BaseCollisionObstacle& obstacle, physics::Rigidbody& body,
                                        const physics::Collision& contact, const Vector3& point) {
    return CollisionWrapper(&body, &contact, &obstacle.transform(), &body.transform(),
                            {game::level::CollisionPoint(point, Vector3::up())});
  }
  /// A trigger contact of `body` with `obstacle`.
  static CollisionWrapper TriggerRecord(game::obstacles::BaseCollisionObstacle& obstacle, physics::Rigidbody& body) {
    return CollisionWrapper(&body, nullptr, &obstacle.transform(), &body.transform(), {});
  }

  static std::vector<PlayerBehaviour*> Balls() { return engine::FindObjectsOfType<PlayerBehaviour>(); }
};

}  // namespace factory_test
