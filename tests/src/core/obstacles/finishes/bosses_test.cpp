// Bosses and the finish that shares its score among them.

#include <gtest/gtest.h>

#include "finishes_fixture.h"
#include "core/obstacles/finishes/bosses_finish_obstacle.h"
#include "platform/core/log.h"

namespace finishes_test {
namespace {

using game::obstacles::BossesFinishObstacle;

// Drives bosses and their finish by calling Collision with a damage record, so no physics contact
// is needed, and reads the results from scores and streams. Score flows down once, when the
// finish's Init splits it among the bosses, and losses flow back up, as the finish follows each
// boss's score. Set-up order matters: bosses exist first, then the finish is initialised, then
// each boss.
class BossesTest : public FinishTest {
 protected:
  /// A bosses finish with `count` bosses on the "Lock" layer, set up with `score` the way the
  /// level does it: the finish first, then each boss's set-up hook.
  BossesFinishObstacle* SetUpBosses(int score, int count) {
    // Bosses are appended, so a test that calls this more than once has to clear the list first.
    for (int i = 0; i < count; ++i) bosses.push_back(MakeBoss("Boss" + std::to_string(i)));
    BossesFinishObstacle* finish = MakeFinish<BossesFinishObstacle>();
    finish->Init(score);
    // Each boss's Init comes after the finish has written the share into its score, since the
    // start health is expected to equal that share.
    for (HealthObstacle* boss : bosses) boss->Init();
    return finish;
  }

  std::vector<HealthObstacle*> bosses;
};

// ---- HealthObstacle -----------------------------------------------------------------------------

TEST_F(BossesTest, ABossHitPublishesTheHitTheChangeAndAtZeroOneCompletion) {
  struct Case {
    int health;
    int damage;
    int left;
    bool complete;
  };
  // The third case loses more than it has: 30 - 50 stops at 0 and does not go negative. In the
  // last, a damage of 0 changes nothing but is still published as a hit with 30 before and 30
  // after.
  const Case cases[] = {{30, 10, 20, false}, {30, 30, 0, true}, {30, 50, 0, true}, {30, 0, 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("health " + std::to_string(c.health) + ", damage " + std::to_string(c.damage));
    HealthObstacle* boss = MakeBoss("Boss");
    boss->Score().SetValue(c.health);
    boss->Init();
    PlayerBehaviour* ball = MakeBall("Ball");
    std::vector<std::string> order;
    std::vector<ScoreData> data;
    std::vector<ScoreWrapper> wrappers;
    auto hits = boss->CollisionStream().Subscribe([&](const game::obstacles::CollisionWrapper& hit) {
      order.push_back("hit");
      EXPECT_EQ(hit.Rigidbody(), ball->GetComponent<physics::Rigidbody>());
      EXPECT_EQ(hit.This(), &boss->transform());
      EXPECT_EQ(hit.Other(), &ball->transform());
      EXPECT_FALSE(hit.Argument().has_value());
    });
    auto scores = boss->ScoreDataStream().Subscribe([&](const ScoreData& d) {
      order.push_back("data");
      data.push_back(d);
    });
    auto reports = boss->ScoreWrapperStream().Subscribe([&](const ScoreWrapper& w) {
      order.push_back("wrapper");
      wrappers.push_back(w);
    });
    int completions = 0;
    auto done = boss->CompleteStream().Subscribe([&](const CompleteWrapper&) {
      order.push_back("complete");
      ++completions;
    });
    // Subscribing already delivers the current health to the score streams, so the records are
    // emptied here and hold only what the hit causes.
    order.clear();
    data.clear();
    wrappers.clear();

    boss->Collision(BallDamage(ball, c.damage));
    std::vector<std::string> expected = {"hit", "data", "wrapper"};
    if (c.complete) expected.push_back("complete");
    // The order is part of the contract: listeners learn of the hit first, then of the new score,
    // and of the completion last, when the score already reads 0.
    EXPECT_EQ(order, expected);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].Previous, c.health);
    EXPECT_EQ(data[0].Current, c.left);
    ASSERT_EQ(wrappers.size(), 1u);
    // The wrapper pairs the current health with the start health, while the data above pairs it
    // with the previous value. On a first hit previous and start are the same number.
    EXPECT_EQ(wrappers[0], ScoreWrapper(c.left, c.health));
    EXPECT_EQ(boss->Score().Value(), c.left);

    // A complete boss ignores further damage.
    order.clear();
    boss->Collision(BallDamage(ball, 5));
    if (c.complete) {
      EXPECT_TRUE(order.empty());
      EXPECT_EQ(completions, 1);
      EXPECT_EQ(boss->Score().Value(), 0);
    } else {
      // A boss that is still alive takes the second hit as usual: 20 becomes 15, and the one that
      // lost nothing goes from 30 to 25.
      EXPECT_EQ(boss->Score().Value(), std::max(c.left - 5, 0));
    }
    // The callbacks refer to variables of this loop pass, so they are detached before the pass
    // ends.
    hits.Dispose();
    scores.Dispose();
    reports.Dispose();
    done.Dispose();
  }
}

TEST_F(BossesTest, ANewSubscriberHearsTheHealthAtOnce) {
  HealthObstacle* boss = MakeBoss("Boss");
  boss->Score().SetValue(40);
  boss->Init();
  // Damage without a ball, with both pointers null, still counts.
  boss->Collision(Damage(15, nullptr, nullptr));
  Recorder<ScoreData> data(boss->ScoreDataStream());
  Recorder<ScoreWrapper> wrappers(boss->ScoreWrapperStream());
  ASSERT_EQ(data.seen.size(), 1u);
  // A late subscriber gets the current health as both values, 25 and 25, so it sees no loss; the
  // 15 lost earlier is not replayed. Only the wrapper still shows the start value of 40.
  EXPECT_EQ(data.seen[0].Previous, 25);
  EXPECT_EQ(data.seen[0].Current, 25);
  ASSERT_EQ(wrappers.seen.size(), 1u);
  EXPECT_EQ(wrappers.seen[0], ScoreWrapper(25, 40));
}

// ---- BossesFinishObstacle -------------------------------------------------------------------------

TEST_F(BossesTest, TheScoreIsSharedAmongTheBossesAndTheFinishHoldsTheSumOfTheShares) {
  struct Case {
    int score;
    int bosses;
    int share;
    int finish;
  };
  // The share is an integer division and the remainder is dropped: 100 over 3 gives 33 each, and
  // the finish holds 3 * 33 = 99. With fewer points than bosses, as in 2 over 3, every share is 0
  // and so is the finish.
  const Case cases[] = {{100, 3, 33, 99}, {100, 4, 25, 100}, {7, 2, 3, 6}, {5, 1, 5, 5}, {2, 3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.score) + " over " + std::to_string(c.bosses));
    // The pointers left from the previous case belong to destroyed bosses and must not be set up
    // again.
    bosses.clear();
    BossesFinishObstacle* finish = SetUpBosses(c.score, c.bosses);
    ASSERT_EQ(finish->Bosses().size(), static_cast<std::size_t>(c.bosses));
    for (HealthObstacle* boss : bosses) {
      EXPECT_EQ(boss->Score().Value(), c.share);
      EXPECT_EQ(boss->StartHealth(), c.share);
    }
    EXPECT_EQ(finish->Score().Value(), c.finish);
    // The maximum keeps the score passed to Init, including the dropped remainder: 100 where the
    // finish itself holds 99.
    EXPECT_EQ(finish->MaxScore(), c.score);
    // Bosses and finish are removed, and a frame run, before the next case, so that its finish
    // counts only its own bosses.
    for (HealthObstacle* boss : bosses) engine::Destroy(&boss->gameObject());
    engine::Destroy(&finish->gameObject());
    Frames(1);
  }
}

TEST_F(BossesTest, AHitOnTheFinishCostsEveryBossTheFullDamageAndDrainsTheFinishByTheirLosses) {
  BossesFinishObstacle* finish = SetUpBosses(100, 3);
  Recorder<ScoreData> finishData(finish->ScoreDataStream());
  int completions = 0;
  auto done = finish->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });

  finish->Collision(Damage(10, nullptr, nullptr));
  // The damage is not divided: each boss falls from 33 to 23, so the finish falls by 3 * 10, from
  // 99 to 69.
  for (HealthObstacle* boss : bosses) EXPECT_EQ(boss->Score().Value(), 23);
  EXPECT_EQ(finish->Score().Value(), 69);
  EXPECT_EQ(completions, 0);

  // A boss hit on its own drains the finish by what that boss lost, not by the damage.
  bosses[0]->Collision(Damage(50, nullptr, nullptr));
  // This boss had 23 left, so a damage of 50 takes only 23 from it, and the finish goes from 69 to
  // 46.
  EXPECT_EQ(bosses[0]->Score().Value(), 0);
  EXPECT_EQ(finish->Score().Value(), 46);
  EXPECT_EQ(completions, 0);

  // The last bosses emptied: the finish completes once, at 0.
  finish->Collision(Damage(23, nullptr, nullptr));
  for (HealthObstacle* boss : bosses) EXPECT_EQ(boss->Score().Value(), 0);
  EXPECT_EQ(finish->Score().Value(), 0);
  // Several bosses are hit by the same blow, yet the finish reports its completion a single time.
  EXPECT_EQ(completions, 1);
  ASSERT_FALSE(finishData.seen.empty());
  EXPECT_EQ(finishData.seen.back().Current, 0);
  done.Dispose();
}

TEST_F(BossesTest, TheHealthABossAnnouncesOnSubscriptionCostsTheFinishNothing) {
  BossesFinishObstacle* finish = SetUpBosses(90, 3);
  ASSERT_EQ(finish->Score().Value(), 90);
  // Every boss sends (h, h) to each new subscriber, the finish included: a loss of 0.
  Recorder<ScoreData> late(bosses[1]->ScoreDataStream());
  ASSERT_EQ(late.seen.size(), 1u);
  EXPECT_EQ(late.seen[0].Previous, 30);
  EXPECT_EQ(late.seen[0].Current, 30);
  EXPECT_EQ(finish->Score().Value(), 90);
  // A real loss still arrives after the extra subscription, and only once: 90 - 4 = 86.
  bosses[1]->Collision(Damage(4, nullptr, nullptr));
  EXPECT_EQ(finish->Score().Value(), 86);
}

TEST_F(BossesTest, BossesOffTheLockLayerAreNotPartOfTheFinish) {
  // The stray boss is created before the finish is set up, so it is in the scene when the finish
  // gathers its bosses and only its layer keeps it out.
  HealthObstacle* stray = MakeBoss("Stray", kObstacleLayer);
  stray->Score().SetValue(77);
  BossesFinishObstacle* finish = SetUpBosses(60, 2);
  ASSERT_EQ(finish->Bosses().size(), 2u);
  EXPECT_EQ(stray->Score().Value(), 77);
  // 60 over two bosses gives 30; had the stray been counted, the share would be 20.
  EXPECT_EQ(bosses[0]->Score().Value(), 30);
  stray->Collision(Damage(10, nullptr, nullptr));
  EXPECT_EQ(finish->Score().Value(), 60);
}

TEST_F(BossesTest, WithoutBossesTheFinishKeepsItsWholeScoreAndSaysWhy) {
  // The capture is opened before the set-up because the message is logged while the finish is
  // being initialised.
  platform::core::LogCapture log;
  BossesFinishObstacle* finish = SetUpBosses(100, 0);
  EXPECT_TRUE(finish->Bosses().empty());
  // With no bosses there is no share to work out, and the score stays at 100 instead of becoming a
  // sum over nothing, which would be 0.
  EXPECT_EQ(finish->Score().Value(), 100);
  EXPECT_TRUE(log.Contains("'Finish'"));
  EXPECT_TRUE(log.Contains("no boss"));
  EXPECT_GE(log.Count(platform::core::LogLevel::Error), 1u);
  // Nothing drains it, and a hit on the finish has no boss to reach.
  finish->Collision(Damage(30, nullptr, nullptr));
  // The finish loses score only through its bosses' losses, so without any boss a direct hit
  // leaves it unchanged.
  EXPECT_EQ(finish->Score().Value(), 100);
}

}  // namespace
}  // namespace finishes_test
