// The ball on the real engine: its score rules, its finish hits through physics contacts,
// stuck detection, the velocity guard, the fire trail's timers, reward scores and wall hits.

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ball_fixture.h"
#include "platform/render/particle_system.h"
#include "platform/tasks/task.h"

namespace ball_test {
namespace {

using game::level::FinishCollision;
using game::level::ScoreData;

// --- score rules -------------------------------------------------------------------------------

struct ScoreCase {
  // Seeds both the running score and the previous score, so PreviousScore() must still return it
  // after the update.
  int start;
  // Signed, and taken to the ends of int: a plain 10 + INT_MIN or INT_MAX + 1 would miss the
  // expected 0 and INT_MAX.
  int change;
  bool notify;
  int expected;
};

// One ball serves every case. The result is held between 0 and INT_MAX: 30 - 50 gives 0 instead of
// -20, and INT_MAX + 1 stays INT_MAX instead of wrapping to a negative number.
TEST_F(BallTest, UpdateScoreAddsToTheSharedScoreAndStopsAtZero) {
  PlayerBehaviour* ball = MakeBall("Ball", {0, 0, 0});
  const ScoreCase cases[] = {
      {30, -50, true, 0}, {30, 20, true, 50}, {0, -1, true, 0}, {5, -5, false, 0},
      {10, std::numeric_limits<int>::min(), true, 0}, {std::numeric_limits<int>::max(), 1, true, std::numeric_limits<int>::max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.change));
    // Resets the score that the previous case left behind, so the cases don't depend on their
    // order.
    ball->InitPlayerScores(c.start);
    ball->UpdateScore(c.change, c.notify);
    EXPECT_EQ(ball->Score().Value(), c.expected);
    EXPECT_EQ(PlayerBehaviour::SharedScore().Value(), c.expected);
    // The previous score is the value before the change, also for a silent one: 5 - 5 leaves a
    // score of 0 and a previous score of 5.
    EXPECT_EQ(ball->PreviousScore(), c.start);
  }
}

// With notify false the value is stored at once but subscribers are not called; they catch up at
// the next notifying change and get the total, not the steps.
TEST_F(BallTest, SilentUpdateIsHeardOnlyWithTheNextNotifyingChange) {
  PlayerBehaviour* ball = MakeBall("Ball", {0, 0, 0});
  ball->InitPlayerScores(10);
  std::vector<int> heard;
  // Subscribing delivers the current value immediately, which is why 10 is in the list before any
  // update.
  auto subscription = PlayerBehaviour::SharedScore().Subscribe([&](const int& v) { heard.push_back(v); });
  ball->UpdateScore(5, false);
  EXPECT_EQ(ball->Score().Value(), 15);
  EXPECT_EQ(heard, std::vector<int>({10}));
  ball->UpdateScore(3, true);
  // 10 + 5 + 3 arrives as a single 18; the silent 15 is never delivered.
  EXPECT_EQ(heard, std::vector<int>({10, 18}));
  // The shared score is static and the next fixture sets it to 0, so a callback that refers to
  // this test's local vector must be gone by then.
  subscription.Dispose();
}

TEST_F(BallTest, ScoreDataPairsThePreviousScoreWithEachValue) {
  PlayerBehaviour* ball = MakeBall("Ball", {0, 0, 0});
  ball->InitPlayerScores(30);
  std::vector<ScoreData> seen;
  auto subscription = ball->ScoreStream().Subscribe([&](const ScoreData& d) { seen.push_back(d); });
  ball->UpdateScore(-50, true);
  // The pair is {previous, current}. The unchanged {30, 30} arrives twice before the drop, so a
  // listener has to tolerate repeats; 30 - 50 then comes through already raised to 0.
  EXPECT_EQ(seen, std::vector<ScoreData>({{30, 30}, {30, 30}, {30, 0}}));
  subscription.Dispose();
}

// UpdateScore does nothing on a clone or on a ball with a custom text: the shared 20 doesn't
// become 25 and the clone's 12 doesn't become 17.
TEST_F(BallTest, ACloneAndACustomTextLeaveTheSharedScoreAlone) {
  PlayerBehaviour* clone = MakeBall("Clone", {0, 0, 0});
  PlayerBehaviour* fixed = MakeBall("Fixed", {5, 0, 0});
  clone->InitPlayerScores(20);
  clone->SetIsClone(true);
  // Has to follow SetIsClone: from then on Score() reaches the clone's own value, so writing 12
  // leaves the shared 20 as it was.
  clone->Score().SetValue(12);
  fixed->SetCustomText("MAX");
  clone->UpdateScore(5, true);
  fixed->UpdateScore(5, true);
  EXPECT_EQ(PlayerBehaviour::SharedScore().Value(), 20);
  EXPECT_EQ(clone->Score().Value(), 12);
  fixed->RenderScore();  // a fixed text renders nothing and asks nobody
  clone->RenderScore();
  // The text counts towards its value over several frames, so it is read only after half a second.
  Seconds(0.5f);
  EXPECT_EQ(fixed->Text()->text(), "MAX");
  EXPECT_EQ(clone->Text()->text(), "12");
}

// --- finish hits through the physics --------------------------------------------------------

struct FinishHitCase {
  const char* name;
  bool clone;
  bool customText;
  bool triggerFinish;
  // What a real ball spends. For a clone and for a fixed text it is a control value that the hit
  // must leave unchanged.
  int sharedScore;
  // Applied only when `clone` is set; the other rows leave it at 0.
  int ownScore;
  int finishScore;  ///< 0: a finish that is empty already
  // The finish's score less what the ball carried, never below 0: 100 - 40 = 60, while 30 - 50
  // gives 0.
  int expectedFinish;
  int expectedShared;
  int expectedFinishCollisions;
  // True when the hit destroys the ball, which happens to the clone alone; a real ball stays in
  // play with a score of 0.
  bool expectedGone;
  int expectedCompletions;
};

// A real ball loses its whole score even when the finish needs less: 50 against 30 leaves both at
// 0, and the spare 20 is lost. A clone pays from its own 12, and a fixed-text ball deals the
// shared 20 without spending it. An empty finish takes nothing and reports no collision.
TEST_F(BallTest, FinishHitsSpendTheBallsScore) {
  const FinishHitCase cases[] = {
      {"real ball", false, false, false, 40, 0, 100, 60, 0, 1, false, 0},
      {"real ball through a trigger", false, false, true, 15, 0, 100, 85, 0, 1, false, 0},
      {"overshooting hit", false, false, false, 50, 0, 30, 0, 0, 1, false, 1},
      {"exactly the rest", false, false, false, 30, 0, 30, 0, 0, 1, false, 1},
      {"clone", true, false, false, 30, 12, 100, 88, 30, 1, true, 0},
      {"empty finish", false, false, false, 25, 0, 0, 0, 25, 0, false, 0},
      {"fixed text", false, true, false, 20, 0, 100, 80, 20, 1, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The ball's front is at z = -2.75 and the finish's near face at z = -1, so at 10 units a
    // second they meet after about 0.18 s, well inside the half second below.
    PlayerBehaviour* ball = MakeBall(std::string("Ball ") + c.name, {0, 0, -3});
    ball->InitPlayerScores(c.sharedScore);
    if (c.clone) {
      ball->SetIsClone(true);
      ball->Score().SetValue(c.ownScore);
    }
    if (c.customText) ball->SetCustomText("MAX");
    // An "empty" finish is first built with 100 and then drained below, so it stands for one that
    // has been used up rather than one created with 0.
    LockObstacle* finish = MakeFinish(std::string("Finish ") + c.name, {0, 0, 0}, c.finishScore == 0 ? 100 : c.finishScore,
                                      {2, 2, 2}, c.triggerFinish);
    // Drained before the subscriptions are made, so the completion counter sees only what the
    // ball's hit causes.
    if (c.finishScore == 0) finish->Score().SetValue(0);
    int finishCollisions = 0, completions = 0;
    auto hits = ball->FinishStream().Subscribe([&](const FinishCollision&) { ++finishCollisions; });
    auto done = finish->CompleteStream().Subscribe([&](const auto&) { ++completions; });
    // The clone is destroyed during the run, which would leave the plain pointer dangling. The Ref
    // reports that, and the check and the cleanup below both go through it.
    engine::Ref<PlayerBehaviour> alive(ball);

    ball->Rigidbody()->SetVelocity({0, 0, 10});
    Seconds(0.5f);

    EXPECT_EQ(finish->Score().Value(), c.expectedFinish);
    EXPECT_EQ(PlayerBehaviour::SharedScore().Value(), c.expectedShared);
    EXPECT_EQ(finishCollisions, c.expectedFinishCollisions);
    EXPECT_EQ(!alive.alive(), c.expectedGone);
    // Completion is reported when the hit brings the finish to 0, with or without points to spare,
    // and not for a finish that was at 0 before.
    EXPECT_EQ(completions, c.expectedCompletions);
    // Both callbacks refer to counters local to this pass of the loop, so they are released before
    // the objects are torn down.
    hits.Dispose();
    done.Dispose();
    // A ball that was destroyed by its hit must not be destroyed again.
    if (auto* b = alive.get()) engine::Destroy(&b->gameObject());
    engine::Destroy(&finish->gameObject());
    // The next case puts its ball and finish in the same places, so the old ones get a frame to
    // leave the scene.
    Frames(1);
  }
}

// Real balls show one shared score, so a hit by one of them must also refresh the text of a ball
// that touched nothing.
TEST_F(BallTest, AFinishHitShowsZeroOnEveryRealBall) {
  PlayerBehaviour* hitting = MakeBall("Hitting", {0, 0, -3});
  // The finish reaches only from x = -1 to x = 1, so this ball can't take part in the hit.
  PlayerBehaviour* waiting = MakeBall("Waiting", {10, 0, 0});
  MakeFinish("Finish", {0, 0, 0}, 100);
  hitting->InitPlayerScores(40);
  Seconds(0.5f);
  // Makes sure the text has really reached 40, so the later "0" is a change and not a text that
  // was never updated.
  ASSERT_EQ(waiting->Text()->text(), "40");
  hitting->Rigidbody()->SetVelocity({0, 0, 10});
  // Contact comes after about 0.18 s; the rest of the time lets both texts count down to 0.
  Seconds(0.8f);
  EXPECT_EQ(hitting->Text()->text(), "0");
  EXPECT_EQ(waiting->Text()->text(), "0");
}

// One contact can reach several damageable components on the same object. The clone's 12 points
// may be dealt only once, so the two scores fall from 200 to 188 and not to 176.
TEST_F(BallTest, ASpentCloneDealsNoSecondDamageToAnotherDamageableOnTheFinish) {
  PlayerBehaviour* clone = MakeBall("Clone", {0, 0, -3});
  clone->SetIsClone(true);
  clone->Score().SetValue(12);
  LockObstacle* first = MakeFinish("Finish", {0, 0, 0}, 100);
  auto* second = first->gameObject().AddComponent<LockObstacle>();
  second->Init(100);
  clone->Rigidbody()->SetVelocity({0, 0, 10});
  Seconds(0.5f);
  // The sum is checked because either of the two components may be the one that takes the hit.
  EXPECT_EQ(first->Score().Value() + second->Score().Value(), 188);
}

// The clone must count as spent from its first contact on, since a second contact can arrive in
// the same physics step, before another frame could remove it.
TEST_F(BallTest, ACloneTouchingTwoFinishesInOneStepSpendsItsScoreOnce) {
  PlayerBehaviour* clone = MakeBall("Clone", {0, 0, -3});
  clone->SetIsClone(true);
  clone->Score().SetValue(12);
  int hits = 0;
  auto subscription = clone->FinishStream().Subscribe([&](const FinishCollision&) { ++hits; });
  // Left covers x from -1 to 0 and Right from 0 to 1, so a ball flying along x = 0 meets both
  // boxes at the seam.
  LockObstacle* left = MakeFinish("Left", {-0.5f, 0, 0}, 100, {1, 2, 2});
  LockObstacle* right = MakeFinish("Right", {0.5f, 0, 0}, 100, {1, 2, 2});
  clone->Rigidbody()->SetVelocity({0, 0, 10});
  Seconds(0.5f);
  EXPECT_EQ(left->Score().Value() + right->Score().Value(), 188);
  // The finish stream follows the same rule: the second contact is not reported either.
  EXPECT_EQ(hits, 1);
  subscription.Dispose();
}

// --- stuck balls ---------------------------------------------------------------------------

struct StuckCase {
  const char* name;
  bool onFlipper;
  bool frozen;
  bool invisible;
  math::Vector3 velocity;
  // Checked below the one-second limit, where even a ball at rest must not count as stuck yet.
  bool stuckAfterAHalf;
  // Checked 1.5 s after the start, because the second wait adds a full second to the first half.
  bool stuckAfterOneAndAHalf;
};

// Standing still is not enough to be stuck: resting on a flipper, being frozen and being out of
// play each rule it out for as long as they last.
TEST_F(BallTest, ABallThatDoesNotMoveForASecondIsStuckUnlessItRestsOnAFlipper) {
  const StuckCase cases[] = {
      {"still", false, false, false, {0, 0, 0}, false, true},
      {"on a flipper", true, false, false, {0, 0, 0}, false, false},
      {"frozen", false, true, false, {0, 0, 0}, false, false},
      {"out of play", false, false, true, {0, 0, 0}, false, false},
      {"rolling", false, false, false, {3, 0, 0}, false, false},
  };
  float x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier balls stay in the scene, so each case gets its own place, 10 units from the last and
    // out of reach of the 2-unit-wide flipper.
    x += 10;
    PlayerBehaviour* ball = MakeBall(std::string("Ball ") + c.name, {x, 0, 0});
    if (c.onFlipper) {
      // The top face lies at y = -0.3 + 0.05 = -0.25, exactly at the bottom of a ball of radius
      // 0.25.
      auto* flipper = MakeBox("Flipper", {x, -0.3f, 0}, {2, 0.1f, 2}, kFlipperLayer);
      // As a trigger it reports the touch without pushing the ball, which would count as movement.
      flipper->SetIsTrigger(true);
    }
    if (c.frozen) ball->Freeze(true);
    if (c.invisible) ball->ChangeVisibility(false, ball, ball->Constraints());
    ball->Rigidbody()->SetVelocity(c.velocity);
    Seconds(0.5f);
    EXPECT_EQ(ball->IsStuck(), c.stuckAfterAHalf);
    EXPECT_EQ(ball->IsOnFlippers(), c.onFlipper);
    Seconds(1.0f);
    EXPECT_EQ(ball->IsStuck(), c.stuckAfterOneAndAHalf);
  }
}

TEST_F(BallTest, AStuckBallThatMovesAgainIsNoLongerStuck) {
  PlayerBehaviour* ball = MakeBall("Ball", {0, 0, 0});
  Seconds(1.2f);
  ASSERT_TRUE(ball->IsStuck());
  ball->Rigidbody()->SetVelocity({2, 0, 0});
  // Two frames at 2 units a second move the ball about 0.07 units, and that little is enough to
  // clear the state.
  Frames(2);
  EXPECT_FALSE(ball->IsStuck());
}

// --- the velocity guard --------------------------------------------------------------------

TEST(BallVelocityGuard, EveryNonFiniteVelocityCountsAsBroken) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    math::Vector3 v;
    bool broken;
  } cases[] = {
      {{inf, inf, inf}, true},   {{-inf, -inf, -inf}, true}, {{inf, -inf, 0}, true}, {{0, inf, 0}, true},
      {{nan, 0, 0}, true},       {{0, 0, nan}, true},        {{1, 2, 3}, false},     {{FLT_MAX, -FLT_MAX, 0}, false},
      {{0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.v.x) + " " + std::to_string(c.v.y) + " " + std::to_string(c.v.z));
    EXPECT_EQ(PlayerBehaviour::IsBrokenVelocity(c.v), c.broken);
  }
}

TEST_F(BallTest, AMixedInfiniteVelocityIsStoppedBeforeTheStep) {
  PlayerBehaviour* ball = MakeBall("Ball", {0, 0, 0});
  Frames(1);
  physics::Rigidbody* body = ball->Rigidbody();
  // One push of FLT_MAX is still finite; the second doubles it past the range of float, giving
  // +infinity in x and -infinity in y.
  for (int i = 0; i < 2; ++i) {
    body->AddForce({FLT_MAX, -FLT_MAX, 0}, physics::ForceMode::VelocityChange);
    body->AddTorque({0, FLT_MAX, 0}, physics::ForceMode::VelocityChange);
  }
  // Proves that the bad velocity really exists before the step; otherwise the zeros below would
  // show nothing.
  ASSERT_TRUE(std::isinf(body->velocity().x) && std::isinf(body->velocity().y));
  Frames(1);
  EXPECT_EQ(body->velocity(), math::Vector3::zero());
  EXPECT_EQ(body->angularVelocity(), math::Vector3::zero());
  // A single step with an infinite velocity would put the ball at a position that no later
  // correction of the speed brings back.
  const math::Vector3 p = ball->transform().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

// --- fire trail ----------------------------------------------------------------------------

TEST_F(BallTest, EachBallsFireTrailEndsOnItsOwnTimer) {
  auto trail = MakeTemplate(
      R"({"id": 1, "name": "Fire trail", "components": [{"type": "ParticleSystem", "fields": {}}]})");
  PlayerBehaviour* renewed = MakeBall("Renewed", {0, 0, 0});
  PlayerBehaviour* other = MakeBall("Other", {5, 0, 0});
  renewed->fireTrailEffect = trail;
  other->fireTrailEffect = trail;
  // The ids differ although both balls use the same template.
  EXPECT_NE(renewed->FireTrailId(), other->FireTrailId());

  renewed->TrySpawnFireTrail(3);
  other->TrySpawnFireTrail(3);
  ASSERT_NE(renewed->CurrentFireTrail(), nullptr);
  EXPECT_EQ(&renewed->CurrentFireTrail()->transform().parent()->gameObject(), &renewed->gameObject());
  Seconds(1);
  engine::SceneObject* shown = renewed->CurrentFireTrail();
  renewed->TrySpawnFireTrail(3);  // renewal: the same trail, now until 4 s
  EXPECT_EQ(renewed->CurrentFireTrail(), shown);

  Seconds(1.9f);  // 2.9 s
  EXPECT_NE(other->CurrentFireTrail(), nullptr);
  Seconds(0.2f);  // 3.1 s
  EXPECT_EQ(other->CurrentFireTrail(), nullptr);
  EXPECT_NE(renewed->CurrentFireTrail(), nullptr);
  Seconds(0.7f);  // 3.8 s
  EXPECT_NE(renewed->CurrentFireTrail(), nullptr);
  Seconds(0.3f);  // 4.1 s
  EXPECT_EQ(renewed->CurrentFireTrail(), nullptr);
  // The other ball's trail ended at 3 s and was gone by 4 s, so the one counted here belongs to
  // the renewed ball.
  EXPECT_EQ(CountNamed("Fire trail"), 1);  // detached, gone a second after its end
  // Now at 5.2 s, past the 5 s at which the last trail disappears.
  Seconds(1.1f);
  EXPECT_EQ(CountNamed("Fire trail"), 0);
}

// --- reward score --------------------------------------------------------------------------

TEST_F(BallTest, ANothingRewardEndsAtOnceWithoutAText) {
  PlayerBehaviour* ball = MakeBall("Ball", {0, 0, 0});
  ball->rewardText = TextTemplate("Reward");
  ball->InitPlayerScores(10);
  // The 500 ms delay is skipped too: with nothing to add, the task is finished when the call
  // returns.
  auto task = ball->RewardScore(0, 500);
  EXPECT_TRUE(task.IsCompleted());
  // Gives a text that was wrongly created a frame to appear before the count.
  Frames(1);
  EXPECT_EQ(CountNamed("Reward"), 0);
  EXPECT_EQ(ball->Score().Value(), 10);
}

// The score changes after the delay, but listeners of the shared score are not told: 10 + 7 is
// stored as 17 while only the first 10 was heard.
TEST_F(BallTest, ARewardIsAddedSilentlyAfterItsDelayWithAFloatingText) {
  PlayerBehaviour* ball = MakeBall("Ball", {0, 0, 0});
  ball->rewardText = TextTemplate("Reward");
  ball->InitPlayerScores(10);
  std::vector<int> heard;
  auto subscription = PlayerBehaviour::SharedScore().Subscribe([&](const int& v) { heard.push_back(v); });
  auto task = ball->RewardScore(7, 500);
  Seconds(0.4f);
  EXPECT_EQ(ball->Score().Value(), 10);
  // 0.6 s in total, just past the 500 ms delay.
  Seconds(0.2f);
  EXPECT_EQ(ball->Score().Value(), 17);
  EXPECT_EQ(CountNamed("Reward"), 1);
  EXPECT_EQ(heard, std::vector<int>({10}));
  // At 1.1 s the floating text has been removed and the task is complete, so the task may end well
  // after the score was added.
  Seconds(0.5f);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(CountNamed("Reward"), 0);
  subscription.Dispose();
}

// --- wall hits -----------------------------------------------------------------------------

TEST_F(BallTest, OnlyASteepWallHitShowsTheWallParticle) {
  // The configured angle is 30 degrees (the built-in default).
  const struct {
    const char* name;
    math::Vector3 velocity;
    // The wall's face is at z = 0.75. From 0.4 the glancing ball's edge is only 0.1 away, so it
    // touches after about 0.2 s despite its low speed towards the wall.
    float z;
    int sparks;
  } cases[] = {
      {"head-on", {0, 0, 10}, 0.0f, 1},
      {"glancing", {10, 0, 0.5f}, 0.4f, 0},
  };
  auto spark = MakeTemplate(
      R"({"id": 1, "name": "Wall spark", "components": [{"type": "ParticleSystem",
          "fields": {"looping": false, "duration": 0.1, "rateOverTime": 0}}]})");
  float x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    x += 20;
    MakeBox("Wall", {x, 0, 1}, {40, 2, 0.5f}, kWallsLayer);
    // The glancing ball starts 5 units back and covers 10 in the second that is watched, staying
    // within the 40-unit wall.
    PlayerBehaviour* ball = MakeBall("Ball", {x - (c.velocity.x > 0 ? 5.0f : 0.0f), 0, c.z});
    ball->wallParticle = spark;
    ball->Rigidbody()->SetVelocity(c.velocity);
    bool sawWall = false;
    // A spark lasts only briefly, so every frame is checked and the loop stops at the first one
    // seen; a single look after a second would miss it.
    for (int i = 0; i < 60 && !sawWall; ++i) {
      Frames(1);
      sawWall = CountNamed("Wall spark") > 0;
    }
    EXPECT_EQ(CountNamed("Wall spark"), c.sparks);
    Seconds(1);
    EXPECT_EQ(CountNamed("Wall spark"), 0);  // a played-out spark is removed
  }
}

}  // namespace
}  // namespace ball_test
