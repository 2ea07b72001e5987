// Queries: ray casts (first and all hits) with layer masks, triggers and casters inside
// colliders; sphere overlaps; collider bounds; mesh colliders.

#include "physics_fixture.h"

namespace physics_test {
namespace {

using physics::Physics;
using physics::QueryTriggerInteraction;
using physics::RaycastHit;
using engine::LayerMask;

// Small scenes of colliders are built here and then questioned through the static Physics calls,
// with expected hits worked out from box faces and radii. Most tests query without running a step,
// so colliders must be visible to queries as soon as they are created or changed. The fixture
// gives each test its own engine, and the objects a test creates are the whole scene. Later tests
// step the world to watch bodies land on meshes, and check refused shape values and the debug line
// hook.
class Queries : public PhysicsTest {};

TEST_F(Queries, ARayReportsTheNearestHitWithPointNormalAndDistance) {
  auto* near = Box("near", {5, 0, 0}, {1, 1, 1});
  Box("far", {10, 0, 0}, {1, 1, 1});
  RaycastHit hit;
  // The direction has length 2, yet the distance is expected in world units: the box's near face
  // is at 5 - 0.5 = 4.5, not 2.25 directions away.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit));
  EXPECT_EQ(hit.collider(), near);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_EQ(hit.point, math::Vector3(4.5f, 0, 0));
  EXPECT_EQ(hit.normal, math::Vector3(-1, 0, 0));
  // Without a Rigidbody the hit's transform is the collider's own. With one it is the body's, as
  // the compound body test shows.
  EXPECT_EQ(hit.rigidbody(), nullptr);
  EXPECT_EQ(hit.transform(), &near->transform());
}

TEST_F(Queries, MaxDistanceLimitsTheRay) {
  Box("box", {5, 0, 0}, {1, 1, 1});
  // The near face is at 4.5, so 4.4 falls just short and 4.6 just reaches it.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 4.4f));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 4.6f));
  // A zero direction cannot be normalised; the ray must report no hit.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(Queries, AnUnlimitedRayIsExactFarAway) {
  Box("box", {5000, 0, 0}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  // Floats near 5000 are about 0.0005 apart, so 0.01 leaves room for rounding only. A hit computed
  // as a fraction of some enormous ray length would lose far more than that.
  EXPECT_NEAR(hit.distance, 4999.5f, 1e-2f);
}

// One row of the ray mask test. Bit n of the mask admits layer n, and globalTriggers matters only
// when triggers is UseGlobal.
struct MaskCase {
  const char* name;
  int mask;
  QueryTriggerInteraction triggers;
  bool globalTriggers;
  const char* expected;  // first hit, "" for none
};

// Along +x: a trigger on layer 10 at 3, a wall on layer 12 at 6, a target on layer 15 at 9.
const MaskCase kMaskCases[] = {
    {"Everything", ~0, QueryTriggerInteraction::UseGlobal, true, "trigger"},
    {"GlobalSettingSkipsTriggers", ~0, QueryTriggerInteraction::UseGlobal, false, "wall"},
    {"IgnoreSkipsTriggers", ~0, QueryTriggerInteraction::Ignore, true, "wall"},
    {"CollideOverridesTheGlobalSetting", ~0, QueryTriggerInteraction::Collide, false, "trigger"},
    {"MaskSkipsTheWallsLayer", (1 << 10) | (1 << 15), QueryTriggerInteraction::Ignore, true, "target"},
    {"MaskOfOneLayer", 1 << 12, QueryTriggerInteraction::Collide, true, "wall"},
    {"NothingInTheMask", 1 << 3, QueryTriggerInteraction::Collide, true, ""},
};

// The parameter comes through WithParamInterface because TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class RayMasks : public Queries, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RayMasks, ChooseWhatTheRayCanHit) {
  const MaskCase& c = GetParam();
  Box("trigger", {3, 0, 0}, {1, 1, 1}, 10)->SetIsTrigger(true);
  Box("wall", {6, 0, 0}, {1, 1, 1}, 12);
  Box("target", {9, 0, 0}, {1, 1, 1}, 15);
  // Every case sets the global switch before its ray, including cases whose own argument must
  // override it.
  Physics::SetQueriesHitTriggers(c.globalTriggers);
  RaycastHit hit;
  // In MaskSkipsTheWallsLayer, Ignore drops the trigger at 3 although its layer 10 is in the mask,
  // and the wall at 6 goes because bit 12 is clear. The target at 9 remains.
  const bool found = Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::Infinity(), LayerMask(c.mask), c.triggers);
  EXPECT_EQ(found ? hit.collider()->gameObject().name() : std::string(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RayMasks, ::testing::ValuesIn(kMaskCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Queries, ARayStartingInsideAColliderSkipsIt) {
  // A coin looking for a trigger volume from its own centre.
  auto* coin = Object("coin", {0, 0, 0});
  Add<physics::SphereCollider>(coin)->SetRadius(0.5f);
  Box("box", {0, 0, 0}, {0.2f, 0.2f, 0.2f});  // also around the start
  auto* capsule = Add<physics::CapsuleCollider>(Object("capsule", {0, 0, 0}));
  // Direction 0 lays the capsule along x. Its end at x = -1 lies beyond the sphere's 0.5 and the
  // box's 0.1, so a ray from x = -3 must meet it first, at distance 2.
  capsule->SetDirection(0);
  auto* zone = Box("zone", {4, 0, 0}, {1, 1, 1});
  zone->SetIsTrigger(true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 10, LayerMask::Everything(), QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider(), zone);
  // The zone's near face is at 4 - 0.5. A smaller distance would mean that one of the shapes
  // around the start was reported.
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
  // From outside, the same colliders are hit.
  ASSERT_TRUE(Physics::Raycast({-3, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider(), capsule);
  EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
}

TEST_F(Queries, RaycastAllReportsEveryColliderOnceNearestFirst) {
  // The boxes are created out of order, so neither creation order nor its reverse passes for
  // distance order.
  Box("c", {9, 0, 0}, {1, 1, 1});
  Box("a", {3, 0, 0}, {1, 1, 1});
  Box("b", {6, 0, 0}, {1, 1, 1});
  // This sphere lies behind the start and must not appear among the hits.
  auto* sphere = Add<physics::SphereCollider>(Object("behind", {-3, 0, 0}));
  (void)sphere;
  const auto hits = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 20);
  std::vector<std::string> names;
  for (const auto& h : hits) names.push_back(h.collider()->gameObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
}

TEST_F(Queries, ARayFindsTheChildColliderOfACompoundBody) {
  engine::SceneObject* body = Object("body", {0, 0, 0});
  Add<physics::Rigidbody>(body)->SetUseGravity(false);
  // The children have no Rigidbody of their own, so their colliders belong to the parent's body.
  // Hits name the child as collider but the parent for body and transform.
  auto* left = Add<physics::BoxCollider>(engine::SceneObject::Create("left", &body->transform()));
  left->transform().SetLocalPosition({0, 0, -2});
  auto* right = Add<physics::BoxCollider>(engine::SceneObject::Create("right", &body->transform()));
  right->transform().SetLocalPosition({0, 0, 2});
  // Only the child is on layer 12; the body stays on layer 0. The last ray can therefore miss only
  // if the mask is tested against the child.
  right->gameObject().SetLayer(12);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-5, 0, 2}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider(), right);
  EXPECT_EQ(hit.rigidbody(), body->GetComponent<physics::Rigidbody>());
  EXPECT_EQ(hit.transform(), &body->transform());
  ASSERT_TRUE(Physics::Raycast({-5, 0, -2}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider(), left);
  // The child's own layer counts for the mask.
  EXPECT_FALSE(Physics::Raycast({-5, 0, 2}, {1, 0, 0}, 20, LayerMask(~(1 << 12))));
}

TEST_F(Queries, QueriesSeeObjectsMovedSinceTheLastStep) {
  auto* box = Box("box", {5, 0, 0}, {1, 1, 1});
  // The step puts the box into the world at its old place. The later move and disable have no step
  // after them, so the query itself must pick them up.
  Steps(1);
  box->transform().SetPosition({0, 5, 0});
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 20));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, 20));
  box->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, 20));
}

TEST_F(Queries, OverlapSphereFindsTouchingCollidersInCreationOrder) {
  auto* first = Box("first", {1, 0, 0}, {1, 1, 1}, 12);
  Box("far", {10, 0, 0}, {1, 1, 1});
  auto* zone = Box("zone", {0, 1, 0}, {1, 1, 1});
  zone->SetIsTrigger(true);
  // The ball's nearest point is at -0.9 + 0.25 = -0.65, inside the query radius of 0.7 although
  // its centre is outside. The two boxes come within 0.5.
  physics::Rigidbody* ball = Ball("ball", {-0.9f, 0, 0});
  ball->SetUseGravity(false);
  const auto all = Physics::OverlapSphere({0, 0, 0}, 0.7f, LayerMask::Everything(), QueryTriggerInteraction::Collide);
  EXPECT_EQ(all, (std::vector<physics::Collider*>{first, zone, ball->GetComponent<physics::Collider>()}));
  const auto solid = Physics::OverlapSphere({0, 0, 0}, 0.7f, LayerMask::Everything(), QueryTriggerInteraction::Ignore);
  // Ignoring triggers drops the zone and leaves the first box and the ball.
  EXPECT_EQ(solid.size(), 2u);
  const auto walls = Physics::OverlapSphere({0, 0, 0}, 0.7f, LayerMask::Layer(12));
  EXPECT_EQ(walls, (std::vector<physics::Collider*>{first}));
}

TEST_F(Queries, BoundsFollowPlacementScaleAndCentre) {
  auto* box = Box("box", {1, 2, 3}, {1, 2, 4});
  box->SetCenter({1, 0, 0});
  box->transform().SetLocalScale({2, 1, 1});
  math::Bounds b = box->bounds();
  // The centre offset is local, so scale applies to it too: 1 + 1 * 2 = 3. The x size becomes 1 *
  // 2 = 2.
  EXPECT_EQ(b.center, math::Vector3(3, 2, 3));
  EXPECT_EQ(b.size(), math::Vector3(2, 2, 4));
  box->transform().SetRotation(math::Quaternion::Euler(0, 90, 0));
  b = box->bounds();
  // A quarter turn about y swaps the x and z extents, so 2 by 2 by 4 becomes 4 by 2 by 2.
  EXPECT_EQ(b.size(), math::Vector3(4, 2, 2));
  box->SetEnabled(false);
  // A disabled collider reports bounds of zero size, not its last ones.
  EXPECT_EQ(box->bounds().size(), math::Vector3::zero());
}

TEST_F(Queries, MeshCollidersAreHitFromTheirFrontOnly) {
  auto mesh = engine::Resources::Load<physics::MeshShape>("Triangle");
  ASSERT_NE(mesh, nullptr);
  auto* collider = Add<physics::MeshCollider>(Object("ground", {0, 0, 0}));
  collider->SetMesh(mesh);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider(), collider);
  EXPECT_NEAR(hit.distance, 3, 1e-3f);
  EXPECT_EQ(hit.normal, math::Vector3(0, 1, 0));
  // From below the ray meets the back of the triangle and passes through; its length of 10 would
  // easily reach.
  EXPECT_FALSE(Physics::Raycast({0, -3, 0}, {0, 1, 0}, 10));
}

TEST_F(Queries, ABallRollsOnAStaticMeshAndAConvexMeshFalls) {
  // A flat square of two triangles facing up, and a cube-shaped convex mesh body dropped onto it.
  auto floor = std::make_shared<physics::MeshShape>(
      std::vector<math::Vector3>{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, std::vector<int>{0, 3, 2, 0, 2, 1});
  // Taken in the order 0, 3, 2 and 0, 2, 1, the edges' cross product points along +y. Reversing
  // the order would turn the front sides down, away from the bodies.
  Add<physics::MeshCollider>(Object("ground", {0, 0, 0}))->SetMesh(floor);
  // A cube as a convex mesh: only its points matter.
  std::vector<math::Vector3> corners;
  // Each bit of i picks the sign on one axis, which covers all eight corners: i = 5 gives (0.5,
  // -0.5, 0.5).
  for (int i = 0; i < 8; ++i) corners.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  auto hull = std::make_shared<physics::MeshShape>(corners, std::vector<int>{0, 1, 2});
  engine::SceneObject* rock = Object("rock", {0, 2, 0});
  Add<physics::Rigidbody>(rock);
  auto* rockCollider = Add<physics::MeshCollider>(rock);
  rockCollider->SetMesh(hull);
  rockCollider->SetConvex(true);
  // At z = 3 the ball passes well clear of the rock, and it starts only 0.05 above rolling height.
  physics::Rigidbody* ball = Ball("ball", {-3, 0.3f, 3});
  ball->SetVelocity({4, 0, 0});
  // The rock needs about 0.55 s to fall 1.5 units, so 1.5 s leaves it time to settle. The ball
  // covers at most about 6 units and stays on the square, which ends at x = 5.
  Steps(90);
  EXPECT_NEAR(rock->transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
  EXPECT_GT(ball->transform().position().x, 0);
}

TEST_F(Queries, BadShapeValuesAreRefused) {
  auto* box = Box("box", {0, 0, 0}, {1, 1, 1});
  EXPECT_THROW(box->SetSize({-1, 1, 1}), std::invalid_argument);
  EXPECT_EQ(box->size(), math::Vector3(1, 1, 1));
  auto* sphere = Add<physics::SphereCollider>(Object("s", {0, 0, 0}));
  EXPECT_THROW(sphere->SetRadius(NAN), std::invalid_argument);
  // The mesh has one point, so indices 1 and 2 lie outside its list.
  EXPECT_THROW(physics::MeshShape({{0, 0, 0}}, {0, 1, 2}), std::invalid_argument);
  // Layers run from 0 to 31, one for each bit of a mask, so 32 is the first bad one.
  EXPECT_THROW(Physics::IgnoreLayerCollision(3, 32), std::out_of_range);
}

class LineCollector : public physics::DebugDraw {
 public:
  void DrawLine(const math::Vector3&, const math::Vector3&, const math::Color&) override { ++lines; }
  int lines = 0;
};

TEST_F(Queries, DebugDrawSendsLinesToTheHook) {
  Box("box", {0, 0, 0}, {1, 1, 1});
  LineCollector lines;
  world().DrawDebug();  // no hook: nothing to do
  world().SetDebugDraw(&lines);
  world().DrawDebug();
  EXPECT_GE(lines.lines, 12);  // at least a box's edges
  // The collector is local and dies when this body ends, before the fixture's engine does, so the
  // world must not be left holding its address.
  world().SetDebugDraw(nullptr);
}

}  // namespace
}  // namespace physics_test
