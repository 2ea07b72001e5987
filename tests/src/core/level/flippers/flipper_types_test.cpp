// The aiming controls: how each computes its push, the push given to a real ball resting on a
// flipper, and controls whose collider cannot give a width.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flippers_fixture.h"
#include "platform/core/log.h"

namespace flippers_test {
namespace {

using game::level::CustomAnglesFlipperType;
using game::level::FlipperAimPointBehaviour;
using game::level::SectorsFlipperType;
using platform::input::PointerPhase;

constexpr float kDegrees = 3.14159265358979f / 180.0f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

engine::Transform* Point(const std::string& name, const Vector3& at) {
  engine::SceneObject* o = engine::SceneObject::Create(name);
  o->transform().SetPosition(at);
  return &o->transform();
}

FlipperAimPointBehaviour* AimPoint(const std::string& name, const Vector3& at) {
  return Point(name, at)->gameObject().AddComponent<FlipperAimPointBehaviour>();
}

class Controls : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    LoadContent();  // tuning 600..1100, max angle 30, find angle 20, to point 50
  }
  /// A left flipper at the origin, its bar along +x, started with control `type`.
  FlipperBehaviour* Flipper(int type, Shape shape, const FlipperRig& base = {}) {
    config().core_ball_physics_type = type;
    FlipperRig rig = base;
    rig.shape = shape;
    FlipperBehaviour* flipper = MakeFlipper(rig);
    return flipper;
  }
  /// The sectors of the push tests: main point behind the bar's middle, boundaries at about
  /// 26.6, 90 and 153.4 degrees from its right.
  void Sectors(FlipperBehaviour* flipper) {
    flipper->mainPoint = Point("main", {1, 0, -1});
    flipper->sectorsPoints = {Point("s-90", {1, 0, 1}), Point("s-153", {-1, 0, 0}), Point("s-27", {3, 0, 0})};
  }
};

// --- custom angles ---

TEST_F(Controls, CustomAnglesGivesTheSameStrengthForEveryPlaceOnASideAndTurnsOnlyTheSidewaysPart) {
  // A left flipper three units left of the centre, its bar tilted by 20 degrees about z.
  FlipperBehaviour* flipper = Flipper(1, Shape::Box, {.pivot = {-3, 0, 0}, .tiltZ = 20});
  Frames(1);
  const float strength = 600 + (1100 - 600) * 0.6f;
  const float dx = -std::sin(20 * kDegrees);  // d = forward x right
  const float dy = std::cos(20 * kDegrees);
  struct Case {
    float x;
    float sideways;  // 1 - 2t
  };
  // c = 3, half width × 0.8 = 0.8: t = |3 - |x|| / 0.8, clamped.
  for (const Case& c : {Case{-3, 1}, Case{-3.4f, 0}, Case{-3.8f, -1}, Case{-5, -1}, Case{-2.6f, 0}, Case{3, 1}}) {
    SCOPED_TRACE("x = " + std::to_string(c.x));
    const Vector3 push = flipper->GetImpulseVector({c.x, 0, 0.4f}, false);
    ExpectNear(push, Vector3(dx * c.sideways, dy, 0) * strength, 0.05f);
  }
}

TEST_F(Controls, CustomAnglesOnARightFlipperTakesTheWeakerFixedStrength) {
  FlipperBehaviour* flipper = Flipper(1, Shape::Box, {.pivot = {3, 0, 0}, .axis = {0, 1, 0}, .length = -2});
  Frames(1);
  ASSERT_TRUE(flipper->IsRight());
  const float strength = 600 + (1100 - 600) * 0.4f;
  for (float x : {3.0f, 2.2f, 1.0f}) ExpectNear(flipper->GetImpulseVector({x, 0, 0.4f}, false), {0, strength, 0}, 0.05f);
}

// --- deterministic ---

struct DeterministicCase {
  const char* name;
  float ballX;                        // ball at (ballX, 0, 0.4)
  std::vector<Vector3> aimOffsets;    // aim points relative to the ball, in engine order
  int chosen;                         // index of the aim point the push goes to, -1: none
  bool right;                         // a right flipper (mirrored)
};

class Deterministic : public Controls, public ::testing::WithParamInterface<DeterministicCase> {};

TEST_P(Deterministic, TheTurnedPushSnapsOntoTheFirstAimPointWithinTheFindAngle) {
  const DeterministicCase& c = GetParam();
  const Vector3 ball(c.right ? -c.ballX : c.ballX, 0, 0.4f);
  for (std::size_t i = 0; i < c.aimOffsets.size(); ++i)
    AimPoint("aim" + std::to_string(i), ball + c.aimOffsets[i]);
  FlipperBehaviour* flipper =
      c.right ? Flipper(3, Shape::Mesh, {.axis = {0, 1, 0}, .length = -2}) : Flipper(3, Shape::Mesh);
  Frames(1);
  ASSERT_EQ(flipper->IsRight(), c.right);

  // The collider's world box (centre |x| about 1, width about 2 with the physics margin) places
  // the ball along the bar; the push faces +z (up x -right).
  const math::Bounds box = flipper->GetComponent<physics::MeshCollider>()->bounds();
  const float k = (std::fabs(box.center.x) - std::fabs(c.ballX)) / (box.size().x * 0.5f);
  float sigma = k > 0 ? 1.0f : -1.0f;
  if (c.right) sigma = -sigma;
  const Vector3 a(0, 0, 1);
  const Vector3 b = math::Quaternion::AngleAxis(sigma * 30, Vector3::up()) * a;
  const float u = std::min(1.0f, std::fabs(k));
  const Vector3 turned = (a + (b - a) * u) * 850.0f;

  const Vector3 push = flipper->GetImpulseVector(ball, false);
  if (c.chosen < 0) {
    ExpectNear(push, turned, 0.05f);
  } else {
    ExpectNear(push, c.aimOffsets[static_cast<std::size_t>(c.chosen)] * 50.0f, 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Deterministic,
    ::testing::Values(
        DeterministicCase{"NoAimPoints", 1.5f, {}, -1, false},
        DeterministicCase{"NoAimPointsInnerEnd", 0.4f, {}, -1, false},
        DeterministicCase{"NoneWithinTheAngle", 1.5f, {{1, 0, 0}, {0, 0, -3}}, -1, false},
        DeterministicCase{"OneWithin", 1.5f, {{4, 0, 0}, {-0.3f, 0, 1}}, 1, false},
        DeterministicCase{"FirstOfTwoWithin", 1.5f, {{-0.2f, 0, 2}, {-0.3f, 0, 1}}, 0, false},
        DeterministicCase{"FarAimPointPushesHarder", 1.5f, {{-1.5f, 0, 6}}, 0, false},
        DeterministicCase{"RightFlipperTurnsTheOtherWay", 1.5f, {}, -1, true},
        DeterministicCase{"RightFlipperAimPoint", 1.5f, {{0.3f, 0, 1}}, 0, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// --- sectors ---

struct SectorsCase {
  const char* name;
  Vector3 ball;
  int sectorPoints;  // how many of the three boundaries the flipper has
  bool aimed;        // the push goes to the aim point (else from the main point to the ball)
};

class SectorsRule : public Controls, public ::testing::WithParamInterface<SectorsCase> {};

TEST_P(SectorsRule, ThePushGoesToTheAimPointOfTheBallsSectorElseAwayFromTheMainPoint) {
  const SectorsCase& c = GetParam();
  const Vector3 aim(-2, 0, 5);  // 116.6 degrees from the main point's right: inside the second sector
  AimPoint("aim", aim);
  FlipperBehaviour* flipper = Flipper(4, Shape::Mesh);
  Sectors(flipper);
  flipper->sectorsPoints.resize(static_cast<std::size_t>(c.sectorPoints));
  Frames(1);
  auto* control = dynamic_cast<SectorsFlipperType*>(flipper->FlipperType());
  ASSERT_NE(control, nullptr);

  const Vector3 main(1, 0, -1);
  const float width = flipper->GetComponent<physics::MeshCollider>()->bounds().size().x;
  const float strength = 600 + (1100 - 600) * std::min(1.0f, std::fabs(c.ball.x) / width);
  const Vector3 direction = c.aimed ? aim - c.ball : c.ball - main;
  ExpectNear(flipper->GetImpulseVector(c.ball, false), direction * strength, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SectorsRule,
    ::testing::Values(SectorsCase{"InsideTheAimedSector", {0.6f, 0, 0.4f}, 3, true},
                      SectorsCase{"InsideASectorWithoutAimPoint", {1.6f, 0, 0.4f}, 3, false},
                      SectorsCase{"ExactlyOnABoundary", {1, 0, 0.4f}, 3, false},
                      SectorsCase{"OutsideEverySector", {1.8f, 0, -0.95f}, 3, false},
                      SectorsCase{"BeyondTheLastBoundary", {-1.5f, 0, -0.9f}, 3, false},
                      SectorsCase{"OneSectorPointOnly", {0.6f, 0, 0.4f}, 1, false},
                      SectorsCase{"NoSectorPoints", {0.6f, 0, 0.4f}, 0, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Controls, SectorPointsAreSortedOnceByWorldXLargestFirstKeepingTiesInOrder) {
  FlipperBehaviour* flipper = Flipper(4, Shape::Mesh);
  engine::Transform* a = Point("a", {0, 0, 1});
  engine::Transform* b = Point("b", {2, 0, 1});
  engine::Transform* c = Point("c", {0, 0, 2});
  engine::Transform* d = Point("d", {-1, 0, 1});
  flipper->mainPoint = Point("main", {0, 0, 0});
  flipper->sectorsPoints = {a, b, c, d};
  Frames(1);
  auto* control = dynamic_cast<SectorsFlipperType*>(flipper->FlipperType());
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->SectorsPoints(), (std::vector<engine::Transform*>{b, a, c, d}));
  // The flipper's own list keeps its authored order.
  EXPECT_EQ(flipper->SectorsPoints(), (std::vector<engine::Transform*>{a, b, c, d}));
  b->SetPosition({-5, 0, 0});  // moving it later changes nothing
  EXPECT_EQ(control->SectorsPoints().front(), b);
}

TEST_F(Controls, AimPointsMadeAfterStartUpAreNotSeen) {
  FlipperBehaviour* flipper = Flipper(3, Shape::Mesh);
  Frames(1);
  const Vector3 ball(1.5f, 0, 0.4f);
  const Vector3 before = flipper->GetImpulseVector(ball, false);
  AimPoint("late", ball + Vector3(-0.3f, 0, 1));
  ExpectNear(flipper->GetImpulseVector(ball, false), before, 0.001f);
}

// --- a real ball on a flipper ---

struct PushCase {
  const char* name;
  int type;
  Shape shape;
  float ballX;
};

class PushTheBall : public Controls, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushTheBall, APressStopsTheRestingBallAndPushesItOnceWithTheComputedForce) {
  const PushCase& c = GetParam();
  AimPoint("aim", {-2, 0, 5});
  FlipperBehaviour* flipper = Flipper(c.type, c.shape, {.springUp = 0});  // no swing: only the push moves it
  if (c.type == 4) Sectors(flipper);
  physics::Rigidbody* ball = MakeBall({c.ballX, 0, 0.4f});
  MakeDispatcher();
  Frames(15);
  auto* control = dynamic_cast<CustomAnglesFlipperType*>(flipper->FlipperType());
  ASSERT_NE(control, nullptr);
  ASSERT_EQ(control->Player(), &ball->transform()) << "the ball does not rest on the flipper";

  // Whatever the ball was doing, the press starts it afresh.
  ball->SetVelocity({4, 0, -1});
  const Vector3 push = flipper->GetImpulseVector(ball->position(), false);
  ASSERT_GT(push.magnitude(), 100);
  Finger(1, PointerPhase::Down, Half(false));
  Frames(1);
  const Vector3 expected = (push / ball->mass() + physics::Physics::gravity()) * kStep;
  ExpectNear(ball->velocity(), expected, 0.02f * push.magnitude() * kStep);

  // Once: the next frame adds no push (gravity and drag alone).
  const Vector3 after = ball->velocity();
  Frames(1);
  EXPECT_LT((ball->velocity() - after).magnitude(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Controls, PushTheBall,
                         ::testing::Values(PushCase{"CustomAngles", 1, Shape::Box, 1.0f},
                                           PushCase{"Deterministic", 3, Shape::Mesh, 1.5f},
                                           PushCase{"SectorsAimed", 4, Shape::Mesh, 0.6f},
                                           PushCase{"SectorsFromTheMainPoint", 4, Shape::Mesh, 1.6f}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Controls, APressWithNoBallOnTheFlipperOnlySwingsIt) {
  FlipperBehaviour* flipper = Flipper(1, Shape::Box);
  physics::Rigidbody* ball = MakeBall({8, 0, 0.4f});
  ball->SetUseGravity(false);
  ball->SetVelocity({0, 0, 1});
  Frames(2);
  flipper->Touch(true, false);
  Frames(1);
  EXPECT_EQ(flipper->hingeJoint->spring().targetPosition, 40);
  ExpectNear(ball->velocity(), {0, 0, 1}, 1e-4f);
}

TEST_F(Controls, APushOfLengthZeroLeavesTheBallsVelocityAlone) {
  content().settings = Tuning(0, 0);
  game::meta::Db::DestroyForTests();
  game::meta::ServicesFactory::Registry<game::meta::IContentService>(
      std::make_shared<game_test::FakeContentService>(content()));
  LoadContent();
  FlipperBehaviour* flipper = Flipper(1, Shape::Box, {.springUp = 0});
  physics::Rigidbody* ball = MakeBall({1, 0, 0.4f});
  Frames(15);
  ASSERT_NE(dynamic_cast<CustomAnglesFlipperType*>(flipper->FlipperType())->Player(), nullptr);
  ball->SetVelocity({3, 0, 0});
  flipper->Touch(true, false);
  Frames(1);
  EXPECT_NEAR(ball->velocity().x, 3, 0.3f);  // not stopped: only contact friction slows it
}

TEST_F(Controls, TheBallIsForgottenWhenItLeavesTheFlipperOrIsDestroyed) {
  FlipperBehaviour* flipper = Flipper(1, Shape::Box);
  physics::Rigidbody* ball = MakeBall({1, 0, 0.4f});
  Frames(10);
  auto* control = dynamic_cast<CustomAnglesFlipperType*>(flipper->FlipperType());
  ASSERT_EQ(control->Player(), &ball->transform());
  ball->transform().SetPosition({1, 0, 5});
  Frames(2);
  EXPECT_EQ(control->Player(), nullptr);

  physics::Rigidbody* second = MakeBall({1.2f, 0, 0.4f});
  Frames(10);
  ASSERT_EQ(control->Player(), &second->transform());
  engine::Destroy(&second->gameObject());
  Frames(1);
  EXPECT_EQ(control->Player(), nullptr);
  flipper->Touch(true, false);  // nothing to push
}

// --- colliders that give no width ---

struct FaultCase {
  const char* name;
  int type;
  Shape shape;
  bool withMainPoint;
  bool ballCanRest;  // the collider is solid, so a ball can lie on it
  bool disabled = false;  // the collider is switched off: its world box is empty
};

class UnusableCollider : public Controls, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(UnusableCollider, PushesNothingAndSaysSoOnce) {
  const FaultCase& c = GetParam();
  platform::core::LogCapture log;
  FlipperBehaviour* flipper = Flipper(c.type, c.shape);
  if (c.disabled) flipper->GetComponent<physics::Collider>()->SetEnabled(false);
  if (c.type == 4) {
    Sectors(flipper);
    if (!c.withMainPoint) flipper->mainPoint = nullptr;
  }
  physics::Rigidbody* ball = MakeBall({1, 0, 0.4f});
  Frames(15);
  ASSERT_NE(flipper->FlipperType(), nullptr);
  EXPECT_EQ(flipper->GetImpulseVector({1, 0, 0.4f}, false), Vector3::zero());
  EXPECT_EQ(flipper->GetImpulseVector({0.3f, 0, 0.4f}, false), Vector3::zero());

  if (c.ballCanRest) {
    ASSERT_NE(dynamic_cast<CustomAnglesFlipperType*>(flipper->FlipperType())->Player(), nullptr);
    ball->SetVelocity({3, 0, 0});
    flipper->Touch(true, false);
    EXPECT_EQ(ball->velocity(), Vector3(3, 0, 0));  // not stopped for a push
  } else {
    flipper->Touch(true, false);
  }
  EXPECT_EQ(flipper->hingeJoint->spring().targetPosition, 40);  // the swing still works
  std::size_t lines = 0;
  for (const auto& entry : log.AtLeast(platform::core::LogLevel::Error))
    lines += entry.message.find("\"flipper\"") != std::string::npos && entry.message.find("push nothing") != std::string::npos;
  EXPECT_EQ(lines, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Colliders, UnusableCollider,
    ::testing::Values(FaultCase{"CustomAnglesOnAMesh", 1, Shape::Mesh, true, true},
                      FaultCase{"CustomAnglesWithoutCollider", 1, Shape::None, true, false},
                      FaultCase{"CustomAnglesOnAFlatBox", 1, Shape::FlatBox, true, false},
                      FaultCase{"DeterministicOnABox", 3, Shape::Box, true, true},
                      FaultCase{"DeterministicWithoutCollider", 3, Shape::None, true, false},
                      FaultCase{"DeterministicOnADisabledMesh", 3, Shape::Mesh, true, false, true},
                      FaultCase{"SectorsOnABox", 4, Shape::Box, true, true},
                      FaultCase{"SectorsWithoutCollider", 4, Shape::None, true, false},
                      FaultCase{"SectorsOnADisabledMesh", 4, Shape::Mesh, true, false, true},
                      FaultCase{"SectorsWithoutMainPoint", 4, Shape::Mesh, false, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace flippers_test
