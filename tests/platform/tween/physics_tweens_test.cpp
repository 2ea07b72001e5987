// Tweens of physics bodies: moves and turns through the body, one target per physics step.

#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/physics_tweens.h"

using namespace platform::tween;
using platform::engine::SceneObject;
using platform::engine::Time;
using platform::math::Quaternion;
using platform::math::Vector3;
using platform::physics::Rigidbody;

namespace {

class PhysicsTweens : public test::TweenFixture {
 protected:
  Rigidbody& NewKinematicBody() {
    auto* body = SceneObject::Create("body")->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    return *body;
  }
};

TEST_F(PhysicsTweens, BodyMovesAndTurnsStepByStep) {
  Rigidbody& body = NewKinematicBody();
  Tween move = DOMove(body, {2, 0, 0}, 0.5f).SetEase(Ease::Linear);
  DORotate(body, {0, 90, 0}, 0.5f);
  RunTo(0.25);
  // The tween's clock is the physics clock, and the body follows a step behind: a target set
  // after one step is reached in the next. The move covers 4 units per second.
  EXPECT_NEAR(body.position().x, (Time::fixedTime() - Time::fixedDeltaTime()) * 4, 1e-4);
  EXPECT_NEAR(move.Elapsed(), Time::fixedTime(), 1e-5);
  RunTo(0.75);
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(body.position(), Vector3(2, 0, 0));
  EXPECT_EQ(body.transform().position(), Vector3(2, 0, 0));
  EXPECT_LT(Quaternion::Angle(body.rotation(), Quaternion::Euler(0, 90, 0)), 0.2f);
}

TEST_F(PhysicsTweens, BodyTweensWaitForPhysicsSteps) {
  Rigidbody& body = NewKinematicBody();
  Time::SetTimeScale(0);  // no fixed steps at all
  Tween move = DOMoveY(body, 3, 0.5f);
  RunTo(1);
  EXPECT_EQ(move.Elapsed(), 0.0f);
  EXPECT_EQ(body.position(), Vector3::zero());
  Time::SetTimeScale(1);
  RunTo(2);
  EXPECT_EQ(body.position(), Vector3(0, 3, 0));
}

}  // namespace
