// Whole levels played headless with each of the game's boosters, taken from its asset, applied
// at its moment: the level still completes, with the finish knocked down to exactly zero.

#include <functional>
#include <memory>
#include <string>

#include "boosters_fixture.h"
#include "core/level/boosters/clone_booster.h"
#include "core/level/boosters/launch_to_finish_booster.h"
#include "platform/physics/collider.h"

namespace boosters_test {
namespace {

using game::level::BaseBooster;
using platform::rx::Unit;

/// What the ball does once the booster is applied.
enum class Drive {
  Nothing,              ///< the booster carries the score to the finish
  IntoFinish,           ///< straight at the finish
  AfterOpening,         ///< straight at the finish once the walls had their second
  TargetThenFinish,     ///< at the target "Target" until it has enough, then at the finish
};

struct BoosterLevelCase {
  const char* name;
  const char* id;  ///< the booster's asset under "Boosters/"
  std::function<void(LevelLayout&)> layout;
  int ballScore;  ///< the ball's score when the booster is applied
  Drive drive;
  std::size_t balls;  ///< balls of the level after the booster
};

class BoosterLevelTest : public BoosterTest, public ::testing::WithParamInterface<BoosterLevelCase> {};

TEST_P(BoosterLevelTest, TheLevelCompletesWithTheBoosterApplied) {
  const BoosterLevelCase& c = GetParam();
  std::shared_ptr<BaseBooster> booster = engine::Resources::Load<BaseBooster>(std::string("Boosters/") + c.id);
  ASSERT_NE(booster, nullptr);
  LevelLayout layout;
  layout.lockScore = 50;
  layout.balls = {{"Player", {0, -3, 0}}};
  c.layout(layout);
  Play(layout, std::dynamic_pointer_cast<game::level::CloneBooster>(booster));

  int completions = 0;
  auto watch = level()->CompleteLevel().Subscribe([&](const Unit&) { ++completions; });
  PlayerBehaviour* ball = Ball();
  ball->Score().SetValue(c.ballScore);
  booster->Init(game::meta::Booster(c.id, 1, 1, 0, true, 0));
  booster->Apply();
  Frames(2);
  EXPECT_EQ(level()->AlivePlayers().size(), c.balls);

  switch (c.drive) {
    case Drive::Nothing:
      break;
    case Drive::AfterOpening:
      AdvanceGameTime(1.1f);
      DriveIntoFinish(*ball);
      break;
    case Drive::TargetThenFinish: {
      auto* target = Named<game::obstacles::ScoreObstacle>("Target");
      ASSERT_NE(target, nullptr);
      EXPECT_EQ(target->Score().Value(), 50);
      // One hit on the doubled target carries enough to finish.
      RunUntil([&] {
        if (ball->Score().Value() >= 50) return true;
        const Vector3 aim = (target->transform().position() - ball->transform().position()).normalized();
        ball->Rigidbody()->SetVelocity(aim * 10.0f);
        return false;
      });
      DriveIntoFinish(*ball);
      break;
    }
    case Drive::IntoFinish:
      DriveIntoFinish(*ball);
      break;
  }

  ASSERT_TRUE(RunUntil([&] { return completions > 0; }, 900)) << "finish at " << Finish()->Score().Value();
  EXPECT_EQ(Finish()->Score().Value(), 0);
  booster->Cancel();
  Seconds(2);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Finish()->Score().Value(), 0);
  watch.Dispose();
}

void Nothing(LevelLayout&) {}

void WallInTheWay(LevelLayout& l) { l.walls = {{0, 0.5f, 0}}; }

void TargetAside(LevelLayout& l) { l.targets = {{.name = "Target", .position = {3, -3, 0}, .score = 25}}; }

void FinishRoom(LevelLayout& l) {
  l.rooms = {{"Room0", {0, 0, 0}}, {"Room1", {0, 10, 0}}};
  l.spawnTargets = {{0, 7, 0}};
  l.finishRoom = "Room1";
  l.finishPosition = {0, 13, 0};
}

INSTANTIATE_TEST_SUITE_P(
    Levels, BoosterLevelTest,
    ::testing::Values(BoosterLevelCase{"Clone", "clone", Nothing, 50, Drive::IntoFinish, 3},
                      BoosterLevelCase{"SpeedUp", "speed_up", Nothing, 50, Drive::IntoFinish, 1},
                      // Only the booster lets the ball by the wall across its way.
                      BoosterLevelCase{"ThroughWall", "through_wall", WallInTheWay, 50, Drive::AfterOpening, 1},
                      BoosterLevelCase{"ScoreMultiplier", "score_multiplier", TargetAside, 0, Drive::TargetThenFinish, 1},
                      // With the reward of a tenth of the finish the parts carry exactly its 50.
                      BoosterLevelCase{"LaunchToFinish", "launch_to_finish", FinishRoom, 45, Drive::Nothing, 1}),
    [](const ::testing::TestParamInfo<BoosterLevelCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace boosters_test
