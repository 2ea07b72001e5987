/*
 * Drives timers, frame streams and the bridge between tasks and streams with a loop stepped by
 * hand, so a test decides how many frames pass and how long they last. A test subscribes first,
 * then runs frames and reads what was recorded. Several tests also read the scheduler's counts to
 * show that a finished or disposed subscription leaves nothing behind.
 */
#include "platform/rx/time_sources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../tasks/fake_clock.h"
#include "platform/rx/subject.h"
#include "platform/rx/task_bridge.h"
#include "platform/tasks/waits.h"
#include "recorder.h"

namespace platform::rx {
namespace {

using testing::Recorder;

class TimeSourceTest : public ::testing::Test {
 protected:
  // GoogleTest builds the fixture anew for each test, so frame counts start over and the scheduler
  // holds only that test's work.
  tasks::testing::ManualLoop loop;
};

TEST_F(TimeSourceTest, TimerEmitsOnceAfterItsScaledDelay) {
  Recorder<std::int64_t> r;
  r.Attach(Timer(0.5));
  // At 60 frames a second, 0.5 s is 30 frames: after 29 the timer is still short, and the next one
  // fires it.
  loop.Frames(29);
  EXPECT_TRUE(r.values.empty());
  loop.Frame();
  EXPECT_EQ(r.values, std::vector<std::int64_t>{0});
  EXPECT_TRUE(r.completed);
}

TEST_F(TimeSourceTest, ScaledTimersFreezeWithTheTimeScaleUnscaledOnesDoNot) {
  Recorder<std::int64_t> scaled, unscaled;
  scaled.Attach(Timer(0.1));
  unscaled.Attach(Timer(0.1, TimeKind::Unscaled));
  // One second of real time at a time scale of 0: ten times the unscaled delay, but no scaled time
  // at all.
  loop.Frames(60, 1.0 / 60.0, 0.0);
  EXPECT_FALSE(scaled.completed);
  EXPECT_TRUE(unscaled.completed);
}

TEST_F(TimeSourceTest, IntervalTicksWithoutDriftUntilDisposed) {
  Recorder<std::int64_t> r;
  Disposable subscription = r.Attach(Interval(0.1));
  loop.Frames(60);  // one second: ten periods
  // A period is six frames, so the tenth tick falls on the very last frame. Any lateness carried
  // from tick to tick would push it out and leave nine values.
  EXPECT_EQ(r.values, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  subscription.Dispose();
  loop.Frames(60);
  EXPECT_EQ(r.values.size(), 10u);
  EXPECT_EQ(loop.scheduler.PendingCount(), 0u);
}

TEST_F(TimeSourceTest, IntervalShorterThanAFrameEmitsOncePerFrame) {
  Recorder<std::int64_t> r;
  r.Attach(Interval(0.001));
  // The period is due many times within one frame, yet the missed ticks are not made up in a
  // burst: three frames give three values.
  loop.Frames(3);
  EXPECT_EQ(r.values.size(), 3u);
}

TEST_F(TimeSourceTest, FrameTimersCountFrames) {
  Recorder<std::int64_t> once, repeated;
  once.Attach(TimerFrame(3));
  repeated.Attach(IntervalFrame(2));
  loop.Frames(2);
  EXPECT_TRUE(once.values.empty());
  loop.Frame();
  EXPECT_TRUE(once.completed);
  // This is the fourth frame; the interval of two has emitted on the second and the fourth.
  loop.Frame();
  EXPECT_EQ(repeated.values, (std::vector<std::int64_t>{0, 1}));
}

TEST_F(TimeSourceTest, EveryUpdateEmitsTheFrameCountEachTick) {
  Recorder<std::int64_t> r;
  Disposable subscription = r.Attach(EveryUpdate());
  loop.Frames(3);
  EXPECT_EQ(r.values, (std::vector<std::int64_t>{1, 2, 3}));
  subscription.Dispose();
  loop.Frame();
  EXPECT_EQ(r.values.size(), 3u);
  EXPECT_EQ(loop.scheduler.OnUpdate().Count(), 0u);
}

TEST_F(TimeSourceTest, EveryUpdateWithOperators) {
  Recorder<std::int64_t> r;
  // Take(2) completes at frame 4, and that alone must remove the update subscription, as nothing
  // here disposes it.
  r.Attach(EveryUpdate().Where([](std::int64_t f) { return f % 2 == 0; }).Take(2));
  loop.Frames(10);
  EXPECT_EQ(r.values, (std::vector<std::int64_t>{2, 4}));
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(loop.scheduler.OnUpdate().Count(), 0u);
}

TEST_F(TimeSourceTest, EveryFixedUpdateFollowsTheFixedStep) {
  int steps = 0;
  EveryFixedUpdate().Subscribe([&](std::int64_t) { ++steps; });
  loop.Frame();
  loop.FixedStep();
  loop.FixedStep();
  EXPECT_EQ(steps, 2);
}

TEST_F(TimeSourceTest, NextFrameEmitsAtTheNextTick) {
  Recorder<Unit> r;
  r.Attach(NextFrame());
  EXPECT_TRUE(r.values.empty());
  loop.Frame();
  EXPECT_EQ(r.values.size(), 1u);
  EXPECT_TRUE(r.completed);
}

TEST_F(TimeSourceTest, BadDelaysAreRefused) {
  EXPECT_THROW((void)Timer(-1), std::invalid_argument);
  // NaN compares false with every number, so a plain test for a negative delay would let it
  // through. The refusal comes when the source is made, before anyone subscribes.
  EXPECT_THROW((void)Interval(std::nan("")), std::invalid_argument);
  EXPECT_THROW((void)TimerFrame(-2), std::invalid_argument);
}

TEST(TimeSourceTeardown, SubscriptionsOutlivingTheSchedulerAreHarmless) {
  // Declared outside the block so that the handles outlive the loop and are disposed after its
  // scheduler is gone.
  Disposable timer, every;
  {
    tasks::testing::ManualLoop loop;
    timer = Interval(0.1).Subscribe([](std::int64_t) {});
    every = EveryUpdate().Subscribe([](std::int64_t) {});
    loop.Frame();
  }
  timer.Dispose();
  every.Dispose();
  EXPECT_TRUE(timer.IsDisposed());
}

TEST_F(TimeSourceTest, TasksAndStreamsBridge) {
  // Skip(1) drops frame count 1, so the task finishes with 2 on the second frame, the same frame
  // on which the delay of 2/60 s ends.
  tasks::Task<std::int64_t> first = ToTask(EveryUpdate().Skip(1));
  Recorder<Unit> done;
  done.Attach(ToObservable(tasks::Delay(2.0 / 60.0)));
  EXPECT_FALSE(first.IsCompleted());
  loop.Frames(2);
  EXPECT_EQ(first.Result(), 2);
  EXPECT_EQ(done.values.size(), 1u);
  EXPECT_TRUE(done.completed);

  Recorder<int> failed;
  // A canceled task reaches the stream's subscriber as an error, not as a plain completion.
  failed.Attach(ToObservable(tasks::Task<int>::FromCanceled()));
  EXPECT_FALSE(failed.error.empty());
}

TEST_F(TimeSourceTest, ATaskAwaitingAStreamThatEndsEmptyFails) {
  Subject<int> subject;
  tasks::Task<int> task = ToTask(subject.AsObservable());
  // The stream ends without a value, so the task has no result to give and fails instead.
  subject.OnCompleted();
  EXPECT_TRUE(task.IsFaulted());
}

TEST(TaskBridgeTeardown, AStreamThatDiesFreesTheTaskAwaitingIt) {
  bool resumed = false;
  // A coroutine lambda reaches its captures through the lambda object, so this object must outlive
  // the suspended task; it is declared before the task and thus destroyed after it.
  auto body = [&](tasks::Task<int> task) -> tasks::Task<> {
    (void)co_await task;
    resumed = true;
  };
  tasks::Task<> waiting;
  {
    Subject<int> subject;
    waiting = body(ToTask(subject.AsObservable()));
  }
  // When the subject dies without ending its stream, the awaiting body is neither resumed nor
  // completed; it stays suspended at its co_await.
  EXPECT_FALSE(resumed);
  EXPECT_FALSE(waiting.IsCompleted());
}

}  // namespace
}  // namespace platform::rx
