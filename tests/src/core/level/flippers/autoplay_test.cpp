// The autoplay helper: it presses the half of a flipper that a ball comes near, through real
// injected touches, after a seeded reaction delay, and lets go again.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/level/flippers/flipper_autoplay.h"
#include "flippers_fixture.h"

namespace flippers_test {
namespace {

using game::level::FlipperAutoplay;
using game::level::FlipperAutoplaySettings;

class Autoplay : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    LoadContent();
    config().core_ball_physics_type = 0;
    config().core_flippers_type = 1;  // a press moves only its own half: the side must be right
    left = MakeFlipper({.name = "left", .pivot = {-3, 0, 0}, .axis = {0, -1, 0}});
    right = MakeFlipper({.name = "right", .pivot = {3, 0, 0}, .axis = {0, 1, 0}, .length = -2});
    MakeDispatcher();
    host = engine::SceneObject::Create("autoplay");
    Frames(1);
  }

  struct Run {
    int nearFrame = -1;
    int pressFrame = -1;
  };
  /// Drops a ball towards one flipper and notes when it came near and when the press landed.
  Run DropTowards(FlipperBehaviour* flipper, FlipperAutoplay& autoplay, const FlipperAutoplaySettings& settings) {
    const float x = flipper == left ? -1.8f : 1.8f;
    physics::Rigidbody* ball = MakeBall({x, 0, 6});
    Run run;
    for (int frame = 0; frame < 300 && run.pressFrame < 0; ++frame) {
      Frames(1);
      if (run.nearFrame < 0 && FlipperAutoplay::IsNear(*flipper, ball->position(), ball->velocity(), settings))
        run.nearFrame = frame;
      if (flipper->hingeJoint->spring().targetPosition > 0) run.pressFrame = frame;
    }
    engine::Destroy(&ball->gameObject());
    autoplay.ReleaseAll();
    Frames(30);
    return run;
  }

  FlipperBehaviour* left = nullptr;
  FlipperBehaviour* right = nullptr;
  engine::SceneObject* host = nullptr;
};

TEST_F(Autoplay, APressOnTheFlippersOwnHalfHitsTheBallBackUpTheTableAndIsReleased) {
  FlipperAutoplay& autoplay = FlipperAutoplay::Attach(*host, {.seed = 3, .reactionJitterSeconds = 0});
  physics::Rigidbody* ball = MakeBall({-1.6f, 0, 5});
  bool hitBack = false;
  bool released = false;
  for (int frame = 0; frame < 240; ++frame) {
    Frames(1);
    if (autoplay.LeftPresses() > 0 && ball->velocity().z > 3) hitBack = true;
    if (hitBack && left->hingeJoint->spring().targetPosition == 0) released = true;
    EXPECT_EQ(right->hingeJoint->spring().targetPosition, 0) << "frame " << frame;
  }
  EXPECT_GE(autoplay.LeftPresses(), 1);
  EXPECT_EQ(autoplay.RightPresses(), 0);
  EXPECT_TRUE(hitBack);
  EXPECT_TRUE(released);
}

TEST_F(Autoplay, TheRightFlipperIsPlayedOnTheRightHalf) {
  FlipperAutoplay& autoplay = FlipperAutoplay::Attach(*host, {.seed = 3});
  const Run run = DropTowards(right, autoplay, {});
  EXPECT_GE(run.pressFrame, 0);
  EXPECT_EQ(autoplay.RightPresses(), 1);
  EXPECT_EQ(autoplay.LeftPresses(), 0);
  EXPECT_EQ(left->hingeJoint->spring().targetPosition, 0);
}

TEST_F(Autoplay, TheReactionDelayIsDrawnFromTheSeedAndStaysWithinTheJitter) {
  const FlipperAutoplaySettings base{.reactionJitterSeconds = 0.3f, .cooldownSeconds = 0};
  FlipperAutoplay& autoplay = FlipperAutoplay::Attach(*host, base);
  std::vector<int> delays;
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 1u, 2u}) {
    FlipperAutoplaySettings settings = base;
    settings.seed = seed;
    autoplay.Configure(settings);
    const Run run = DropTowards(left, autoplay, settings);
    ASSERT_GE(run.nearFrame, 0);
    ASSERT_GE(run.pressFrame, run.nearFrame);
    const int delay = run.pressFrame - run.nearFrame;
    // The press is fed in the frame its delay ends and lands in the next one.
    EXPECT_LE(delay, static_cast<int>(0.3f / kStep) + 2) << "seed " << seed;
    delays.push_back(delay);
  }
  EXPECT_EQ(delays[6], delays[0]);  // the same seed, the same delay
  EXPECT_EQ(delays[7], delays[1]);
  EXPECT_GT(std::set<int>(delays.begin(), delays.end()).size(), 2u);
}

TEST_F(Autoplay, OnlyTheGivenBallsAndFlippersArePlayed) {
  FlipperAutoplay& autoplay = FlipperAutoplay::Attach(*host, {});
  physics::Rigidbody* watched = MakeBall({9, 0, 0});
  watched->SetUseGravity(false);
  autoplay.SetBalls({watched});
  MakeBall({-1.6f, 0, 3});  // falls on the left flipper unwatched
  Frames(90);
  EXPECT_EQ(autoplay.Presses(), 0);

  autoplay.SetBalls({});
  autoplay.SetFlippers({right});
  MakeBall({-1.6f, 0, 3});
  Frames(90);
  EXPECT_EQ(autoplay.Presses(), 0);
}

TEST_F(Autoplay, ABallFarAwayOrLeavingTheFlipperFastIsNotNear) {
  FlipperAutoplaySettings settings;
  EXPECT_TRUE(FlipperAutoplay::IsNear(*left, {-2, 0, 0.6f}, {0, 0, -1}, settings));
  EXPECT_FALSE(FlipperAutoplay::IsNear(*left, {-2, 0, 0.6f}, {0, 0, 20}, settings));
  EXPECT_TRUE(FlipperAutoplay::IsNear(*left, {-2, 0, 0.6f}, {20, 0, 0}, settings));  // along the bar
  EXPECT_FALSE(FlipperAutoplay::IsNear(*left, {-2, 0, 5}, {0, 0, 0}, settings));
  left->gameObject().SetActive(false);
  EXPECT_FALSE(FlipperAutoplay::IsNear(*left, {-2, 0, 0.6f}, {0, 0, -1}, settings));
}

}  // namespace
}  // namespace flippers_test
