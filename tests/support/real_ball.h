#pragma once
// The real ball for tests that need one: a body without gravity, a small sphere and the ball
// component on the ball's layer, woken once its fields are set. Tests that use it link the game
// core (the ball lives there).

#include <string>

#include "core/level/ball/ball.h"
#include "platform/engine/scene_object.h"
#include "platform/math/math.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"

namespace game_test {

inline constexpr int kRealBallLayer = 9;

inline game::level::PlayerBehaviour* MakeRealBall(const platform::math::Vector3& position,
                                                  const std::string& name = "Ball") {
  auto* object = platform::engine::SceneObject::Create(name);
  object->SetActive(false);
  object->SetLayer(kRealBallLayer);
  object->SetTag(game::level::PlayerBehaviour::PLAYER_TAG);
  object->transform().SetPosition(position);
  auto* body = object->AddComponent<platform::physics::Rigidbody>();
  body->SetUseGravity(false);
  auto* sphere = object->AddComponent<platform::physics::SphereCollider>();
  sphere->SetRadius(0.25f);
  auto* ball = object->AddComponent<game::level::PlayerBehaviour>();
  ball->rigidbody = body;
  ball->collider = sphere;
  object->SetActive(true);
  return ball;
}

}  // namespace game_test
