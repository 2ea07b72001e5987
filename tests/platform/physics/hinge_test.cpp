// Hinges: springs that reach their target and swing back, limits, the angle's sense and
// a flipper loaded from a template.

#include <cmath>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using physics::HingeJoint;
using physics::JointLimits;
using physics::JointSpring;
using physics::Rigidbody;

class Hinges : public PhysicsTest {
 protected:
  /// A flipper: a bar from the pivot along +x, turning about z on the world.
  HingeJoint* Flipper(const math::Vector3& at = {0, 0, 0}) {
    engine::SceneObject* o = Object("flipper", at);
    auto* body = Add<Rigidbody>(o);
    body->SetUseGravity(false);
    auto* bar = Add<physics::BoxCollider>(o);
    bar->SetSize({2, 0.3f, 0.5f});
    bar->SetCenter({1, 0, 0});
    auto* hinge = Add<HingeJoint>(o);
    hinge->SetAxis({0, 0, 1});
    hinge->SetUseSpring(true);
    hinge->SetSpring({10000, 45, 0});
    return hinge;
  }
};

TEST_F(Hinges, ASpringReachesItsTargetAndSwingsBack) {
  HingeJoint* hinge = Flipper();
  Steps(2);
  EXPECT_NEAR(hinge->angle(), 0, 0.5f);
  hinge->SetSpring({10000, 45, 30});
  Steps(30);
  EXPECT_NEAR(hinge->angle(), 30, 1.0f);
  EXPECT_NEAR(hinge->velocity(), 0, 5.0f);
  hinge->SetSpring({10000, 45, -20});
  Steps(30);
  EXPECT_NEAR(hinge->angle(), -20, 1.0f);
}

TEST_F(Hinges, TheAngleTurnsTheBodyAsAngleAxisDoes) {
  HingeJoint* hinge = Flipper();
  hinge->SetSpring({10000, 45, 40});
  Steps(40);
  const math::Quaternion expected = math::Quaternion::AngleAxis(hinge->angle(), {0, 0, 1});
  EXPECT_EQ(hinge->transform().rotation(), expected);
  // The bar's tip has swung up for a positive turn about +z.
  EXPECT_GT(hinge->transform().TransformPoint({2, 0, 0}).y, 1.0f);
  // The pivot stayed where it was.
  EXPECT_LT(hinge->transform().position().magnitude(), 0.01f);
}

TEST_F(Hinges, AFastSwingIsMeasuredWhileItHappens) {
  HingeJoint* hinge = Flipper();
  hinge->SetSpring({10000, 45, 60});
  Steps(1);
  EXPECT_GT(hinge->velocity(), 100.0f);
  EXPECT_GT(hinge->angle(), 0.0f);
}

TEST_F(Hinges, TheAnchorIsThePivot) {
  HingeJoint* hinge = Flipper();
  hinge->SetAnchor({1, 0, 0});
  hinge->SetSpring({10000, 45, 90});
  Steps(40);
  EXPECT_NEAR(hinge->angle(), 90, 1.5f);
  // The anchor stayed put while the object's origin swung round it.
  EXPECT_LT((hinge->transform().TransformPoint({1, 0, 0}) - math::Vector3(1, 0, 0)).magnitude(), 0.02f);
  EXPECT_NEAR(hinge->transform().position().x, 1, 0.05f);
  EXPECT_NEAR(hinge->transform().position().y, -1, 0.05f);
}

TEST_F(Hinges, LimitsHoldTheAngle) {
  HingeJoint* hinge = Flipper();
  hinge->SetUseLimits(true);
  hinge->SetLimits({-10, 15});
  hinge->SetSpring({10000, 45, 60});
  Steps(30);
  EXPECT_NEAR(hinge->angle(), 15, 2.0f);
  hinge->SetSpring({10000, 45, -60});
  Steps(30);
  EXPECT_NEAR(hinge->angle(), -10, 2.0f);
}

TEST_F(Hinges, WithoutASpringTheHingeSwingsFreely) {
  HingeJoint* hinge = Flipper();
  hinge->SetUseSpring(false);
  Steps(1);
  // A kick about the hinge axis and one across it: only the first turns the bar.
  auto* body = hinge->GetComponent<Rigidbody>();
  body->SetAngularDrag(0);
  body->AddTorque({3, 0, 2}, physics::ForceMode::VelocityChange);
  Steps(15);
  EXPECT_NEAR(hinge->velocity(), 2 * 57.2958f, 2.0f);
  EXPECT_NEAR(hinge->angle(), 2 * 57.2958f * 15 * kFrame, 2.0f);
  EXPECT_EQ(hinge->transform().rotation(), math::Quaternion::AngleAxis(hinge->angle(), {0, 0, 1}));
  EXPECT_LT(hinge->transform().position().magnitude(), 0.01f);
}

TEST_F(Hinges, AHingeOnAConnectedBodyMovesWithIt) {
  HingeJoint* hinge = Flipper();
  engine::SceneObject* base = Object("base", {0, 0, 0});
  auto* carrier = Add<Rigidbody>(base);
  carrier->SetUseGravity(false);
  carrier->SetConstraints(physics::RigidbodyConstraints::FreezeRotation);
  Add<physics::SphereCollider>(base)->SetRadius(0.1f);
  hinge->SetConnectedBody(carrier);
  hinge->SetSpring({10000, 45, 20});
  carrier->SetVelocity({0, 2, 0});
  Steps(30);
  EXPECT_NEAR(hinge->angle(), 20, 2.0f);
  // The flipper travelled with its carrier.
  EXPECT_NEAR(hinge->transform().position().y, base->transform().position().y, 0.05f);
  EXPECT_GT(base->transform().position().y, 0.3f);
}

TEST_F(Hinges, BadSettingsAreRefused) {
  HingeJoint* hinge = Flipper();
  EXPECT_THROW(hinge->SetAxis({0, 0, 0}), std::invalid_argument);
  EXPECT_THROW(hinge->SetSpring({-1, 0, 0}), std::invalid_argument);
  EXPECT_THROW(hinge->SetLimits({10, -10}), std::invalid_argument);
  EXPECT_EQ(hinge->axis(), math::Vector3(0, 0, 1));
  EXPECT_EQ(hinge->spring(), (JointSpring{10000, 45, 0}));
}

TEST_F(Hinges, AFlipperFromATemplateSwingsToItsSpringTarget) {
  auto templ = engine::Resources::Load<engine::Template>("Flipper");
  ASSERT_NE(templ, nullptr);
  engine::SceneObject* flipper = engine::Instantiate(*templ);
  auto* hinge = flipper->GetComponent<HingeJoint>();
  ASSERT_NE(hinge, nullptr);
  EXPECT_TRUE(hinge->useSpring());
  EXPECT_EQ(hinge->limits(), (JointLimits{-30, 30}));
  Steps(30);
  EXPECT_NEAR(hinge->angle(), 30, 2.0f);
  // The press is over: the down spring takes it back.
  JointSpring down = hinge->spring();
  down.targetPosition = 0;
  hinge->SetSpring(down);
  Steps(30);
  EXPECT_NEAR(hinge->angle(), 0, 1.0f);
}

}  // namespace
}  // namespace physics_test
