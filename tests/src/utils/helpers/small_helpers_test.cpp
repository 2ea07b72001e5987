// Weighted picks, ranges, the scene list, searches, axes and weak references.
#include "support/test_data.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../corlune/extensions/engine_fixture.h"
#include "platform/engine/engine.h"
#include "platform/math/random.h"
#include "utils/helpers/axis.h"
#include "utils/helpers/collection_extensions.h"
#include "utils/helpers/min_max_value.h"
#include "utils/helpers/rich_random.h"
#include "utils/helpers/scene_extensions.h"
#include "utils/helpers/weak_reference_extensions.h"

namespace {

using namespace game::utils;
using platform::engine::SceneObject;
using platform::math::Vector3;

std::filesystem::path DataRoot() { return tablerun::testing::DataFolder("tests/src/utils/helpers"); }

// The expected value is an index into chances as listed, not into the sorted order the pick walks
// through.
struct PickCase {
  const char* name;
  std::vector<float> chances;
  float roll;
  int expected;
};

TEST(RichRandom, WalksTheChancesFromTheSmallestUp) {
  // For 0.5, 0.2, 0.3 the walk goes 0.2, 0.3, 0.5 with running sums 0.2, 0.5 and 1. A roll of 0.45
  // passes the first sum but not the second, so it picks index 2. A roll equal to a sum still
  // belongs to that entry; those rows use 0.125 and 0.375, which floats hold exactly. With nothing
  // positive to pick, the answer is 0.
  const PickCase cases[] = {
      {"below the smallest", {0.5f, 0.2f, 0.3f}, 0.1f, 1},
      {"in the middle one", {0.5f, 0.2f, 0.3f}, 0.45f, 2},
      {"in the largest", {0.5f, 0.2f, 0.3f}, 0.9f, 0},
      {"exactly the first running sum", {0.5f, 0.125f, 0.375f}, 0.125f, 1},
      {"exactly the second running sum", {0.5f, 0.125f, 0.375f}, 0.5f, 2},
      {"the whole sum", {0.5f, 0.125f, 0.375f}, 1.0f, 0},
      {"equal chances keep their order", {0.25f, 0.25f}, 0.25f, 0},
      {"a zero chance is never picked, even by a zero roll", {0, 1}, 0, 1},
      {"nor a negative one", {-1, 2, 0}, 0, 1},
      {"zero chances that sit among others", {0.5f, 0, 0.5f}, 0.5f, 0},
      {"no positive chance at all", {0, 0}, 0, 0},
      {"no chances", {}, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RichRandom::PickFromChances(c.chances, c.roll), c.expected) << c.name;
}

TEST(RichRandom, RollsWithinThePositiveSumAndNeverPicksAZeroChance) {
  // A fixed seed makes the 500 rolls the same on every run, so the counts below cannot fail by
  // chance.
  platform::math::Random::InitState(11);
  // The positive chances add up to 3, which bounds the roll. Entries 0 and 2 must stay unpicked
  // even if a roll is exactly 0.
  const std::vector<float> chances{0, 2, 0, 1};
  std::vector<int> picks(4);
  for (int i = 0; i < 500; ++i) {
    const auto [index, roll] = RichRandom::GetRandomFromChances(chances);
    ASSERT_GE(roll, 0);
    ASSERT_LE(roll, 3);
    ++picks[static_cast<std::size_t>(index)];
  }
  EXPECT_EQ(picks[0], 0);
  EXPECT_EQ(picks[2], 0);
  EXPECT_GT(picks[1], picks[3]);  // twice the chance
  EXPECT_GT(picks[3], 0);
  // An empty list gives index 0 with a roll of 0, so a caller must check for emptiness before
  // using the index.
  EXPECT_EQ(RichRandom::GetRandomFromChances({}), std::make_pair(0, 0.0f));
}

TEST(RandomExtensions, SkipAdvancesTheGenerator) {
  platform::math::RandomSource skipped(5), drawn(5);
  // Both sources start from the same seed. Skipping three draws has to leave the generator where
  // three real draws from the same range leave it, which the equal next values confirm.
  RandomExtensions::Skip(skipped, 3, 0, 10);
  for (int i = 0; i < 3; ++i) static_cast<void>(drawn.Range(0, 10));
  EXPECT_EQ(skipped.Next32(), drawn.Next32());
}

TEST(MinMaxValue, RandomiseWithinTheRange) {
  platform::math::Random::InitState(2);
  const MinMaxValue range(2, 3);
  for (int i = 0; i < 50; ++i) {
    const float v = MinMaxValueExtensions::RandomiseValue(range);
    EXPECT_TRUE(v >= 2 && v <= 3) << v;
  }
  // A range of no width gives its single value, and a null range gives 0 instead of failing.
  EXPECT_EQ(MinMaxValueExtensions::RandomiseValue(MinMaxValue(4, 4)), 4);
  EXPECT_EQ(MinMaxValueExtensions::RandomiseValue(nullptr), 0);
  EXPECT_EQ(range.MinValue(), 2);
  EXPECT_EQ(range.MaxValue(), 3);
}

class SceneListTest : public ::testing::Test, public utils_test::EngineFixture {
 public:
  SceneListTest() : EngineFixture(DataRoot()) {}
};

TEST_F(SceneListTest, HasSceneTrimsAndMatchesLetterCase) {
  struct Case {
    const char* name;
    bool expected;
  };
  // Blanks and tabs around a name are dropped, while the space inside "Level 2" is kept. Letter
  // case counts, so "level_1" is not found, and an empty name is no scene.
  const Case cases[] = {{"Level_1", true}, {"  Level_1 \t", true}, {"level_1", false}, {"Level 2", true},
                        {"Level_3", false}, {"", false},          {"Core", true}};
  for (const auto& c : cases) EXPECT_EQ(SceneExtensions::HasScene(c.name), c.expected) << "'" << c.name << "'";
}

TEST(GameCollectionExtensions, IndexOf) {
  const std::vector<std::string> names{"a", "b", "b"};
  // Two entries match and the first one wins, hence 1 and not 2.
  EXPECT_EQ(CollectionExtensions::IndexOf(names, [](const std::string& s) { return s == "b"; }), 1);
  EXPECT_EQ(CollectionExtensions::IndexOf(names, [](const std::string& s) { return s == "c"; }), -1);
  // The predicate accepts everything, so only the lack of elements can lead to -1.
  EXPECT_EQ(CollectionExtensions::IndexOf(std::vector<int>{}, [](int) { return true; }), -1);
}

class AxisTest : public ::testing::Test, public utils_test::EngineFixture {};

TEST_F(AxisTest, DirectionsOfTheWorldAndOfATransform) {
  auto& t = SceneObject::Create("turned")->transform();
  // A quarter turn about y sends the transform's own x to world -z and its own z to world x. Its y
  // is the axis of the turn and stays put.
  t.SetEulerAngles({0, 90, 0});
  struct Case {
    Axis axis;
    Vector3 world, own;
  };
  const Case cases[] = {
      {Axis::X, {1, 0, 0}, {0, 0, -1}},
      {Axis::Y, {0, 1, 0}, {0, 1, 0}},
      {Axis::Z, {0, 0, 1}, {1, 0, 0}},
      {Axis::None, {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AxisExtension::GetDirection(c.axis), c.world) << static_cast<int>(c.axis);
    EXPECT_EQ(AxisExtension::GetDirection(c.axis, t), c.own) << static_cast<int>(c.axis);
  }
  // Axis::None is a valid value with a zero direction, but a number outside the enumeration is an
  // error and must throw.
  EXPECT_THROW(AxisExtension::GetDirection(static_cast<Axis>(7)), std::invalid_argument);
}

TEST_F(AxisTest, WeakReferencesReadNoneOnceGone) {
  auto shared = std::make_shared<int>(3);
  std::weak_ptr<int> weak = shared;
  EXPECT_EQ(*WeakReferenceExtensions::GetValue(weak), 3);
  // This was the only owner, so the integer is gone and the weak pointer has nothing left to lock.
  shared.reset();
  EXPECT_EQ(WeakReferenceExtensions::GetValue(weak), nullptr);
  SceneObject* o = SceneObject::Create("o");
  platform::engine::Ref<SceneObject> ref(o);
  EXPECT_EQ(WeakReferenceExtensions::GetValue(ref), o);
  platform::engine::Destroy(o);
  // The engine reference reads null right after Destroy, without waiting for a frame.
  EXPECT_EQ(WeakReferenceExtensions::GetValue(ref), nullptr);
}

}  // namespace
