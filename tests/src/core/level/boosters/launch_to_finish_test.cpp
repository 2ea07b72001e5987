// The launch-to-finish booster: the reward, how the ball's score is cut into parts, the ball's
// trip to the finish room, the parts that reach the finish, and the hint and tutorial watches.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "boosters_fixture.h"
#include "core/level/boosters/launch_to_finish_booster.h"
#include "platform/engine/layers.h"

namespace boosters_test {
namespace {

using game::level::LaunchToFinishBooster;
using platform::rx::Unit;

/// Two rooms; the finish and a spawn target sit in the second.
LevelLayout TwoRooms(int finishScore) {
  LevelLayout layout;
  layout.rooms = {{"Room0", {0, 0, 0}}, {"Room1", {0, 10, 0}}};
  layout.spawnTargets = {{0, 7, 0}};
  layout.finishRoom = "Room1";
  layout.finishPosition = {0, 13, 0};
  // The finish starts with this score, and the cases below derive the reward from it: a tenth, cut
  // to a whole number, so 250 gives 25 and 9 gives 0.
  layout.lockScore = finishScore;
  return layout;
}

// Finds the parts in flight: clones on the PlayerPart layer, which leaves out the ball that sends
// them. The parts test compares this list element by element with the sent scores, so the order of
// the search has to match the order of sending.
std::vector<PlayerBehaviour*> Parts() {
  std::vector<PlayerBehaviour*> parts;
  const int layer = engine::LayerMask::NameToLayer("PlayerPart");
  for (PlayerBehaviour* ball : engine::FindObjectsOfType<PlayerBehaviour>())
    if (ball->IsClone() && ball->gameObject().layer() == layer) parts.push_back(ball);
  return parts;
}

class LaunchTest : public BoosterTest {
 protected:
  // Call this after Play, because Init works with the finish of the loaded level. Tests that tune
  // hint or tutorial fields build the booster themselves, so that those values are in place before
  // Init.
  std::shared_ptr<LaunchToFinishBooster> MakeBooster() {
    auto booster = std::make_shared<LaunchToFinishBooster>();
    booster->Init(game::meta::Booster("launch_to_finish", 1, 1, 0, true, 0));
    return booster;
  }
};

struct PartsCase {
  const char* name;
  int finishStart;
  int finishRemaining;  ///< set after Init; -1 keeps the start score
  int ballScore;
  int reward;
  std::vector<int> parts;
  int ballLeft;
};

class LaunchPartsTest : public LaunchTest, public ::testing::WithParamInterface<PartsCase> {};

TEST_P(LaunchPartsTest, TheBallsScoreGoesOutInParts) {
  const PartsCase& c = GetParam();
  Play(TwoRooms(c.finishStart));
  auto booster = MakeBooster();
  booster->moveDuration = 1000;  // the parts stay in the air where they can be counted
  // Lowering the finish only after Init separates two inputs: the reward still comes from the
  // starting 250, while the last part is sized by the 20 that remain.
  if (c.finishRemaining >= 0) Finish()->Score().SetValue(c.finishRemaining);
  PlayerBehaviour* ball = Ball();
  ball->Score().SetValue(c.ballScore);
  int completions = 0;
  auto watch = booster->Complete().Subscribe([&](const Unit&) { ++completions; });

  EXPECT_EQ(booster->Reward(), c.reward);
  const float busy = booster->Apply();
  // The returned time covers the whole launch: 1 s, 0.2 s for each part, then 0.5 s and 0.2 s. Ten
  // parts give 3.7 s and three parts give 2.3 s.
  EXPECT_FLOAT_EQ(busy, 1.0f + 0.2f * static_cast<float>(c.parts.size()) + 0.5f + 0.2f);
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }, 600));

  std::vector<int> sent;
  for (PlayerBehaviour* part : Parts()) sent.push_back(part->Score().Value());
  EXPECT_EQ(sent, c.parts);
  EXPECT_EQ(ball->Score().Value(), c.ballLeft);
  EXPECT_FALSE(ball->IsFreeze());
  EXPECT_TRUE(ball->gameObject().activeSelf());
  EXPECT_NEAR((ball->transform().localScale() - Vector3(1, 1, 1)).magnitude(), 0.0f, 1e-3f);
  // The ball ends on the second room's spawn target, at full size and movable again, so play can
  // go on from there.
  EXPECT_NEAR((ball->transform().position() - Vector3(0, 7, 0)).magnitude(), 0.0f, 1e-3f);
  EXPECT_EQ(level()->CurrentRoom(), booster->FinishRoom());
  EXPECT_EQ(completions, 1);
  watch.Dispose();
}

// Ball score plus reward is split into at most ten parts of at least 1, and the last part takes
// the rounding rest. 37 + 25 = 62 gives a share of 6, so nine sixes and an 8. With only 20 left at
// the finish, nine fives are 45 and the last part is 20 - 45 = -25. The parts then add up to 20,
// and the ball keeps 55 - 20 = 35.
INSTANTIATE_TEST_SUITE_P(
    Launch, LaunchPartsTest,
    ::testing::Values(PartsCase{"EvenShare", 250, -1, 30, 25, {5, 5, 5, 5, 5, 5, 5, 5, 5, 10}, 0},
                      PartsCase{"TruncatedShare", 250, -1, 37, 25, {6, 6, 6, 6, 6, 6, 6, 6, 6, 8}, 0},
                      PartsCase{"FewerPartsThanTheCap", 40, -1, 2, 4, {1, 1, 1, 1, 1, 1}, 0},
                      PartsCase{"NoRewardBelowTen", 9, -1, 3, 0, {1, 1, 1}, 0},
                      // The last part takes what the finish still needs; the ball keeps its surplus.
                      PartsCase{"FinishNeedsLessThanTheBallHolds", 250, 20, 30, 25, {5, 5, 5, 5, 5, 5, 5, 5, 5, -25}, 35}),
    [](const ::testing::TestParamInfo<PartsCase>& p) { return std::string(p.param.name); });

// A finish of 5 gives no reward and the ball holds 0, so there is no part to send. Apply still
// returns its fixed 1 + 0.5 + 0.2 = 1.7 s and completes once, without moving the ball.
TEST_F(LaunchTest, NothingToSendLeavesTheBallFreeAndCompletes) {
  Play(TwoRooms(5));
  auto booster = MakeBooster();
  PlayerBehaviour* ball = Ball();
  ball->Score().SetValue(0);
  int completions = 0;
  auto watch = booster->Complete().Subscribe([&](const Unit&) { ++completions; });
  const Vector3 before = ball->transform().position();

  EXPECT_FLOAT_EQ(booster->Apply(), 1.7f);
  Frames(120);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(ball->IsFreeze());
  EXPECT_TRUE(Parts().empty());
  EXPECT_NEAR((ball->transform().position() - before).magnitude(), 0.0f, 1e-4f);
  watch.Dispose();
}

TEST_F(LaunchTest, PartsReachingAFinishWithNothingLeftLeaveTheTable) {
  Play(TwoRooms(250));
  auto booster = MakeBooster();
  // The 55 points go out in fives, so four parts are enough to bring the 20 down to 0. Parts that
  // arrive later find nothing to take and must still be removed.
  Finish()->Score().SetValue(20);
  Ball()->Score().SetValue(30);
  int completions = 0;
  auto watch = booster->Complete().Subscribe([&](const Unit&) { ++completions; });
  booster->Apply();
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }, 900));
  Seconds(2);
  EXPECT_EQ(Finish()->Score().Value(), 0);
  EXPECT_TRUE(Parts().empty()) << Parts().size() << " parts left on the table";
  watch.Dispose();
}

TEST_F(LaunchTest, ALaunchWhoseBallIsDestroyedStopsWithoutCompleting) {
  Play(TwoRooms(250));
  auto booster = MakeBooster();
  booster->moveDuration = 1000;
  Ball()->Score().SetValue(30);
  int completions = 0;
  auto watch = booster->Complete().Subscribe([&](const Unit&) { ++completions; });
  booster->Apply();
  Seconds(1.2f);  // the ball is out of the portal and sending
  const std::size_t sentSoFar = Parts().size();
  engine::Destroy(&Ball()->gameObject());
  Seconds(3);
  EXPECT_EQ(completions, 0);
  // Allows for one part made around the moment of destruction. Any more would mean that the
  // sending loop outlived its ball.
  EXPECT_LE(Parts().size(), sentSoFar + 1);
  watch.Dispose();
}

TEST_F(LaunchTest, TheTutorialOpensOnceTheBallReachesItsShareAndStaysOpen) {
  Play(TwoRooms(100));
  auto booster = std::make_shared<LaunchToFinishBooster>();
  booster->lockPercentsBoosterTutorial = 0.5f;
  booster->Init(game::meta::Booster("launch_to_finish", 1, 1, 0, true, 0));
  ASSERT_FALSE(booster->CanStartTutorial().Value());

  // Half of the finish's 100 is 50: 49 keeps the tutorial closed and exactly 50 opens it. The last
  // step drops the ball to 0 to prove that the flag latches and does not follow the score back
  // down.
  const std::vector<std::pair<int, bool>> steps = {{40, false}, {49, false}, {50, true}, {0, true}};
  for (const auto& [score, open] : steps) {
    Ball()->Score().SetValue(score);
    Frames(2);
    EXPECT_EQ(booster->CanStartTutorial().Value(), open) << "ball score " << score;
  }
}

TEST_F(LaunchTest, TheRepeatingHintEndsWithTheLevel) {
  Play(TwoRooms(50));
  auto booster = std::make_shared<LaunchToFinishBooster>();
  // The idle wait is far longer than the test, so the hints seen here can come only from the score
  // reaching the finish.
  booster->timeToAnimateIdle = 100;
  booster->timeAnimateAfterCollectScores = 0.5f;
  booster->periodAnimate = 0.5f;
  booster->Init(game::meta::Booster("launch_to_finish", 1, 1, 0, true, 0));
  std::vector<bool> hints;
  auto watch = booster->CanAnimate().Subscribe([&](const bool& on) { hints.push_back(on); });

  Ball()->Score().SetValue(60);  // enough to finish: the hint stops, then repeats
  AdvanceGameTime(1.6f);
  ASSERT_GE(hints.size(), 3u);
  EXPECT_FALSE(hints.front());
  EXPECT_TRUE(hints.back());

  engine::Destroy(&level()->gameObject());
  Frames(1);
  const std::size_t atEnd = hints.size();
  AdvanceGameTime(3);
  // Three seconds are six periods of 0.5 s, so a repeat that survived its level would have added
  // values to the list.
  EXPECT_EQ(hints.size(), atEnd);
  watch.Dispose();
}

}  // namespace
}  // namespace boosters_test
