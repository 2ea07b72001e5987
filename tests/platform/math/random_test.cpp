/*
 * Checks the seeded generator: that its sequence repeats and matches the standard twister, that
 * ranges keep their bounds, and that geometric draws have the right length. Each test seeds its
 * own source, so a run repeats exactly. The last test covers the shared Random, which must give
 * the same values as a private source with the same seed.
 */
#include "platform/math/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace platform::math {
namespace {

// Takes the source by reference, so each call continues where the last one stopped.
std::vector<std::uint32_t> Draw(RandomSource& source, int count) {
  std::vector<std::uint32_t> values;
  for (int i = 0; i < count; ++i) values.push_back(source.Next32());
  return values;
}

TEST(RandomSource, SameSeedSameSequence) {
  RandomSource a(42), b(42), c(43);
  EXPECT_EQ(Draw(a, 50), Draw(b, 50));
  EXPECT_NE(Draw(a, 50), Draw(c, 50));
  // The two sources have drawn different amounts by now, 100 against 50; seeding must discard that
  // history.
  a.Seed(7);
  b.Seed(7);
  EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
  EXPECT_EQ(a.value(), b.value());
}

TEST(RandomSource, MatchesTheStandardTwisterSequence) {
  // std::mt19937 is pinned by the standard: its 10000th draw from the default seed is 4123659995.
  RandomSource source(5489u);
  std::uint32_t last = 0;
  for (int i = 0; i < 10000; ++i) last = source.Next32();
  EXPECT_EQ(last, 4123659995u);
}

TEST(RandomSource, IntRangeExcludesTheUpperBoundAndCoversTheRest) {
  RandomSource source(1);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // The values are -3 to 3, seven in all, and 2000 draws are ample to meet each one.
    const int v = source.Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(source.Range(5, 5), 5);
  // An empty or reversed int range gives back its first argument.
  EXPECT_EQ(source.Range(5, 2), 5);
  // This span does not fit in a signed int, so the width must not be computed as one.
  const int wide = source.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(RandomSource, FloatRangeNeverLeavesItsBounds) {
  RandomSource source(99);
  for (int i = 0; i < 5000; ++i) {
    const float u = source.value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
    const float r = source.Range(0.1f, 0.3f);
    ASSERT_GE(r, 0.1f);
    ASSERT_LE(r, 0.3f);
    // Unlike the int overload, reversed float bounds still span the whole interval.
    const float swapped = source.Range(5.0f, -5.0f);
    ASSERT_GE(swapped, -5.0f);
    ASSERT_LE(swapped, 5.0f);
  }
  EXPECT_EQ(source.Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomSource, GeometricDrawsHaveTheirShape) {
  RandomSource source(3);
  for (int i = 0; i < 500; ++i) {
    ASSERT_LE(source.insideUnitCircle().sqrMagnitude(), 1.0f);
    ASSERT_LE(source.insideUnitSphere().sqrMagnitude(), 1.0f);
    ASSERT_NEAR(source.onUnitSphere().magnitude(), 1.0f, 1e-5f);
    const Quaternion q = source.rotation();
    ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
  }
}

TEST(Random, SharedSourceIsReseedable) {
  Random::InitState(2024);
  const float first = Random::value();
  const int second = Random::Range(0, 100);
  Random::InitState(2024);
  EXPECT_EQ(Random::value(), first);
  EXPECT_EQ(Random::Range(0, 100), second);
  RandomSource fresh(2024);
  EXPECT_EQ(fresh.value(), first);
}

}  // namespace
}  // namespace platform::math
