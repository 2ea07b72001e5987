/*
 * Checks quaternion rotations in a left-handed frame: building them from Euler angles, axes and
 * directions, reading them back, and interpolating between them. Expected values come from the
 * named axes, from products of AngleAxis turns or from a rebuilt rotation, so one part of the type
 * checks another. Rotations are compared with the type's own equality, which takes q and -q as
 * one, while angles are compared within a tolerance.
 */
#include "platform/math/quaternion.h"

#include <gtest/gtest.h>

namespace platform::math {
namespace {

// Euler angles compared on the circle, so 359.99999 and 0 count as equal.
void ExpectAnglesNear(Vector3 actual, Vector3 expected) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(Mathf::DeltaAngle(actual[i], expected[i]), 0.0f, 1e-3f)
        << "axis " << i << ": " << actual[i] << " vs " << expected[i];
  }
}

TEST(Quaternion, RotatesVectorsLeftHanded) {
  EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right());
  EXPECT_EQ(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  EXPECT_EQ(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
  EXPECT_EQ(Quaternion::Euler(0, 0, 90) * Vector3::up(), Vector3::left());
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  const Vector3 angles[] = {{30, 40, 50}, {-20, 170, 10}, {80, -60, 200}, {0, 0, 90}, {45, 0, 45}};
  for (const Vector3& e : angles) {
    // The rightmost factor acts on a vector first, so this product turns about z, then x, then y.
    const Quaternion expected = Quaternion::AngleAxis(e.y, Vector3::up()) *
                                Quaternion::AngleAxis(e.x, Vector3::right()) *
                                Quaternion::AngleAxis(e.z, Vector3::forward());
    EXPECT_EQ(Quaternion::Euler(e), expected) << e.x << "," << e.y << "," << e.z;
    // And the order is observable: a different order gives a different rotation.
    const Quaternion xyz = Quaternion::AngleAxis(e.z, Vector3::forward()) *
                           Quaternion::AngleAxis(e.x, Vector3::right()) *
                           Quaternion::AngleAxis(e.y, Vector3::up());
    // {0, 0, 90} is skipped because a turn about one axis is the same in either order. {45, 0, 45}
    // is still checked, since turns about x and z do not commute.
    if (e.x != 0 && (e.y != 0 || e.z != 0)) {
      EXPECT_NE(Quaternion::Euler(e), xyz) << e.x << "," << e.y << "," << e.z;
    }
  }
}

struct EulerCase {
  Vector3 input;
  Vector3 canonical;
};

TEST(Quaternion, EulerAnglesReadBackCanonical) {
  // Angles wrap into [0, 360), so 370 reads back as 10 and -90 as 270. A pitch of 180 reads back
  // as yaw 180 with roll 180, which is the same rotation written with another triple.
  const EulerCase cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{-90, 0, 0}, {270, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{0, 0, -30}, {0, 0, 330}},
      {{10, 20, 30}, {10, 20, 30}},
      {{370, 400, -350}, {10, 40, 10}},
      {{-45, 190, 5}, {315, 190, 5}},
      {{0, 360, 0}, {0, 0, 0}},
      {{180, 0, 0}, {0, 180, 180}},
  };
  for (const EulerCase& c : cases) {
    const Vector3 back = Quaternion::Euler(c.input).eulerAngles();
    ExpectAnglesNear(back, c.canonical);
    // ExpectAnglesNear would accept 360 for 0 or -90 for 270, so the range needs its own check.
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
}

TEST(Quaternion, EulerRoundTripsThroughGimbalLock) {
  // At a pitch of 90 or -90, yaw and roll turn about the same line and only their combination
  // survives: {90, 30, 40} is the same rotation as {90, -10, 0}. The test therefore compares
  // rebuilt rotations, not angles.
  const Vector3 angles[] = {{90, 30, 0}, {90, 30, 40}, {-90, 10, 20}, {89.9f, 5, 5}, {12, 345, 123}};
  for (const Vector3& e : angles) {
    const Quaternion q = Quaternion::Euler(e);
    EXPECT_EQ(Quaternion::Euler(q.eulerAngles()), q) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Quaternion, LookRotationAimsForwardAndKeepsUp) {
  EXPECT_EQ(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0));
  const Vector3 dir = Vector3(1, 2, 3).normalized();
  const Quaternion q = Quaternion::LookRotation(dir, Vector3::up());
  EXPECT_EQ(q * Vector3::forward(), dir);
  EXPECT_NEAR(Vector3::Dot(q * Vector3::right(), Vector3::up()), 0.0f, 1e-5f);  // no roll
  // An upside-down result would also pass the no-roll check above; this rules it out.
  EXPECT_GT(Vector3::Dot(q * Vector3::up(), Vector3::up()), 0.0f);
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  // Up parallel to forward still aims correctly.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::up(), Vector3::up()) * Vector3::forward(), Vector3::up());
}

TEST(Quaternion, FromToRotationTurnsOneDirectionIntoAnother) {
  // The second and fourth pairs are opposite directions, whose cross product is zero and gives no
  // axis to turn about. The third pair has unequal lengths, hence the normalizing on both sides
  // below.
  const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 2, 3}, {-3, 1, 0}},
                              {{1, 0, 0}, {-1, 0, 0}}};
  for (const auto& p : pairs) {
    EXPECT_EQ(Quaternion::FromToRotation(p[0], p[1]) * p[0].normalized(), p[1].normalized());
  }
}

TEST(Quaternion, InverseAngleAndAxis) {
  const Quaternion q = Quaternion::Euler(10, 70, -30);
  EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity());
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 120, 0)), 120.0f, 1e-3f);
  float degrees = 0;
  Vector3 axis;
  // The axis need not be unit length: (0, 0, -2) comes back as (0, 0, -1).
  Quaternion::AngleAxis(75, Vector3(0, 0, -2)).ToAngleAxis(degrees, axis);
  EXPECT_NEAR(degrees, 75.0f, 1e-3f);
  EXPECT_EQ(axis, Vector3::back());
}

TEST(Quaternion, InterpolationMovesAtConstantAngle) {
  const Quaternion a = Quaternion::identity();
  const Quaternion b = Quaternion::Euler(0, 160, 0);
  // A quarter of the 160 degree turn is 40.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 40.0f, 1e-2f);
  EXPECT_EQ(Quaternion::Slerp(a, b, 2.0f), b);
  EXPECT_EQ(Quaternion::RotateTowards(a, b, 30.0f), Quaternion::Euler(0, 30, 0));
  EXPECT_EQ(Quaternion::RotateTowards(a, b, 500.0f), b);
  // Halfway, symmetry makes a normalized lerp agree with slerp, so 80 degrees is exact here.
  const Quaternion mid = Quaternion::Lerp(a, b, 0.5f);
  EXPECT_EQ(mid, Quaternion::Euler(0, 80, 0));
}

TEST(Quaternion, EqualityTreatsNegatedQuaternionAsSameRotation) {
  const Quaternion q = Quaternion::Euler(20, 30, 40);
  EXPECT_EQ(q, Quaternion(-q.x, -q.y, -q.z, -q.w));
  EXPECT_NE(q, Quaternion::Euler(20, 31, 40));
}

}  // namespace
}  // namespace platform::math
