/*
 * Checks the easing curves first as plain functions of a fraction from 0 to 1, then as they act on
 * running tweens. A table of families drives the general rules, such as the end points and the
 * mirror symmetry, while single formulas are compared at the halfway point. Later tests cover
 * out-of-range input, names and user-made curves. The last two move real objects through the
 * engine, so they need the tween fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"
#include "platform/math/curve.h"
#include "platform/tween/ease.h"

using platform::math::AnimationCurve;
using platform::math::Keyframe;
using namespace platform::tween;

namespace {

// Ties the three forms of one shape together, so the tests can check them against each other
// instead of against stored values.
struct Family {
  const char* name;
  Ease in, out, inOut;
  bool inOutIsHalvedIn;  // the in-out form is the in form squeezed into each half
};

// A family added here is covered by the end point and symmetry tests without further work.
const Family kFamilies[] = {
    {"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
    {"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
    {"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
    {"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
    {"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
    {"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
    {"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
    {"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack, false},        // overshoot scaled for halves
    {"Elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},  // longer period
    {"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
};

TEST(Eases, EveryEaseRunsFromNothingToAll) {
  for (const Family& f : kFamilies) {
    for (Ease e : {f.in, f.out, f.inOut}) {
      EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6) << Name(e);
      EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6) << Name(e);
    }
  }
  // Linear has no in and out forms and so is not in the table.
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.3f), 0.3f);
}

TEST(Eases, OutIsInPlayedBackwardsAndInOutIsSymmetric) {
  for (const Family& f : kFamilies) {
    for (float t = 0.05f; t < 1; t += 0.05f) {
      // The out form is the in form turned by half a circle. For Quad at t = 0.25: in(0.75) =
      // 0.5625, so out(0.25) = 0.4375.
      EXPECT_NEAR(Evaluate(f.out, t), 1 - Evaluate(f.in, 1 - t), 1e-5) << f.name << " t=" << t;
      EXPECT_NEAR(Evaluate(f.inOut, t), 1 - Evaluate(f.inOut, 1 - t), 1e-5) << f.name << " t=" << t;
      // For Quad at t = 0.25 this gives in(0.5) / 2 = 0.125. Only the first half is compared,
      // because the symmetry check above already fixes the second.
      if (f.inOutIsHalvedIn && t < 0.5f) {
        EXPECT_NEAR(Evaluate(f.inOut, t), Evaluate(f.in, 2 * t) / 2, 1e-5) << f.name << " t=" << t;
      }
    }
  }
}

TEST(Eases, InEasesAtHalfwayMatchTheirFormulas) {
  // Back is t * t * ((s + 1) * t - s), so its expected value is built from the library's own
  // constant and follows any change to it.
  const float s = kDefaultOvershoot;
  const struct {
    Ease ease;
    float expected;
  } cases[] = {
      {Ease::InQuad, 0.25f},
      {Ease::InCubic, 0.125f},
      {Ease::InQuart, 0.0625f},
      {Ease::InQuint, 0.03125f},
      {Ease::InSine, 1 - std::cos(3.14159265f / 4)},
      {Ease::InExpo, std::pow(2.0f, -5.0f)},
      {Ease::InCirc, 1 - std::sqrt(0.75f)},
      {Ease::InBack, 0.25f * ((s + 1) * 0.5f - s)},
      {Ease::InBounce, 1 - (7.5625f * std::pow(0.5f - 1.5f / 2.75f, 2.0f) + 0.75f)},
  };
  // The bounce row is one minus the out form at 0.5, which falls in its second arc: 0.5 - 1.5 /
  // 2.75 is about -0.04545, its square times 7.5625 is 0.015625, and 1 - 0.765625 = 0.234375.
  for (const auto& c : cases) EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.expected, 1e-5) << Name(c.ease);
}

TEST(Eases, BackDipsAndElasticOvershoots) {
  float lowestBack = 1;
  float highestElastic = 0;
  // Sampling in steps of 0.01 finds the extremes only roughly, so the limits below are wide.
  for (float t = 0; t <= 1; t += 0.01f) {
    lowestBack = std::min(lowestBack, Evaluate(Ease::InBack, t));
    highestElastic = std::max(highestElastic, Evaluate(Ease::OutElastic, t));
  }
  EXPECT_LT(lowestBack, -0.05f);  // the usual overshoot pulls back about a tenth
  EXPECT_GT(lowestBack, -0.15f);
  EXPECT_GT(highestElastic, 1.2f);
  // A larger overshoot pulls back further.
  EXPECT_LT(Evaluate(Ease::InBack, 0.3f, 4.0f), Evaluate(Ease::InBack, 0.3f));
  // An amplitude below one counts as one (Penner's rule), a larger one swings wider.
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutElastic, 0.2f, 0.0f), Evaluate(Ease::OutElastic, 0.2f));
  // The optional third argument depends on the ease: it is the overshoot for Back and the
  // amplitude for Elastic.
  EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f, 2.0f), Evaluate(Ease::OutElastic, 0.1f));
}

TEST(Eases, FractionsOutsideTheLegAreClamped) {
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, -1), 0);
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 2), 1);
  // NaN fails every comparison, so it can slip through an ordinary clamp. It has to count as the
  // start of the leg, or it would spread into the animated value.
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, std::nanf("")), 0);
}

TEST(Eases, NamesRoundTrip) {
  // Relies on the enum values running without gaps from Linear to InOutBounce; an ease placed
  // outside these two would not be tested.
  for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto e = static_cast<Ease>(i);
    EXPECT_EQ(ParseEase(Name(e)), e) << i;
  }
  // Unknown text, a lower-case spelling included, gives an empty optional and neither throws nor
  // falls back to a default ease.
  EXPECT_FALSE(ParseEase("outquad").has_value());
  EXPECT_FALSE(ParseEase("").has_value());
}

TEST(Eases, CurveEaseReadsTheFractionOnTheCurve) {
  // Two flat keys at (0, 0) and (1, 1): the S-shaped 3t^2 - 2t^3.
  EaseSettings s;
  s.curve = std::make_shared<AnimationCurve>(std::vector<Keyframe>{{0, 0, 0, 0}, {1, 1, 0, 0}});
  // 3 * 0.0625 - 2 * 0.015625 = 0.15625.
  EXPECT_NEAR(s.Evaluate(0.25f), 0.15625f, 1e-5);
  EXPECT_NEAR(s.Evaluate(0.5f), 0.5f, 1e-5);
  // A curve keyed over two seconds is read over its whole length.
  s.curve = std::make_shared<AnimationCurve>(AnimationCurve::Linear(0, 0, 2, 1));
  // Half of the tween is one second on the curve, where its value is 0.5. Reading the curve at
  // time 0.5 would give 0.25.
  EXPECT_NEAR(s.Evaluate(0.5f), 0.5f, 1e-5);
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class TweenEases : public test::TweenFixture {};

TEST_F(TweenEases, DefaultEaseIsOutQuadAndSetEaseReplacesIt) {
  auto& a = NewObject("a");
  auto& b = NewObject("b");
  auto& c = NewObject("c");
  // The returned handle is dropped and the tween still runs, so its lifetime does not depend on
  // the handle.
  DOMoveX(a, 1, 1);
  DOMoveX(b, 1, 1).SetEase(Ease::InCubic);
  DOMoveX(c, 1, 1).SetEase(AnimationCurve::Linear(0, 0, 1, 1));
  engine.RunFrames(4);  // half a second
  // Each object goes from 0 to 1 in one second. At the halfway point OutQuad gives 1 - 0.5 * 0.5 =
  // 0.75, InCubic gives 0.125 and the straight curve gives 0.5.
  EXPECT_NEAR(a.position().x, 0.75f, 1e-5);
  EXPECT_NEAR(b.position().x, 0.125f, 1e-5);
  EXPECT_NEAR(c.position().x, 0.5f, 1e-5);
}

TEST_F(TweenEases, AnEmptyCurveIsRefusedAndTheEaseKept) {
  auto& a = NewObject();
  platform::core::LogCapture log;
  // Linear is set first so that the kept ease can be recognised: it gives 0.5 at half time, while
  // a fall back to the default OutQuad would give 0.75.
  DOMoveX(a, 1, 1).SetEase(Ease::Linear).SetEase(AnimationCurve());
  EXPECT_TRUE(log.Contains("without keys"));
  engine.RunFrames(4);
  EXPECT_NEAR(a.position().x, 0.5f, 1e-5);
}

}  // namespace
