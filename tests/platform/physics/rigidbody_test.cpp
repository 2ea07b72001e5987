// Bodies: force modes against their formulas, drag, constraints, kinematic moves, teleports,
// sleep, and transforms following the simulation.

#include "physics_fixture.h"

namespace physics_test {
namespace {

using physics::ForceMode;
using physics::Rigidbody;
using physics::RigidbodyConstraints;

// Bodies are pushed, turned, moved and put to sleep here, and after a known number of steps their
// velocity and position are compared with formulas. This step length enters those formulas and
// equals the fixture's frame time, so one frame is one physics step. Most tests start from the
// same floating sphere, free of gravity and drag, so that only the effect under test changes it.
// Forces and moves are given before a step, and the point at which their result is read is part of
// what is tested.
constexpr float kStep = 1.0f / 60.0f;

class Bodies : public PhysicsTest {
 protected:
  /// A floating sphere of mass 2 and radius 0.5, without drag.
  Rigidbody* Floating() {
    Rigidbody* body = Ball("body", {0, 0, 0}, 0.5f);
    body->SetUseGravity(false);
    // The mass is set after the sphere exists, and the turning tests need the inertia to follow
    // it: 0.4 * 2 * 0.25 = 0.2.
    body->SetMass(kMass);
    // Angular drag would bend the turning results away from their formulas. Linear drag needs no
    // such line because it starts at 0.
    body->SetAngularDrag(0);
    return body;
  }
  static constexpr float kMass = 2;
  // A solid sphere's moment of inertia.
  static constexpr float kInertia = 0.4f * kMass * 0.5f * 0.5f;
};

struct ForceCase {
  const char* name;
  ForceMode mode;
  bool torque;
  float expectedChange;  // of the velocity (or angular velocity) along x after one step, for a push of 1
};

// Force and Impulse divide by mass or inertia, the other two do not; Force and Acceleration also
// multiply by the step. For a push of 1, Force gives 1/2 * 1/60 = 0.0083, and the same mode as a
// torque gives 1/0.2 * 1/60 = 0.083.
const ForceCase kForceCases[] = {
    {"Force", ForceMode::Force, false, 1.0f / 2.0f * kStep},
    {"Acceleration", ForceMode::Acceleration, false, kStep},
    {"Impulse", ForceMode::Impulse, false, 1.0f / 2.0f},
    {"VelocityChange", ForceMode::VelocityChange, false, 1.0f},
    {"TorqueForce", ForceMode::Force, true, 1.0f / (0.4f * 2 * 0.25f) * kStep},
    {"TorqueAcceleration", ForceMode::Acceleration, true, kStep},
    {"TorqueImpulse", ForceMode::Impulse, true, 1.0f / (0.4f * 2 * 0.25f)},
    {"TorqueVelocityChange", ForceMode::VelocityChange, true, 1.0f},
};

class ForceModes : public Bodies, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByTheirFormula) {
  const ForceCase& c = GetParam();
  Rigidbody* body = Floating();
  const math::Vector3 push(3, 0, 0);
  if (c.torque) body->AddTorque(push, c.mode);
  else body->AddForce(push, c.mode);
  Steps(1);
  const float change = c.torque ? body->angularVelocity().x : body->velocity().x;
  // The tolerance is a thousandth of the expected value because the cases range from 0.025 to 15.
  // One fixed tolerance would be too loose for the small ones or too tight for the large.
  EXPECT_NEAR(change, 3 * c.expectedChange, 3 * c.expectedChange * 1e-3f);
  // Continuous modes act for one step only.
  Steps(1);
  const float after = c.torque ? body->angularVelocity().x : body->velocity().x;
  // A force kept for a second step would double the change here.
  EXPECT_NEAR(after, change, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModes, ::testing::ValuesIn(kForceCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Bodies, InstantModesActBeforeTheStep) {
  Rigidbody* body = Floating();
  body->AddForce({4, 0, 0}, ForceMode::Impulse);
  // No step has run yet: impulses and velocity changes show in the velocity at once, here 4 / 2 =
  // 2. Code that reads the velocity straight after a push can rely on this.
  EXPECT_NEAR(body->velocity().x, 4 / kMass, 1e-6f);
  body->AddForce({0, 1, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(body->velocity().y, 1, 1e-6f);
}

TEST_F(Bodies, AForceOffCentreAlsoTurns) {
  Rigidbody* body = Floating();
  // An impulse along x at 0.5 above the centre turns the body about -z.
  body->AddForceAtPosition({1, 0, 0}, {0, 0.5f, 0}, ForceMode::Impulse);
  EXPECT_NEAR(body->velocity().x, 1 / kMass, 1e-5f);
  // The torque is the offset crossed with the impulse: (0, 0.5, 0) x (1, 0, 0) = (0, 0, -0.5).
  // Divided by the inertia of 0.2 it gives -2.5, while the linear part stays what a push through
  // the centre would give.
  EXPECT_NEAR(body->angularVelocity().z, -0.5f / kInertia, 1e-4f);
}

TEST_F(Bodies, KinematicBodiesIgnoreForces) {
  Rigidbody* body = Floating();
  body->SetIsKinematic(true);
  // One instant and one continuous mode, since the first acts at the call and the second during
  // the step.
  body->AddForce({5, 0, 0}, ForceMode::VelocityChange);
  body->AddForce({5, 0, 0}, ForceMode::Force);
  Steps(2);
  EXPECT_EQ(body->velocity(), math::Vector3::zero());
  EXPECT_EQ(body->transform().position(), math::Vector3::zero());
}

TEST_F(Bodies, AnImpulseRightAfterTurningDynamicMovesTheBody) {
  Rigidbody* body = Floating();
  body->SetIsKinematic(true);
  // These steps let the world take the body in as kinematic. The impulse then follows the switch
  // back with no step between, so its mass of 2 must count again at once.
  Steps(2);
  body->SetIsKinematic(false);
  body->AddForce({4, 0, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(body->velocity().x, 4 / kMass, 1e-4f);
  EXPECT_GT(body->transform().position().x, 0);
}

TEST_F(Bodies, DragShrinksVelocityEachStep) {
  Rigidbody* body = Floating();
  body->SetDrag(3);
  body->SetVelocity({10, 0, 0});
  Steps(1);
  // Drag divides by 1 + drag * step: 10 / 1.05 = 9.524. Multiplying by 1 - 0.05 would give 9.5 and
  // exponential decay 9.512, and the tolerance rejects both.
  EXPECT_NEAR(body->velocity().x, 10 / (1 + 3 * kStep), 1e-3f);
}

TEST_F(Bodies, GravityPullsAndTheTransformFollows) {
  Rigidbody* body = Ball("body", {0, 10, 0});
  physics::Physics::SetGravity({0, -30, -12});
  Steps(30);
  const float t = 30 * kStep;
  // Semi-implicit Euler: position after n steps is v·t - g·dt²·n(n+1)/2.
  const float fall = 30 * kStep * kStep * 30 * 31 / 2;
  EXPECT_NEAR(body->velocity().y, -30 * t, 1e-2f);
  EXPECT_NEAR(body->transform().position().y, 10 - fall, 1e-2f);
  EXPECT_NEAR(body->transform().position().z, -12 * kStep * kStep * 30 * 31 / 2, 1e-2f);
  body->SetUseGravity(false);
  const math::Vector3 v = body->velocity();
  Steps(1);
  // With gravity off and no drag, the speed gained so far must neither grow nor fade.
  EXPECT_NEAR(body->velocity().y, v.y, 1e-4f);
}

TEST_F(Bodies, FrozenAxesDoNotMoveOrTurn) {
  Rigidbody* body = Floating();
  body->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationZ);
  body->AddForce({1, 1, 1}, ForceMode::VelocityChange);
  body->AddTorque({1, 1, 1}, ForceMode::VelocityChange);
  Steps(3);
  EXPECT_NEAR(body->velocity().x, 1, 1e-4f);
  // Frozen axes are compared exactly, since not even a tiny drift is allowed. The free ones get a
  // tolerance.
  EXPECT_EQ(body->velocity().y, 0);
  EXPECT_EQ(body->transform().position().y, 0);
  EXPECT_EQ(body->angularVelocity().z, 0);
  EXPECT_NEAR(body->angularVelocity().x, 1, 1e-4f);
}

TEST_F(Bodies, SettingTheTransformTeleportsADynamicBodyKeepingItsVelocity) {
  Rigidbody* body = Floating();
  body->SetVelocity({1, 0, 0});
  Steps(1);
  body->transform().SetPosition({20, 3, 0});
  Steps(1);
  // The body lands at 20 and then moves one step at speed 1. If the jump counted as motion, the
  // velocity would be near 1200.
  EXPECT_NEAR(body->transform().position().x, 20 + kStep, 1e-4f);
  EXPECT_NEAR(body->transform().position().y, 3, 1e-5f);
  EXPECT_NEAR(body->velocity().x, 1, 1e-5f);
}

TEST_F(Bodies, MovePositionTeleportsADynamicBodyAtTheNextStep) {
  Rigidbody* body = Floating();
  body->MovePosition({0, 4, 0});
  // On a dynamic body the move waits for this step; nothing is checked before it.
  Steps(1);
  EXPECT_NEAR(body->transform().position().y, 4, 1e-4f);
}

TEST_F(Bodies, AKinematicMoverPushesADynamicBody) {
  Rigidbody* ball = Ball("ball", {1, 0, 0});
  ball->SetUseGravity(false);
  engine::SceneObject* pusher = Object("pusher", {-1, 0, 0});
  auto* body = Add<Rigidbody>(pusher);
  body->SetIsKinematic(true);
  Add<physics::BoxCollider>(pusher);
  // The driver runs before each physics step and moves on from the body's current position, so the
  // moves add up: 0.1 per step is 6 units a second and ends at x = 2.
  Add<Driver>(pusher)->fixed = [body] { body->MovePosition(body->position() + math::Vector3(0.1f, 0, 0)); };
  Steps(30);
  // The mover went on at 6 units a second; the ball was pushed ahead of it, never through it.
  EXPECT_NEAR(pusher->transform().position().x, -1 + 30 * 0.1f, 1e-3f);
  EXPECT_GT(ball->transform().position().x, pusher->transform().position().x + 0.5f);
  EXPECT_GT(ball->velocity().x, 1);
}

TEST_F(Bodies, AKinematicBodyMovedByItsTransformTravelsWithVelocity) {
  engine::SceneObject* o = Object("platform", {0, 0, 0});
  auto* body = Add<Rigidbody>(o);
  body->SetIsKinematic(true);
  Add<physics::BoxCollider>(o);
  // This step gives the platform a pose to move from. The velocity is then the way covered over
  // the step, 0.5 * 60 = 30, whereas a dynamic body moved by its transform keeps its old velocity.
  Steps(1);
  o->transform().SetPosition({0.5f, 0, 0});
  Steps(1);
  EXPECT_NEAR(body->position().x, 0.5f, 1e-5f);
  EXPECT_NEAR(body->velocity().x, 0.5f / kStep, 1e-2f);
}

TEST_F(Bodies, AKinematicMoveSurvivesAQueryBeforeTheStep) {
  engine::SceneObject* o = Object("platform", {0, 0, 0});
  auto* body = Add<Rigidbody>(o);
  body->SetIsKinematic(true);
  Add<physics::BoxCollider>(o);
  Steps(1);
  o->transform().SetPosition({3, 0, 0});
  // Queries pick up moved transforms, so this ray reads the new pose before the step does. The
  // pending move must survive that and still be carried out.
  physics::Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10);
  Steps(1);
  EXPECT_NEAR(body->position().x, 3, 1e-5f);
  // The collider has to arrive with the body, not just the reported position.
  EXPECT_TRUE(physics::Physics::Raycast({3, 5, 0}, {0, -1, 0}, 10));
}

TEST_F(Bodies, SleepAndWakeUp) {
  Rigidbody* body = Floating();
  body->SetVelocity({1, 0, 0});
  body->Sleep();
  EXPECT_TRUE(body->IsSleeping());
  // Sleep drops the velocity, so the steps below leave the body at the origin.
  EXPECT_EQ(body->velocity(), math::Vector3::zero());
  Steps(2);
  EXPECT_EQ(body->transform().position(), math::Vector3::zero());
  body->WakeUp();
  EXPECT_FALSE(body->IsSleeping());
}

TEST_F(Bodies, ARestingBodyFallsAsleepAndATouchWakesIt) {
  Box("floor", {0, 0, 0}, {10, 1, 10});
  // The ball starts 0.01 above its resting height of 0.75, so it has hardly any motion to lose
  // before it can sleep.
  Rigidbody* ball = Ball("ball", {0, 0.76f, 0});
  ASSERT_TRUE(engine.RunUntil([&] { return ball->IsSleeping(); }, 600));
  Rigidbody* other = Ball("other", {0, 2, 0});
  other->SetVelocity({0, -5, 0});
  // The gap between the balls is about 0.75, which takes some 8 steps at this speed; the limit of
  // 60 is ample.
  ASSERT_TRUE(engine.RunUntil([&] { return !ball->IsSleeping(); }, 60));
}

TEST_F(Bodies, AngularSpeedIsCapped) {
  Rigidbody* body = Floating();
  body->SetMaxAngularVelocity(7);
  body->SetAngularVelocity({0, 100, 0});
  Steps(1);
  // The cap is read after a step. With no angular drag the speed should then be the limit itself.
  EXPECT_NEAR(body->angularVelocity().magnitude(), 7, 1e-3f);
}

TEST_F(Bodies, TheStepLengthFollowsTheFixedDeltaTime) {
  Rigidbody* body = Floating();
  body->SetVelocity({1, 0, 0});
  engine::Time::SetFixedDeltaTime(0.03f);
  // Both lengths must change together: a frame of 1/60 s is shorter than a step of 0.03 s, so it
  // might run no step and leave the body in place.
  engine.SetNextFrameTime(0.03);
  Steps(1);
  EXPECT_NEAR(body->transform().position().x, 0.03f, 1e-5f);
}

TEST_F(Bodies, BadValuesAreRefusedAndKeepTheOldOnes) {
  Rigidbody* body = Floating();
  EXPECT_THROW(body->SetMass(0), std::invalid_argument);
  EXPECT_THROW(body->SetDrag(-1), std::invalid_argument);
  EXPECT_THROW(body->SetVelocity({NAN, 0, 0}), std::invalid_argument);
  EXPECT_THROW(physics::Physics::SetGravity({0, INFINITY, 0}), std::invalid_argument);
  // A refused gravity leaves the default in force, just as the body keeps its mass, drag and
  // velocity.
  EXPECT_EQ(physics::Physics::gravity(), math::Vector3(0, -9.81f, 0));
  EXPECT_EQ(body->mass(), kMass);
  EXPECT_EQ(body->drag(), 0);
  EXPECT_EQ(body->velocity(), math::Vector3::zero());
}

TEST_F(Bodies, ABodyLoadedFromATemplateKeepsItsFields) {
  auto templ = engine::Resources::Load<engine::Template>("Ball");
  ASSERT_NE(templ, nullptr);
  engine::SceneObject* ball = engine::Instantiate(*templ);
  auto* body = ball->GetComponent<Rigidbody>();
  auto* sphere = ball->GetComponent<physics::SphereCollider>();
  ASSERT_NE(body, nullptr);
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(body->mass(), 0.5f);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezePositionZ);
  EXPECT_EQ(sphere->radius(), 0.25f);
  ASSERT_NE(sphere->material(), nullptr);
  EXPECT_EQ(sphere->material()->bounciness(), 0.8f);
  // The link from collider to body must exist right after instantiation, as no step has run.
  EXPECT_EQ(sphere->attachedRigidbody(), body);
  EXPECT_EQ(ball->layer(), 9);
}

}  // namespace
}  // namespace physics_test
