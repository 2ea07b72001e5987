/*
 * Checks scalar helpers at the inputs where they are easiest to get wrong: ties in rounding,
 * values too large for int, angles that cross 360 degrees, negative remainders and empty ranges.
 * Most expectations are exact or nearly so, and SmoothDamp is run over many frames because its
 * velocity carries over from call to call.
 */
#include "platform/math/mathf.h"

#include <gtest/gtest.h>

namespace platform::math {
namespace {

struct RoundCase {
  float input;
  int expected;
};

class RoundHalfToEven : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfToEven, RoundAndRoundToIntAgree) {
  const RoundCase c = GetParam();
  EXPECT_EQ(Mathf::RoundToInt(c.input), c.expected) << c.input;
  EXPECT_EQ(Mathf::Round(c.input), static_cast<float>(c.expected)) << c.input;
}

// Ties go to the even neighbour, so 0.5 and 2.5 round down to 0 and 2 while 1.5 and 3.5 round up
// to 2 and 4. Rounding -0.5 may give negative zero, which still compares equal to 0.
INSTANTIATE_TEST_SUITE_P(Table, RoundHalfToEven,
                         ::testing::Values(RoundCase{0.5f, 0}, RoundCase{1.5f, 2}, RoundCase{2.5f, 2},
                                           RoundCase{3.5f, 4}, RoundCase{-0.5f, 0}, RoundCase{-1.5f, -2},
                                           RoundCase{-2.5f, -2}, RoundCase{0.49f, 0}, RoundCase{0.51f, 1},
                                           RoundCase{-2.51f, -3}, RoundCase{7.0f, 7}));

// Converting an out-of-range float or NaN to int is undefined behaviour in C++, so the helpers
// must settle on a result first: the nearest limit, or 0 for NaN.
TEST(Mathf, IntConversionsSaturateInsteadOfOverflowing) {
  EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int>::min());
  EXPECT_EQ(Mathf::CeilToInt(std::nanf("")), 0);
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(0.1f), 1);
}

TEST(Mathf, SignTreatsZeroAsPositive) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
}

struct AngleCase {
  float current, target, delta;
};

TEST(Mathf, DeltaAngleTakesTheShortWayRound) {
  // Results lie above -180 and up to 180. From 10 to 350 is 340, which becomes -20, while an exact
  // half turn stays at +180.
  const AngleCase cases[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, 190, -170}, {-720, 30, 30}};
  for (const AngleCase& c : cases) {
    EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
  }
  // The result continues from the start angle and is not wrapped: 350 + 20 * 0.5 = 360, not 0.
  EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
}

TEST(Mathf, RepeatAndPingPongStayInRange) {
  // The C remainder of -1 by 3 would be -1, while Repeat always lands in the range and gives 2.
  EXPECT_NEAR(Mathf::Repeat(-1.0f, 3.0f), 2.0f, 1e-6f);
  EXPECT_NEAR(Mathf::Repeat(7.5f, 3.0f), 1.5f, 1e-6f);
  // The wave repeats every 4, twice the length, and on the way down gives 4 - 3.5 = 0.5.
  EXPECT_NEAR(Mathf::PingPong(3.5f, 2.0f), 0.5f, 1e-6f);
  EXPECT_NEAR(Mathf::PingPong(1.0f, 2.0f), 1.0f, 1e-6f);
}

TEST(Mathf, InterpolationClampsOnlyWhereItSays) {
  EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  // Equal ends would divide by zero, so the answer is 0.
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
  EXPECT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 5.0f), 1.0f);
  EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
  EXPECT_NEAR(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f, 1e-5f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
  float velocity = 0.0f;
  float value = 0.0f;
  // 200 frames at 1/60 second cover about 3.3 seconds, roughly eleven smoothing times, which is
  // ample to settle within 0.01.
  for (int i = 0; i < 200; ++i) {
    value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    ASSERT_LE(value, 10.0f);
  }
  EXPECT_NEAR(value, 10.0f, 1e-2f);
  // Zero time passing changes nothing.
  float v2 = 3.0f;
  EXPECT_EQ(Mathf::SmoothDamp(1.0f, 10.0f, v2, 0.3f, Mathf::Infinity, 0.0f), 1.0f);
  EXPECT_EQ(v2, 3.0f);
}

TEST(Mathf, ApproximatelyScalesWithMagnitude) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  // Floats near one million are 0.0625 apart, so these values really differ and pass because the
  // tolerance grows with them.
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
}

}  // namespace
}  // namespace platform::math
