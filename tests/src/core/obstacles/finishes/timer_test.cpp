// The timer finish: its text, countdown, warning and completion.

#include <gtest/gtest.h>

#include "finishes_fixture.h"
#include "core/obstacles/finishes/timer_finish_obstacle.h"
#include "platform/core/log.h"
#include "corlune/tweening/tweeners.h"

namespace finishes_test {
namespace {

using game::obstacles::InitializedWrapper;
using game::obstacles::TimerFinishObstacle;

// Covers the timer finish from the text it shows to the completion it sends. The fixture writes
// the configured duration and wires up a finish that is not yet set up. Init with a number then
// loads the countdown and hides the timer, and Init with the wrapper shows it and starts counting.
// Tests must make these calls in that order and then run frames, since the time left changes only
// as frames pass. Below a set share of the start time a warning plays, and at 0 the finish
// completes and stops.
TEST(TimerText, SecondsLeftReadAsMinutesAndSeconds) {
  struct Case {
    float seconds;
    const char* text;
  };
  // The pair 89.99 and 89.9996 fits rounding to thousandths before whole seconds are cut: the
  // first stays at 89.990 and reads 01:29, the second becomes 90.000 and reads 01:30. Hours are
  // dropped, so 3725, which is 1 hour, 2 minutes and 5 seconds, reads 02:05. Negative time reads
  // as zero.
  const Case cases[] = {{90, "01:30"},    {89.99f, "01:29"}, {89.9996f, "01:30"}, {27, "00:27"}, {0.4f, "00:00"},
                        {0, "00:00"},     {-3, "00:00"},     {61.5f, "01:01"},    {599, "09:59"}, {3599, "59:59"},
                        {3600, "00:00"},  {3725, "02:05"}};
  for (const Case& c : cases) EXPECT_EQ(TimerFinishObstacle::FormatTimer(c.seconds), c.text) << c.seconds;
}

class TimerFinishTest : public FinishTest {
 protected:
  TimerFinishObstacle* MakeTimer(int configured, float fallback = 90) {
    // The configured value wins when it is above 0; the fallback goes into the finish's own
    // duration and is used otherwise.
    config().level_duration_to_win = configured;
    auto* finish = MakeFinish<TimerFinishObstacle>("Timer");
    auto* parent = engine::SceneObject::Create("TimerParent");
    finish->timerParent = parent;
    finish->timerText = MakeText("TimerText", &parent->transform());
    auto* block = engine::SceneObject::Create("ScoreBlock");
    block->transform().SetPosition({-3, 6, 0});
    finish->scoreBlock = &block->transform();
    finish->currentScoreText = MakeText("CurrentScore", &block->transform());
    // Switched off here so a test can see that the start of play switches it on.
    finish->currentScoreText->SetEnabled(false);
    finish->animationSettings.StartAnimationPercents = 0.3f;
    finish->animationSettings.AnimationDuration = 0.25f;
    finish->animationSettings.StartColor = math::Color::white();
    finish->animationSettings.EndColor = math::Color::red();
    finish->duration = fallback;
    return finish;
  }
};

TEST_F(TimerFinishTest, SetUpHidesTheTimerAndWritesTheConfiguredDuration) {
  MakeBall("Ball");
  PlayerBehaviour::SharedScore().SetValue(40);
  TimerFinishObstacle* finish = MakeTimer(90);
  finish->Init(500);
  EXPECT_FLOAT_EQ(finish->CurrentTimer().Value(), 90);
  EXPECT_EQ(finish->timerText->text(), "01:30");
  EXPECT_FALSE(finish->timerParent->activeSelf());
  // Neither the 500 passed in nor the ball's 40 shows up before play. A score of 0 does not mean
  // complete here, because completion follows the countdown.
  EXPECT_EQ(finish->Score().Value(), 0);
  EXPECT_FALSE(finish->IsComplete());
  // Nothing counts down before play starts.
  Seconds(1);
  EXPECT_FLOAT_EQ(finish->CurrentTimer().Value(), 90);
}

TEST_F(TimerFinishTest, BeforeSetUpTheTimerIsNotComplete) {
  TimerFinishObstacle* finish = MakeTimer(90);
  EXPECT_FALSE(finish->IsComplete());
  // The time left starts out huge, so a timer that was never set up cannot be taken for one that
  // has run out.
  EXPECT_GT(finish->CurrentTimer().Value(), 1e30f);
}

TEST_F(TimerFinishTest, TheFinishShowsTheBallsScore) {
  PlayerBehaviour* ball = MakeBall("Ball");
  TimerFinishObstacle* finish = MakeTimer(90);
  finish->Init(0);
  finish->Init(InitializedWrapper(0, nullptr));
  const int scores[] = {35, 80, -15, 0};
  for (int score : scores) {
    ball->Score().SetValue(score);
    // The finish's score changes at once and carries no sign, so -15 reads 15. The text gets 0.6
    // seconds to catch up before it is checked.
    EXPECT_EQ(finish->Score().Value(), std::abs(score));
    Seconds(0.6f);
    EXPECT_EQ(finish->currentScoreText->text(), std::to_string(std::abs(score)));
  }
}

TEST_F(TimerFinishTest, TheWarningStartsBelowTheShareOfTheStartTimeAndCompletionEndsIt) {
  MakeBall("Ball");
  TimerFinishObstacle* finish = MakeTimer(10);
  // The timer's own tween plays during the warning.
  auto* pulse = engine::SceneObject::Create("Pulse");
  auto* tweener = pulse->AddComponent<corlune::tweening::ScaleTweener>();
  tweener->SetStartValue({1, 1, 1});
  tweener->SetEndValue({2, 2, 2});
  tweener->SetDuration(0.5f);
  finish->animationSettings.TimerTween = tweener;
  finish->Init(100);
  finish->Init(InitializedWrapper(100, nullptr));
  EXPECT_TRUE(finish->timerParent->activeSelf());
  EXPECT_TRUE(finish->currentScoreText->enabled());

  int completions = 0;
  auto done = finish->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });
  // 3 s is 0.3 of the start time: above it there is no warning, below it there is.
  while (finish->CurrentTimer().Value() >= 3.0f) {
    ASSERT_FALSE(finish->IsWarning()) << finish->CurrentTimer().Value();
    Frames(1);
  }
  EXPECT_TRUE(finish->IsWarning());
  EXPECT_TRUE(tweener->Tweener().IsPlaying());
  // Part of the way through the 0.25 second colour change, so the test asks only that the text has
  // left white.
  Seconds(0.1f);
  EXPECT_NE(finish->timerText->color(), math::Color::white());
  EXPECT_EQ(completions, 0);

  // Completion on the first frame at or below 0, and only once.
  while (finish->CurrentTimer().Value() > 0) {
    ASSERT_EQ(completions, 0);
    Frames(1);
  }
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(finish->IsComplete());
  EXPECT_FALSE(finish->IsCounting());
  EXPECT_FALSE(finish->timerParent->activeSelf());
  EXPECT_FALSE(tweener->Tweener().IsActive());
  // Ending the tween part-way would leave the object at some in-between scale; it has to return to
  // the start value.
  EXPECT_EQ(pulse->transform().localScale(), math::Vector3(1, 1, 1));
  // The last frame may step past 0, so the value is kept as it stands and compared later to show
  // that counting has stopped.
  const float stopped = finish->CurrentTimer().Value();
  Seconds(1);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(finish->CurrentTimer().Value(), stopped);
  done.Dispose();
}

TEST_F(TimerFinishTest, WithNoConfiguredDurationTheFinishsOwnIsUsedAndThatIsLoggedOnce) {
  struct Case {
    int configured;
    float fallback;
    float expected;
    bool logged;
  };
  const Case cases[] = {{0, 90, 90, true}, {-5, 12, 12, true}, {45, 12, 45, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("configured " + std::to_string(c.configured));
    // A new capture for each case keeps messages from an earlier case out of the count.
    platform::core::LogCapture log;
    MakeBall("Ball");
    TimerFinishObstacle* finish = MakeTimer(c.configured, c.fallback);
    finish->Init(100);
    EXPECT_FLOAT_EQ(finish->CurrentTimer().Value(), c.expected);
    EXPECT_FALSE(finish->IsComplete());
    std::size_t mentions = 0;
    for (const auto& entry : log.Entries()) mentions += entry.message.find("level_duration_to_win") != std::string::npos;
    EXPECT_EQ(mentions, c.logged ? 1u : 0u);
    // Play starts: a frame later the level is still running.
    finish->Init(InitializedWrapper(100, nullptr));
    // A finish that took 0 or -5 as its duration would complete as soon as play starts, and these
    // frames would show it.
    Frames(2);
    EXPECT_FALSE(finish->IsComplete());
    // The finish is removed before the next case, and the frame lets the removal take effect.
    engine::Destroy(&finish->gameObject());
    Frames(1);
  }
}

TEST_F(TimerFinishTest, TheScoreBlockFollowsTheCameraSideways) {
  MakeBall("Ball");
  TimerFinishObstacle* finish = MakeTimer(90);
  render::Camera* camera = MakeCamera({0, 0, -20});
  finish->Init(10);
  finish->Init(InitializedWrapper(10, camera));
  EXPECT_FLOAT_EQ(finish->StartOffset(), -3);
  camera->transform().SetPosition({5, 1, -20});
  // The block's x becomes the camera's x plus the offset, 5 - 3 = 2. Its height stays at 6
  // although the camera also moved up.
  Frames(1);
  EXPECT_FLOAT_EQ(finish->scoreBlock->position().x, 2);
  EXPECT_FLOAT_EQ(finish->scoreBlock->position().y, 6);
}

}  // namespace
}  // namespace finishes_test
