#pragma once
// Score-target variants on boxes: a real ball (the variants that read the ball's own component)
// beside the stand-in ball of the obstacle fixture, and a way to hand a target a hit directly.

#include <string>

#include "../obstacle_fixture.h"
#include "core/level/ball/ball.h"
#include "platform/physics/rigidbody.h"
#include "support/real_ball.h"

namespace variants_test {

using namespace obstacles_test;  // NOLINT: the shared fixture's names
using game::level::PlayerBehaviour;

/// Hands `target` a hit as its contact handler receives it, through a derived type `Exposed`
/// that makes the handler public.
template <class Target>
class Exposed : public Target {
 public:
  using Target::Collision;
  void Hit(const CollisionWrapper& record, CollisionType kind = CollisionType::TriggerEnter) { this->Collision(record, kind); }
};

class VariantTest : public ObstacleTest {
 protected:
  void SetUp() override {
    ObstacleTest::SetUp();
    PlayerBehaviour::SharedScore().SetValue(0);
  }

  /// A real ball (shared score) on the ball's layer, without gravity.
  PlayerBehaviour* MakePlayer(const math::Vector3& position, int score = 0) {
    PlayerBehaviour* ball = game_test::MakeRealBall(position, "Player");
    PlayerBehaviour::SharedScore().SetValue(score);
    return ball;
  }

  /// A hit of the body of `ball` as a trigger contact hands it over.
  template <class Ball>
  static CollisionWrapper HitBy(engine::Component& target, Ball* ball, std::optional<int> argument = std::nullopt) {
    return CollisionWrapper(argument, ball->template GetComponent<physics::Rigidbody>(), nullptr, &target.transform(),
                            &ball->transform(), {});
  }

  /// An obstacle of type T added to an inactive object, so its fields can be set before it wakes.
  template <class T>
  T* Sleeping(const math::Vector3& position, const std::string& name = "Target") {
    auto* object = engine::SceneObject::Create(name);
    object->SetActive(false);
    object->SetLayer(15);
    object->transform().SetPosition(position);
    return object->AddComponent<T>();
  }
};

}  // namespace variants_test
