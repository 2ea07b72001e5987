#pragma once
// A headless game per test with content loaded, balls (the real ball, or a plain body that
// records score), obstacles on boxes, and a way to hand an obstacle a contact directly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/level/ball/ball.h"
#include "core/obstacles/base/base_collision_obstacle.h"
#include "core/obstacles/base/score_obstacle.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "support/game_fixture.h"
#include "support/real_ball.h"

namespace impulse_test {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;
namespace rx = platform::rx;
using game::obstacles::CollisionType;
using game::obstacles::CollisionWrapper;
using game::obstacles::CompleteWrapper;

constexpr int kBallLayer = 9;

/// Records the score a score target hands the ball.
class ScoreProbe : public engine::Behaviour, public game::obstacles::IScoreRenderer {
  TR_COMPONENT(ScoreProbe, platform::engine::Behaviour)

 public:
  rx::ReactiveProperty<int>& Score() override { return score; }
  void UpdateScore(int addScore, bool) override {
    added.push_back(addScore);
    score.SetValue(score.Value() + addScore);
  }
  void RenderScore() override {}

  rx::ReactiveProperty<int> score;
  std::vector<int> added;
};

/// Calls an obstacle's own contact handler, as the obstacle base does for an accepted contact.
template <class T>
struct Handler : T {
  static void Call(T& obstacle, const CollisionWrapper& record, CollisionType kind) {
    using Member = void (T::*)(const CollisionWrapper&, CollisionType);
    (obstacle.*static_cast<Member>(&Handler::Collision))(record, kind);
  }
};

inline bool Near(const math::Vector3& a, const math::Vector3& b, float tolerance = 1e-3f) {
  return (a - b).magnitude() <= tolerance;
}

inline std::string Str(const math::Vector3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

class ImpulseTest : public game_test::GameTest {
 protected:
  void SetUp() override {
    StartGame({});
    game::obstacles::ScoreObstacle::ResetComboState();
    game::level::PlayerBehaviour::SharedScore().SetValue(0);
  }

  void TearDown() override {
    game::obstacles::ScoreObstacle::ResetComboState();
    engine::Time::SetTimeScale(1);
    GameTest::TearDown();
  }

  /// A free body of mass 1 on the ball's layer, no gravity, no drag.
  physics::Rigidbody* MakeBody(const math::Vector3& position, const std::string& name = "Body") {
    auto* object = engine::SceneObject::Create(name);
    object->SetLayer(kBallLayer);
    object->transform().SetPosition(position);
    auto* body = object->AddComponent<physics::Rigidbody>();
    body->SetUseGravity(false);
    object->AddComponent<physics::SphereCollider>()->SetRadius(0.25f);
    return body;
  }

  /// The real ball, woken once its fields are set.
  game::level::PlayerBehaviour* MakeBall(const math::Vector3& position, const std::string& name = "Ball") {
    return game_test::MakeRealBall(position, name);
  }

  /// An obstacle of type T on a box.
  template <class T>
  T* MakeObstacle(const math::Vector3& position, bool trigger, CollisionType kinds, const std::string& name = "Obstacle",
                  const math::Vector3& size = {1, 1, 1}) {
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

  /// A trigger contact of `body` with `obstacle` (no contact record, no points).
  static CollisionWrapper TriggerRecord(game::obstacles::BaseCollisionObstacle& obstacle, physics::Rigidbody& body) {
    return CollisionWrapper(&body, nullptr, &obstacle.transform(), &body.transform(), {});
  }
  /// A solid contact of `body` with `obstacle` at `point`.
  static CollisionWrapper ContactRecord(game::obstacles::BaseCollisionObstacle& obstacle, physics::Rigidbody& body,
                                        const math::Vector3& point) {
    return CollisionWrapper(&body, nullptr, &obstacle.transform(), &body.transform(),
                            {game::level::CollisionPoint(point, math::Vector3::up())});
  }
};

}  // namespace impulse_test
