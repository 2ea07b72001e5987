// The combo settings asset: the asset as loaded from its resource, the numeral-sprite look-up,
// the shake records behind their switches, the random offsets and the size curve.

#include <set>
#include <string>
#include <vector>

#include "core/table/combo_settings.h"
#include "obstacle_fixture.h"
#include "platform/core/log.h"
#include "platform/math/random.h"
#include "platform/tween/values.h"

namespace obstacles_test {
namespace {

using game::level::VoskComboSettings;

/// A fresh asset (the defaults a new one starts with), not the loaded resource.
std::shared_ptr<VoskComboSettings> NewAsset() { return std::make_shared<VoskComboSettings>(); }

// Builds one entry per count, in the given order, with the entry's index as its delay. For {0, 3,
// 6} the delays are 0, 1 and 2, and since a default record has -1, a look-up that falls back to
// one can't be mistaken for a listed entry.
std::vector<VoskComboSettings::ComboInfoByCollisions> Thresholds(const std::vector<int>& counts) {
  std::vector<VoskComboSettings::ComboInfoByCollisions> entries;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    VoskComboSettings::ComboInfoByCollisions entry;
    entry.collisionCount = counts[i];
    entry.delayForHide = static_cast<float>(i);  // marks which entry came back
    entries.push_back(entry);
  }
  return entries;
}

class ComboSettingsTest : public ObstacleTest {
 protected:
  // The instance is reached through static calls and so outlives a single test. Resetting it on
  // both sides keeps one test's asset from being seen by the next, in this suite or another.
  void SetUp() override {
    ObstacleTest::SetUp();
    VoskComboSettings::ResetInstance();
  }
  void TearDown() override {
    VoskComboSettings::ResetInstance();
    ObstacleTest::TearDown();
  }
};

TEST_F(ComboSettingsTest, InstanceLoadsTheResourceOnceAndKeepsIt) {
  auto first = VoskComboSettings::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->path(), "VoskComboSettings");
  EXPECT_EQ(VoskComboSettings::Instance(), first);
  // The game's tuning: a combo starts at three quick hits and is full some hits later.
  EXPECT_EQ(first->BouncesCountForStartCombo(), 3);
  // Only the order of the two counts is checked here, so the resource can be retuned as long as
  // the full combo needs more hits than the start.
  EXPECT_GT(first->BouncesCountForMaxCombo(), first->BouncesCountForStartCombo());
  EXPECT_GT(first->ComboScoreMultiplier(), 1.0f);
  EXPECT_FALSE(first->numbersSprites.empty());
  EXPECT_LE(first->minMaxYSpawnOffset.minValue, first->minMaxYSpawnOffset.maxValue);
  EXPECT_LE(first->minMaxTubeYSpawnOffset.minValue, first->minMaxTubeYSpawnOffset.maxValue);
}

TEST_F(ComboSettingsTest, NewAssetStartsWithTheDocumentedDefaults) {
  // The asset is built directly and not through Instance(), so these numbers come from the type's
  // own initial values and stay independent of the resource file.
  auto asset = NewAsset();
  EXPECT_FLOAT_EQ(asset->maxScoreSize, 1.0f);
  EXPECT_FLOAT_EQ(asset->ComboScoreMultiplier(), 2.0f);
  EXPECT_FLOAT_EQ(asset->ScoreComboDampingSeconds(), 0.5f);
  EXPECT_EQ(asset->BouncesCountForStartCombo(), 3);
  EXPECT_EQ(asset->BouncesCountForMaxCombo(), 5);
  EXPECT_TRUE(asset->numbersSprites.empty());
  EXPECT_EQ(asset->CollisionsCountForFireEffect(), 5);
  EXPECT_FLOAT_EQ(asset->FireTrailLifeTime(), 3.0f);
  EXPECT_EQ(asset->CollisionsCountForShakeAnnouncer(), 5);
  EXPECT_FLOAT_EQ(asset->ShowComboScaleAnimationInfo().duration, 0.2f);
  EXPECT_FLOAT_EQ(asset->HideComboFadeAnimationInfo().delay, 0.0f);
  EXPECT_FLOAT_EQ(VoskComboSettings::ComboInfoByCollisions{}.delayForHide, -1.0f);
  EXPECT_FLOAT_EQ(VoskComboSettings::ShakeSettings{}.duration, 0.3f);
  EXPECT_EQ(VoskComboSettings::ShakeSettings{}.vibrato, 10);
}

struct LookUpCase {
  std::vector<int> thresholds;
  int count;
  // Index of the entry expected back, a float because it is compared with the delay that
  // Thresholds() stores as a marker.
  float expectedEntry;
};

class ComboInfoLookUp : public ComboSettingsTest, public ::testing::WithParamInterface<LookUpCase> {};

// With {0, 3, 6} and count 5 the first higher threshold is 6 at index 2, so entry 1 comes back.
// For 100 no threshold is higher and the last entry answers. For {10, 20} and 0 the comparison
// starts at 20, which leaves entry 0 even though its own threshold of 10 is not reached.
TEST_P(ComboInfoLookUp, GivesTheEntryBeforeTheFirstHigherThreshold) {
  const auto& c = GetParam();
  auto asset = NewAsset();
  asset->numbersSprites = Thresholds(c.thresholds);
  EXPECT_FLOAT_EQ(asset->GetComboInfoByCollisions(c.count).delayForHide, c.expectedEntry);
}

INSTANTIATE_TEST_SUITE_P(Counts, ComboInfoLookUp,
                         ::testing::Values(LookUpCase{{0, 3, 6}, -1, 0}, LookUpCase{{0, 3, 6}, 0, 0},
                                           LookUpCase{{0, 3, 6}, 2, 0}, LookUpCase{{0, 3, 6}, 3, 1},
                                           LookUpCase{{0, 3, 6}, 5, 1}, LookUpCase{{0, 3, 6}, 6, 2},
                                           LookUpCase{{0, 3, 6}, 100, 2},
                                           // The first entry's own threshold is never compared.
                                           LookUpCase{{10, 20}, 0, 0},
                                           // One entry answers every count.
                                           LookUpCase{{4}, -5, 0}, LookUpCase{{4}, 4, 0}, LookUpCase{{4}, 99, 0}));

TEST_F(ComboSettingsTest, EmptyListGivesARecordWithoutSpriteAndReportsItOnce) {
  std::vector<std::string> errors;
  // The sink keeps a reference to the local error list, so it has to be removed before the test
  // returns. Its filter on level and field name keeps unrelated log entries out of the count.
  const auto sink = platform::core::Log::AddSink([&](const platform::core::LogEntry& e) {
    if (e.level == platform::core::LogLevel::Error && e.message.find("numbersSprites") != std::string::npos)
      errors.push_back(e.message);
  });
  auto asset = NewAsset();
  const auto& first = asset->GetComboInfoByCollisions(3);
  const auto& second = asset->GetComboInfoByCollisions(-1);
  platform::core::Log::RemoveSink(sink);
  EXPECT_EQ(first.sprite, nullptr);
  EXPECT_EQ(first.collisionCount, 0);
  EXPECT_FLOAT_EQ(first.delayForHide, -1.0f);
  // Comparing addresses shows that both calls hand out one shared fallback record, not a temporary
  // made for each call.
  EXPECT_EQ(&first, &second);
  EXPECT_LE(errors.size(), 1u);  // once per process: an earlier test of this run may have reported it
}

TEST_F(ComboSettingsTest, ShakeRecordsReadAsNoneWhileTheirSwitchIsOff) {
  auto asset = NewAsset();
  // Strengths are set while the switches are still off, so an empty result can only come from the
  // switch and not from an unset record.
  asset->shakePositionSettings.strength = 4;
  asset->shakeRotationSettings.strength = 5;
  asset->shakeScaleSettings.strength = 6;
  EXPECT_FALSE(asset->ShakePositionSettings().has_value());
  EXPECT_FALSE(asset->ShakeRotationSettings().has_value());
  EXPECT_FALSE(asset->ShakeScaleSettings().has_value());
  // Turning on a single switch shows that each one governs its own record: position and scale
  // still read as none.
  asset->useShakeRotation = true;
  ASSERT_TRUE(asset->ShakeRotationSettings().has_value());
  EXPECT_FLOAT_EQ(asset->ShakeRotationSettings()->strength, 5.0f);
  EXPECT_FALSE(asset->ShakePositionSettings().has_value());
  EXPECT_FALSE(asset->ShakeScaleSettings().has_value());
}

// The upper bound is exclusive: 2 to 5 yields 2, 3 and 4. When the maximum is equal to or below
// the minimum, the minimum is the only result.
struct RangeCase {
  const char* name;
  int min, max;
  std::set<int> expected;
};

class RandomRange : public ComboSettingsTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RandomRange, DrawsOnlyAndAllOfTheExpectedValues) {
  const auto& c = GetParam();
  // A fixed seed makes the draws the same in every run, so the check that each value turns up
  // can't fail by chance now and then.
  platform::math::Random::InitState(7);
  const VoskComboSettings::MinMaxValue range{c.min, c.max};
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) seen.insert(range.GetRandomValue());
  // Comparing whole sets works both ways: a value outside the range fails, and so does one that
  // 300 draws never gave. The widest case has three values, so 300 draws are ample.
  EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomRange,
                         ::testing::Values(RangeCase{"TwoToFive", 2, 5, {2, 3, 4}}, RangeCase{"Equal", 5, 5, {5}},
                                           RangeCase{"MinAboveMaxGivesMin", 7, 3, {7}},
                                           RangeCase{"Negative", -2, 1, {-2, -1, 0}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ComboSettingsTest, SpawnOffsetComesFromTheTubeRangeOnlyForTubes) {
  auto asset = NewAsset();
  asset->minMaxTubeYSpawnOffset = {2, 5};
  // With an exclusive maximum, 10 to 11 holds the single value 10. It lies outside the tube range,
  // so drawing from the wrong range shows at once.
  asset->minMaxYSpawnOffset = {10, 11};
  for (int i = 0; i < 50; ++i) {
    const int tube = asset->GetRandomYSpawnOffset(true);
    EXPECT_GE(tube, 2);
    EXPECT_LT(tube, 5);
    EXPECT_EQ(asset->GetRandomYSpawnOffset(false), 10);
  }
}

struct SizeCase {
  float factor;
  float expected;
};

class ComboSize : public ComboSettingsTest, public ::testing::WithParamInterface<SizeCase> {};

// The start is 0.5 and the maximum 2.0, so factor 0.5 gives 0.5 + 1.5 * 0.5 = 1.25. Factors
// outside 0 to 1 stop at the ends: 3 gives 2.0 and -1 gives 0.5.
TEST_P(ComboSize, FollowsTheCurveBetweenTheStartAndTheMaximumClamped) {
  auto asset = NewAsset();
  asset->maxScoreSize = 2.0f;
  EXPECT_NEAR(asset->GetComboSize(0.5f, GetParam().factor), GetParam().expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Factors, ComboSize,
                         ::testing::Values(SizeCase{0, 0.5f}, SizeCase{0.5f, 1.25f}, SizeCase{1, 2.0f}, SizeCase{3, 2.0f},
                                           SizeCase{-1, 0.5f}));

TEST_F(ComboSettingsTest, AnimationInfoDelaysEasesLinksAndMayIgnoreTheTimeScale) {
  VoskComboSettings::TweenAnimationInfo info;
  info.delay = 0.5f;
  info.isNeedIgnoreTimeScale = true;
  auto* link = engine::SceneObject::Create("Sprite");
  float value = 0;
  auto tween = info.Setup(platform::tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f), *link);
  engine::Time::SetTimeScale(0);  // paused play: the combo display still runs
  AdvanceRealTime(0.4f);
  EXPECT_FLOAT_EQ(value, 0.0f);  // still in its delay
  // This makes 0.7 s in all: the delay of 0.5 s is over and 0.2 s of the 0.5 s tween has run, so
  // the value must lie strictly between its ends.
  AdvanceRealTime(0.3f);
  EXPECT_GT(value, 0.0f);
  EXPECT_LT(value, 1.0f);
  // The tween is still under way here, so its end after the next frame comes from losing the
  // linked object and not from reaching its target.
  engine::Destroy(*link);
  Frames(1);
  EXPECT_FALSE(tween.IsActive());
  // The time scale is global state; left at 0 it would pause later tests too.
  engine::Time::SetTimeScale(1);
}

TEST_F(ComboSettingsTest, AnimationInfoInGameTimeWaitsWhilePlayIsPaused) {
  VoskComboSettings::TweenAnimationInfo info;
  auto* link = engine::SceneObject::Create("Sprite");
  float value = 0;
  info.Setup(platform::tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.2f), *link);
  engine::Time::SetTimeScale(0);
  // The wait is longer than the whole 0.2 s tween, so a value still at 0 proves that the tween
  // follows game time. The same wait at scale 1 then completes it.
  AdvanceRealTime(0.5f);
  EXPECT_FLOAT_EQ(value, 0.0f);
  engine::Time::SetTimeScale(1);
  AdvanceRealTime(0.5f);
  EXPECT_FLOAT_EQ(value, 1.0f);
}

}  // namespace
}  // namespace obstacles_test
