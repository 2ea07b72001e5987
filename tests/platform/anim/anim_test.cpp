// Clips, the sequence player, the animator and the legacy clip player.

#include "support/test_data.h"
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/anim/clip.h"
#include "platform/anim/legacy_animation.h"
#include "platform/anim/sequence_player.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"

namespace test {

/// A component with fields for clips to drive; counts the notifications it gets.
class Gauge : public platform::engine::Behaviour {
  TR_COMPONENT(Gauge, platform::engine::Behaviour)

 public:
  float level = 0;
  platform::math::Color tint = platform::math::Color::white();
  int notified = 0;
  void OnAfterDeserialize() override { ++notified; }
  // The names under which clips reach the fields. The malformed-clip test relies on "nope" not
  // being among them.
  static void Fields(platform::engine::FieldList<Gauge>& f) {
    f("level", &Gauge::level);
    f("tint", &Gauge::tint);
  }
};

namespace {

namespace anim = platform::anim;
using platform::engine::Resources;
using platform::engine::SceneObject;

// Gives each test a fresh engine and a small tree: Root with the children Glow, which starts
// inactive so that a track switching it on can be noticed, and Bar, which carries the Gauge.
class Animation : public ::testing::Test {
 protected:
  Animation() {
    root = SceneObject::Create("Root");
    glow = SceneObject::Create("Glow", &root->transform());
    glow->SetActive(false);
    bar = SceneObject::Create("Bar", &root->transform());
    gauge = bar->AddComponent<Gauge>();
  }
  std::shared_ptr<anim::AnimationClip> Clip(const char* path) { return Resources::Load<anim::AnimationClip>(path); }
  float Y() const { return root->transform().localPosition().y; }

  // Members are initialised before the constructor body runs, so the engine exists by the time the
  // body creates the scene objects.
  platform::engine::Engine engine{[] {
    platform::engine::EngineOptions o;
    o.assetsRoot = tablerun::testing::DataFolder("tests/platform/anim");
    o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-anim-tests";
    return o;
  }()};
  SceneObject* root = nullptr;
  SceneObject* glow = nullptr;
  SceneObject* bar = nullptr;
  Gauge* gauge = nullptr;
};

TEST_F(Animation, ClipsSampleEveryKindOfTrack) {
  auto clip = Clip("Anim/Rise");
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->duration(), 1);
  clip->Apply(*root, 0.25f);
  EXPECT_NEAR(Y(), 0.5f, 1e-5f);
  EXPECT_FALSE(glow->activeSelf());
  // The curve is t * t * (3 - 2t): at 0.25 it gives 0.0625 * 2.5 = 0.15625, where a straight line
  // would give 0.25.
  EXPECT_NEAR(gauge->level, 0.25f * 0.25f * (3 - 2 * 0.25f), 1e-5f);  // eased in and out
  EXPECT_GT(gauge->notified, 0);
  clip->Apply(*root, 0.5f);
  EXPECT_TRUE(glow->activeSelf());

  auto pulse = Clip("Anim/Pulse");
  ASSERT_NE(pulse, nullptr);
  EXPECT_FLOAT_EQ(pulse->duration(), 0.5f);  // no length: the last key
  // Applied to Bar instead of Root, so Bar's own scale and Gauge are what change.
  pulse->Apply(*bar, 0.25f);
  EXPECT_NEAR(bar->transform().localScale().x, 1.5f, 1e-5f);
  EXPECT_NEAR(gauge->tint.r, 0.5f, 1e-5f);
  EXPECT_NEAR(gauge->tint.a, 0.75f, 1e-5f);
}

TEST_F(Animation, RotationTracksSpinPastAFullTurn) {
  auto spin = Clip("Anim/Spin");
  ASSERT_NE(spin, nullptr);
  spin->Apply(*root, 0.75f);
  // Reaching 270 degrees needs the angle itself interpolated; blending orientations the shorter
  // way round would not pass through a whole turn.
  EXPECT_NEAR(root->transform().localEulerAngles().z, 270, 1e-2f);
  // The clip lasts 1 s, so 1.25 s overruns by 0.25: Loop starts again at 0.25, PingPong runs back
  // to 1 - 0.25 = 0.75, and Hold stays at 1.
  EXPECT_NEAR(spin->WrapTime(1.25f, anim::WrapMode::Loop), 0.25f, 1e-5f);
  EXPECT_NEAR(spin->WrapTime(1.25f, anim::WrapMode::PingPong), 0.75f, 1e-5f);
  EXPECT_NEAR(spin->WrapTime(1.25f, anim::WrapMode::Hold), 1, 1e-5f);
}

TEST_F(Animation, MalformedClipsFailToLoadWithTheirProblem) {
  const struct {
    const char* path;
    const char* problem;
  } cases[] = {{"Anim/UnknownProperty", "unknown property 'wobble'"},
               {"Anim/UnknownField", "Gauge has no field 'nope'"},
               {"Anim/RaggedKeys", "same number of values"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A new capture for each case, so a message logged by an earlier clip cannot satisfy the
    // checks of this one.
    platform::core::LogCapture log;
    EXPECT_EQ(Clip(c.path), nullptr);
    EXPECT_TRUE(log.Contains(c.problem));
    EXPECT_TRUE(log.Contains(c.path));
  }
}

TEST_F(Animation, ASequenceReachesItsEndShowsTheLastFrameAndStopsOnce) {
  auto* player = root->AddComponent<anim::SequencePlayer>();
  player->clip = Clip("Anim/Rise");
  // The end is counted twice, through the plain event and through the stream, since both must
  // report it.
  int stops = 0, streamed = 0;
  player->stopped().Add([&] { ++stops; });
  auto sub = player->onStopped().Subscribe([&](const platform::rx::Unit&) { ++streamed; });
  player->Play();
  engine.RunFrames(30);  // half a second
  EXPECT_TRUE(player->isPlaying());
  // Rise moves y by 2 in one second, about 0.033 a frame, so the tolerance allows for one frame of
  // slip.
  EXPECT_NEAR(Y(), 1, 0.05f);
  EXPECT_EQ(stops, 0);
  ASSERT_TRUE(engine.RunUntil([&] { return !player->isPlaying(); }, 60));
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(streamed, 1);
  // The last step is cut off at the duration instead of overshooting, which is why time and pose
  // can be compared with the exact end values.
  EXPECT_DOUBLE_EQ(player->time(), player->duration());
  EXPECT_FLOAT_EQ(Y(), 2);
  EXPECT_FLOAT_EQ(gauge->level, 1);
  // Frames after the end must not report it again.
  engine.RunFrames(10);
  EXPECT_EQ(stops, 1);
  sub.Dispose();
}

TEST_F(Animation, SequenceWrapModesLoopOrHold) {
  auto* player = root->AddComponent<anim::SequencePlayer>();
  player->clip = Clip("Anim/Rise");
  int stops = 0;
  player->stopped().Add([&] { ++stops; });

  player->wrapMode = anim::SequenceWrapMode::Loop;
  player->Play();
  engine.RunFrames(90);  // 1.5 s
  EXPECT_TRUE(player->isPlaying());
  // 1.5 s in a 1 s clip wraps to 0.5 s, where y is 1.
  EXPECT_NEAR(player->time(), 0.5, 1e-6);
  EXPECT_NEAR(Y(), 1, 1e-3f);

  // The mode changes while the clip plays. From 0.5 s, 60 frames would lead to 1.5 s; Hold stops
  // the clock at 1.0 but keeps the player playing, so no stop is reported.
  player->wrapMode = anim::SequenceWrapMode::Hold;
  engine.RunFrames(60);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_DOUBLE_EQ(player->time(), 1.0);
  EXPECT_FLOAT_EQ(Y(), 2);
  EXPECT_EQ(stops, 0);
}

TEST_F(Animation, StoppingKeepsTheShownFrameAndRewinds) {
  auto* player = root->AddComponent<anim::SequencePlayer>();
  player->clip = Clip("Anim/Rise");
  int stops = 0;
  player->stopped().Add([&] { ++stops; });
  player->Play();
  // At 0.75 s Glow is on and y is well above 0, so the later checks can tell the first frame from
  // the one reached here.
  engine.RunFrames(45);
  // Show the first frame and stay there.
  player->SetTime(0);
  // Applies the pose of time 0 at once; the following Stop has to leave that pose standing.
  player->Evaluate();
  player->Stop();
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FLOAT_EQ(Y(), 0);
  EXPECT_FALSE(glow->activeSelf());
  engine.RunFrames(5);
  EXPECT_FLOAT_EQ(Y(), 0);
  player->Stop();  // not playing: no second event
  EXPECT_EQ(stops, 1);

  player->SetTime(0.5);
  player->Pause();
  player->Play();  // plays on from the set time
  // No engine frame has run since the time was set, so the calls above must have applied the pose
  // themselves: y goes from 0 to 1.
  EXPECT_NEAR(Y(), 1, 1e-5f);
}

TEST_F(Animation, AnimatorFollowsTriggersExitTimesAndAnyStateTransitions) {
  auto* animator = root->AddComponent<anim::Animator>();
  animator->SetController(Resources::Load<anim::AnimatorController>("Anim/Hero"));
  std::vector<std::string> states;
  // Added after SetController, yet the record below begins with "Idle": entering the default state
  // is reported later, not while the controller is being set.
  animator->stateChanged().Add([&](const std::string& s) { states.push_back(s); });
  engine.Frame();
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_FLOAT_EQ(animator->GetFloat("Power"), 0.5f);

  animator->SetTrigger("Win");
  EXPECT_TRUE(animator->GetBool("Win"));
  engine.Frame();
  EXPECT_TRUE(animator->IsInState("Celebrate"));
  EXPECT_FALSE(animator->GetBool("Win"));  // the transition used it up

  // Celebrate leaves by itself once its clip played through.
  engine.RunFrames(30);
  EXPECT_TRUE(animator->IsInState("Celebrate"));
  // With the 30 frames before, 40 more allow about 1.17 s, enough for a one-second clip and its
  // exit.
  ASSERT_TRUE(engine.RunUntil([&] { return animator->IsInState("Idle"); }, 40));
  EXPECT_FLOAT_EQ(Y(), 2);  // the celebration's last frame was shown

  // Idle held while Power was 0.5, so it is the rise to 1 that leads to Charged.
  animator->SetFloat("Power", 1);
  engine.Frame();
  EXPECT_TRUE(animator->IsInState("Charged"));
  // Power is lowered first, or Idle could go straight back to Charged on the next frame.
  animator->SetFloat("Power", 0);
  // A bool stays set, unlike the trigger above, so its condition still holds in the second frame
  // and puts re-entry to the test.
  animator->SetBool("Reset", true);
  engine.Frame();
  EXPECT_TRUE(animator->IsInState("Idle"));
  engine.Frame();
  EXPECT_TRUE(animator->IsInState("Idle"));  // "any state" does not re-enter the state it is in
  // A re-entry that IsInState cannot show would appear here as an extra "Idle".
  EXPECT_EQ(states, (std::vector<std::string>{"Idle", "Celebrate", "Idle", "Charged", "Idle"}));
}

TEST_F(Animation, AnimatorsWarnAboutUnknownNamesAndBadControllers) {
  auto* animator = root->AddComponent<anim::Animator>();
  platform::core::LogCapture log;
  // One faulty controller must report its three problems in a single load, not just the first.
  animator->SetController(Resources::Load<anim::AnimatorController>("Anim/BadController"));
  EXPECT_TRUE(log.Contains("no default state 'Nowhere'"));
  EXPECT_TRUE(log.Contains("unknown state 'B'"));
  EXPECT_TRUE(log.Contains("unknown parameter 'Missing'"));
  // A valid controller replaces the faulty one, so the checks below concern wrong names alone.
  animator->SetController(Resources::Load<anim::AnimatorController>("Anim/Hero"));
  animator->Play("Dance");
  EXPECT_TRUE(log.Contains("no state 'Dance'"));
  animator->SetTrigger("Reset");  // a bool, not a trigger
  EXPECT_FALSE(animator->GetBool("Reset"));
  animator->Play("Charged", 0.5f);
  // No frame runs in this test, so Play must enter the state and apply its pose immediately.
  EXPECT_TRUE(animator->IsInState("Charged"));
  EXPECT_NEAR(root->transform().localScale().x, 1.5f, 1e-5f);
}

TEST_F(Animation, LegacyAnimationPlaysClipsByNameAndStopsAtTheEndOfOnceClips) {
  // Set up while inactive, because activation starts the default clip and would otherwise come
  // before the clips are assigned.
  root->SetActive(false);
  auto* legacy = root->AddComponent<anim::LegacyAnimation>();
  legacy->clip = Clip("Anim/Spin");
  legacy->clips = {Clip("Anim/Rise")};
  root->SetActive(true);  // plays the default clip by itself
  EXPECT_TRUE(legacy->IsPlaying("Spin"));
  // An unknown name is refused by the return value.
  EXPECT_FALSE(legacy->Play("Nothing"));
  ASSERT_TRUE(legacy->Play("Rise"));
  // Spin loops and would not end, so stopping within 90 frames also shows that Rise took its
  // place.
  ASSERT_TRUE(engine.RunUntil([&] { return !legacy->isPlaying(); }, 90));
  EXPECT_FLOAT_EQ(Y(), 2);
  EXPECT_TRUE(glow->activeSelf());
  // Without a name, Play returns to the default clip; 120 frames are 2 s, twice the length of
  // Spin.
  legacy->Play();
  engine.RunFrames(120);
  EXPECT_TRUE(legacy->IsPlaying("Spin"));  // a looping clip goes on
}

}  // namespace
}  // namespace test
