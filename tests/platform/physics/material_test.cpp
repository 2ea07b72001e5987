// Physic materials: the combine rules, assets, and what bounce and friction do to a ball.

#include "physics_fixture.h"
#include "platform/core/log.h"

namespace physics_test {
namespace {

using physics::PhysicMaterial;
using physics::PhysicMaterialCombine;

// Two kinds of test share this code: pure checks on combined material values, and runs of the
// headless engine that show what those values do to moving bodies. The table drives one
// parameterised test, which builds two materials from each row and combines them in both orders.
// The engine tests build a floor and a body, step the world, then read back height or speed. Floor
// tops lie at y = 0.5 and the ball's radius is 0.25, so a resting ball has its centre at 0.75, the
// base for the height limits.
struct CombineCase {
  const char* name;
  PhysicMaterialCombine a, b;
  float valueA, valueB;
  float expected;
};

// When the modes differ the later one in Average < Minimum < Multiply < Maximum wins.
const CombineCase kCombineCases[] = {
    {"Average", PhysicMaterialCombine::Average, PhysicMaterialCombine::Average, 0.2f, 0.6f, 0.4f},
    {"Minimum", PhysicMaterialCombine::Minimum, PhysicMaterialCombine::Minimum, 0.2f, 0.6f, 0.2f},
    {"Multiply", PhysicMaterialCombine::Multiply, PhysicMaterialCombine::Multiply, 0.5f, 0.6f, 0.3f},
    {"Maximum", PhysicMaterialCombine::Maximum, PhysicMaterialCombine::Maximum, 0.2f, 0.6f, 0.6f},
    {"MinimumBeatsAverage", PhysicMaterialCombine::Average, PhysicMaterialCombine::Minimum, 0.2f, 0.6f, 0.2f},
    {"MultiplyBeatsMinimum", PhysicMaterialCombine::Multiply, PhysicMaterialCombine::Minimum, 0.5f, 0.6f, 0.3f},
    {"MaximumBeatsMultiply", PhysicMaterialCombine::Multiply, PhysicMaterialCombine::Maximum, 0.5f, 0.6f, 0.6f},
    {"MaximumBeatsAverage", PhysicMaterialCombine::Maximum, PhysicMaterialCombine::Average, 0.9f, 0.1f, 0.9f},
};

class Combine : public ::testing::TestWithParam<CombineCase> {};

// Each material carries one value in all three fields and one mode for friction and bounce, so a
// single expected number checks the whole result. In MultiplyBeatsMinimum, 0.5 and 0.6 must give
// 0.3; had Minimum won, the result would be 0.5.
TEST_P(Combine, FrictionAndBounceFollowTheWinningMode) {
  const CombineCase& c = GetParam();
  const PhysicMaterial a(c.valueA, c.valueA, c.valueA, c.a, c.a);
  const PhysicMaterial b(c.valueB, c.valueB, c.valueB, c.b, c.b);
  // The winning mode depends on rank and not on argument order, so swapping the two must change
  // nothing.
  for (const auto& m : {PhysicMaterial::Combine(a, b), PhysicMaterial::Combine(b, a)}) {
    EXPECT_FLOAT_EQ(m.dynamicFriction, c.expected);
    EXPECT_FLOAT_EQ(m.staticFriction, c.expected);
    EXPECT_FLOAT_EQ(m.bounciness, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, Combine, ::testing::ValuesIn(kCombineCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PhysicMaterialValues, FrictionAndBounceCombineByTheirOwnModes) {
  const PhysicMaterial a(0.2f, 0.4f, 0.9f, PhysicMaterialCombine::Minimum, PhysicMaterialCombine::Average);
  const PhysicMaterial b(0.6f, 0.8f, 0.1f, PhysicMaterialCombine::Average, PhysicMaterialCombine::Average);
  const auto m = PhysicMaterial::Combine(a, b);
  EXPECT_FLOAT_EQ(m.dynamicFriction, 0.2f);
  EXPECT_FLOAT_EQ(m.staticFriction, 0.4f);
  EXPECT_FLOAT_EQ(m.bounciness, 0.5f);
}

TEST(PhysicMaterialValues, BadValuesAreRefused) {
  PhysicMaterial m;
  EXPECT_THROW(m.SetBounciness(1.5f), std::invalid_argument);
  EXPECT_THROW(m.SetDynamicFriction(-0.1f), std::invalid_argument);
  // NaN makes every ordered comparison false, so a check written only as "value < 0" would let it
  // through.
  EXPECT_THROW(m.SetStaticFriction(NAN), std::invalid_argument);
  EXPECT_EQ(m.bounciness(), PhysicMaterial::Default().bounciness());
  EXPECT_EQ(m.dynamicFriction(), PhysicMaterial::Default().dynamicFriction());
}

class Materials : public PhysicsTest {
 protected:
  /// Drops a ball from y = 3 onto a floor (top at 0.5); returns the highest point of its first bounce.
  float BounceHeight(std::shared_ptr<PhysicMaterial> ballMaterial, std::shared_ptr<PhysicMaterial> floorMaterial) {
    Box("floor", {0, 0, 0}, {10, 1, 10})->SetMaterial(std::move(floorMaterial));
    physics::Rigidbody* ball = Ball("ball", {0, 3, 0});
    ball->SetAngularDrag(0);
    ball->GetComponent<physics::Collider>()->SetMaterial(std::move(ballMaterial));
    // The outcome of the wait is not checked. A ball that never rises uses up the limit, the loop
    // below is then skipped, and the height where it lies is returned, which the test without
    // bounce relies on.
    engine.RunUntil([&] { return ball->velocity().y > 0; }, 300);
    float top = ball->transform().position().y;
    // The height is sampled once per step, so the true peak may lie slightly above the result. The
    // cap of 120 steps is two seconds.
    for (int i = 0; i < 120 && ball->velocity().y > 0; ++i) {
      Steps(1);
      top = std::max(top, ball->transform().position().y);
    }
    return top;
  }
};

TEST_F(Materials, AnElasticBallBouncesBackUp) {
  auto elastic = std::make_shared<PhysicMaterial>(0, 0, 1.0f, PhysicMaterialCombine::Average, PhysicMaterialCombine::Maximum);
  // Maximum ranks last in the order, so the ball's 1.0 wins whatever mode and bounce the floor's
  // plain material has.
  const float top = BounceHeight(elastic, nullptr);
  // Dropped from 3 with its bottom 2.25 above the floor, it comes back close to where it began.
  EXPECT_GT(top, 2.6f);
  EXPECT_LT(top, 3.2f);
}

TEST_F(Materials, WithoutBounceTheBallStaysDown) {
  const float top = BounceHeight(nullptr, nullptr);
  EXPECT_LT(top, 0.85f);
}

TEST_F(Materials, BounceCombinesPerPair) {
  // The ball's own bounce is averaged with the floor's plain material: about half as high.
  auto half = std::make_shared<PhysicMaterial>(0, 0, 1.0f, PhysicMaterialCombine::Average, PhysicMaterialCombine::Average);
  const float top = BounceHeight(half, nullptr);
  const float drop = 2.25f;
  // With a floor bounce of 0 the average is 0.5, so the ball leaves at half its impact speed and
  // rises 2.25 * 0.25 = 0.56. Taking off 0.75 turns the centre's height into height above rest.
  EXPECT_NEAR(top - 0.75f, drop * 0.25f, 0.2f);  // height goes with the square of the bounce
}

TEST_F(Materials, FrictionStopsASlidingBlockOnlyWhenThereIsFriction) {
  auto slide = [&](std::shared_ptr<PhysicMaterial> material, const std::string& name, float z) {
    // Floor and block share one material, so the pair's friction is 1 or 0 under any combine mode.
    // The lanes are 2 wide and 10 apart, so they never touch.
    Box(name + "-floor", {0, 0, z}, {40, 1, 2})->SetMaterial(material);
    engine::SceneObject* o = Object(name, {0, 1.0f, z});
    auto* body = Add<physics::Rigidbody>(o);
    // Friction acts at the block's underside and would tip it over; with rotation frozen it can
    // only slide.
    body->SetConstraints(physics::RigidbodyConstraints::FreezeRotation);
    Add<physics::BoxCollider>(o)->SetMaterial(material);
    body->SetVelocity({5, 0, 0});
    return body;
  };
  auto* sticky = slide(std::make_shared<PhysicMaterial>(1.0f, 1.0f, 0.0f), "sticky", 0);
  auto* icy = slide(std::make_shared<PhysicMaterial>(0.0f, 0.0f, 0.0f), "icy", 10);
  // Under gravity of 9.81 a friction of 1 stops a speed of 5 in about half a second, well inside
  // these two seconds. The icy block travels 10 units, still on its floor, which reaches to x =
  // 20.
  Steps(120);
  EXPECT_NEAR(sticky->velocity().x, 0, 0.05f);
  EXPECT_NEAR(icy->velocity().x, 5, 0.1f);
}

TEST_F(Materials, AssetsLoadAndBadFileValuesAreClamped) {
  auto ball = engine::Resources::Load<PhysicMaterial>("PhysicMaterials/Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_FLOAT_EQ(ball->dynamicFriction(), 0.2f);
  EXPECT_FLOAT_EQ(ball->staticFriction(), 0.3f);
  EXPECT_EQ(ball->frictionCombine(), PhysicMaterialCombine::Minimum);
  EXPECT_EQ(ball->bounceCombine(), PhysicMaterialCombine::Maximum);
  auto broken = engine::Resources::Load<PhysicMaterial>("PhysicMaterials/Broken");
  ASSERT_NE(broken, nullptr);
  // Combining the material with itself gives back 0 and 1 under any mode, so this reads the
  // clamped values. Unlike the setters, loading does not refuse a bad value.
  const auto m = PhysicMaterial::Combine(*broken, *broken);
  EXPECT_EQ(m.dynamicFriction, 0);
  EXPECT_EQ(m.bounciness, 1);
}

}  // namespace
}  // namespace physics_test
