// The booster-bubble spawner: which booster bubbles may be offered (content record, unlock
// level, the 70 % rule of the launch-to-finish bubble), the weighted choice, the timers and
// their pace, one booster bubble at a time, and free places in the room.

#include <memory>
#include <string>
#include <vector>

#include "boosters_fixture.h"
#include "core/level/boosters/levitate_obstacles_spawner.h"
#include "core/obstacles/variants/levitate_score.h"
#include "meta/db.h"
#include "platform/physics/colliders.h"
#include "platform/storage/preferences.h"

namespace boosters_test {
namespace {

using game::level::LevelSpawnWrapper;
using game::level::LevitateObstaclesSpawner;
using game::level::ObstacleWrapper;
using game::meta::Booster;

// Runs a spawner in a small played level. Tests load the content and set config() and the player
// record before StartSpawner(), because the spawner takes up its periods when it is initialised;
// scores may still change afterwards. Time then moves only through AdvanceGameTime() and Frames().
class SpawnerTest : public BoosterTest {
 protected:
  /// Content with the clone and launch-to-finish boosters open from the start and the score
  /// multiplier locked until far on.
  void SetUpContent(std::vector<Booster> boosters = {Booster("clone", 1, 1, 0), Booster("launch_to_finish", 1, 1, 0),
                                                     Booster("score_multiplier", 1, 1, 99)}) {
    // Replaces the whole list, so a booster not passed in has no content record at all.
    content().boosters = game::meta::BoostersWrapper(std::move(boosters));
    LoadContent();
  }

  /// Plays a one-room level with a finish of 100 and adds a spawner of its own.
  LevitateObstaclesSpawner* StartSpawner() {
    // The level has to be in play first, since the ball, the finish and the room handed to the
    // spawner come from it.
    Play(Layout());
    selected_.SetValue(engine::Ref<PlayerBehaviour>(Ball()));
    auto* holder = engine::SceneObject::Create("Spawner");
    auto* spawner = holder->AddComponent<LevitateObstaclesSpawner>();
    game::level::SpawnerInitWrapper wrapper;
    LevelBehaviour* owner = level();
    // Room and balls are passed as functions, so the spawner gets the state at the moment it asks,
    // not the one at set-up. Both hold the level by plain pointer and are valid only while it
    // lives.
    wrapper.CurrentRoomFunc = [owner] { return owner->CurrentRoom(); };
    wrapper.FinishObstacle = engine::Ref<game::obstacles::BaseFinishObstacle>(Finish());
    wrapper.SelectedPlayer = selected_.ToReadOnly();
    wrapper.Players = [owner] { return owner->AlivePlayers(); };
    // Has to match the lockScore in Layout(). The 70 % cases and the mega bubble's 20 points are
    // worked out from this 100.
    wrapper.FinishMaxScore = 100;
    spawner->Init(std::move(wrapper));
    return spawner;
  }

  /// Stores a player record with `count` completed levels and publishes it.
  void SetCompletedLevels(int count) {
    // The index stored here is read back as TotalCompleteLevels(), which the last check confirms.
    // The level being played is then number `count` + 1.
    platform::storage::Preferences::Default().SetString("user",
                                                        "{\"currentLevelIndex\": " + std::to_string(count) + "}");
    auto sync = game::meta::Db::Instance().SyncUser();
    // Each turn lets background work finish before the frame that can pick up its result. The
    // limit of 60 turns makes a stuck sync fail instead of hanging the test.
    for (int i = 0; i < 60 && !sync.IsCompleted(); ++i) {
      eng().scheduler().WaitForWorkers();
      Frames(1);
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(sync.IsCompleted());
    ASSERT_NE(game::meta::Db::Instance().User().Value(), nullptr);
    ASSERT_EQ(game::meta::Db::Instance().User().Value()->TotalCompleteLevels(), count);
  }

  // No walls, targets or extra rooms, so the only score objects placed by the layout are the ball
  // and the finish.
  static LevelLayout Layout() {
    LevelLayout layout;
    layout.lockScore = 100;
    layout.balls = {{"Player", {0, -4, 0}}};
    return layout;
  }

  // Keeps the order of the entries, so comparing the result also checks the order of the
  // candidates. An entry without a booster shows up as "-".
  static std::vector<std::string> Ids(const std::vector<ObstacleWrapper>& entries) {
    std::vector<std::string> ids;
    for (const ObstacleWrapper& entry : entries) ids.push_back(entry.Booster ? entry.Booster->Id() : "-");
    return ids;
  }

  // Lives in the fixture because the spawner goes on using its read-only form after StartSpawner()
  // has returned.
  platform::rx::ReactiveProperty<engine::Ref<PlayerBehaviour>> selected_;
};

// ---- Which booster bubbles may be offered ----------------------------------------------------

struct OfferCase {
  const char* name;
  int finishRemaining;  ///< of a maximum of 100
  int ballScore;
  // Ids in the order the spawner returns them.
  std::vector<std::string> offered;
};

class OfferTest : public SpawnerTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferTest, TheLaunchBubbleComesOnlyLateAndLockedBoostersNever) {
  SetUpContent();
  LevitateObstaclesSpawner* spawner = StartSpawner();
  ASSERT_NE(spawner->SpawnerAsset(), nullptr);
  // Set after the spawner has started: the candidates are worked out from the scores at the time
  // of the call.
  Finish()->Score().SetValue(GetParam().finishRemaining);
  Ball()->Score().SetValue(GetParam().ballScore);
  EXPECT_EQ(Ids(spawner->BoosterCandidates()), GetParam().offered);
}

// The launch bubble needs one of two things: a ball with at least 70 of the finish's maximum of
// 100, or a finish with at most 30 left. A ball of 70 is enough with 60 remaining, and 30
// remaining is enough with a ball of 0. At 31 and 69 both miss by one. The multiplier, locked
// until 99, appears in no case.
INSTANTIATE_TEST_SUITE_P(
    Bubbles, OfferTest,
    ::testing::Values(OfferCase{"FinishAt60BallAt50", 60, 50, {"clone"}},
                      OfferCase{"FinishAt60BallAt70", 60, 70, {"clone", "launch_to_finish"}},
                      OfferCase{"FinishAt30", 30, 0, {"clone", "launch_to_finish"}},
                      OfferCase{"JustShortOnBothSides", 31, 69, {"clone"}}),
    [](const ::testing::TestParamInfo<OfferCase>& p) { return std::string(p.param.name); });

// The clone lacks a record here, and the launch booster has one but is held back by the full
// finish, so no candidate remains. The choice is random, hence the 20 tries.
TEST_F(SpawnerTest, ABoosterWithoutAContentRecordIsNeverOffered) {
  SetUpContent({Booster("launch_to_finish", 1, 1, 0)});
  LevitateObstaclesSpawner* spawner = StartSpawner();
  Finish()->Score().SetValue(100);
  EXPECT_TRUE(spawner->BoosterCandidates().empty());
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(spawner->ChooseBoosterBubble().has_value());
}

// The booster unlocks at level 4. Three completed levels plus the one in play make 4, which is
// just enough; counting completed levels alone would leave it locked.
TEST_F(SpawnerTest, TheUnlockLevelCountsTheLevelBeingPlayed) {
  SetUpContent({Booster("clone", 1, 1, 4)});
  SetCompletedLevels(3);  // the fourth level is played
  EXPECT_EQ(Ids(StartSpawner()->BoosterCandidates()), std::vector<std::string>{"clone"});
}

// ---- The weighted choice ---------------------------------------------------------------------

struct WeightCase {
  const char* name;
  std::vector<float> weights;  ///< in the asset's order; entry i is named "e<i>"
  // The draw from 0 to 1, taken as a share of the sum of the weights.
  float r;
  std::string chosen;
};

// Needs no engine, since ChooseWeighted() is static and works only on the entries it is given.
class WeightTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(WeightTest, SmallestFirstUntilTheRunningSumReachesTheDraw) {
  std::vector<ObstacleWrapper> entries;
  std::vector<std::shared_ptr<game::level::BaseBooster>> keep;
  for (std::size_t i = 0; i < GetParam().weights.size(); ++i) {
    auto booster = std::make_shared<game::level::CloneBooster>();
    // The id carries the position in the input, so the result shows which entry won even when
    // weights are equal.
    booster->id = "e" + std::to_string(i);
    entries.push_back(ObstacleWrapper{nullptr, GetParam().weights[i], booster});
  }
  const auto chosen = LevitateObstaclesSpawner::ChooseWeighted(entries, GetParam().r);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->Booster->Id(), GetParam().chosen);
}

// Weights {3, 1} are walked as e1 (1), then e0 (3), with a total of 4. A draw of 0.2 asks for 0.8,
// which e1 covers; 0.5 asks for 2, which is reached only with e0. Reaching the sum exactly counts:
// for {2, 2} a draw of 0.5 asks for 2 and stops at e0, while 0.51 asks for 2.04 and goes on to e1.
// With all weights 0 the first entry already reaches the target of 0.
INSTANTIATE_TEST_SUITE_P(Bubbles, WeightTest,
                         ::testing::Values(WeightCase{"LowDrawTakesTheLightEntry", {3, 1}, 0.2f, "e1"},
                                           WeightCase{"HalfDrawTakesTheHeavyEntry", {3, 1}, 0.5f, "e0"},
                                           WeightCase{"ZeroDrawTakesTheLightest", {3, 1}, 0.0f, "e1"},
                                           WeightCase{"FullDrawTakesTheHeaviest", {3, 1}, 1.0f, "e0"},
                                           WeightCase{"EqualWeightsKeepTheirOrder", {2, 2}, 0.5f, "e0"},
                                           WeightCase{"EqualWeightsSecondHalf", {2, 2}, 0.51f, "e1"},
                                           WeightCase{"AllWeightsZero", {0, 0}, 0.7f, "e0"}),
                         [](const ::testing::TestParamInfo<WeightCase>& p) { return std::string(p.param.name); });

// Runs in the suite "WeightTest", while the parameterised cases run as "Bubbles/WeightTest", so
// the different fixture classes do not clash.
TEST(WeightTest, NoCandidatesChoosesNone) {
  EXPECT_FALSE(LevitateObstaclesSpawner::ChooseWeighted({}, 0.5f).has_value());
}

// ---- Timers --------------------------------------------------------------------------------

TEST_F(SpawnerTest, BoosterBubblesComeOnlyInTheBubbleBoosterMode) {
  SetUpContent();
  // Mode 1 lets mega bubbles come but no booster bubbles, although the booster delay of 1 s passes
  // several times in the 4 s below.
  config().boosters_state = 1;
  config().show_booster_delay = 1;
  // Zero switches the mega bubbles off. Without it they could appear in this mode and the search
  // for any bubble at all would not prove the point.
  config().show_bubble_first_level = 0;
  LevitateObstaclesSpawner* spawner = StartSpawner();
  AdvanceGameTime(4);
  EXPECT_TRUE(engine::FindObjectsOfType<game::obstacles::LevitateScore>().empty());
  EXPECT_TRUE(spawner->LiveBubbles(spawner->SpawnerAsset()->BoosterWrapper).empty());
}

// The period is 1 s, and steps of 1.1 s leave a little slack past one tick.
TEST_F(SpawnerTest, OneBoosterBubbleAtATimeAndAnotherOnceItIsGone) {
  SetUpContent();
  config().boosters_state = 2;
  config().show_booster_delay = 1;
  LevitateObstaclesSpawner* spawner = StartSpawner();
  const LevelSpawnWrapper& kind = spawner->SpawnerAsset()->BoosterWrapper;

  AdvanceGameTime(1.1f);
  ASSERT_EQ(spawner->LiveBubbles(kind).size(), 1u);
  game::obstacles::LevitateScore* first = spawner->LiveBubbles(kind).front();
  const Vector3 at = first->transform().position();
  // Bubbles float in the plane z = -0.5, and x has to stay within the room's width, give or take
  // 0.1.
  EXPECT_FLOAT_EQ(at.z, -0.5f);
  EXPECT_GE(at.x, -3.0f - 0.1f);
  EXPECT_LE(at.x, 3.0f + 0.1f);

  // Three more periods pass while the bubble lives. Comparing the pointer as well shows that it
  // was kept, not replaced by a new one.
  AdvanceGameTime(3);
  EXPECT_EQ(spawner->LiveBubbles(kind).size(), 1u);
  EXPECT_EQ(spawner->LiveBubbles(kind).front(), first);

  engine::Destroy(&first->gameObject());
  Frames(1);
  EXPECT_TRUE(spawner->LiveBubbles(kind).empty());
  // Slightly more than a full period, so this holds whether the timer ran on or began again when
  // the bubble went.
  AdvanceGameTime(1.1f);
  EXPECT_EQ(spawner->LiveBubbles(kind).size(), 1u);
}

TEST_F(SpawnerTest, ATakenBoosterBubbleIsForwardedWithItsBooster) {
  SetUpContent();
  config().boosters_state = 2;
  config().show_booster_delay = 1;
  LevitateObstaclesSpawner* spawner = StartSpawner();
  std::vector<std::string> taken;
  auto watch = spawner->TakenBooster().Subscribe([&](const game::obstacles::LevitateBoosterWrapper& record) {
    taken.push_back(record.Booster ? record.Booster->Id() : "-");
  });
  AdvanceGameTime(1.1f);
  const auto bubbles = spawner->LiveBubbles(spawner->SpawnerAsset()->BoosterWrapper);
  ASSERT_EQ(bubbles.size(), 1u);
  // The bubble may be destroyed once it is taken. The reference then yields null, where a plain
  // pointer would dangle.
  engine::Ref<game::obstacles::LevitateScore> bubble(bubbles.front());
  // The ball is moved onto the bubble before each frame, so the contact comes about even if the
  // bubble drifts. The loop stops at the first report.
  ASSERT_TRUE(RunUntil([&] {
    if (!taken.empty()) return true;
    if (auto* alive = bubble.get()) Ball()->transform().SetPosition(alive->transform().position());
    return false;
  }));
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken.front(), "clone");  // launch-to-finish is not offered yet, score multiplier locked
  watch.Dispose();
}

struct PeriodCase {
  const char* name;
  // Goes into `show_booster_delay`, in seconds.
  float configured;
};

class PeriodTest : public SpawnerTest, public ::testing::WithParamInterface<PeriodCase> {};

// A configured period of 0 or less is replaced by kMinPeriod and mentioned in the log. Nothing may
// appear after half of that period; after 0.5 + 0.6 = 1.1 periods there is exactly one bubble.
TEST_P(PeriodTest, PeriodsOfZeroOrLessRunAtTheShortestPace) {
  SetUpContent();
  config().boosters_state = 2;
  config().show_booster_delay = GetParam().configured;
  config().show_bubble_first_level = 0;
  // Must exist before StartSpawner(), because the message is written while the spawner is being
  // set up.
  platform::core::LogCapture log;
  LevitateObstaclesSpawner* spawner = StartSpawner();
  EXPECT_TRUE(log.Contains("show_booster_delay"));
  const LevelSpawnWrapper& kind = spawner->SpawnerAsset()->BoosterWrapper;
  AdvanceGameTime(LevitateObstaclesSpawner::kMinPeriod * 0.5f);
  EXPECT_TRUE(spawner->LiveBubbles(kind).empty());
  AdvanceGameTime(LevitateObstaclesSpawner::kMinPeriod * 0.6f);
  EXPECT_EQ(spawner->LiveBubbles(kind).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Bubbles, PeriodTest,
                         ::testing::Values(PeriodCase{"Zero", 0}, PeriodCase{"Negative", -5}),
                         [](const ::testing::TestParamInfo<PeriodCase>& p) { return std::string(p.param.name); });

struct MegaCase {
  const char* name;
  int firstLevel;  ///< `show_bubble_first_level`
  int completed;   ///< levels the player has completed
  bool spawns;
};

class MegaTest : public SpawnerTest, public ::testing::WithParamInterface<MegaCase> {};

// With a period of 1 s, 1.2 s is enough for the first bubble if the level allows any.
TEST_P(MegaTest, MegaBubblesFromTheLevelAfterTheFirstConfiguredOne) {
  SetUpContent();
  config().boosters_state = 1;
  config().show_bubble_delay = 1;
  config().show_bubble_first_level = GetParam().firstLevel;
  SetCompletedLevels(GetParam().completed);
  LevitateObstaclesSpawner* spawner = StartSpawner();
  AdvanceGameTime(1.2f);
  EXPECT_EQ(!spawner->LiveBubbles(spawner->SpawnerAsset()->MegaScoreWrapper).empty(), GetParam().spawns);
}

// Bubbles come when the configured level is above 0 and at least that many levels are completed.
// With 3 configured, 2 completed levels give none, while 3 completed ones, with the fourth in
// play, do. With 1 configured, a new player's first level has none, and 0 gives none even after 5
// levels.
INSTANTIATE_TEST_SUITE_P(Bubbles, MegaTest,
                         ::testing::Values(MegaCase{"SwitchedOff", 0, 5, false}, MegaCase{"ThirdLevel", 3, 2, false},
                                           MegaCase{"FourthLevel", 3, 3, true}, MegaCase{"FirstLevelOfOne", 1, 0, false}),
                         [](const ::testing::TestParamInfo<MegaCase>& p) { return std::string(p.param.name); });

TEST_F(SpawnerTest, MegaBubbleIsWorthAFifthOfTheFinish) {
  SetUpContent();
  config().boosters_state = 1;
  config().show_bubble_delay = 1;
  config().show_bubble_first_level = 1;
  // One completed level is the least that lets mega bubbles come when the first level is set to 1.
  SetCompletedLevels(1);
  LevitateObstaclesSpawner* spawner = StartSpawner();
  const LevelSpawnWrapper& kind = spawner->SpawnerAsset()->MegaScoreWrapper;
  AdvanceGameTime(1.1f);
  ASSERT_EQ(spawner->LiveBubbles(kind).size(), 1u);
  // A fifth of the finish's 100.
  EXPECT_EQ(spawner->LiveBubbles(kind).front()->Score().Value(), 20);
  AdvanceGameTime(2.2f);
  // By now 3.3 s have passed, that is three periods, and the number alive must equal the asset's
  // limit. A MaxCount above 3 would need a longer wait here.
  EXPECT_EQ(spawner->LiveBubbles(kind).size(), static_cast<std::size_t>(kind.MaxCount));
}

// ---- Free places -----------------------------------------------------------------------------

TEST_F(SpawnerTest, ARoomFullOfBallGivesNoPlaceInsteadOfDrawingForEver) {
  SetUpContent();
  LevitateObstaclesSpawner* spawner = StartSpawner();
  PlayerBehaviour* ball = Ball();
  // Puts the ball into the plane of the bubbles, where it can block places. At its normal size it
  // still leaves some free.
  ball->transform().SetPosition({0, 0, -0.5f});
  auto* sphere = dynamic_cast<platform::physics::SphereCollider*>(ball->Collider());
  ASSERT_NE(sphere, nullptr);
  ASSERT_NE(level()->CurrentRoom(), nullptr);
  EXPECT_TRUE(spawner->FreePosition(*level()->CurrentRoom()).has_value());
  // A radius of 20 covers the whole room, so every place drawn is taken. The search has to give up
  // and return nothing.
  sphere->SetRadius(20);
  Frames(1);
  // Opened after the successful search, so the message can come only from the one that fails.
  platform::core::LogCapture log;
  EXPECT_FALSE(spawner->FreePosition(*level()->CurrentRoom()).has_value());
  EXPECT_TRUE(log.Contains("no free place"));
}

}  // namespace
}  // namespace boosters_test
