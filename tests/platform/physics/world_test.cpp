// The world in the frame loop, and changes made between steps: moved, resized, re-layered,
// re-parented and re-flagged colliders all take effect at the next step.

#include "physics_fixture.h"

namespace physics_test {
namespace {

using physics::Rigidbody;

// Steps a small scene, changes it, steps again and reads back positions, contact logs, raycasts or
// step counts. Resting heights are half the box's height plus the ball's radius: a box 1 high at y
// = 0 and a radius of 0.25 give 0.75.
class World : public PhysicsTest {};

TEST_F(World, StepsOncePerFixedStepOfTheFrameLoop) {
  Ball("ball", {0, 0, 0})->SetUseGravity(false);
  const auto before = world().stepCount();
  // With the fixed step at half a frame, each frame owes two steps, so three frames make 6.
  engine::Time::SetFixedDeltaTime(kFrame / 2);
  Steps(3);
  EXPECT_EQ(world().stepCount() - before, 6);
}

TEST_F(World, AStaticColliderMovedBetweenStepsIsThereAtTheNextStep) {
  auto* shelf = Box("shelf", {20, 0, 0}, {4, 1, 4});
  Rigidbody* ball = Ball("ball", {0, 2, 0});
  // The shelf is still 20 units to the side here, so the ball is already falling when the shelf
  // arrives under it.
  Steps(5);
  shelf->transform().SetPosition({0, 0, 0});
  Steps(60);
  EXPECT_NEAR(ball->transform().position().y, 0.75f, 0.02f);
}

TEST_F(World, AResizedColliderTakesItsNewSize) {
  Box("floor", {0, 0, 0}, {10, 1, 10});
  Rigidbody* ball = Ball("ball", {0, 0.8f, 0});
  Steps(30);
  // The settled ball now overlaps the floor by 0.25 and has to be pushed out: its centre rises
  // from 0.75 to 0.5 + 0.5 = 1.0.
  ball->GetComponent<physics::SphereCollider>()->SetRadius(0.5f);
  Steps(30);
  EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.02f);
  // Scaling the object scales the shape too.
  ball->transform().SetLocalScale({2, 2, 2});
  // The scale doubles the radius of 0.5 to 1, so the centre comes to rest at 0.5 + 1 = 1.5.
  Steps(30);
  EXPECT_NEAR(ball->transform().position().y, 1.5f, 0.02f);
}

TEST_F(World, ALayerChangedAtRunTimeFollowsTheMatrix) {
  physics::Physics::IgnoreLayerCollision(9, 12);
  Box("floor", {0, 0, 0}, {10, 1, 10}, 12);
  Rigidbody* ball = Ball("ball", {0, 0.8f, 0});
  Steps(30);
  EXPECT_NEAR(ball->transform().position().y, 0.75f, 0.02f);
  // Until here the ball's layer collides with the floor's layer 12. Moving it to 9 selects the
  // ignored pair, and it drops from rest through the floor.
  ball->gameObject().SetLayer(9);
  Steps(30);
  EXPECT_LT(ball->transform().position().y, 0);
  // Set as (9, 12) and read as (12, 9): the order of the pair makes no difference.
  EXPECT_TRUE(physics::Physics::GetIgnoreLayerCollision(12, 9));
}

TEST_F(World, AWallTurnedIntoATriggerLetsTheBallThroughAndReportsIt) {
  auto* wall = Box("wall", {0, 0, 0}, {0.2f, 4, 4});
  // Both objects carry a log, so one crossing gives two enters and two exits, the wall's entry
  // first each time.
  Add<ContactLog>(&wall->gameObject());
  Rigidbody* ball = Ball("ball", {-2, 0, 0});
  Add<ContactLog>(&ball->gameObject());
  ball->SetUseGravity(false);
  wall->SetIsTrigger(true);
  ball->SetVelocity({8, 0, 0});
  Steps(40);
  EXPECT_GT(ball->transform().position().x, 1);
  EXPECT_EQ(Transitions(), (std::vector<std::string>{"wall trigger-enter ball", "ball trigger-enter wall",
                                                     "wall trigger-exit ball", "ball trigger-exit wall"}));
}

TEST_F(World, AColliderMovedUnderABodyJoinsIt) {
  Rigidbody* body = Ball("body", {0, 5, 0});
  body->SetUseGravity(false);
  auto* loose = Box("loose", {0, 5, 3}, {1, 1, 1});
  EXPECT_EQ(loose->attachedRigidbody(), nullptr);
  loose->transform().SetParent(&body->transform());
  body->SetVelocity({1, 0, 0});
  Steps(30);
  EXPECT_EQ(loose->attachedRigidbody(), body);
  // The box is offset from the body along z only, so while it is carried along their x positions
  // agree.
  EXPECT_NEAR(loose->bounds().center.x, body->transform().position().x, 1e-3f);
  loose->transform().SetParent(nullptr);
  Steps(1);
  EXPECT_EQ(loose->attachedRigidbody(), nullptr);
}

TEST_F(World, AChangedMeshIsBuiltAgain) {
  auto mesh = std::make_shared<physics::MeshShape>(std::vector<math::Vector3>{{-5, 0, -5}, {0, 0, 5}, {5, 0, -5}},
                                                   std::vector<int>{0, 1, 2});
  Add<physics::MeshCollider>(Object("ground", {0, 0, 0}))->SetMesh(mesh);
  Steps(1);
  EXPECT_TRUE(physics::Physics::Raycast({0, 3, 0}, {0, -1, 0}, 10));
  // The same points with two indices swapped reverse the winding and so the normal. The shape is
  // edited in place, without another SetMesh, so the collider has to notice the change itself. The
  // ray from above now meets the back and misses.
  mesh->Set({{-5, 0, -5}, {0, 0, 5}, {5, 0, -5}}, {0, 2, 1});  // turned to face down
  Steps(1);
  EXPECT_FALSE(physics::Physics::Raycast({0, 3, 0}, {0, -1, 0}, 10));
  EXPECT_TRUE(physics::Physics::Raycast({0, -3, 0}, {0, 1, 0}, 10));
}

TEST_F(World, ABodyAddedUnderCollidersMakesThemMove) {
  engine::SceneObject* crate = Object("crate", {0, 3, 0});
  Add<physics::BoxCollider>(crate);
  Steps(5);
  // A collider with no Rigidbody is static, so gravity leaves it at 3.
  EXPECT_NEAR(crate->transform().position().y, 3, 1e-5f);
  Add<Rigidbody>(crate);
  Steps(30);
  EXPECT_LT(crate->transform().position().y, 2.5f);
  // Without its body it stays where it is.
  crate->GetComponent<Rigidbody>()->SetEnabled(false);
  const float y = crate->transform().position().y;
  Steps(10);
  // Compared exactly, since any write to the position would be wrong once the body is disabled.
  EXPECT_EQ(crate->transform().position().y, y);
}

TEST_F(World, TheSameSceneStepsTheSameWay) {
  auto run = [] {
    std::vector<float> heights;
    engine::Engine other{[] {
      engine::EngineOptions o;
      o.assetsRoot = DataRoot();
      o.headlessFrameTime = kFrame;
      return o;
    }()};
    engine::Time::SetFixedDeltaTime(kFrame);
    Box("floor", {0, 0, 0}, {10, 1, 10});
    std::vector<Rigidbody*> balls;
    // Neighbours start about 0.67 apart, clear of each other, but only 0.3 apart in x, so they
    // strike off centre as they pile up and push each other sideways.
    for (int i = 0; i < 5; ++i) balls.push_back(Ball("ball", {i * 0.3f, 1 + i * 0.6f, 0}));
    Steps(90);
    for (Rigidbody* b : balls) heights.push_back(b->transform().position().x);
    return heights;
  };
  // Exact equality of the final x positions: a tolerance would hide small differences in the order
  // or arithmetic of the contacts.
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace physics_test
