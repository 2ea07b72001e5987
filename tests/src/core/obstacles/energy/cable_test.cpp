// Cables: drawing them as splines, measuring their world paths, and the ribbon that shows them.

#include "core/obstacles/energy/cable_factory.h"
#include "energy_fixture.h"
#include "platform/render/spline_shape.h"

namespace energy_test {
namespace {

using game::obstacles::ShapeWrapper;
using game::obstacles::SplineCableFactory;
using platform::render::SplineShapeController;
using platform::render::SplineShapeRenderer;

class CableTest : public EnergyTest {
 protected:
  // Returns the transform of a new scene object; the scene owns it, and the tests only borrow the
  // pointer.
  engine::Transform* Place(const std::string& name, const math::Vector3& position,
                           const math::Quaternion& rotation = math::Quaternion::identity()) {
    auto* object = engine::SceneObject::Create(name);
    object->transform().SetPosition(position);
    object->transform().SetRotation(rotation);
    return &object->transform();
  }

  // Looks at direct children only and matches the exact name, so other objects placed under the
  // transform don't count.
  static int RopesUnder(const engine::Transform& t) {
    int n = 0;
    for (int i = 0; i < t.childCount(); ++i) n += t.GetChild(i)->gameObject().name() == "Rope";
    return n;
  }

  /// Where a straight spline's sample k lies along the whole cable, as a fraction: the Bézier
  /// curve with both inner points on its ends eases in and out of every segment.
  static float StraightFraction(int k, int segments) {
    // Ten samples make a segment: k / 10 is the segment, by integer division, and k % 10 the step
    // within it. With the inner points on the ends, the Bézier sum 3(1 - t)t² + t³ becomes t²(3 -
    // 2t). For k = 12 of 5 segments, t is 0.2, the eased part 0.104, and the fraction 1.104 / 5 =
    // 0.2208.
    const float t = static_cast<float>(k % 10) / 10;
    return (static_cast<float>(k / 10) + t * t * (3 - 2 * t)) / static_cast<float>(segments);
  }
};

TEST_F(CableTest, PathHasTenSamplesPerSegmentWithoutTheLastEnd) {
  struct Case {
    int points;
    std::size_t samples;
  } cases[] = {{0, 0}, {1, 0}, {2, 10}, {3, 20}, {6, 50}};
  // The quarter turn about z carries the rope's local x axis onto world y, so a local point (i, 0,
  // 0) must appear at (1, 2 + i, 3). A path left in local space would fail.
  engine::Transform* from = Place("From", {1, 2, 3}, math::Quaternion::AngleAxis(90, {0, 0, 1}));
  engine::Transform* to = Place("To", {6, 2, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " control points");
    // Each case needs a new wrapper, because a wrapper keeps the path it measured first.
    ShapeWrapper wrapper(from, to, nullptr, 0.2f);
    wrapper.CreateRope();
    SplineShapeController& controller = *wrapper.ShapeController;
    // CreateRope has already placed its own control points; they must go before the case's points
    // are inserted.
    controller.Clear();
    for (int i = 0; i < c.points; ++i) controller.InsertPointAt(i, {static_cast<float>(i), 0, 0});
    const std::vector<math::Vector3>& path = wrapper.GetCablePoints();
    ASSERT_EQ(path.size(), c.samples);
    // Local points turned into world space: the rope sits at `from`, turned with it.
    for (std::size_t k = 0; k < path.size(); ++k) {
      // With fewer than two points the path is empty and this line isn't reached, so the segment
      // count is never zero or negative here. For 3 points and k = 15 the fraction is 0.75, which
      // puts the sample 1.5 along.
      const float along = static_cast<float>(c.points - 1) * StraightFraction(static_cast<int>(k), c.points - 1);
      EXPECT_LT(math::Vector3::Distance(path[k], math::Vector3(1, 2 + along, 3)), 1e-4f) << k;
    }
  }
}

TEST_F(CableTest, PathFollowsTheTangentsAndIsMeasuredOnce) {
  engine::Transform* from = Place("From", {0, 0, 0});
  engine::Transform* to = Place("To", {4, 0, 0});
  ShapeWrapper wrapper(from, to, nullptr, 0.2f);
  wrapper.CreateRope();
  SplineShapeController& controller = *wrapper.ShapeController;
  controller.Clear();
  controller.InsertPointAt(0, {0, 0, 0});
  controller.InsertPointAt(1, {4, 0, 0});
  // Tangents are offsets from their point, so the inner curve points are (0, 3, 0) and (4, 3, 0).
  // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, which gives x = 2 and y = 2 * 3/8 * 3 =
  // 2.25.
  controller.PointAt(0).rightTangent = {0, 3, 0};
  controller.PointAt(1).leftTangent = {0, 3, 0};
  // This is a copy on purpose: a reference to the wrapper's own list would make the last
  // comparison compare that list with itself.
  const std::vector<math::Vector3> path = wrapper.GetCablePoints();
  ASSERT_EQ(path.size(), 10u);
  // Half-way along, the curve bulges by 3/4 of the tangents' height.
  EXPECT_LT(math::Vector3::Distance(path[5], {2, 2.25f, 0}), 1e-4f);
  // Moving an end point would alter the samples if they were taken again, so an equal path shows
  // that the first measurement is reused.
  controller.PointAt(1).position = {9, 9, 9};
  EXPECT_EQ(wrapper.GetCablePoints(), path);
}

TEST_F(CableTest, FactoryDrawsStraightSixPointCablesToEachTarget) {
  // The generator is turned, so the control points' local positions differ from their world
  // positions; the check below converts them before comparing.
  engine::Transform* from = Place("Generator", {1, 0, 0}, math::Quaternion::AngleAxis(30, {0, 1, 0}));
  engine::Transform* a = Place("A", {1, 5, 0});
  engine::Transform* b = Place("B", {-4, 0, 0});
  SplineCableFactory factory;
  factory.cableWidth = 0.35f;
  factory.CreateRope(*from, {a, b});
  ASSERT_EQ(factory.cableShapes.size(), 2u);
  EXPECT_EQ(RopesUnder(*from), 2);
  for (const ShapeWrapper& shape : factory.cableShapes) {
    const SplineShapeController& controller = *shape.ShapeController;
    EXPECT_EQ(&controller.transform().parent()->gameObject(), &from->gameObject());
    EXPECT_EQ(controller.transform().localPosition(), math::Vector3::zero());
    EXPECT_TRUE(controller.tangentsEnabled);
    EXPECT_TRUE(controller.isOpenEnded);
    EXPECT_FLOAT_EQ(controller.cornerAngleThreshold, 50);
    ASSERT_EQ(controller.pointCount(), 6);
    for (int i = 0; i < 6; ++i) {
      EXPECT_FLOAT_EQ(controller.PointAt(i).height, 0.35f);
      // Six points split the cable into five equal parts. For B, from x = 1 to x = -4, they lie at
      // 1, 0, -1, -2, -3 and -4.
      const math::Vector3 expected =
          math::Vector3::Lerp(from->position(), shape.To->position(), static_cast<float>(i) / 5);
      EXPECT_LT(math::Vector3::Distance(controller.transform().TransformPoint(controller.PointAt(i).position), expected),
                1e-4f);
    }
  }
  const std::vector<math::Vector3> toA = factory.GetRopePath(*a);
  ASSERT_EQ(toA.size(), 50u);
  for (std::size_t k = 0; k < toA.size(); ++k) {
    // Control points are evenly spaced but samples are not, since the curve eases within each
    // segment: sample 1 lies at 0.0056 of the cable, not at 1/50.
    const math::Vector3 expected = math::Vector3::Lerp(from->position(), a->position(), StraightFraction(static_cast<int>(k), 5));
    EXPECT_LT(math::Vector3::Distance(toA[k], expected), 1e-4f) << k;
  }
  EXPECT_TRUE(factory.GetRopePath(*from).empty()) << "no cable leads to the generator itself";
}

TEST_F(CableTest, SecondCreateRopeForgetsTheEarlierCables) {
  engine::Transform* from = Place("Generator", {0, 0, 0});
  engine::Transform* a = Place("A", {3, 0, 0});
  engine::Transform* b = Place("B", {0, 3, 0});
  engine::Transform* c = Place("C", {0, 0, 3});
  SplineCableFactory factory;
  factory.CreateRope(*from, {a, b});
  factory.CreateRope(*from, {c});
  ASSERT_EQ(factory.cableShapes.size(), 1u);
  EXPECT_TRUE(factory.GetRopePath(*a).empty());
  EXPECT_TRUE(factory.GetRopePath(*b).empty());
  EXPECT_EQ(factory.GetRopePath(*c).size(), 50u);
  // The second call replaces the factory's list but destroys no objects, so the two old ropes and
  // the new one are all still children of the generator.
  EXPECT_EQ(RopesUnder(*from), 3) << "the earlier cable objects stay in the scene";
}

TEST_F(CableTest, MissingEndDrawsNothing) {
  engine::Transform* from = Place("From", {0, 0, 0});
  // The target is null. No rope object or controller is made, and asking for the path must still
  // work and give an empty list.
  ShapeWrapper wrapper(from, nullptr, nullptr, 0.2f);
  wrapper.CreateRope();
  EXPECT_FALSE(wrapper.ShapeController.assigned());
  EXPECT_EQ(RopesUnder(*from), 0);
  EXPECT_TRUE(wrapper.GetCablePoints().empty());
}

TEST_F(CableTest, RibbonIsAsWideAsThePointHeights) {
  auto* object = engine::SceneObject::Create("Shape");
  auto* renderer = object->AddComponent<SplineShapeRenderer>();
  auto* controller = object->AddComponent<SplineShapeController>();
  // Four samples per segment plus the closing end: 2 open points give 4 + 1 = 5, 3 open points 8 +
  // 1 = 9, and the closed triangle, with its third side, 12 + 1 = 13.
  controller->samplesPerSegment = 4;
  struct Case {
    const char* name;
    std::vector<math::Vector3> points;
    std::vector<float> heights;
    bool openEnded;
    std::size_t samples;
  } cases[] = {
      {"one point draws nothing", {{0, 0, 0}}, {1}, true, 0},
      {"a straight line", {{0, 0, 0}, {4, 0, 0}}, {0.5f, 0.5f}, true, 5},
      {"widening", {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}}, {0.2f, 0.6f, 1.0f}, true, 9},
      {"a closed triangle", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {0.5f, 0.5f, 0.5f}, false, 13},
  };
  // All cases reuse one controller, so each starts by clearing it. The closed triangle has to stay
  // last, because the corner checks after the loop read the samples it leaves behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller->Clear();
    controller->isOpenEnded = c.openEnded;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      controller->InsertPointAt(static_cast<int>(i), c.points[i]);
      controller->SetHeight(static_cast<int>(i), c.heights[i]);
    }
    controller->RefreshShape();
    const auto& samples = controller->samples();
    ASSERT_EQ(samples.size(), c.samples);
    EXPECT_EQ(renderer->HasContent(), c.samples >= 2);
    // Without samples there is no last element to read, so the single-point case ends here.
    if (c.samples < 2) continue;
    EXPECT_EQ(samples.back().position, c.openEnded ? c.points.back() : c.points.front());
    // Each station's two vertices straddle its sample, as far apart as the height there.
    const auto& vertices = renderer->mesh().vertices;
    std::size_t v = 0;
    for (const auto& sample : samples) {
      // A corner sample has two stations and thus four vertices, any other sample one station and
      // two vertices. The running index v therefore advances by what was really emitted, and must
      // end exactly at the vertex count.
      const int stations = sample.corner ? 2 : 1;
      for (int s = 0; s < stations; ++s, v += 2) {
        ASSERT_LT(v + 1, vertices.size());
        EXPECT_NEAR(math::Vector3::Distance(vertices[v], vertices[v + 1]), sample.width, 1e-4f);
        EXPECT_LT(math::Vector3::Distance((vertices[v] + vertices[v + 1]) * 0.5f, sample.position), 1e-4f);
      }
    }
    EXPECT_EQ(v, vertices.size());
    // Sample 2 of 4 is the middle of the first segment, where the width is the mean of its two
    // heights: (0.2 + 0.6) / 2 = 0.4 in the widening case.
    EXPECT_FLOAT_EQ(samples[2].width, c.heights[0] + (c.heights[1] - c.heights[0]) * 0.5f);
  }
  // The closed triangle turns sharply at its inner corners.
  EXPECT_TRUE(controller->samples()[4].corner);
  // At four samples per segment, samples 4 and 8 fall on the triangle's second and third points,
  // while sample 2 is in the middle of a straight side.
  EXPECT_TRUE(controller->samples()[8].corner);
  EXPECT_FALSE(controller->samples()[2].corner);
}

TEST_F(CableTest, TangentsCountOnlyWhenEnabledAndNotLinear) {
  auto* controller = engine::SceneObject::Create("Shape")->AddComponent<SplineShapeController>();
  controller->InsertPointAt(0, {0, 0, 0});
  // The reference leads to the controller's stored point, so the mode set through it in the loop
  // is what the effective tangents are worked out from.
  auto& p = controller->PointAt(0);
  p.leftTangent = {-1, 0, 0};
  p.rightTangent = {0, 2, 0};
  struct Case {
    bool enabled;
    platform::render::ShapeTangentMode mode;
    math::Vector3 left, right;
  } cases[] = {
      {false, platform::render::ShapeTangentMode::Broken, {0, 0, 0}, {0, 0, 0}},
      {true, platform::render::ShapeTangentMode::Linear, {0, 0, 0}, {0, 0, 0}},
      {true, platform::render::ShapeTangentMode::Continuous, {-1, 0, 0}, {1, 0, 0}},
      {true, platform::render::ShapeTangentMode::Broken, {-1, 0, 0}, {0, 2, 0}},
  };
  for (const Case& c : cases) {
    controller->tangentsEnabled = c.enabled;
    p.mode = c.mode;
    EXPECT_EQ(controller->EffectiveLeftTangent(0), c.left);
    // In continuous mode the right tangent mirrors the left one: (-1, 0, 0) gives (1, 0, 0), and
    // the stored (0, 2, 0) is ignored. Broken mode returns both as stored.
    EXPECT_EQ(controller->EffectiveRightTangent(0), c.right);
  }
  // Only index 0 exists, so index 1 is the first one past the end.
  EXPECT_THROW(controller->PointAt(1), std::out_of_range);
}

}  // namespace
}  // namespace energy_test
