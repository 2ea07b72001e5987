/*
 * Checks the axis-aligned rectangle, the box and the plane with small numbers that can be worked
 * by hand. Much of it pins edge rules that differ between the shapes: a Rect leaves out its
 * maximum edges, while Bounds includes its faces and counts touching boxes as intersecting.
 */
#include <gtest/gtest.h>

#include "platform/math/bounds.h"
#include "platform/math/plane.h"
#include "platform/math/rect.h"

namespace platform::math {
namespace {

TEST(Rect, EdgesAndSetters) {
  // The arguments are x, y, width and height, so the right edge is 1 + 4 = 5 and the top is 2 + 6
  // = 8.
  Rect r(1, 2, 4, 6);
  EXPECT_EQ(r.xMax(), 5.0f);
  EXPECT_EQ(r.yMax(), 8.0f);
  EXPECT_EQ(r.center(), Vector2(3, 5));
  // Moving one edge keeps the opposite one in place: the right edge stays at 5 and the width grows
  // from 4 to 5.
  r.SetXMin(0);
  EXPECT_EQ(r.width, 5.0f);
  EXPECT_EQ(r.xMax(), 5.0f);
  r.SetYMax(10);
  EXPECT_EQ(r.height, 8.0f);
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 8), Rect(1, 2, 4, 6));
}

TEST(Rect, ContainsIsHalfOpenAndOverlapsIgnoresTouching) {
  const Rect r(0, 0, 10, 10);
  EXPECT_TRUE(r.Contains(Vector2(0, 0)));
  EXPECT_TRUE(r.Contains(Vector2(9.99f, 5)));
  EXPECT_FALSE(r.Contains(Vector2(10, 5)));
  EXPECT_FALSE(r.Contains(Vector2(5, -0.01f)));
  EXPECT_TRUE(r.Overlaps(Rect(9, 9, 5, 5)));
  EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));
  // A negative size is accepted: this rectangle covers 0 to 10 on both axes.
  EXPECT_TRUE(Rect(10, 10, -10, -10).Contains(Vector2(5, 5)));
}

TEST(Rect, NormalizedCoordinatesRoundTripAndClamp) {
  const Rect r(10, 20, 100, 50);
  EXPECT_EQ(Rect::NormalizedToPoint(r, Vector2(0.5f, 0.2f)), Vector2(60, 30));
  EXPECT_EQ(Rect::PointToNormalized(r, Vector2(60, 30)), Vector2(0.5f, 0.2f));
  // Unclamped this would be (4.9, -0.5).
  EXPECT_EQ(Rect::PointToNormalized(r, Vector2(500, -5)), Vector2(1, 0));
}

TEST(Bounds, CornersEncapsulateAndExpand) {
  // The second argument is the full size, so the box reaches 1, 2 and 3 from its center.
  Bounds b(Vector3(1, 1, 1), Vector3(2, 4, 6));
  EXPECT_EQ(b.min(), Vector3(0, -1, -2));
  EXPECT_EQ(b.max(), Vector3(2, 3, 4));
  b.Encapsulate(Vector3(5, 0, 0));
  EXPECT_EQ(b.max(), Vector3(5, 3, 4));
  EXPECT_EQ(b.min(), Vector3(0, -1, -2));
  b.Encapsulate(Bounds(Vector3(0, -10, 0), Vector3(2, 2, 2)));
  EXPECT_EQ(b.min(), Vector3(-1, -11, -2));
  // Expand adds to the full size, so each face moves out by 1, not 2.
  b.Expand(2.0f);
  EXPECT_EQ(b.min(), Vector3(-2, -12, -3));
  // The corners are given in reverse, yet the extents must come out positive.
  b.SetMinMax(Vector3(3, 3, 3), Vector3(1, 1, 1));
  EXPECT_EQ(b.center, Vector3(2, 2, 2));
  EXPECT_EQ(b.extents, Vector3(1, 1, 1));
}

TEST(Bounds, PointQueries) {
  const Bounds b(Vector3::zero(), Vector3(2, 2, 2));
  EXPECT_TRUE(b.Contains(Vector3(1, 1, 1)));
  EXPECT_FALSE(b.Contains(Vector3(1.01f, 0, 0)));
  EXPECT_EQ(b.ClosestPoint(Vector3(5, 0.5f, -3)), Vector3(1, 0.5f, -1));
  // The gaps beyond the faces at 1 are 3 and 4.
  EXPECT_NEAR(b.SqrDistance(Vector3(4, 5, 0)), 9.0f + 16.0f, 1e-5f);
  EXPECT_EQ(b.SqrDistance(Vector3(0.5f, 0, 0)), 0.0f);
  EXPECT_TRUE(b.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));
  EXPECT_FALSE(b.Intersects(Bounds(Vector3(2.5f, 0, 0), Vector3(2, 2, 2))));
}

TEST(Bounds, IntersectRay) {
  const Bounds b(Vector3(0, 0, 10), Vector3(2, 2, 2));
  float distance = -1.0f;
  EXPECT_TRUE(b.IntersectRay(Ray(Vector3::zero(), Vector3::forward()), &distance));
  EXPECT_NEAR(distance, 9.0f, 1e-5f);
  EXPECT_FALSE(b.IntersectRay(Ray(Vector3::zero(), Vector3::back()), &distance));
  EXPECT_FALSE(b.IntersectRay(Ray(Vector3(0, 2, 0), Vector3::forward()), &distance));
  // A ray starting inside the box hits at distance 0.
  EXPECT_TRUE(b.IntersectRay(Ray(Vector3(0, 0, 10), Vector3::up()), &distance));
  EXPECT_EQ(distance, 0.0f);
  // Diagonal ray through a corner region, with the direction normalised by Ray.
  EXPECT_TRUE(b.IntersectRay(Ray(Vector3(-5, 0, 5), Vector3(1, 0, 1)), &distance));
  // The ray meets x = -1 and z = 9 together, after 4 units along each axis.
  EXPECT_NEAR(distance, 4.0f * std::sqrt(2.0f), 1e-4f);
}

TEST(Plane, DistancesSidesAndRaycast) {
  // The normal is given with length 2 and must be normalized, or the distances below would double.
  const Plane floor(Vector3(0, 2, 0), Vector3(0, 1, 0));
  EXPECT_EQ(floor.normal, Vector3::up());
  EXPECT_NEAR(floor.GetDistanceToPoint(Vector3(3, 4, 5)), 3.0f, 1e-6f);
  EXPECT_TRUE(floor.GetSide(Vector3(0, 2, 0)));
  EXPECT_FALSE(floor.GetSide(Vector3(0, 0, 0)));
  EXPECT_EQ(floor.ClosestPointOnPlane(Vector3(3, 4, 5)), Vector3(3, 1, 5));
  float enter = 0;
  EXPECT_TRUE(floor.Raycast(Ray(Vector3(0, 5, 0), Vector3(0, -2, 0)), enter));
  EXPECT_NEAR(enter, 4.0f, 1e-6f);
  // The plane lies behind the ray: no hit, but enter still receives the negative distance.
  EXPECT_FALSE(floor.Raycast(Ray(Vector3(0, 5, 0), Vector3::up()), enter));
  EXPECT_LT(enter, 0.0f);
  EXPECT_FALSE(floor.Raycast(Ray(Vector3(0, 5, 0), Vector3::right()), enter));
  // The order of the points picks the normal's side, here forward cross right, which is up.
  const Plane fromPoints(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0));
  EXPECT_EQ(fromPoints.normal, Vector3::up());
}

}  // namespace
}  // namespace platform::math
