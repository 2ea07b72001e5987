/*
 * Evaluates animation curves against values worked out by hand. A curve keeps its keys sorted by
 * time, blends between neighbours with a cubic Hermite segment, and holds the end values outside
 * its range. The tests also cover stepped segments, key insertion and the factory functions.
 */
#include "platform/math/curve.h"

#include <gtest/gtest.h>

#include <limits>

namespace platform::math {
namespace {

TEST(AnimationCurve, EmptyCurveIsZeroAndSingleKeyIsConstant) {
  EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
  AnimationCurve one;
  one.AddKey(1.0f, 7.0f);
  EXPECT_EQ(one.Evaluate(-5.0f), 7.0f);
  EXPECT_EQ(one.Evaluate(5.0f), 7.0f);
}

TEST(AnimationCurve, HermiteSegmentMatchesHandValues) {
  // Segment of length 2 from value 1 to 3, leaving with slope 2 and arriving with slope -1.
  // With s = (t - 0) / 2, p(s) = h00*1 + h10*(2*2) + h01*3 + h11*(-1*2).
  const AnimationCurve curve({Keyframe(0, 1, 0, 2), Keyframe(2, 3, -1, 0)});
  struct Case {
    float t, expected;
  };
  // The two inner rows come to 1.96875 and 2.75. Tangents are slopes per unit of time, so each is
  // multiplied by the segment length of 2 before it is weighted.
  const Case cases[] = {
      {0.0f, 1.0f},
      {0.5f, 0.84375f * 1 + 0.140625f * 4 + 0.15625f * 3 + (-0.046875f) * (-2)},  // s = 0.25
      {1.0f, 0.5f * 1 + 0.125f * 4 + 0.5f * 3 + (-0.125f) * (-2)},                 // s = 0.5
      {2.0f, 3.0f},
      {-1.0f, 1.0f},  // clamped before the first key
      {9.0f, 3.0f},   // clamped after the last key
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << "t = " << c.t;
  }
}

TEST(AnimationCurve, InfiniteTangentMakesAStep) {
  const float inf = std::numeric_limits<float>::infinity();
  // With an infinite tangent the Hermite formula would give infinity or NaN, so the segment holds
  // its first value until the next key's time is reached.
  const AnimationCurve curve({Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0)});
  EXPECT_EQ(curve.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(curve.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, KeysStaySortedAndDuplicatesAreRefused) {
  AnimationCurve curve;
  // AddKey returns the index where the key landed. Time 0 goes in front of time 2 and so also gets
  // 0, and time 1 then lands between them at 1.
  EXPECT_EQ(curve.AddKey(2.0f, 20.0f), 0);
  EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
  EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 1);
  // A second key at the same time returns -1 and leaves the stored value at 10.
  EXPECT_EQ(curve.AddKey(1.0f, 99.0f), -1);
  ASSERT_EQ(curve.length(), 3);
  EXPECT_EQ(curve.keys[1].value, 10.0f);
  EXPECT_EQ(curve.Evaluate(1.0f), 10.0f);
  const AnimationCurve unsorted({Keyframe(3, 3), Keyframe(1, 1), Keyframe(2, 2)});
  EXPECT_EQ(unsorted.keys.front().time, 1.0f);
  EXPECT_EQ(unsorted.keys.back().time, 3.0f);
}

TEST(AnimationCurve, FactoryCurves) {
  const AnimationCurve linear = AnimationCurve::Linear(1, 10, 3, 20);
  // The slope is (20 - 10) / (3 - 1) = 5, so half a unit after the start gives 10 + 0.5 * 5 =
  // 12.5.
  EXPECT_NEAR(linear.Evaluate(1.5f), 12.5f, 1e-5f);
  EXPECT_NEAR(linear.Evaluate(2.0f), 15.0f, 1e-5f);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // smoothstep: flat start
  EXPECT_EQ(AnimationCurve::Constant(0, 1, 4).Evaluate(0.3f), 4.0f);
}

}  // namespace
}  // namespace platform::math
