/*
 * Checks that subscriptions and tasks tied to a scene object end with it, and that task delays run
 * on the engine's clocks. Subjects are fired by hand around Destroy or SetActive, with no frame in
 * between, because those links must break immediately. The task tests run frames instead, since a
 * waiting coroutine resumes only as the engine advances.
 */
#include <gtest/gtest.h>

#include "platform/engine/streams.h"
#include "platform/rx/subject.h"
#include "platform/tasks/tasks.h"
#include "probe.h"

using namespace platform::engine;
namespace rx = platform::rx;
namespace tasks = platform::tasks;

namespace {

class ObjectStreams : public ::testing::Test, public test::EngineFixture {};

TEST_F(ObjectStreams, SubscriptionsTiedToAnObjectEndWithIt) {
  SceneObject* o = SceneObject::Create("o");
  rx::Subject<int> subject;
  int seen = 0;
  AddTo(subject.AsObservable().Subscribe([&](const int&) { ++seen; }), *o);
  subject.OnNext(1);
  Destroy(o);
  subject.OnNext(2);  // destroyed: the subscription is gone at once
  EXPECT_EQ(seen, 1);
}

TEST_F(ObjectStreams, UntilDeactivatedEndsOnDeactivationOfAParent) {
  SceneObject* parent = SceneObject::Create("parent");
  SceneObject* child = SceneObject::Create("child", &parent->transform());
  rx::Subject<int> subject;
  int seen = 0;
  AddToUntilDeactivated(subject.AsObservable().Subscribe([&](const int&) { ++seen; }), *child);
  subject.OnNext(1);
  // The child is not touched itself; losing its active state through the parent is enough to end
  // the subscription.
  parent->SetActive(false);
  subject.OnNext(2);
  EXPECT_EQ(seen, 1);
}

TEST_F(ObjectStreams, DestroyAndDeactivateStreams) {
  SceneObject* o = SceneObject::Create("o");
  int destroyed = 0, deactivated = 0;
  bool completed = false;
  OnDestroyAsObservable(*o).Subscribe([&](const rx::Unit&) { ++destroyed; });
  OnDeactivatedAsObservable(*o).Subscribe([&](const rx::Unit&) { ++deactivated; }, [&] { completed = true; });
  o->SetActive(false);
  o->SetActive(true);
  o->SetActive(false);
  EXPECT_EQ(deactivated, 2);
  // The object is already inactive here, so destroying it completes the stream without a third
  // deactivation.
  Destroy(o);
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(completed);
}

// The coroutine keeps a reference to `state`, so the caller's variable must outlive the task. 1
// means it reached the wait, 2 that the wait ended normally.
tasks::Task<> WaitThenMark(double seconds, tasks::CancellationToken token, int& state) {
  state = 1;
  co_await tasks::Delay(seconds, token);
  state = 2;
}

TEST_F(ObjectStreams, DestroyingAnObjectCancelsTasksUsingItsToken) {
  test::Probe* p = SceneObject::Create("o")->AddComponent<test::Probe>();
  int state = 0;
  auto task = WaitThenMark(1.0, p->GetCancellationTokenOnDestroy(), state);
  EXPECT_EQ(state, 1);  // eager: ran to its first wait
  // Ten frames are about 0.17 s, so the 1 s delay is still pending when the object goes.
  engine.RunFrames(10);
  Destroy(&p->gameObject());
  engine.RunFrames(2);
  EXPECT_TRUE(task.IsCanceled());
  EXPECT_EQ(state, 1);
  // Two more seconds pass the original deadline, which shows that the cancelled wait never resumes
  // into the last line.
  engine.RunFrames(120);
  EXPECT_EQ(state, 1);
}

TEST_F(ObjectStreams, TaskDelaysFollowTheEngineClocks) {
  int scaled = 0, unscaled = 0;
  auto a = WaitThenMark(0.5, {}, scaled);
  // The counter is passed as a parameter, not captured: the lambda object is gone after this
  // statement, while the suspended coroutine still needs the reference.
  auto b = [](int& s) -> tasks::Task<> {
    co_await tasks::Delay(0.5, tasks::TimeKind::Unscaled);
    s = 2;
  }(unscaled);
  Time::SetTimeScale(0);
  // 40 frames are about 0.67 s, past the 0.5 s delay on the unscaled clock, while the scaled clock
  // stands still.
  engine.RunFrames(40);
  EXPECT_EQ(scaled, 1);  // paused game time
  EXPECT_EQ(unscaled, 2);
  Time::SetTimeScale(1);
  engine.RunFrames(40);
  EXPECT_EQ(scaled, 2);
}

}  // namespace
