// Particle systems: emission, stopping with and without clearing, child systems and the
// stopped event.

#include <gtest/gtest.h>

#include "platform/render/particle_system.h"
#include "probe.h"

namespace {

using namespace platform::render;
using platform::engine::SceneObject;

// Runs particle systems on a headless engine built afresh for each test. The stop counter and stop
// time are shared by all systems watched in a test, so a test that watches several in turn has to
// reset the counter.
class ParticleTest : public ::testing::Test {
 protected:
  /// A burst of `count` particles living `life` seconds, once, over a cycle of `duration`.
  ParticleSystem* MakeBurst(const char* name, int count, float life, float duration,
                            platform::engine::Transform* parent = nullptr) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->SetActive(false);  // configure before it starts playing
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = duration;
    ps->rateOverTime = 0;
    // The burst fires at time 0 of the cycle. With the rate at zero it is the only source of
    // particles, so the tests can expect exact counts.
    ps->bursts = {{0, count}};
    ps->startLifetime = life;
    ps->randomSeed = 3;
    return ps;
  }
  // Counts stops and keeps the engine time of the latest one. The handler holds the fixture and
  // the system by pointer, so both must still exist whenever the event is raised.
  int Watch(ParticleSystem* ps) {
    ps->onStopped().Add([this, ps](ParticleSystem& s) {
      EXPECT_EQ(&s, ps);
      ++stops;
      stoppedAt = platform::engine::Time::time();
    });
    return 0;
  }

  platform::engine::Engine engine{rendertest::Options()};
  int stops = 0;
  float stoppedAt = -1;
};

TEST_F(ParticleTest, ANonLoopingSystemReportsItsStopOnceWhenTheCycleAndItsParticlesAreOver) {
  ParticleSystem* ps = MakeBurst("Burst", 8, 1.5f, 1.0f);
  Watch(ps);
  int streamStops = 0;
  // The observable stream is watched beside the plain event to show that both report the same
  // single stop.
  auto sub = ps->OnParticleSystemStopped().Subscribe([&](const platform::rx::Unit&) { ++streamStops; });
  ps->gameObject().SetActive(true);  // plays on activation
  EXPECT_TRUE(ps->isPlaying());
  engine.Frame();
  EXPECT_EQ(ps->particleCount(), 8);
  // The 200 frames are only an upper limit, a little over 3 s at 60 frames a second, so a missing
  // stop fails the test instead of hanging it.
  ASSERT_TRUE(engine.RunUntil([&] { return stops > 0; }, 200));
  // The cycle ends at 1 s but the particles live 1.5 s: the stop waits for them.
  EXPECT_NEAR(stoppedAt, 1.5f, 2.0f / 60.0f);
  EXPECT_TRUE(ps->isStopped());
  EXPECT_EQ(ps->particleCount(), 0);
  // Another half second of frames would reveal a stop that is reported again.
  engine.RunFrames(30);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(streamStops, 1);
}

TEST_F(ParticleTest, StopLetsParticlesFinishUnlessAskedToClear) {
  struct Case {
    ParticleStopBehavior behavior;
    bool expectParticlesRightAfter;
  };
  // Both systems have 2 s particles. After StopEmitting they are still alive one frame later, so
  // no stop is reported yet; after StopEmittingAndClear none are left and the stop arrives by the
  // next frame.
  for (const Case c : {Case{ParticleStopBehavior::StopEmitting, true}, Case{ParticleStopBehavior::StopEmittingAndClear, false}}) {
    // The counter belongs to the fixture, so the second case would otherwise start with the first
    // one's stop.
    stops = 0;
    ParticleSystem* ps = MakeBurst("Looping", 5, 2.0f, 1.0f);
    ps->looping = true;
    Watch(ps);
    ps->gameObject().SetActive(true);
    engine.RunFrames(3);
    ps->Stop(true, c.behavior);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_EQ(ps->particleCount() > 0, c.expectParticlesRightAfter);
    engine.Frame();
    EXPECT_EQ(stops, c.expectParticlesRightAfter ? 0 : 1);
    // 150 frames are 2.5 s, longer than the particles live and longer than two cycles of 1 s, so a
    // loop that was still running would have burst again.
    engine.RunFrames(150);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(ps->particleCount(), 0) << "a stopped looping system emits no more";
  }
}

TEST_F(ParticleTest, ChildSystemsPlayStopAndClearWithTheirParentAndDelayItsStop) {
  ParticleSystem* parent = MakeBurst("Parent", 2, 0.2f, 0.2f);
  ParticleSystem* child = MakeBurst("Child", 3, 1.0f, 0.2f, &parent->transform());
  // Both flags are cleared before activation; otherwise the systems would start on their own and
  // Play on the parent would prove nothing.
  child->playOnAwake = false;
  parent->playOnAwake = false;
  child->gameObject().SetActive(true);
  parent->gameObject().SetActive(true);
  Watch(parent);
  EXPECT_FALSE(child->isPlaying());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  engine.Frame();
  EXPECT_EQ(child->particleCount(), 3);
  engine.RunFrames(30);  // 0.5 s: the parent's own particles are gone, the child's live on
  EXPECT_EQ(parent->particleCount(), 0);
  EXPECT_EQ(stops, 0) << "the parent has stopped only when its children have";
  // The child's particles live 1 s against the parent's 0.2 s, so they decide when the parent's
  // stop is reported.
  ASSERT_TRUE(engine.RunUntil([&] { return stops > 0; }, 120));
  EXPECT_NEAR(stoppedAt, 1.0f, 3.0f / 60.0f);

  // A stopped parent can be played again and restarts its child, which gives Clear something to
  // remove in both.
  parent->Play();
  engine.Frame();
  EXPECT_GT(child->particleCount(), 0);
  parent->Clear();
  EXPECT_EQ(child->particleCount(), 0);
  EXPECT_EQ(parent->particleCount(), 0);
}

TEST_F(ParticleTest, StopActionDisableTurnsTheObjectOffAndReactivationPlaysAgain) {
  ParticleSystem* ps = MakeBurst("Pooled", 4, 0.25f, 0.25f);
  ps->stopAction = ParticleStopAction::Disable;
  Watch(ps);
  ps->gameObject().SetActive(true);
  // Cycle and lifetime are both 0.25 s, about 15 frames, so 60 is ample for each of the two runs.
  ASSERT_TRUE(engine.RunUntil([&] { return stops > 0; }, 60));
  EXPECT_FALSE(ps->gameObject().activeSelf());
  ps->gameObject().SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  ASSERT_TRUE(engine.RunUntil([&] { return stops > 1; }, 60));
}

TEST_F(ParticleTest, EmissionFollowsTheRateAndTheCapacity) {
  ParticleSystem* ps = MakeBurst("Rate", 0, 10.0f, 100.0f);
  ps->bursts.clear();
  ps->rateOverTime = 30;
  ps->maxParticles = 1000;
  ps->gameObject().SetActive(true);
  engine.RunFrames(60);  // one second
  // One second at 30 per second gives 30 particles. They live 10 s, so none expire during the test
  // and the count equals what was emitted.
  EXPECT_NEAR(ps->particleCount(), 30, 1);
  ps->maxParticles = 40;
  // Two more seconds at this rate would bring the total to 90, so only the limit can hold it at
  // 40.
  engine.RunFrames(120);
  EXPECT_EQ(ps->particleCount(), 40);
}

TEST_F(ParticleTest, SubmitsOneCameraFacingQuadPerParticleInASingleDraw) {
  rendertest::MakeCamera({0, 0, -10});
  ParticleSystem* ps = MakeBurst("Sparks", 25, 5, 5);
  ps->startSpeed = 0.1f;
  ps->gameObject().SetActive(true);
  engine.Frame();
  const auto& stats = engine.GetService<RenderService>().stats();
  EXPECT_EQ(stats.particleDraws, 1);
  EXPECT_EQ(stats.particles, 25);
  const CameraPass& pass = engine.GetService<RenderService>().lastPasses().at(0);
  ASSERT_EQ(pass.commands.size(), 1u);
  // Each quad is two triangles, or six indices, so 25 particles need 150 in the one command.
  EXPECT_EQ(pass.commands[0].indexCount, 25u * 6u);
  EXPECT_NE(pass.commands[0].blend, BlendMode::Opaque);
  // The camera stands at z = -10 looking along +Z, so a quad turned towards it has a normal of -Z.
  for (const RenderVertex& v : pass.vertices) EXPECT_NEAR(v.normal.z, -1, 1e-4f) << "quads face the camera";
}

}  // namespace
