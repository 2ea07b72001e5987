/*
 * Plays position, scale, rotation, path and target tweeners over frames of set length and compares
 * the transform with values worked out by hand. A test usually turns off play on enable, sets
 * values, timing and loops, calls Animate, then alternates Advance with readings. Advance runs
 * whole frames of 0.05 s, so the times used are multiples of that. Readings taken straight after
 * Animate show what it sets before any frame has run. The last test plays nothing and checks that
 * shared settings can be copied between tweeners by field name.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/reflect.h"
#include "platform/engine/scene_object.h"
#include "corlune/tweening/tweeners.h"
#include "tween_fixture.h"

namespace {

using corlune::tweening::PathTweener;
using corlune::tweening::PositionTweener;
using corlune::tweening::RotationTweener;
using corlune::tweening::ScaleTweener;
using corlune::tweening::TargetPositionsTweener;
using platform::engine::SceneObject;
using platform::math::Vector3;
using platform::tween::LoopType;

class TweenerTest : public ::testing::Test, public tweening_test::TweenFixture {
 protected:
  /// An object with a position tweener from (0,0,0) to (10,0,0) that does not play by itself.
  PositionTweener& MakeMover(float delay, float duration, bool loop, int loops, LoopType type) {
    SceneObject* obj = SceneObject::Create("mover");
    auto* t = obj->AddComponent<PositionTweener>();
    t->SetIsOnEnable(false);
    t->SetStartValue({0, 0, 0});
    t->SetEndValue({10, 0, 0});
    t->SetDelay(delay);
    t->SetDuration(duration);
    t->SetIsLoop(loop);
    t->SetLoopsCount(loops);
    t->SetLoopType(type);
    return *t;
  }
};

// Two yoyo loops with a delay: wait, go, come back, wait, stop at the start. The default
// S-curve gives 0.15625 of the way after a quarter of a leg and 0.5 after half.
TEST_F(TweenerTest, TwoLoopYoyoWithDelayFollowsTheTimeline) {
  PositionTweener& mover = MakeMover(0.5f, 1.0f, false, 2, LoopType::Yoyo);
  mover.Animate();
  struct Case {
    double at;
    float x;
  };
  // The delay ends at 0.5 s, the way out at 1.5 s, the way back at 2.5 s and the closing wait at
  // 3.0 s. At 0.75 s a quarter of the first leg is done: 0.15625 * 10 = 1.5625.
  const std::vector<Case> cases = {
      {0.25, 0.0f},    // waiting out the delay
      {0.75, 1.5625f},  // a quarter into the way out
      {1.0, 5.0f},     // half way out
      {1.5, 10.0f},    // at the end
      {2.0, 5.0f},     // half way back
      {2.5, 0.0f},     // back at the start
      {2.9, 0.0f},     // the closing wait
  };
  double now = 0;
  for (const Case& c : cases) {
    // Advance takes a span, not a moment, so the cases must stay in rising order of time.
    Advance(c.at - now);
    now = c.at;
    EXPECT_NEAR(mover.transform().localPosition().x, c.x, 0.02f) << "at " << c.at << " s";
    EXPECT_TRUE(mover.Tweener().IsActive()) << "at " << c.at << " s";
  }
  // This reaches 3.1 s, just past the closing wait. The tween is then no longer active, but the
  // tweener still holds it, so assigned and IsActive differ.
  Advance(0.2);
  EXPECT_FALSE(mover.Tweener().IsActive());
  EXPECT_TRUE(mover.Tweener().assigned());
  EXPECT_NEAR(mover.transform().localPosition().x, 0.0f, 1e-4f);
}

TEST_F(TweenerTest, StopKeepsOrResetsThePositionAndKeepsTheTween) {
  for (const bool withReset : {false, true}) {
    PositionTweener& mover = MakeMover(0, 1.0f, true, 0, LoopType::Yoyo);
    mover.Animate();
    Advance(0.5);
    const float where = mover.transform().localPosition().x;
    // Half way is about 5; being well away from 0 is what lets the check below tell a kept
    // position from a reset one.
    ASSERT_GT(where, 1.0f);
    mover.Stop(withReset);
    // Further frames after the stop would move the object if the tween were still running.
    Advance(0.2);
    EXPECT_FALSE(mover.Tweener().IsActive());
    EXPECT_TRUE(mover.Tweener().assigned());
    EXPECT_NEAR(mover.transform().localPosition().x, withReset ? 0.0f : where, 1e-4f) << "withReset " << withReset;
  }
}

TEST_F(TweenerTest, AnimatingTwiceRunsOneTweenFromTheStart) {
  PositionTweener& mover = MakeMover(0, 1.0f, false, 1, LoopType::Restart);
  const platform::tween::Tween first = mover.Animate();
  Advance(0.5);
  const platform::tween::Tween second = mover.Animate();
  EXPECT_FALSE(first.IsActive());
  // Read before any frame: Animate itself puts the object back from about 5 to the start value.
  EXPECT_EQ(mover.transform().localPosition().x, 0.0f);
  Advance(0.5);
  // Half a leg from the new start gives 5. The first tween, if it still ran, would be at its end
  // of 10 by now.
  EXPECT_NEAR(mover.transform().localPosition().x, 5.0f, 0.02f);
  EXPECT_TRUE(second.IsActive());
}

TEST_F(TweenerTest, AnimateWithValuesOverwritesThemForLaterPlays) {
  PositionTweener& mover = MakeMover(0, 1.0f, false, 1, LoopType::Restart);
  // These replace the 0 and 10 stored by MakeMover, so the plain Animate below starts from 2.
  mover.Animate(Vector3{2, 0, 0}, Vector3{4, 0, 0});
  Advance(1.1);
  EXPECT_NEAR(mover.transform().localPosition().x, 4.0f, 1e-4f);
  mover.Animate();
  EXPECT_NEAR(mover.transform().localPosition().x, 2.0f, 1e-4f);
}

TEST_F(TweenerTest, EnablePlaysAndDisableKillsWithoutReset) {
  SceneObject* obj = SceneObject::Create("scaler");
  // The object is inactive while the values are set, so that enabling it plays the tween with
  // them.
  obj->SetActive(false);
  auto* scaler = obj->AddComponent<ScaleTweener>();
  scaler->SetStartValue({1, 1, 1});
  scaler->SetEndValue({3, 3, 3});
  scaler->SetDuration(1.0f);
  obj->SetActive(true);
  ASSERT_TRUE(scaler->Tweener().IsActive());
  Advance(0.5);
  const float scale = obj->transform().localScale().x;
  // Half way along the curve the scale is about 2, so it differs clearly from the start value of
  // 1.
  EXPECT_GT(scale, 1.5f);
  obj->SetActive(false);
  EXPECT_FALSE(scaler->Tweener().IsActive());
  // Compared exactly: the disable must leave the scale as the last frame set it.
  EXPECT_EQ(obj->transform().localScale().x, scale);
  obj->SetActive(true);
  // Enabling again sets the start value within the call, before a frame runs.
  EXPECT_EQ(obj->transform().localScale().x, 1.0f);
}

TEST_F(TweenerTest, WorldRotationResetsLocalAngles) {
  SceneObject* parent = SceneObject::Create("parent");
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  SceneObject* obj = SceneObject::Create("rotor", &parent->transform());
  auto* rotor = obj->AddComponent<RotationTweener>();
  rotor->SetIsOnEnable(false);
  rotor->isWorld = true;
  rotor->SetStartValue({0, 10, 0});
  rotor->SetEndValue({0, 45, 0});
  rotor->SetDuration(1.0f);
  rotor->SetIsLoop(false);
  rotor->SetLoopsCount(1);
  rotor->Animate();
  // Even with isWorld set, the start value goes in as a local angle: 10 under a parent turned by
  // 90, which is 100 in the world.
  EXPECT_NEAR(obj->transform().localEulerAngles().y, 10.0f, 1e-3f);
  Advance(1.1);
  // The end is a world rotation: relative to the parent it is 45 - 90.
  EXPECT_NEAR(obj->transform().rotation().eulerAngles().y, 45.0f, 0.05f);
  // Euler angles are read in the range 0 to 360, so -45 appears as 315.
  EXPECT_NEAR(obj->transform().localEulerAngles().y, 315.0f, 0.05f);
}

TEST_F(TweenerTest, PathVisitsEachPointThenTheEnd) {
  SceneObject* a = SceneObject::Create("a");
  a->transform().SetLocalPosition({1, 0, 0});
  SceneObject* b = SceneObject::Create("b");
  b->transform().SetLocalPosition({1, 1, 0});
  SceneObject* obj = SceneObject::Create("walker");
  auto* path = obj->AddComponent<PathTweener>();
  path->SetIsOnEnable(false);
  // Each point pairs a transform with a wait in seconds, spent before the leg to that point: the
  // object stays at a from 1.0 to 1.5 s. The duration counts per leg, so three legs of 1 s and one
  // wait end at 3.5 s. The null point adds no leg.
  path->points = {{&a->transform(), 0.0f}, {nullptr, 0.0f}, {&b->transform(), 0.5f}};
  path->SetStartValue({0, 0, 0});
  path->SetEndValue({0, 1, 0});
  path->SetDuration(1.0f);
  path->SetIsLoop(false);
  path->SetLoopsCount(1);
  path->Animate();
  struct Case {
    double at;
    Vector3 where;
  };
  // Leg to a, the missing point skipped, a wait of 0.5 s, leg to b, leg to the end.
  const std::vector<Case> cases = {{1.0, {1, 0, 0}}, {1.5, {1, 0, 0}}, {2.5, {1, 1, 0}}, {3.5, {0, 1, 0}}};
  double now = 0;
  for (const Case& c : cases) {
    Advance(c.at - now);
    now = c.at;
    const Vector3 p = obj->transform().localPosition();
    EXPECT_NEAR(p.x, c.where.x, 0.02f) << "at " << c.at;
    EXPECT_NEAR(p.y, c.where.y, 0.02f) << "at " << c.at;
  }
}

TEST_F(TweenerTest, TargetPositionsFollowMovedTargetsAndIgnoreDelay) {
  SceneObject* from = SceneObject::Create("from");
  SceneObject* to = SceneObject::Create("to");
  to->transform().SetLocalPosition({10, 0, 0});
  SceneObject* obj = SceneObject::Create("follower");
  auto* follower = obj->AddComponent<TargetPositionsTweener>();
  follower->SetIsOnEnable(false);
  follower->SetStartValue(&from->transform());
  follower->SetEndValue(&to->transform());
  follower->SetDelay(5.0f);
  follower->SetDuration(1.0f);
  follower->SetLoopType(LoopType::Restart);
  follower->Animate();
  Advance(0.5);
  // With the delay of 5 s applied the object would not have moved yet; half way after 0.5 s shows
  // that it is left out.
  EXPECT_NEAR(obj->transform().localPosition().x, 5.0f, 0.02f);
  // Both targets move in the middle of a loop. The running loop keeps the positions it began with,
  // and the next one reads them afresh: half way from 2 to 20 is 11.
  to->transform().SetLocalPosition({20, 0, 0});
  from->transform().SetLocalPosition({2, 0, 0});
  Advance(1.0);  // the first loop ended at 10, the second runs from 2 to 20
  EXPECT_NEAR(obj->transform().localPosition().x, 11.0f, 0.05f);
}

TEST_F(TweenerTest, TargetPositionsWithoutTargetsBuildsNothing) {
  SceneObject* obj = SceneObject::Create("follower");
  auto* follower = obj->AddComponent<TargetPositionsTweener>();
  follower->SetIsOnEnable(false);
  // With no start or end transform there are no positions to move between, so an unassigned tween
  // comes back instead of an error.
  EXPECT_FALSE(follower->Animate().assigned());
}

// Theme code copies these four settings by name between any two tween components.
TEST_F(TweenerTest, SharedSettingsAreFieldsByName) {
  PositionTweener& src = MakeMover(0.25f, 2.0f, true, 0, LoopType::Yoyo);
  SceneObject* other = SceneObject::Create("other");
  auto* dst = other->AddComponent<PositionTweener>();
  for (const char* name : {"startValue", "endValue", "delay", "duration"}) {
    EXPECT_NE(src.GetType().FindField(name), nullptr) << name;
  }
  // The predicate names the fields to leave out: it returns true for everything but the four
  // settings, so loops and the rest of the target stay as they were.
  const std::size_t copied = platform::engine::CopyFieldsByName(src, *dst, [](const platform::engine::FieldInfo& f) {
    return f.name != "startValue" && f.name != "endValue" && f.name != "delay" && f.name != "duration";
  });
  // The count guards against a renamed field, which would otherwise drop out of the copy silently.
  EXPECT_EQ(copied, 4u);
  EXPECT_EQ(dst->EndValue().x, 10.0f);
  EXPECT_EQ(dst->Delay(), 0.25f);
  EXPECT_EQ(dst->Duration(), 2.0f);
}

}  // namespace
