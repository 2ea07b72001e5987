// The game's levels, each played headless by the autoplay helper: the short version of the
// win check (a few seeds, a shorter time). bench/level's level_wins runs the full check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/level/ball/ball.h"
#include "core/level/controller/level_behaviour.h"
#include "core/obstacles/finishes/bosses_finish_obstacle.h"
#include "core/obstacles/finishes/crumbling_obstacle.h"
#include "core/obstacles/energy/generator_obstacle.h"
#include "core/obstacles/finishes/health_obstacle.h"
#include "core/obstacles/portals/portal_obstacles.h"
#include "core/obstacles/finishes/rechargeable_finish_obstacle.h"
#include "core/obstacles/spawners/spawner_obstacle.h"
#include "core/obstacles/finishes/timer_finish_obstacle.h"
#include "level_harness.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace levels_test {
namespace {

// The seed goes to the engine's random source and to the autoplay alike, so scene and seed
// together name one run.
struct WinCase {
  const char* scene;
  std::uint32_t seed;
};

class LevelWinTest : public ::testing::TestWithParam<WinCase> {};

// The two extra seconds are there to catch a second completion, which would make the count 2. The
// score must be exactly 0, so a last hit that took the finish below zero would fail as well. The
// start maximum, the presses and the hits show that the zero was played for and was not there from
// the beginning.
TEST_P(LevelWinTest, AutoplayWinsWithTheFinishAtExactlyZeroAndOneCompletion) {
  LevelRunOptions options;
  options.scene = GetParam().scene;
  options.seed = GetParam().seed;
  LevelRun run(options);
  ASSERT_TRUE(run.Start()) << "the level did not set itself up";
  const LevelRunResult r = run.Play(150.0, 2.0);
  EXPECT_EQ(r.completions, 1) << "won at " << r.wonAtSeconds << " s";
  EXPECT_EQ(r.finishScore, 0);
  EXPECT_GT(r.finishMaxScore, 0);
  EXPECT_GT(r.presses, 0);
  EXPECT_GE(r.finishHits, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelWinTest,
                         ::testing::Values(WinCase{"1-Intro", 9}, WinCase{"2-Bumpers", 7}, WinCase{"3-Gates", 4},
                                           WinCase{"8-Lanes", 2}, WinCase{"9-Cannons", 9},
                                           WinCase{"12-Multiply", 3}, WinCase{"4-Portals", 3},
                                           WinCase{"10-Energy", 1}, WinCase{"11-Boss", 10}),
                         [](const ::testing::TestParamInfo<WinCase>& param) {
                           // Test names may hold letters, digits and underscores, so the dash of
                           // the scene name has to go: "1-Intro" with seed 9 becomes
                           // "1_Intro_seed9".
                           std::string name = param.param.scene;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name + "_seed" + std::to_string(param.param.seed);
                         });

// The tables' own objects as the level scenes wire them, once the level has set itself up. A
// mis-wired scene (a portal without its exit, a boss off the lock's layer, a generator whose
// cables were not drawn, a spawner without targets or spawn points) still loads and may even be
// won, so only these checks see it.
namespace obstacles = game::obstacles;

// With the autoplay off nothing presses the flippers, but the ball and the table still run. The
// seed keeps its default of 1.
LevelRunOptions StillTable(const char* scene) {
  LevelRunOptions options;
  options.scene = scene;
  options.autoplay = false;
  return options;
}

// Four portals make two pairs. Following the link there and back must end at the same portal,
// which rules out a chain or two entries that share an exit.
TEST(LevelTables, EveryPortalIsLinkedBothWaysToAnExitOfThePair) {
  LevelRun run(StillTable("4-Portals"));
  ASSERT_TRUE(run.Start());
  const std::vector<obstacles::PortalCollisionObstacle*> portals =
      platform::engine::FindObjectsOfType<obstacles::PortalCollisionObstacle>();
  ASSERT_EQ(portals.size(), 4u);
  int delayed = 0;
  for (obstacles::PortalCollisionObstacle* portal : portals) {
    SCOPED_TRACE(portal->gameObject().name());
    EXPECT_TRUE(portal->IsLinked());
    obstacles::PortalCollisionObstacle* other = portal->Portal();
    // Has to stop the test, as the lines below read through `other`.
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Portal(), portal);
    // Compares two yes-or-no answers: they differ only when exactly one of the two carries the
    // exit tag, so two entries fail just as two exits do.
    EXPECT_NE(portal->CompareTag(obstacles::PortalCollisionObstacle::PORTAL_EXIT_TAG),
              other->CompareTag(obstacles::PortalCollisionObstacle::PORTAL_EXIT_TAG))
        << "a pair needs one entry and one exit";
    // Counts portals and not pairs, so the one pushing pair adds 2.
    if (dynamic_cast<obstacles::DelayedWithImpulsePortalObstacle*>(portal) != nullptr) ++delayed;
  }
  EXPECT_EQ(delayed, 2) << "one pair pushes the ball out";
}

// The numbers hang together: two bosses with 15 health each make the finish score of 30, while the
// crown starts at 15, the health of one boss and not the sum. The autoplay is off and nothing is
// played after the set-up, so these are starting values.
TEST(LevelTables, TheBossesShareTheFinishScoreAndTheCrownStartsAtItsBossHealth) {
  LevelRun run(StillTable("11-Boss"));
  ASSERT_TRUE(run.Start());
  auto* finish = dynamic_cast<obstacles::BossesFinishObstacle*>(run.level()->Finish());
  ASSERT_NE(finish, nullptr) << "the level's finish is no bosses finish";
  // Stops here if a boss is missing, since the sum and the loop below would then say little about
  // the cause.
  ASSERT_EQ(finish->Bosses().size(), 2u) << "the bosses must stand on the lock's layer";
  EXPECT_EQ(finish->Score().Value(), 30);
  for (const auto& boss : finish->Bosses()) {
    ASSERT_NE(boss.get(), nullptr);
    EXPECT_EQ(boss->StartHealth(), 15);
    EXPECT_EQ(boss->Score().Value(), 15);
  }
  const std::vector<obstacles::CrumblingObstacle*> crowns =
      platform::engine::FindObjectsOfType<obstacles::CrumblingObstacle>();
  ASSERT_EQ(crowns.size(), 1u);
  EXPECT_EQ(crowns[0]->StartScore(), 15);
  EXPECT_EQ(crowns[0]->parts.size(), 5u);
}

// This finish counts generators, so its score of 3 equals their number. The cables are then
// checked link by link, from each source that can draw them to each of its children.
TEST(LevelTables, TheEnergyFinishCountsTheGeneratorsAndTheirCablesAreDrawn) {
  LevelRun run(StillTable("10-Energy"));
  ASSERT_TRUE(run.Start());
  auto* finish = dynamic_cast<obstacles::RechargeableFinishObstacle*>(run.level()->Finish());
  ASSERT_NE(finish, nullptr) << "the level's finish is no rechargeable finish";
  EXPECT_EQ(finish->Generators().size(), 3u);
  EXPECT_EQ(finish->Score().Value(), 3);
  int cables = 0;
  for (obstacles::BaseRechargeable* source : platform::engine::FindObjectsOfType<obstacles::BaseRechargeable>()) {
    // A source without a cable factory has no cables to look for, so it is passed over and not
    // failed.
    if (!source->cableFactory) continue;
    for (const auto& child : source->rechargeables) {
      ASSERT_NE(child.get(), nullptr) << source->gameObject().name() << " has a child that is gone";
      // The path is looked up by the child's transform. An empty one means no cable is known for
      // that child, and the check must stop there, since front() on an empty path is undefined.
      const auto path = source->cableFactory->GetRopePath(child->transform());
      ASSERT_FALSE(path.empty()) << "no cable from " << source->gameObject().name() << " to "
                                 << child->gameObject().name() << " (run the level tool's cables)";
      // The first point of the path must lie on the source, within 0.05 units. This catches a
      // cable that was drawn before the source was moved.
      EXPECT_LT((path.front() - source->transform().position()).magnitude(), 0.05f);
      ++cables;
    }
  }
  // The total guards the loops themselves: with no source or no child found they would pass
  // without checking anything.
  EXPECT_EQ(cables, 3);
}

// The spawners put copies of their target templates up at their spawn points during play.
TEST(LevelTables, SpawnersPutTargetsUpAtTheirSpawnPoints) {
  // Each scene gets its own run, which is destroyed at the end of the pass, because two runs may
  // not exist at the same time.
  for (const char* scene : {"10-Energy", "25-Timer"}) {
    SCOPED_TRACE(scene);
    LevelRun run(StillTable(scene));
    ASSERT_TRUE(run.Start());
    const std::vector<obstacles::SpawnerObstacle*> spawners =
        platform::engine::FindObjectsOfType<obstacles::SpawnerObstacle>();
    ASSERT_EQ(spawners.size(), 1u);
    int spawned = 0;
    int misplaced = 0;
    int dead = 0;
    platform::rx::CompositeDisposable watch;
    // Targets are checked at the moment they are announced, as later they could be hit or moved.
    // The callback only counts, and the expectations follow once the watching is over. It holds
    // references to the counters, so it is disposed before they go out of scope.
    watch.Add(spawners[0]->SpawnStream().Subscribe([&](const obstacles::SpawnWrapper& w) {
      ++spawned;
      obstacles::ScoreObstacle* target = w.SpawnedObstacle.get();
      platform::engine::Transform* point = w.SpawnParent.get();
      // A missing target or spawn point counts as misplaced, and the return keeps the distance
      // check from reading through null.
      if (target == nullptr || point == nullptr) {
        ++misplaced;
        return;
      }
      if ((target->transform().position() - point->position()).magnitude() > 0.01f) ++misplaced;
      // Either fault makes a target dead, and one with both still counts once.
      if (!target->gameObject().activeInHierarchy() || !target->IsCanCollision()) ++dead;
    }));
    // Six seconds of game time, not of real time, so the speed of the machine does not change how
    // many targets come up.
    const double until = platform::engine::Time::time() + 6.0;
    while (platform::engine::Time::time() < until) run.Frame();
    watch.Dispose();
    EXPECT_GE(spawned, 2);
    EXPECT_EQ(misplaced, 0);
    EXPECT_EQ(dead, 0) << "a spawned target is inactive or cannot score";
  }
}

// The timer level is won by time alone: its finish shows the ball's score (it is never emptied)
// and ends the level on the first frame its countdown of 90 s is used up, not before.
TEST(TimerLevel, EndsOnceWhenTheCountdownRunsOutAndShowsTheBallsScore) {
  // The autoplay stays on here: the ball has to score for the comparison at the end to mean
  // anything.
  LevelRunOptions options;
  options.scene = "25-Timer";
  options.seed = 1;
  LevelRun run(options);
  ASSERT_TRUE(run.Start()) << "the level did not set itself up";
  auto* timer = dynamic_cast<game::obstacles::TimerFinishObstacle*>(run.level()->Finish());
  ASSERT_NE(timer, nullptr) << "the level's finish is no timer finish";
  // What the finish and the ball show when the level ends.
  int shownAtEnd = -1;
  int ballAtEnd = -1;
  platform::rx::CompositeDisposable watch;
  // Both scores are taken inside the completion, because Play runs on for two more seconds in
  // which they could change. Only the first completion is kept. If there is no ball, its value
  // stays -1 and the check for a positive score fails.
  watch.Add(run.level()->CompleteLevel().Subscribe([&](const platform::rx::Unit&) {
    if (shownAtEnd >= 0) return;
    shownAtEnd = timer->Score().Value();
    if (game::level::PlayerBehaviour* ball = run.level()->Player()) ballAtEnd = ball->Score().Value();
  }));
  // `wonAtSeconds` is a time on the game's clock and not a duration, so the start is noted on the
  // same clock: started at 1.5 and won at 91.5 gives 90.
  const double startedAt = platform::engine::Time::time();
  // The limit of 150 s lies well above the 90 s countdown, so it is reached only if the timer
  // fails to end the level.
  const LevelRunResult r = run.Play(150.0, 2.0);
  watch.Dispose();
  EXPECT_EQ(r.completions, 1);
  // A level that was not won reports -1, which would make the differences below meaningless.
  ASSERT_GE(r.wonAtSeconds, 0) << "the countdown never ended the level";
  // The lower bound is a little under 90 because Start runs one more frame after the set-up, so
  // the countdown may already be under way when the start is noted.
  EXPECT_GE(r.wonAtSeconds - startedAt, 89.9) << "the level ended before its 90 s";
  EXPECT_LT(r.wonAtSeconds - startedAt, 92.0) << "the level ended late";
  // At or below zero, since the last frame may take the countdown a little past its end.
  EXPECT_LE(timer->CurrentTimer().Value(), 0.0f);
  EXPECT_GT(r.presses, 0);
  EXPECT_GT(ballAtEnd, 0) << "the ball scored nothing in 90 s";
  EXPECT_EQ(shownAtEnd, ballAtEnd) << "the finish does not show the ball's score";
}

}  // namespace
}  // namespace levels_test
