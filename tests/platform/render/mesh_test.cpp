// Procedural meshes: closed, wound clockwise seen from outside, normals pointing out.

#include <gtest/gtest.h>

#include <functional>

#include "platform/render/mesh.h"

namespace {

using platform::math::Vector2;
using platform::math::Vector3;
using platform::render::Mesh;

// One row of the shape table. The mesh is stored as a callable, so each one is built inside its
// own test and not while the parameter list is being set up.
struct ShapeCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  Vector3 size;  // expected bounds size
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// Validate has to pass before the loop, because the loop uses the stored indices on vertices and
// normals without checking them itself.
TEST_P(ShapeTest, TrianglesFaceTheirNormalsAndEveryNormalPointsOutward) {
  const ShapeCase& c = GetParam();
  auto mesh = c.make();
  ASSERT_NO_THROW(mesh->Validate());
  ASSERT_FALSE(mesh->triangles.empty());
  const Vector3 size = mesh->bounds().size();
  EXPECT_NEAR(size.x, c.size.x, 1e-3f);
  EXPECT_NEAR(size.y, c.size.y, 1e-3f);
  EXPECT_NEAR(size.z, c.size.z, 1e-3f);
  const Vector3 centre = mesh->bounds().center;
  // The index list is flat, three entries to a triangle, so t / 3 in the messages is the
  // triangle's number.
  for (std::size_t t = 0; t < mesh->triangles.size(); t += 3) {
    const std::uint32_t a = mesh->triangles[t], b = mesh->triangles[t + 1], d = mesh->triangles[t + 2];
    // For a = (0,0,0), b = (0,1,0), d = (1,1,0) the cross product is (0,0,-1), which points at a
    // viewer on the -Z side who sees the three corners run clockwise.
    const Vector3 face = Vector3::Cross(mesh->vertices[b] - mesh->vertices[a], mesh->vertices[d] - mesh->vertices[a]);
    // The sum is left unnormalised because only the sign of the dot products below matters.
    const Vector3 normals = mesh->normals[a] + mesh->normals[b] + mesh->normals[d];
    // Clockwise seen from the side the normals face (left-handed: the cross product points at the viewer).
    ASSERT_GT(Vector3::Dot(face, normals), 0) << c.name << " triangle " << t / 3;
    // Comparing with the direction from the bounds centre works because each shape in the table is
    // convex. A concave shape can have correct faces that look towards its centre and would fail
    // here.
    const Vector3 mid = (mesh->vertices[a] + mesh->vertices[b] + mesh->vertices[d]) / 3.0f;
    ASSERT_GT(Vector3::Dot(normals, mid - centre), 0) << c.name << " triangle " << t / 3 << " faces inward";
  }
}

// The two square outlines run in opposite directions and must pass the same checks, so the builder
// has to accept either winding. The capsule's 3 is its whole height with the round ends included,
// and rounding the square's corners leaves its bounds at 2 by 2 because the straight edges still
// reach 1 and -1.
INSTANTIATE_TEST_SUITE_P(
    Builtins, ShapeTest,
    ::testing::Values(ShapeCase{"Box", [] { return Mesh::Box({2, 1, 3}); }, {2, 1, 3}},
                      ShapeCase{"Sphere", [] { return Mesh::Sphere(0.5f, 16); }, {1, 1, 1}},
                      ShapeCase{"Cylinder", [] { return Mesh::Cylinder(0.5f, 2, 16); }, {1, 2, 1}},
                      ShapeCase{"Capsule", [] { return Mesh::Capsule(0.5f, 3, 16); }, {1, 3, 1}},
                      ShapeCase{"RoundedSquareClockwise",
                                [] { return Mesh::ExtrudedOutline({{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}, 0.5f, 0.3f); },
                                {2, 2, 0.5f}},
                      ShapeCase{"SquareCounterClockwise",
                                [] { return Mesh::ExtrudedOutline({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 1, 0); }, {2, 2, 1}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Quad, FacesAViewerLookingAlongPlusZ) {
  auto q = Mesh::Quad({2, 1});
  for (const Vector3& n : q->normals) EXPECT_EQ(n, Vector3::back());
  EXPECT_EQ(q->bounds().size(), Vector3(2, 1, 0));
}

// The expected area is the 2 by 2 square less the missing 1 by 1 corner, which is 3. A cap that
// spilled into the notch would add to the sum, and one with a hole would fall short.
TEST(Outline, ConcaveOutlinesAreCappedWithoutSpillingOutside) {
  // An L shape: the cap must not cover the missing corner.
  const std::vector<Vector2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  auto mesh = Mesh::ExtrudedOutline(l, 1);
  float capArea = 0;
  for (std::size_t t = 0; t < mesh->triangles.size(); t += 3) {
    const Vector3 a = mesh->vertices[mesh->triangles[t]], b = mesh->vertices[mesh->triangles[t + 1]],
                  c = mesh->vertices[mesh->triangles[t + 2]];
    // Wall triangles join the two ends and so mix z values, while a cap triangle has a single z.
    // The last test drops the cap at positive z.
    if (a.z != b.z || b.z != c.z || a.z > 0) continue;  // front cap only
    capArea += Vector3::Cross(b - a, c - a).magnitude() / 2;
  }
  EXPECT_NEAR(capArea, 3.0f, 1e-4f);
}

TEST(Outline, RoundedCornersStayInsideTheOutlineAndKeepTheEdges) {
  const std::vector<Vector2> square = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  const auto rounded = platform::render::RoundCorners(square, 0.25f, 4);
  // Four steps per corner give five points, since both ends of the arc are kept.
  EXPECT_EQ(rounded.size(), 4u * 5u);
  for (const Vector2& p : rounded) {
    EXPECT_LE(std::fabs(p.x), 1 + 1e-5f);
    EXPECT_LE(std::fabs(p.y), 1 + 1e-5f);
    // Every point is on an edge or on a quarter circle of radius 0.25 inside a corner.
    const Vector2 corner(p.x > 0 ? 0.75f : -0.75f, p.y > 0 ? 0.75f : -0.75f);
    // Arc ends such as (1, 0.75) count as edge points. The middle of an arc lies near (0.927,
    // 0.927), on no edge, and must pass by its distance of 0.25 from (0.75, 0.75).
    const bool onEdge = std::fabs(std::fabs(p.x) - 1) < 1e-5f || std::fabs(std::fabs(p.y) - 1) < 1e-5f;
    EXPECT_TRUE(onEdge || std::fabs(Vector2::Distance(p, corner) - 0.25f) < 1e-4f) << p.x << ", " << p.y;
  }
  // A radius too large for the edges is limited to half the shorter one.
  for (const Vector2& p : platform::render::RoundCorners(square, 5, 4)) EXPECT_LE(p.magnitude(), std::sqrt(2.0f));
}

// Two points, or three on one line, enclose no area to cap.
TEST(Outline, BadOutlinesAreRefused) {
  EXPECT_THROW(Mesh::ExtrudedOutline({{0, 0}, {1, 0}}, 1), std::invalid_argument);
  EXPECT_THROW(Mesh::ExtrudedOutline({{0, 0}, {1, 0}, {2, 0}}, 1), std::invalid_argument);
}

// Index 3 is one past the last of three vertices, and a single normal cannot serve three vertices.
// RecalculateNormals brings the normals back in step, after which the same mesh passes.
TEST(MeshData, ValidateNamesWhatDisagrees) {
  Mesh m;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.triangles = {0, 1, 3};
  EXPECT_THROW(m.Validate(), std::invalid_argument);
  m.triangles = {0, 1, 2};
  m.normals = {{0, 0, 1}};
  EXPECT_THROW(m.Validate(), std::invalid_argument);
  m.RecalculateNormals();
  EXPECT_NO_THROW(m.Validate());
}

}  // namespace
