/*
 * Checks the vector types: products, angles, projections, interpolation, equality and conversions.
 * Many cases sit where a plain formula breaks down, such as zero or tiny lengths, opposite
 * directions and very small angles, and there the result must be a defined value, not NaN. Most
 * comparisons use the types' own equality, whose tolerance has a test of its own.
 */
#include "platform/math/vector.h"

#include <gtest/gtest.h>

namespace platform::math {
namespace {

TEST(Vector3, NormalizingATinyVectorGivesZeroNotNaN) {
  // Below some small length a vector counts as zero, so a length of 1e-6 is not scaled up to 1.
  const Vector3 tiny(1e-6f, 0.0f, 0.0f);
  EXPECT_EQ(tiny.normalized(), Vector3::zero());
  EXPECT_TRUE(IsFinite(Vector3::zero().normalized()));
  EXPECT_EQ(Vector2(0.0f, 1e-7f).normalized(), Vector2::zero());
  Vector3 v(3.0f, 0.0f, 4.0f);
  v.Normalize();
  EXPECT_EQ(v, Vector3(0.6f, 0.0f, 0.8f));
}

TEST(Vector3, CrossIsLeftHandedNamedAxes) {
  EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
  EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
}

TEST(Vector3, ReflectMirrorsAboutTheNormal) {
  EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up()), Vector3(1, 1, 0));
  // The normal's sign does not matter: the dot product is -5, and taking away twice that along
  // back turns z from 5 to -5.
  EXPECT_EQ(Vector3::Reflect(Vector3(0, 0, 5), Vector3::back()), Vector3(0, 0, -5));
  EXPECT_EQ(Vector2::Reflect(Vector2(2, -3), Vector2::up()), Vector2(2, 3));
}

struct AngleCase {
  Vector3 from, to;
  float degrees;
};

TEST(Vector3, AngleTable) {
  // A zero vector has no direction and gives 0. The last row is about 0.0057 degrees: its cosine
  // rounds to 1 in a float, so an arccosine of the dot product would return 0 and miss the
  // tolerance.
  const AngleCase cases[] = {
      {Vector3::forward(), Vector3::right(), 90.0f},
      {Vector3::forward(), Vector3::back(), 180.0f},
      {Vector3(1, 0, 0), Vector3(1, 1, 0), 45.0f},
      {Vector3(2, 0, 0), Vector3(5, 0, 0), 0.0f},
      {Vector3::zero(), Vector3::up(), 0.0f},
      {Vector3(1, 0, 0), Vector3(1, 1e-4f, 0), 1e-4f * Mathf::Rad2Deg},
  };
  for (const AngleCase& c : cases) {
    EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-4f) << c.degrees;
  }
}

TEST(Vector3, SignedAngleIsClockwiseAboutTheAxis) {
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
  // In 2D the positive sense is counterclockwise, from right to up.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
}

TEST(Vector3, ProjectionsSplitAVector) {
  const Vector3 v(3, 4, 5);
  // The normal is not unit length, so projecting must divide by its squared length: 8 / 4 = 2,
  // times n gives (0, 4, 0).
  const Vector3 n(0, 2, 0);
  EXPECT_EQ(Vector3::Project(v, n), Vector3(0, 4, 0));
  EXPECT_EQ(Vector3::ProjectOnPlane(v, n), Vector3(3, 0, 5));
  EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
}

TEST(Vector3, LengthLimitsAndSteps) {
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 10, 0), 2.0f), Vector3(0, 2, 0));
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 1, 0), 2.0f), Vector3(0, 1, 0));
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), Vector3(10, 0, 0), 3.0f), Vector3(3, 0, 0));
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), Vector3(1, 0, 0), 3.0f), Vector3(1, 0, 0));
  EXPECT_EQ(Vector3::Lerp(Vector3::zero(), Vector3::one(), 1.5f), Vector3::one());
  EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero(), Vector3::one(), 1.5f), Vector3(1.5f, 1.5f, 1.5f));
}

TEST(Vector3, SlerpTurnsDirectionAndLerpsLength) {
  // The lengths 1 and 3 average to 2 while the direction turns half of 90 degrees.
  const Vector3 halfway = Vector3::Slerp(Vector3::forward(), Vector3::right() * 3.0f, 0.5f);
  EXPECT_NEAR(halfway.magnitude(), 2.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Angle(halfway, Vector3::forward()), 45.0f, 1e-3f);
  // Opposite directions still produce a unit-length result, not NaN.
  const Vector3 opposite = Vector3::Slerp(Vector3::forward(), Vector3::back(), 0.5f);
  EXPECT_TRUE(IsFinite(opposite));
  EXPECT_NEAR(opposite.magnitude(), 1.0f, 1e-5f);
  // Any perpendicular direction is a valid halfway point, so only the angle is checked.
  EXPECT_NEAR(Vector3::Angle(opposite, Vector3::forward()), 90.0f, 1e-3f);
}

TEST(Vector3, EqualityIsApproximateButNotLoose) {
  EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));
  EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.001f));
}

TEST(Vector2, PerpendicularAndConversions) {
  EXPECT_EQ(Vector2::Perpendicular(Vector2::right()), Vector2::up());
  EXPECT_EQ(ToVector2(Vector3(1, 2, 3)), Vector2(1, 2));
  EXPECT_EQ(Vector3(Vector2(1, 2), 5.0f), Vector3(1, 2, 5));
  // Halves round to the even neighbour: 0.5 gives 0 and 1.5 gives 2.
  EXPECT_EQ(Vector3Int::RoundToInt(Vector3(0.5f, 1.5f, -2.6f)), Vector3Int(0, 2, -3));
}

}  // namespace
}  // namespace platform::math
