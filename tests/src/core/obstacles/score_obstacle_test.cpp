// Score targets: what a hit adds to the ball and publishes, and the combo in its four styles,
// with its time-scale change and the advertisement-break flag.

#include <cmath>
#include <string>
#include <vector>

#include "core/table/combo_settings.h"
#include "core/observers/observers.h"
#include "obstacle_fixture.h"

namespace obstacles_test {
namespace {

using game::level::ScoreData;
using game::level::VoskComboSettings;
using game::obstacles::ComboWrapper;
using game::obstacles::ScoreObstacle;

/// The content settings most combo tests use.
constexpr const char* kComboSettings =
    R"({"maxScoreCombo": 3, "countComboToMax": 5, "scoreComboDampingSeconds": 1.0,
        "maxComboTimeScale": 0.5, "timeScaleComboDampingSeconds": 0.5})";

// Base fixture for the score target tests. The combo settings asset is reached through a shared
// instance, so it is dropped both before and after each test; otherwise values one test writes
// into it could reach the next.
class ScoreTargetTest : public ObstacleTest {
 protected:
  void SetUp() override {
    ObstacleTest::SetUp();
    VoskComboSettings::ResetInstance();
  }
  // Mirrors SetUp in reverse: the settings instance goes first, while the base fixture is still
  // standing, and the base is torn down last.
  void TearDown() override {
    VoskComboSettings::ResetInstance();
    ObstacleTest::TearDown();
  }

  /// A target on a trigger with its score, combo flag and style; its first frame has run.
  TestScoreObstacle* Target(int score, bool hasCombo = true, int comboType = 1, const std::string& name = "Target") {
    // Placed at z = 30, well away from the balls that these tests make at x = 5, so the hits a
    // test counts are the ones it hands over through Hit() rather than physics contacts.
    auto* target = MakeObstacle<TestScoreObstacle>({0, 0, 30}, {1, 1, 1}, true, CollisionType::TriggerEnter, name);
    target->score = score;
    target->hasCombo = hasCombo;
    target->Score().SetValue(score);
    // Must be set before the frame below runs, because the target takes its style from the
    // configuration at its first frame and ignores later changes.
    config().combo_type = comboType;
    Frames(1);
    return target;
  }

  /// A hit of `ball` on `target` as the base hands it over (the target's score attached).
  void Hit(TestScoreObstacle* target, FakeBall* ball) {
    // The score is read from the target's Score() at the moment of the call, so a value set
    // between two hits is what the later hit carries.
    target->Hit(CollisionWrapper(target->Score().Value(), ball->GetComponent<physics::Rigidbody>(), nullptr,
                                 &target->transform(), &ball->transform(), {}));
  }

  /// Records both streams of a target, in order.
  struct Recorder {
    // One list shared by both subscriptions, so the relative order of a combo record and a hit
    // record can be checked, which the two separate vectors below cannot show.
    std::vector<std::string> order;
    std::vector<ComboWrapper> combos;
    std::vector<CollisionWrapper> hits;
    rx::Disposable a, b;
    void Attach(TestScoreObstacle* target) {
      // The callbacks capture this, so a Recorder must stay at the same address once attached:
      // copying or moving it would leave them writing into the old object.
      a = target->ComboStream().Subscribe([this](const ComboWrapper& c) {
        order.push_back("combo");
        combos.push_back(c);
      });
      b = target->CollisionStream().Subscribe([this](const CollisionWrapper& h) {
        order.push_back("hit");
        hits.push_back(h);
      });
    }
    // Targets can outlive a Recorder, which is a local of the test body. Ending both subscriptions
    // here keeps a later publication from writing into destroyed vectors.
    ~Recorder() {
      a.Dispose();
      b.Dispose();
    }
  };
};

// --- hits ---------------------------------------------------------------------------------

TEST_F(ScoreTargetTest, BallEnteringATriggerTargetGetsItsScoreAndTheTargetPublishesIt) {
  LoadContent(SettingsFrom(kComboSettings));
  // Style 0 makes no combo hits, so the score that arrives is the plain one and the hit record
  // still carries it.
  config().combo_type = 0;
  auto* target = MakeObstacle<TestScoreObstacle>({0, 0, 0}, {2, 2, 2}, true, CollisionType::TriggerEnter);
  target->Score().SetValue(5);
  std::vector<std::optional<int>> raw, annotated;
  auto rawSub = target->DetectCollision().Subscribe([&](const CollisionWrapper& w) { raw.push_back(w.Argument()); });
  Recorder recorder;
  recorder.Attach(target);
  // Created at the target's centre, after both subscriptions are in place, so the entry into the
  // trigger is detected by the physics frames and recorded. Hit() is not used here; this is the
  // full path from contact to ball.
  auto* ball = MakeBall({0, 0, 0});
  Frames(3);

  // Exactly one record over three frames: the ball stays inside the trigger, but the entry is
  // reported once and not per frame.
  EXPECT_EQ(raw, (std::vector<std::optional<int>>{5}));
  ASSERT_EQ(recorder.hits.size(), 1u);
  EXPECT_EQ(recorder.hits[0].Argument(), 5);
  EXPECT_EQ(recorder.hits[0].Other(), &ball->transform());
  EXPECT_EQ(ball->added, (std::vector<int>{5}));
  EXPECT_EQ(ball->notified, (std::vector<bool>{true}));
  EXPECT_EQ(ball->score.Value(), 5);
  EXPECT_EQ(ball->renders, 1);  // no floating-score view: the target redraws the ball at once
  rawSub.Dispose();
}

TEST_F(ScoreTargetTest, BodyWithoutAScoreReceiverIsIgnoredEntirely) {
  LoadContent(SettingsFrom(kComboSettings));
  auto* target = Target(10, true, 1);
  Recorder recorder;
  recorder.Attach(target);
  // A bare scene object, with nothing on it that could receive a score.
  auto* object = engine::SceneObject::Create("Stone");
  // Five hits go past the third one, where the simple style would make a combo hit. If such bodies
  // were counted, both the combo list and the shared count would show it.
  for (int i = 0; i < 5; ++i)
    target->Hit(CollisionWrapper(10, nullptr, nullptr, &target->transform(), &object->transform(), {}));
  EXPECT_TRUE(recorder.hits.empty());
  EXPECT_TRUE(recorder.combos.empty());
  EXPECT_EQ(ScoreObstacle::CountCollects().Value(), 0);
}

TEST_F(ScoreTargetTest, TargetThatMayNotCollideIgnoresHits) {
  LoadContent(SettingsFrom(kComboSettings));
  auto* target = Target(10, true, 1);
  // Switched off after the first frame, so the flag has to be honoured at each hit and not just at
  // start-up. Four hits would otherwise include a combo hit on the third.
  target->SetIsCanCollision(false);
  auto* ball = MakeBall({5, 0, 0});
  for (int i = 0; i < 4; ++i) Hit(target, ball);
  EXPECT_TRUE(ball->added.empty());
  EXPECT_EQ(ScoreObstacle::CountCollects().Value(), 0);
}

TEST_F(ScoreTargetTest, FloatingScoreViewOnTheTargetLeavesTheRedrawToItExceptOnComboHits) {
  LoadContent(SettingsFrom(kComboSettings));
  config().combo_type = 1;
  auto* target = MakeObstacle<TestScoreObstacle>({0, 0, 30}, {1, 1, 1}, true, CollisionType::TriggerEnter);
  // Attached before the target's first frame, which is why this test builds the target by hand:
  // Target() already runs that frame. The assertion on HasScoreRenderer() confirms that the view
  // was found.
  target->gameObject().AddComponent<game::observers::TextCollisionObserver>();
  target->Score().SetValue(4);
  target->hasCombo = true;
  Frames(1);
  ASSERT_TRUE(target->HasScoreRenderer());
  auto* ball = MakeBall({5, 0, 0});
  Hit(target, ball);
  Hit(target, ball);
  EXPECT_EQ(ball->renders, 0);
  Hit(target, ball);  // the third quick hit is a combo hit
  EXPECT_EQ(ball->renders, 1);
  // The third hit adds 4 × 3 = 12, with the factor coming from maxScoreCombo in the content
  // settings.
  EXPECT_EQ(ball->added, (std::vector<int>{4, 4, 12}));
}

TEST_F(ScoreTargetTest, ComboDisplayIsAddedOnlyToTargetsThatTakePartInTheCombo) {
  LoadContent(SettingsFrom(kComboSettings));
  auto* with = Target(1, true, 1, "With");
  // The configured style is 1 for both targets, so the hasCombo flag alone decides whether the
  // display component is added.
  auto* without = Target(1, false, 1, "Without");
  EXPECT_NE(with->GetComponent<game::observers::ComboObserver>(), nullptr);
  EXPECT_EQ(without->GetComponent<game::observers::ComboObserver>(), nullptr);
}

TEST_F(ScoreTargetTest, StyleIsReadFromTheConfigurationAtTheFirstFrame) {
  LoadContent(SettingsFrom(kComboSettings));
  auto* target = Target(1, true, 3);
  EXPECT_EQ(target->ComboType(), 3);
  // Changes the configuration once the target has run its first frame; the two frames that follow
  // would reveal a target that reads it again.
  config().combo_type = 2;
  Frames(2);
  EXPECT_EQ(target->ComboType(), 3);
}

TEST_F(ScoreTargetTest, ScoreDataStreamStartsWithTheCurrentValueAndPairsEachChangeWithTheLastHandedOut) {
  LoadContent(SettingsFrom(kComboSettings));
  auto* target = Target(5, false, 0);
  std::vector<ScoreData> seen;
  auto subscription = target->ScoreDataStream().Subscribe([&](const ScoreData& d) { seen.push_back(d); });
  target->Score().SetValue(8);
  target->Score().SetValue(2);
  // Subscribing at once yields {5, 5}, as there is no earlier value to pair with. Setting 8 then
  // gives {5, 8}, and setting 2 gives {8, 2}: the first member is the previously delivered value,
  // the second the new one.
  EXPECT_EQ(seen, (std::vector<ScoreData>{{5, 5}, {5, 8}, {8, 2}}));
  subscription.Dispose();
}

// The configured style is 1, so six quick hits would hold combo hits at the third and the sixth if
// the target's own flag were ignored. The shared count stays at 0 too, so such targets do not
// advance a combo for others.
TEST_F(ScoreTargetTest, TargetWithoutComboAddsItsPlainScoreEveryTime) {
  LoadContent(SettingsFrom(kComboSettings));
  auto* target = Target(7, false, 1);
  auto* ball = MakeBall({5, 0, 0});
  for (int i = 0; i < 6; ++i) Hit(target, ball);
  EXPECT_EQ(ball->added, (std::vector<int>(6, 7)));
  EXPECT_EQ(ScoreObstacle::CountCollects().Value(), 0);
}

// --- the combo styles ---------------------------------------------------------------------

/// One hit of a run: which target (0 or 1), game seconds to wait before it, and what it yields.
struct Step {
  int target;
  // Game seconds, counted from the previous hit and not from the start of the run.
  float waitBefore;
  bool combo;
  // Compared with the latest entry in the ball's list, so it is the amount of this hit alone and
  // not a running total.
  int added;
  float progress = -1;  ///< checked when not negative
};

// One run of hits against two targets that share a style and a settings text. The name becomes
// part of the test name, so it has to be unique in the suite and made of letters and digits.
struct RunCase {
  const char* name;
  int comboType;
  const char* settings;
  int scores[2];
  std::vector<Step> steps;
};

class ComboRuns : public ScoreTargetTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ComboRuns, HitsYieldTheExpectedComboHitsAndScores) {
  const auto& c = GetParam();
  LoadContent(SettingsFrom(c.settings));
  // Both targets exist before the first step, since each Target() call runs a frame and would
  // otherwise fall between hits and use up part of a time window.
  TestScoreObstacle* targets[2] = {Target(c.scores[0], true, c.comboType, "A"), Target(c.scores[1], true, c.comboType, "B")};
  auto* ball = MakeBall({5, 0, 0});
  // A new level starts: its clock reads 0 at the first hit.
  eng().time().levelLoadTime = eng().time().time;
  Recorder recorders[2];
  recorders[0].Attach(targets[0]);
  recorders[1].Attach(targets[1]);
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    if (step.waitBefore > 0) AdvanceGameTime(step.waitBefore);
    auto& recorder = recorders[step.target];
    // A combo hit is recognised by growth of the struck target's own combo list, so a record
    // published on the other target would not count for this step.
    const auto combosBefore = recorder.combos.size();
    Hit(targets[step.target], ball);
    const bool combo = recorder.combos.size() > combosBefore;
    EXPECT_EQ(combo, step.combo) << "hit " << i + 1;
    EXPECT_EQ(ball->added.back(), step.added) << "hit " << i + 1;
    ASSERT_FALSE(recorder.hits.empty());
    // A plain hit record carries its score, while that of a combo hit carries none, because the
    // combo record has it.
    EXPECT_EQ(recorder.hits.back().Argument().has_value(), !step.combo) << "hit " << i + 1;
    if (combo && step.progress >= 0) {
      EXPECT_NEAR(recorder.combos.back().Progress(), step.progress, 1e-5) << "hit " << i + 1;
    }
  }
}

constexpr const char* kCountToMaxZero =
    R"({"maxScoreCombo": 2, "countComboToMax": 0, "scoreComboDampingSeconds": 1.0,
        "maxComboTimeScale": 1, "timeScaleComboDampingSeconds": 0.1})";

// In the lapsing run the hits fall at 0, 1.0 and 2.2 s; the third is past the 2 s window, so it
// counts as 1, and the two after it reach 3 and yield 10 × 3 = 30. In the progressive window run
// they fall at 0, 0.4, 0.8 and 1.2 s: the third is a combo hit, but the fourth is over 1.0 s from
// the start and is plain again. Progress there is combo hits divided by countComboToMax, so the
// first gives 1 / 5 = 0.2 and the fifth 1.0, after which counting restarts.
INSTANTIATE_TEST_SUITE_P(
    Styles, ComboRuns,
    ::testing::Values(
        // Simple: every third quick hit, then the count restarts.
        RunCase{"SimpleEveryThirdQuickHit", 1, kComboSettings, {10, 10},
                {{0, 0, false, 10}, {0, 0, false, 10}, {0, 0, true, 30}, {0, 0, false, 10}, {1, 0, false, 10},
                 {1, 0, true, 30}}},
        // Simple: a target worth 0 counts but cannot be the combo hit; the next positive one is.
        RunCase{"SimpleZeroTargetCountsButCannotCombo", 1, kComboSettings, {0, 10},
                {{0, 0, false, 0}, {0, 0, false, 0}, {0, 0, false, 0}, {0, 0, false, 0}, {1, 0, true, 30},
                 {1, 0, false, 10}}},
        // Simple: the 2 s window from its start lapses.
        RunCase{"SimpleWindowLapses", 1, kComboSettings, {10, 10},
                {{0, 0, false, 10}, {0, 1.0f, false, 10}, {0, 1.2f, false, 10}, {0, 0, false, 10}, {0, 0, true, 30}}},
        // Progressive with 5 to full: 0.2 steps up to 1.0, then a new count.
        RunCase{"ProgressiveFillsInFifths", 2, kComboSettings, {10, 10},
                {{0, 0, false, 10},
                 {0, 0, false, 10},
                 {0, 0, true, 30, 0.2f},
                 {0, 0, true, 30, 0.4f},
                 {1, 0, true, 30, 0.6f},
                 {1, 0, true, 30, 0.8f},
                 {0, 0, true, 30, 1.0f},
                 {0, 0, false, 10},
                 {0, 0, false, 10},
                 {0, 0, true, 30, 0.2f}}},
        // Progressive: the window runs from its start, not from the last hit.
        RunCase{"ProgressiveWindowFromItsStart", 2, kComboSettings, {10, 10},
                {{0, 0, false, 10}, {0, 0.4f, false, 10}, {0, 0.4f, true, 30, 0.2f}, {0, 0.4f, false, 10}}},
        // Progressive: a target worth 0 counts nothing.
        RunCase{"ProgressiveZeroTargetCountsNothing", 2, kComboSettings, {10, 0},
                {{0, 0, false, 10}, {0, 0, false, 10}, {1, 0, false, 0}, {0, 0, true, 30, 0.2f}}},
        // Progressive with 0 hits to full: 1 is used; no division by zero.
        RunCase{"ProgressiveZeroCountToMaxUsesOne", 2, kCountToMaxZero, {10, 10},
                {{0, 0, false, 10},
                 {0, 0, false, 10},
                 {0, 0, true, 20, 1.0f},
                 {0, 0, false, 10},
                 {0, 0, false, 10},
                 {0, 0, true, 20, 1.0f}}},
        // Progressive with time scale scores as the progressive style.
        RunCase{"ProgressiveWithTimeScaleScoresAlike", 3, kComboSettings, {10, 10},
                {{0, 0, false, 10}, {0, 0, false, 10}, {0, 0, true, 30, 0.2f}, {1, 0, true, 30, 0.4f}}}),
    [](const auto& p) { return std::string(p.param.name); });

// Style numbers outside 1 to 4, on both sides of the range.
struct NoComboCase {
  const char* name;
  int comboType;
};

class OutsideStyles : public ScoreTargetTest, public ::testing::WithParamInterface<NoComboCase> {};

TEST_P(OutsideStyles, NeverMakeAComboHit) {
  LoadContent(SettingsFrom(kComboSettings));
  auto* target = Target(6, true, GetParam().comboType);
  Recorder recorder;
  recorder.Attach(target);
  auto* ball = MakeBall({5, 0, 0});
  // Twelve hits go well past the third, where the simple and progressive styles make their first
  // combo hit, so a value wrongly treated as a style would show up.
  for (int i = 0; i < 12; ++i) Hit(target, ball);
  EXPECT_TRUE(recorder.combos.empty());
  EXPECT_EQ(ball->added, (std::vector<int>(12, 6)));
  for (const auto& hit : recorder.hits) EXPECT_EQ(hit.Argument(), 6);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Types, OutsideStyles,
                         ::testing::Values(NoComboCase{"Zero", 0}, NoComboCase{"Five", 5}, NoComboCase{"Negative", -1}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- the fourth style ---------------------------------------------------------------------

class VoskStyle : public ScoreTargetTest {
 protected:
  // Order matters: the base drops the old settings instance, the content is loaded, and then a new
  // instance is fetched and adjusted. With these values a combo starts at the second hit, is full
  // at the fourth, and lapses after 0.5 s without a hit.
  void SetUp() override {
    ScoreTargetTest::SetUp();
    LoadContent(SettingsFrom(kComboSettings));
    asset_ = VoskComboSettings::Instance();
    // A fatal failure here also makes the test framework skip the test body, so the tests can use
    // the asset without checking it again.
    ASSERT_NE(asset_, nullptr);
    asset_->bouncesCountForStartCombo = 2;
    asset_->bouncesCountForMaxCombo = 4;
    asset_->scoreComboDampingSeconds = 0.5f;
    asset_->comboScoreMultiplier = 2.5f;
  }
  // Gives up this fixture's share of the asset before the base resets the instance, so no
  // reference is held past that reset.
  void TearDown() override {
    asset_.reset();
    ScoreTargetTest::TearDown();
  }
  // The same object the settings singleton hands out, kept so that a single test can change one
  // value on top of those from SetUp().
  std::shared_ptr<VoskComboSettings> asset_;
};

TEST_F(VoskStyle, QuickHitsBuildProgressPastFullAndSlowTimeToTheMaximum) {
  auto* target = Target(3, true, 4);
  Recorder recorder;
  recorder.Attach(target);
  auto* ball = MakeBall({5, 0, 0});
  for (int i = 0; i < 5; ++i) Hit(target, ball);

  ASSERT_EQ(recorder.combos.size(), 4u);  // from the second hit on
  // Progress is the hit count divided by bouncesCountForMaxCombo: 2/4, 3/4, 4/4 and 5/4. It is
  // published without a cap, unlike the progressive style, which restarts at 1.0.
  const float progress[] = {0.5f, 0.75f, 1.0f, 1.25f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(recorder.combos[i].Progress(), progress[i]);
    EXPECT_EQ(recorder.combos[i].Score(), 7);  // 2.5 × 3 truncated
    EXPECT_EQ(recorder.combos[i].CollisionsCount(), i + 2);
    EXPECT_EQ(recorder.combos[i].Player(), &ball->transform());
    EXPECT_EQ(recorder.combos[i].CollidedTransform(), &target->transform());
    EXPECT_FALSE(recorder.combos[i].IsTube());
  }
  EXPECT_EQ(ball->added, (std::vector<int>{3, 7, 7, 7, 7}));
  // The slowed scale is 1 + (0.5 - 1) × min(1.25, 1) = 0.5, where 0.5 is maxComboTimeScale from
  // the content settings.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);  // progress 1.25 clamps to the maximum
}

TEST_F(VoskStyle, PauseLongerThanTheDampingStartsOver) {
  auto* target = Target(3, true, 4);
  Recorder recorder;
  recorder.Attach(target);
  auto* ball = MakeBall({5, 0, 0});
  Hit(target, ball);
  Hit(target, ball);
  ASSERT_EQ(recorder.combos.size(), 1u);
  AdvanceRealTime(2.0f);  // the time scale eases back to 1 meanwhile
  // 0.6 s is just over the 0.5 s damping, so the next hit counts as 1. That is below the start
  // count of 2, which is why no second combo record appears.
  AdvanceGameTime(0.6f);
  Hit(target, ball);
  EXPECT_EQ(recorder.combos.size(), 1u);
  EXPECT_EQ(ScoreObstacle::CountCollects().Value(), 1);
}

TEST_F(VoskStyle, WindowRunsFromTheLastHit) {
  auto* target = Target(3, true, 4);
  auto* ball = MakeBall({5, 0, 0});
  // Raised above the number of hits, so the run makes no combo hit and the time scale stays out of
  // the measurement.
  asset_->bouncesCountForStartCombo = 5;
  for (int i = 0; i < 4; ++i) {
    Hit(target, ball);
    AdvanceGameTime(0.4f);  // each gap is under the damping, the whole run is not
  }
  // The hits fall at 0, 0.4, 0.8 and 1.2 s. A window fixed at the first hit would have run out by
  // the third and left a lower count; restarting it at each hit gives 4.
  EXPECT_EQ(ScoreObstacle::CountCollects().Value(), 4);
}

TEST_F(VoskStyle, TubeFlagIsSetOnlyForTubeTargets) {
  auto* tube = Target(3, true, 4, "Tube");
  tube->isTube = true;
  Recorder recorder;
  recorder.Attach(tube);
  auto* ball = MakeBall({5, 0, 0});
  Hit(tube, ball);
  Hit(tube, ball);
  ASSERT_EQ(recorder.combos.size(), 1u);
  EXPECT_TRUE(recorder.combos[0].IsTube());
}

// Style 1 needs three hits for its combo record, where the fourth style needs two. The target is
// marked as a tube just as in the test above, so the style alone accounts for the different flag.
TEST_F(VoskStyle, TubeFlagIsNeverSetInTheOtherStyles) {
  auto* tube = Target(3, true, 1, "Tube");
  tube->isTube = true;
  Recorder recorder;
  recorder.Attach(tube);
  auto* ball = MakeBall({5, 0, 0});
  for (int i = 0; i < 3; ++i) Hit(tube, ball);
  ASSERT_EQ(recorder.combos.size(), 1u);
  EXPECT_FALSE(recorder.combos[0].IsTube());
}

TEST_F(VoskStyle, ZeroBouncesForMaxUsesOneWithoutDividingByZero) {
  asset_->bouncesCountForMaxCombo = 0;
  auto* target = Target(3, true, 4);
  Recorder recorder;
  recorder.Attach(target);
  auto* ball = MakeBall({5, 0, 0});
  for (int i = 0; i < 3; ++i) Hit(target, ball);
  ASSERT_EQ(recorder.combos.size(), 2u);
  // With a divisor of 1, progress equals the hit count: 2 on the second hit and 3 on the third.
  EXPECT_FLOAT_EQ(recorder.combos[0].Progress(), 2.0f);
  EXPECT_FLOAT_EQ(recorder.combos[1].Progress(), 3.0f);
  EXPECT_TRUE(std::isfinite(engine::Time::timeScale()));
}

// Differs from the simple style, where a target worth 0 still advances the count. Four hits are
// twice what this style needs to start a combo.
TEST_F(VoskStyle, TargetWorthNothingNeitherCountsNorCombos) {
  auto* zero = Target(0, true, 4, "Zero");
  Recorder recorder;
  recorder.Attach(zero);
  auto* ball = MakeBall({5, 0, 0});
  for (int i = 0; i < 4; ++i) Hit(zero, ball);
  EXPECT_TRUE(recorder.combos.empty());
  EXPECT_EQ(ScoreObstacle::CountCollects().Value(), 0);
}

TEST_F(VoskStyle, ComboRecordComesBeforeTheHitRecordWhichCarriesNoScore) {
  auto* target = Target(3, true, 4);
  Recorder recorder;
  recorder.Attach(target);
  auto* ball = MakeBall({5, 0, 0});
  Hit(target, ball);
  Hit(target, ball);
  // The first hit is plain and gives one record. The second publishes its combo record and then
  // its hit record, so a subscriber to both streams knows of the combo before the hit without a
  // score arrives.
  EXPECT_EQ(recorder.order, (std::vector<std::string>{"hit", "combo", "hit"}));
  ASSERT_EQ(recorder.hits.size(), 2u);
  EXPECT_EQ(recorder.hits[0].Argument(), 3);
  EXPECT_FALSE(recorder.hits[1].Argument().has_value());
}

// --- a window left by a longer previous level --------------------------------------------

struct StaleCase {
  const char* name;
  int comboType;
};

// Builds on VoskStyle so that style 4 has its adjusted settings; the other styles take theirs from
// the content loaded there.
class StaleStamp : public VoskStyle, public ::testing::WithParamInterface<StaleCase> {};

// The level clock restarts with each level: a stamp from later in a long previous level lies in
// the new level's future and must count as run out, not as an endless window.
TEST_P(StaleStamp, WindowFromALongerPreviousLevelCountsAsRunOut) {
  auto* target = Target(3, true, GetParam().comboType);
  auto* ball = MakeBall({5, 0, 0});
  // Puts the hit's stamp at least 8 s into the level, far beyond what the new level's clock will
  // read.
  AdvanceGameTime(8.0f);
  Hit(target, ball);
  ASSERT_EQ(ScoreObstacle::CountCollects().Value(), 1);
  // A new level is loaded: its clock starts again from 0.
  eng().time().levelLoadTime = eng().time().time;
  AdvanceGameTime(0.1f);
  // Checks the setup itself: the stamp must lie in the future. A plain difference would be about
  // 0.1 - 8 = -7.9 s, which is less than any window length and would keep the old count alive.
  ASSERT_LT(engine::Time::timeSinceLevelLoad(), ScoreObstacle::CollectTimes());
  Hit(target, ball);
  // The hit begins a new count at 1; carrying on the old one would give 2. The stamp must also
  // have moved onto the new clock, or the following hits would meet the same problem.
  EXPECT_EQ(ScoreObstacle::CountCollects().Value(), 1);
  EXPECT_LE(ScoreObstacle::CollectTimes(), engine::Time::timeSinceLevelLoad());
}

INSTANTIATE_TEST_SUITE_P(Styles, StaleStamp,
                         ::testing::Values(StaleCase{"Simple", 1}, StaleCase{"Progressive", 2}, StaleCase{"Vosk", 4}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ScoreTargetTest, ComboStateIsSharedByEveryTargetAndOutlivesThem) {
  LoadContent(SettingsFrom(kComboSettings));
  auto* a = Target(10, true, 1, "A");
  auto* ball = MakeBall({5, 0, 0});
  Hit(a, ball);
  Hit(a, ball);
  engine::Destroy(a->gameObject());
  Frames(1);
  auto* b = Target(10, true, 1, "B");
  Hit(b, ball);
  // The first hit on the second target is the third of the run and adds 10 × 3 = 30, so the count
  // is kept outside the targets and survives the destruction of the one that built it up.
  EXPECT_EQ(ball->added, (std::vector<int>{10, 10, 30}));
}

// --- time scale and the advertisement-break flag -----------------------------------------

struct TimeScaleCase {
  const char* name;
  int comboType;
  bool adBreak;
  bool changesTimeScale;  ///< whether a combo hit of this style sets the time scale
};

class ComboTimeScale : public VoskStyle, public ::testing::WithParamInterface<TimeScaleCase> {};

TEST_P(ComboTimeScale, ComboHitSetsTheTimeScaleOnlyInItsStylesAndNeverDuringAnAdBreak) {
  const auto& c = GetParam();
  auto* target = Target(3, true, c.comboType);
  auto* ball = MakeBall({5, 0, 0});
  // An advertisement break slows play to a fifth before its notice shows.
  const float found = c.adBreak ? 0.2f : 1.0f;
  // Flag and time scale are set after the target's first frame and before the hits, so the hits
  // themselves have to look at the flag.
  game::screens::AdBreakLayout::IsEnable().SetValue(c.adBreak);
  engine::Time::SetTimeScale(found);
  Recorder recorder;
  recorder.Attach(target);
  for (int i = 0; i < 3; ++i) Hit(target, ball);
  ASSERT_FALSE(recorder.combos.empty());

  // Three hits bring style 3 to 1/5 = 0.2, a time scale of 0.9, and style 4 to 3/4 = 0.75, a time
  // scale of 0.625. Style 4 already made a combo hit on the second, so the latest record is the
  // one that counts.
  const float progress = recorder.combos.back().Progress();
  const float slowed = 1.0f + (0.5f - 1.0f) * std::min(progress, 1.0f);
  const bool expectChange = c.changesTimeScale && !c.adBreak;
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), expectChange ? slowed : found);
  // The tween is started even during a break, although the time scale is not touched then. The
  // break is noticed again when the ease takes its first step, so an active tween here is expected
  // in both cases.
  EXPECT_EQ(ScoreObstacle::TimeScaleTween().IsActive(), c.changesTimeScale);

  // After the delay (1 s) and the ease (0.5 s) of real time: back at 1, or, during a break, the
  // ease killed itself at its first step and the break's time scale is left alone.
  AdvanceRealTime(1.7f);
  EXPECT_FALSE(ScoreObstacle::TimeScaleTween().IsActive());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), expectChange ? 1.0f : found);
}

INSTANTIATE_TEST_SUITE_P(Styles, ComboTimeScale,
                         ::testing::Values(TimeScaleCase{"SimplePlay", 1, false, false},
                                           TimeScaleCase{"ProgressivePlay", 2, false, false},
                                           TimeScaleCase{"ProgressiveTimeScalePlay", 3, false, true},
                                           TimeScaleCase{"ProgressiveTimeScaleAdBreak", 3, true, true},
                                           TimeScaleCase{"VoskPlay", 4, false, true},
                                           TimeScaleCase{"VoskAdBreak", 4, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(VoskStyle, BreakStartingDuringTheEaseStopsItAtItsNextStep) {
  auto* target = Target(3, true, 4);
  auto* ball = MakeBall({5, 0, 0});
  // The fourth hit reaches progress 4/4, hence the full slowdown to 0.5 as the starting point of
  // the ease.
  for (int i = 0; i < 4; ++i) Hit(target, ball);
  ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  // With the 1 s delay over, this is about 0.2 s into the 0.5 s ease, so the scale lies strictly
  // between 0.5 and 1.
  AdvanceRealTime(1.2f);  // past the delay: the ease is running
  const float during = engine::Time::timeScale();
  ASSERT_GT(during, 0.5f);
  ASSERT_LT(during, 1.0f);
  game::screens::AdBreakLayout::IsEnable().SetValue(true);
  engine::Time::SetTimeScale(0.1f);
  // One frame is enough for the ease to take a step, see the flag and end itself without writing
  // its own value over the 0.1 set by the break.
  Frames(1);
  EXPECT_FALSE(ScoreObstacle::TimeScaleTween().IsActive());
  // Longer than what was left of the ease, so an ease still running would have brought the scale
  // back to 1 by now.
  AdvanceRealTime(1.0f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
}

TEST_F(VoskStyle, EachComboHitReplacesTheEase) {
  auto* target = Target(3, true, 4);
  auto* ball = MakeBall({5, 0, 0});
  Hit(target, ball);
  Hit(target, ball);
  // Keeps a handle to the tween of the first combo hit, since the shared one is replaced by the
  // next. The old tween has to be stopped then, or two eases would write the time scale in turn.
  const auto first = ScoreObstacle::TimeScaleTween();
  Hit(target, ball);
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(ScoreObstacle::TimeScaleTween().IsActive());
}

}  // namespace
}  // namespace obstacles_test
