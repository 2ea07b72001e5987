// The invisible, clones-only and rechargeable finishes.

#include <gtest/gtest.h>

#include <cctype>

#include "finishes_fixture.h"
#include "core/obstacles/finishes/clones_destroyable_obstacle.h"
#include "core/table/energy_records.h"
#include "core/obstacles/energy/generator_obstacle.h"
#include "core/obstacles/finishes/invisible_finish_obstacle.h"
#include "core/obstacles/finishes/rechargeable_finish_obstacle.h"
#include "platform/core/log.h"
#include "wrapper/localization_manager.h"
#include "wrapper/uni_wrapper.h"

namespace finishes_test {
namespace {

using game::obstacles::ClonesDestroyableObstacle;
using game::obstacles::GeneratorObstacle;
using game::obstacles::InitializedWrapper;
using game::obstacles::InvisibleFinishObstacle;
using game::obstacles::RechargeableFinishObstacle;
using game::obstacles::WrongCollision;

// ---- Invisible finish ---------------------------------------------------------------------------

class InvisibleFinishTest : public FinishTest {
 protected:
  // Init comes last, once the texts are wired, because it fills them in and switches them on. It
  // also takes the ball's score off the target, so a test that wants a ball or a score must set
  // them before calling this.
  InvisibleFinishObstacle* MakeInvisible(int target) {
    auto* finish = MakeFinish<InvisibleFinishObstacle>("Invisible");
    auto* block = engine::SceneObject::Create("ScoreBlock");
    block->transform().SetPosition({4, 7, 1});
    finish->scoreBlock = &block->transform();
    finish->maxScoreText = MakeText("MaxScore", &block->transform());
    finish->currentScoreText = MakeText("CurrentScore", &block->transform());
    finish->maxScoreText->SetEnabled(false);
    finish->currentScoreText->SetEnabled(false);
    finish->Init(target);
    return finish;
  }
};

TEST_F(InvisibleFinishTest, TheTargetTextSaysWhatIsLeftToWinAndTheFinishCompletesAtTheTarget) {
  PlayerBehaviour* ball = MakeBall("Ball");
  // Must come before the finish is made: set-up works out 500 - 120 = 380 left to win.
  PlayerBehaviour::SharedScore().SetValue(120);
  InvisibleFinishObstacle* finish = MakeInvisible(500);

  EXPECT_EQ(finish->Score().Value(), 380);
  EXPECT_EQ(finish->maxScoreText->text(), "380 TO WIN");
  EXPECT_TRUE(finish->maxScoreText->enabled());
  EXPECT_TRUE(finish->currentScoreText->enabled());
  // The remaining amount is right at once, but the shown score starts from 0 and is animated
  // towards 120.
  EXPECT_EQ(finish->currentScoreText->text(), "0");

  int completions = 0;
  auto done = finish->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });
  // The number on the table counts up to the ball's score.
  Seconds(0.6f);
  EXPECT_EQ(finish->currentScoreText->text(), "120");

  struct Step {
    int ballScore;
    int remaining;
    int completions;
  };
  // What remains is the target minus the ball's score, never below 0. Falling from 300 to 250
  // raises it again from 200 to 250, and going past the target to 650 neither turns it negative
  // nor completes the finish a second time.
  const Step steps[] = {{300, 200, 0}, {250, 250, 0}, {499, 1, 0}, {500, 0, 1}, {650, 0, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE("ball " + std::to_string(s.ballScore));
    ball->Score().SetValue(s.ballScore);
    EXPECT_EQ(finish->Score().Value(), s.remaining);
    EXPECT_EQ(completions, s.completions);
  }
  done.Dispose();
}

TEST_F(InvisibleFinishTest, AtTheStartOfPlayTheTextsFollowTheCameraSideways) {
  MakeBall("Ball");
  InvisibleFinishObstacle* finish = MakeInvisible(100);
  render::Camera* camera = MakeCamera({10, 2, -20});
  Frames(2);
  // Before play the block stays where it was put.
  EXPECT_FLOAT_EQ(finish->scoreBlock->position().x, 4);
  finish->Init(InitializedWrapper(100, camera));
  // The offset is the block's own x, not its distance from the camera, which starts at 10. The
  // block is then placed at camera x plus offset, 13 + 4 = 17, while y and z stay put.
  EXPECT_FLOAT_EQ(finish->StartOffset(), 4);
  camera->transform().SetPosition({13, 5, -20});
  Frames(1);
  EXPECT_FLOAT_EQ(finish->scoreBlock->position().x, 17);
  EXPECT_FLOAT_EQ(finish->scoreBlock->position().y, 7);
  EXPECT_FLOAT_EQ(finish->scoreBlock->position().z, 1);
}

TEST_F(InvisibleFinishTest, WithoutABallTheFinishKeepsItsTargetAndSaysWhy) {
  // The capture is opened first because the message is written during set-up. With no ball there
  // is nothing to subtract, so the full 300 remains.
  platform::core::LogCapture log;
  InvisibleFinishObstacle* finish = MakeInvisible(300);
  EXPECT_EQ(finish->Score().Value(), 300);
  EXPECT_EQ(finish->maxScoreText->text(), "300 TO WIN");
  EXPECT_TRUE(log.Contains("no ball"));
}

// ---- Clones-only finish -------------------------------------------------------------------------

class ClonesFinishTest : public FinishTest {
 protected:
  void SetUp() override {
    FinishTest::SetUp();
    finish = MakeFinish<ClonesDestroyableObstacle>("Clones", {0, 5, 0});
    auto* point = engine::SceneObject::Create("PlayersPoint");
    point->transform().SetPosition({0, 8, 0});
    finish->playersPoint = &point->transform();
    // The tests time their checks by this value: 0.2 seconds is the middle of a move and anything
    // over 0.4 is past its end.
    finish->moveCloneDuration = 0.4f;
    finish->Init(100);
    Frames(1);  // the finish's first frame starts the main ball's cool-down
  }

  ClonesDestroyableObstacle* finish = nullptr;
};

TEST_F(ClonesFinishTest, ACloneEmptiesTheFinishAndIsDrawnInAndDestroyed) {
  PlayerBehaviour* clone = MakeBall("Clone", {0, 3, 0});
  clone->SetIsClone(true);
  // A Ref goes null when the clone is destroyed, while the raw pointer would dangle, so it is
  // asked before the clone is touched again.
  engine::Ref<engine::SceneObject> cloneObject(&clone->gameObject());
  Recorder<WrongCollision> wrong(finish->WrongStream());

  finish->Collision(BallDamage(clone, 30));
  EXPECT_EQ(finish->Score().Value(), 70);
  EXPECT_TRUE(clone->IsFreeze());
  EXPECT_TRUE(wrong.seen.empty());
  // Half of the move: the clone is still there, on its way from y 3 up to the point at y 8, and
  // already smaller.
  Seconds(0.2f);
  ASSERT_NE(cloneObject.get(), nullptr);
  EXPECT_GT(clone->transform().position().y, 3.0f);
  EXPECT_LT(clone->transform().localScale().x, 1.0f);
  Seconds(0.4f);
  EXPECT_EQ(cloneObject.get(), nullptr);

  // A second clone overshooting the rest leaves 0 and completes the finish.
  int completions = 0;
  auto done = finish->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });
  PlayerBehaviour* second = MakeBall("Clone2", {1, 3, 0});
  second->SetIsClone(true);
  // Only 70 is left, so a hit of 500 must stop at 0 and not go negative.
  finish->Collision(BallDamage(second, 500));
  EXPECT_EQ(finish->Score().Value(), 0);
  EXPECT_EQ(completions, 1);
  done.Dispose();
}

TEST_F(ClonesFinishTest, TheMainBallBouncesOffAndIsIgnoredForASecondAfterwards) {
  PlayerBehaviour* ball = MakeBall("Ball", {2, 3, 0});
  Recorder<WrongCollision> wrong(finish->WrongStream());

  // Within a second of the finish's first frame the main ball is ignored.
  finish->Collision(BallDamage(ball, 40));
  EXPECT_TRUE(wrong.seen.empty());
  EXPECT_FALSE(ball->IsFreeze());

  // The cool-down is passed by moving real time forward, not by running frames. 1.1 is just over
  // the one second it lasts.
  AdvanceRealTime(1.1f);
  finish->Collision(BallDamage(ball, 40));
  // The refused hit is reported on the stream within the call, and the score stays at 100.
  EXPECT_EQ(wrong.seen.size(), 1u);
  EXPECT_EQ(finish->Score().Value(), 100);
  EXPECT_TRUE(ball->IsFreeze());
  // Half way it is at the point and shrunk; then it comes back where it was, as big as it was.
  Seconds(0.2f);
  EXPECT_NEAR(ball->transform().position().y, 8.0f, 0.2f);
  EXPECT_NEAR(ball->transform().localScale().x, 0.0f, 0.1f);
  // Together with the 0.2 above this makes 0.45 seconds, just past the 0.4 of the whole trip there
  // and back.
  Seconds(0.25f);
  EXPECT_NEAR(ball->transform().position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(ball->transform().position().y, 3.0f, 1e-3f);
  EXPECT_NEAR(ball->transform().localScale().x, 1.0f, 1e-3f);
  EXPECT_FALSE(ball->IsFreeze());

  // A second hit right after the bounce is ignored; after the cool-down it is taken.
  finish->Collision(BallDamage(ball, 40));
  EXPECT_EQ(wrong.seen.size(), 1u);
  AdvanceRealTime(1.1f);
  finish->Collision(BallDamage(ball, 40));
  EXPECT_EQ(wrong.seen.size(), 2u);
  EXPECT_EQ(finish->Score().Value(), 100);
}

TEST_F(ClonesFinishTest, DamageWithoutABallChangesNothing) {
  Recorder<WrongCollision> wrong(finish->WrongStream());
  // With no body in the damage, the finish cannot tell a clone from the main ball, so it neither
  // loses score nor reports a wrong hit.
  finish->Collision(Damage(60, nullptr, nullptr));
  EXPECT_EQ(finish->Score().Value(), 100);
  EXPECT_TRUE(wrong.seen.empty());
}

// ---- Rechargeable finish ------------------------------------------------------------------------

struct FixedEnergy final : game::obstacles::IEnergy {
  float value = 1;
  float Energy() const override { return value; }
};

class RechargeableFinishTest : public FinishTest {
 protected:
  // Generators have to exist before the finish is set up, because that is when it collects them
  // and takes their number as its score.
  GeneratorObstacle* MakeGenerator(const std::string& name, float target) {
    auto* object = engine::SceneObject::Create(name);
    object->SetLayer(kObstacleLayer);
    object->AddComponent<physics::BoxCollider>()->SetSize({1, 1, 1});
    auto* generator = object->AddComponent<GeneratorObstacle>();
    generator->targetEnergy = target;
    return generator;
  }
};

TEST_F(RechargeableFinishTest, EachChargedGeneratorTakesOnePointOffUntilTheFinishCompletes) {
  GeneratorObstacle* first = MakeGenerator("G1", 2);
  GeneratorObstacle* second = MakeGenerator("G2", 1);
  auto* finish = MakeFinish<RechargeableFinishObstacle>("Recharge");
  // The 999 is ignored: two generators make a score and a maximum of 2.
  finish->Init(999);
  EXPECT_EQ(finish->Generators().size(), 2u);
  EXPECT_EQ(finish->Score().Value(), 2);
  EXPECT_EQ(finish->MaxScore(), 2);
  int completions = 0;
  auto done = finish->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });

  // Ball hits do not lower it.
  PlayerBehaviour* ball = MakeBall("Ball");
  finish->Collision(BallDamage(ball, 50));
  EXPECT_EQ(finish->Score().Value(), 2);

  const FixedEnergy one;
  // This generator needs 2 and gets 1 per charge. The finish loses its point when the target is
  // reached, not in portions, and further charges of a full generator take nothing more.
  first->Charge(one);  // half charged: nothing yet
  EXPECT_EQ(finish->Score().Value(), 2);
  first->Charge(one);
  EXPECT_EQ(finish->Score().Value(), 1);
  first->Charge(one);  // charged once only
  EXPECT_EQ(finish->Score().Value(), 1);
  EXPECT_EQ(completions, 0);
  // The second generator needs a single charge, which takes the last point and completes the
  // finish within the call.
  second->Charge(one);
  EXPECT_EQ(finish->Score().Value(), 0);
  EXPECT_EQ(completions, 1);
  done.Dispose();
}

TEST_F(RechargeableFinishTest, WithoutGeneratorsTheFinishKeepsItsStartScoreAndSaysWhy) {
  platform::core::LogCapture log;
  auto* finish = MakeFinish<RechargeableFinishObstacle>("Recharge");
  finish->Init(40);
  // A count of zero generators must not become the score, or the finish would be empty from the
  // start. The maximum does report 0.
  EXPECT_EQ(finish->Score().Value(), finish->startScore);
  EXPECT_EQ(finish->MaxScore(), 0);
  EXPECT_TRUE(log.Contains("no generator"));
}

}  // namespace
}  // namespace finishes_test
