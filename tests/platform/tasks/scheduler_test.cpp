/*
 * Drives the scheduler by hand, one frame or fixed step at a time, and checks when waits, timers
 * and callbacks fire. Most tests start a wait, advance the loop a known number of frames, then
 * look at the state of the task. Waits find their scheduler through a current-scheduler lookup
 * instead of a parameter, so a loop or a Scheduler must be alive before a wait is created. The
 * parameterised suites run one body over several clocks and over several cancellable waits. The
 * last test destroys a scheduler while coroutines are still suspended on it.
 */
#include "platform/tasks/scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "platform/core/log.h"
#include "platform/tasks/task.h"
#include "platform/tasks/threading.h"
#include "platform/tasks/waits.h"

namespace platform::tasks {
namespace {

// GoogleTest builds a new fixture object for each test, so pending waits and tick counts do not
// carry over from one test to the next.
class SchedulerTest : public ::testing::Test {
 protected:
  testing::ManualLoop loop;
};

// Living schedulers nest like a stack: the inner one hides the outer, and its destruction brings
// the outer back. With none alive, TryCurrent gives null where Current throws.
TEST(SchedulerCurrent, IsTheNewestLivingScheduler) {
  EXPECT_EQ(Scheduler::TryCurrent(), nullptr);
  EXPECT_THROW(Scheduler::Current(), std::logic_error);
  {
    Scheduler outer;
    EXPECT_EQ(&Scheduler::Current(), &outer);
    {
      Scheduler inner;
      EXPECT_EQ(&Scheduler::Current(), &inner);
    }
    EXPECT_EQ(&Scheduler::Current(), &outer);
  }
  EXPECT_EQ(Scheduler::TryCurrent(), nullptr);
}

// Uses no fixture, because the loop in it would supply a scheduler. The error comes from the call
// that creates the wait, before any co_await.
TEST(SchedulerCurrent, WaitsNeedAScheduler) {
  EXPECT_THROW((void)Yield(), std::logic_error);
  EXPECT_THROW((void)Delay(1.0), std::logic_error);
}

TEST_F(SchedulerTest, DelayFramesCountsTicks) {
  Task<> task = DelayFrames(3);
  loop.Frames(2);
  EXPECT_FALSE(task.IsCompleted());
  loop.Frame();
  EXPECT_TRUE(task.IsCompleted());
  // A count of zero is complete on return, without a tick.
  EXPECT_TRUE(DelayFrames(0).IsCompleted());
}

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  // GoogleTest puts this string into the test's name, so each case name must be unique in its
  // suite and hold only letters, digits and underscores.
  return param.param.name;
}

struct ClockCase {
  const char* name;
  TimeKind kind;
  double timeScale;
  // Whether a half-second delay has ended after one second of frames at this time scale.
  bool fires;
};

class DelayClockTest : public ::testing::TestWithParam<ClockCase> {
 protected:
  testing::ManualLoop loop;
};

TEST_P(DelayClockTest, CountsOnItsOwnClock) {
  const ClockCase& c = GetParam();
  Task<> task = Delay(0.5, c.kind);
  // 29 frames of 1/60 s make about 0.483 s, just short of the delay on an unscaled clock. With a
  // time scale of 0 the scaled clock stands still, so that case must still be waiting after all 60
  // frames.
  loop.Frames(29, 1.0 / 60.0, c.timeScale);
  EXPECT_FALSE(task.IsCompleted());
  loop.Frames(31, 1.0 / 60.0, c.timeScale);  // one second in all
  EXPECT_EQ(task.IsCompleted(), c.fires);
}

INSTANTIATE_TEST_SUITE_P(Clocks, DelayClockTest,
                         ::testing::Values(ClockCase{"scaled", TimeKind::Scaled, 1.0, true},
                                           ClockCase{"scaled_frozen", TimeKind::Scaled, 0.0, false},
                                           ClockCase{"unscaled_frozen", TimeKind::Unscaled, 0.0, true},
                                           ClockCase{"realtime_frozen", TimeKind::Realtime, 0.0, true}),
                         CaseName<ClockCase>);

TEST_F(SchedulerTest, DelayOfExactlyNFramesFiresOnTheNthFrame) {
  // Three frame steps add up to the delay, but a sum of floating-point steps can land a hair below
  // it. The wait must not slip to a fourth frame because of that.
  Task<> task = Delay(3.0 / 60.0);
  loop.Frames(2);
  EXPECT_FALSE(task.IsCompleted());
  loop.Frame();
  EXPECT_TRUE(task.IsCompleted());
}

TEST_F(SchedulerTest, ZeroDelayWaitsForTheNextTick) {
  // Unlike DelayFrames(0), a delay of zero seconds is not complete on return; it still gives up
  // one tick.
  Task<> task = Delay(0);
  EXPECT_FALSE(task.IsCompleted());
  loop.Frame();
  EXPECT_TRUE(task.IsCompleted());
}

TEST_F(SchedulerTest, BadWaitArgumentsAreRefused) {
  EXPECT_THROW((void)Delay(-1.0), std::invalid_argument);
  // NaN compares false with everything, so a plain "less than zero" check would let it through.
  EXPECT_THROW((void)Delay(std::nan("")), std::invalid_argument);
  EXPECT_THROW((void)DelayFrames(-1), std::invalid_argument);
  EXPECT_THROW((void)WaitUntil(nullptr), std::invalid_argument);
  // A refused call must throw before it registers anything, or the scheduler would keep an entry
  // that no task owns.
  EXPECT_EQ(loop.scheduler.PendingCount(), 0u);
}

TEST_F(SchedulerTest, WaitUntilChecksEachTickAndCompletesAtOnceWhenAlreadyTrue) {
  bool open = false;
  // The condition reads `open` by reference on each tick, so the variable must outlive the wait.
  Task<> waiting = WaitUntil([&] { return open; });
  loop.Frame();
  EXPECT_FALSE(waiting.IsCompleted());
  open = true;
  loop.Frame();
  EXPECT_TRUE(waiting.IsCompleted());
  // No frame runs between the call and the check, so the condition has to be evaluated inside the
  // call itself.
  EXPECT_TRUE(WaitUntil([] { return true; }).IsCompleted());
  EXPECT_TRUE(WaitWhile([] { return false; }).IsCompleted());
}

TEST_F(SchedulerTest, AThrowingConditionFailsTheWait) {
  int checks = 0;
  Task<> waiting = WaitUntil([&]() -> bool {
    // The first check happens inside WaitUntil and returns false. The second, on the tick, throws,
    // and the error must end up in the task instead of escaping from Frame().
    if (++checks > 1) throw std::runtime_error("condition broke");
    return false;
  });
  loop.Frame();
  ASSERT_TRUE(waiting.IsFaulted());
  EXPECT_THROW(waiting.Result(), std::runtime_error);
}

struct CancelCase {
  const char* name;
  // A plain function pointer lets one table hold waits that take different arguments; each starter
  // below fixes all of them but the token.
  Task<> (*start)(CancellationToken);
};

class CancelWaitTest : public ::testing::TestWithParam<CancelCase> {
 protected:
  testing::ManualLoop loop;
};

TEST_P(CancelWaitTest, ResumesAtTheNextTickWithACancellation) {
  CancellationTokenSource source;
  bool caught = false;
  // The captures live in the lambda object, not in the coroutine frame, so `body` must stay alive
  // for as long as the coroutine can be resumed.
  auto body = [&]() -> Task<> {
    try {
      co_await GetParam().start(source.Token());
    } catch (const OperationCanceledError&) {
      caught = true;
    }
  };
  Task<> task = body();
  // One frame without cancellation shows that the wait is really pending, so the later wake-up can
  // only come from Cancel().
  loop.Frame();
  ASSERT_FALSE(task.IsCompleted());

  source.Cancel();
  EXPECT_FALSE(caught) << "must not resume inside Cancel()";
  loop.Frame();
  EXPECT_TRUE(caught);
  // The body catches the cancellation, so its own task ends in success and not as canceled.
  EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST_P(CancelWaitTest, AnAlreadyCancelledTokenCancelsAtOnce) {
  CancellationTokenSource source;
  source.Cancel();
  // No frame is run here: the wait has to look at the token before it registers.
  Task<> task = GetParam().start(source.Token());
  EXPECT_TRUE(task.IsCanceled());
  EXPECT_THROW(task.Result(), OperationCanceledError);
}

// Ten seconds, like the hundred frames below, is far longer than the two frames the test runs, so
// only the cancellation can end the wait.
Task<> LongDelay(CancellationToken token) { return Delay(10.0, token); }
Task<> NeverTrue(CancellationToken token) {
  return WaitUntil([] { return false; }, token);
}
Task<> ManyFrames(CancellationToken token) { return DelayFrames(100, token); }
// The test runs no fixed step, so this wait must notice its cancellation on an ordinary frame.
Task<> FixedStep(CancellationToken token) { return WaitForFixedUpdate(token); }

INSTANTIATE_TEST_SUITE_P(Waits, CancelWaitTest,
                         ::testing::Values(CancelCase{"Delay", LongDelay}, CancelCase{"WaitUntil", NeverTrue},
                                           CancelCase{"DelayFrames", ManyFrames},
                                           CancelCase{"WaitForFixedUpdate", FixedStep}),
                         CaseName<CancelCase>);

TEST_F(SchedulerTest, TickResumesWaitersInItsFixedOrder) {
  std::vector<std::string> order;
  // Both parameters are taken by value and so are kept in the coroutine frame, which outlives the
  // call. The wait itself is registered by the caller, before this body starts.
  auto record = [&](Task<> wait, std::string name) -> Task<> {
    co_await wait;
    order.push_back(name);
  };
  // Added in the reverse of the order they must resume in.
  auto hopBody = [&]() -> Task<> {
    // The test is already on the main thread, yet the hop does not continue inline; it is queued
    // and runs last in the tick.
    co_await SwitchToMainThread();
    order.push_back("hop");
  };
  Task<> hop = hopBody();
  // The count is still 0 here, so the wait registers instead of completing at once. It must be
  // above 0 by the time the first tick checks conditions.
  Task<> condition = record(WaitUntil([&] { return loop.scheduler.TickCount() > 0; }), "condition");
  Task<> delay = record(Delay(0), "delay");
  Task<> frame = record(Yield(), "frame");
  loop.scheduler.OnUpdate().Add([&] { order.push_back("update"); });
  loop.scheduler.ScheduleFrames(1, [&] { order.push_back("timer"); });

  loop.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"update", "timer", "frame", "delay", "condition", "hop"}));
}

TEST_F(SchedulerTest, WaitersAddedDuringATickWaitForTheNext) {
  int frames = 0;
  // Each wait is added by a coroutine that the current tick has just resumed. Were new waiters
  // picked up in the same tick, `frames` would run ahead of `expected`. Delay(0) is the hardest
  // case: it is added while frame waiters resume, before that tick reaches its delays.
  auto chain = [&]() -> Task<> {
    co_await Yield();
    ++frames;
    co_await Yield();
    ++frames;
    co_await Delay(0);
    ++frames;
  };
  Task<> task = chain();
  for (int expected = 1; expected <= 3; ++expected) {
    loop.Frame();
    EXPECT_EQ(frames, expected);
  }
  EXPECT_TRUE(task.IsCompleted());
}

TEST_F(SchedulerTest, FixedWaitsResumeOnTheFixedStepOnly) {
  Task<> task = WaitForFixedUpdate();
  // An ordinary frame must leave fixed-step waiters alone.
  loop.Frame();
  EXPECT_FALSE(task.IsCompleted());
  int steps = 0;
  loop.scheduler.OnFixedUpdate().Add([&] { ++steps; });
  loop.FixedStep();
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(steps, 1);
}

TEST_F(SchedulerTest, TimersFireOnceWhenDueAndNotWhenCancelled) {
  int fired = 0, cancelled = 0;
  TimerHandle timer = loop.scheduler.Schedule(0.1, TimeKind::Scaled, [&] { ++fired; });
  TimerHandle other = loop.scheduler.Schedule(0.1, TimeKind::Scaled, [&] { ++cancelled; });
  other.Cancel();
  // At sixty frames a second, five frames are about 0.083 s, short of the 0.1 s timer. Ten more
  // bring the total to 0.25 s, enough for a repeating timer to fire twice, so a count of 1 proves
  // that it fires once.
  loop.Frames(5);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(timer.Pending());
  loop.Frames(10);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(timer.Pending());
}

TEST_F(SchedulerTest, AThrowingTimerIsLoggedAndTheTickGoesOn) {
  core::LogCapture log;
  int later = 0;
  // Both timers are due on the same tick and the throwing one is added first, so `later` shows
  // that the error did not cut the tick short.
  loop.scheduler.ScheduleFrames(1, [] { throw std::runtime_error("timer broke"); });
  loop.scheduler.ScheduleFrames(1, [&] { ++later; });
  loop.Frame();
  EXPECT_TRUE(log.Contains("timer broke"));
  EXPECT_EQ(later, 1);
}

// Kept as a local in a coroutine frame or in a lambda's capture, it adds one to the counter when
// its holder is destroyed. Copying is disabled so that one construction gives exactly one count.
struct Tracker {
  int* destroyed;
  explicit Tracker(int* counter) : destroyed(counter) {}
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;
  ~Tracker() { ++*destroyed; }
};

TEST(SchedulerTeardown, DestroysFramesStillWaitingAndThoseAwaitingThem) {
  int destroyed = 0;
  bool resumed = false;
  // Declared outside the block so that the handle outlives the scheduler and can be inspected
  // afterwards.
  Task<> outer;
  {
    Scheduler scheduler;
    auto inner = [&]() -> Task<> {
      // The tracker keeps its own pointer to the counter. The lambdas are declared after the
      // scheduler and so are gone by the time it destroys the frames.
      Tracker tracker(&destroyed);
      co_await Delay(100.0);
      resumed = true;
    };
    auto waitFor = [&](Task<> task) -> Task<> {
      Tracker tracker(&destroyed);
      co_await task;
      resumed = true;
    };
    outer = waitFor(inner());
    Task<> condition = WaitUntil([] { return false; });
    // The shared_ptr makes the lambda copyable although Tracker is not, and the tracker is still
    // counted once however often the callback is copied.
    scheduler.ScheduleFrames(5, [tracker = std::make_shared<Tracker>(&destroyed)] {});
    EXPECT_EQ(destroyed, 0);
  }
  // One for the frame of `inner`, one for the frame awaiting it, and one for the timer's callback.
  // The pending condition holds no tracker.
  EXPECT_EQ(destroyed, 3);
  EXPECT_FALSE(resumed);
  // The abandoned task is left unfinished: it is neither faulted nor canceled, since both of those
  // count as completed.
  EXPECT_FALSE(outer.IsCompleted());
}

}  // namespace
}  // namespace platform::tasks
