/*
 * Checks how a task coroutine runs and suspends, and how results, errors and cancellations reach
 * those who await it. Most tests settle a task by hand through a CompletionSource, which resumes
 * its waiters inside the TrySet call; only the tests that use Yield have to advance the loop.
 * Copies of a task handle share one outcome, so several awaiters can watch the same task. The last
 * tests drop the source of a pending task and count the coroutine frames that are freed as a
 * result.
 */
#include "platform/tasks/task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "platform/core/log.h"
#include "platform/tasks/waits.h"
#include "platform/tasks/when.h"

namespace platform::tasks {
namespace {

using core::LogCapture;
using core::LogLevel;

class TaskTest : public ::testing::Test {
 protected:
  testing::ManualLoop loop;
};

// `trace` is a reference and must outlive the suspended coroutine; the two numbers are copied into
// its frame.
Task<int> AddAfterYield(std::vector<std::string>& trace, int a, int b) {
  trace.push_back("before");
  co_await Yield();
  trace.push_back("after");
  co_return a + b;
}

TEST_F(TaskTest, RunsSynchronouslyUntilTheFirstWait) {
  std::vector<std::string> trace;
  Task<int> task = AddAfterYield(trace, 2, 3);
  // The call itself ran the body up to the Yield, so the first entry is there before any frame.
  EXPECT_EQ(trace, std::vector<std::string>{"before"});
  EXPECT_FALSE(task.IsCompleted());

  loop.Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"before", "after"}));
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.Result(), 5);
}

TEST_F(TaskTest, AwaitingAFinishedTaskContinuesInline) {
  // The awaited task is already complete, so the body never suspends and 2 * 21 is ready when the
  // call returns.
  auto doubled = [](Task<int> source) -> Task<int> { co_return 2 * co_await source; };
  Task<int> task = doubled(Task<int>::FromResult(21));
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.Result(), 42);
}

Task<int> FailAfterYield() {
  // Suspending first makes the error arrive on a tick, when the awaiting coroutines are themselves
  // suspended and have to be resumed with it.
  co_await Yield();
  throw std::runtime_error("inner broke");
}

// The co_await rethrows the inner error, so the addition is never reached and this task faults
// with the same exception.
Task<int> PassThrough() { co_return co_await FailAfterYield() + 1; }

TEST_F(TaskTest, ExceptionsTravelThroughTwoLevelsOfAwaits) {
  std::string caught;
  auto outer = [&]() -> Task<> {
    try {
      (void)co_await PassThrough();
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
  };
  Task<> task = outer();
  // A second, independent chain, left uncaught, to show the fault on the middle task itself. Both
  // chains fail in the same frame.
  Task<int> middle = PassThrough();
  loop.Frame();

  EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(caught, "inner broke");
  ASSERT_TRUE(middle.IsFaulted());
  EXPECT_THROW((void)middle.Result(), std::runtime_error);
}

TEST_F(TaskTest, ResultBeforeCompletionIsRefused) {
  CompletionSource<int> source;
  // Result() does not block for a value. Asking too early is a logic_error, which sets it apart
  // from a failure of the task's own work.
  EXPECT_THROW((void)source.GetTask().Result(), std::logic_error);
}

TEST_F(TaskTest, SeveralAwaitersOfOneTaskAllResume) {
  CompletionSource<int> source;
  std::vector<int> seen;
  // Each call suspends in its own frame with its own copy of the task handle, and appends to the
  // shared `seen` when resumed.
  auto watch = [&](Task<int> task) -> Task<> { seen.push_back(co_await task); };
  Task<> first = watch(source.GetTask());
  Task<> second = watch(source.GetTask());
  EXPECT_TRUE(seen.empty());

  EXPECT_TRUE(source.TrySetResult(7));
  // Both awaiters ran inside TrySetResult, with no frame in between, and reading the result did
  // not use it up for the second one.
  EXPECT_EQ(seen, (std::vector<int>{7, 7}));
}

TEST_F(TaskTest, CompletionSourceKeepsTheFirstOutcome) {
  CompletionSource<int> source;
  // The return value tells whether this call settled the task. Later attempts of any kind give
  // false and leave the stored 1 as it is.
  EXPECT_TRUE(source.TrySetResult(1));
  EXPECT_FALSE(source.TrySetResult(2));
  EXPECT_FALSE(source.TrySetCanceled());
  EXPECT_FALSE(source.TrySetException(std::make_exception_ptr(std::runtime_error("late"))));
  EXPECT_EQ(source.GetTask().Result(), 1);
}

TEST_F(TaskTest, CompletionStatesAreClassifiedByOutcome) {
  // Exactly one of the three flags is true for each case. The "cancel error" case shows that the
  // type of the exception decides: an OperationCanceledError counts as a cancellation even when
  // set through FromException.
  struct Case {
    const char* name;
    Task<> task;
    bool succeeded, faulted, canceled;
  };
  const Case cases[] = {
      {"completed", Task<>::CompletedTask(), true, false, false},
      {"empty", Task<>(), true, false, false},
      {"exception", Task<>::FromException(std::make_exception_ptr(std::runtime_error("x"))), false, true, false},
      {"canceled", Task<>::FromCanceled(), false, false, true},
      {"cancel error", Task<>::FromException(std::make_exception_ptr(OperationCanceledError("stop"))), false, false,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.task.IsCompleted());
    EXPECT_EQ(c.task.IsCompletedSuccessfully(), c.succeeded);
    EXPECT_EQ(c.task.IsFaulted(), c.faulted);
    EXPECT_EQ(c.task.IsCanceled(), c.canceled);
    // A canceled task carries an exception too, so a non-null Exception() alone does not mean a
    // fault.
    EXPECT_EQ(c.task.Exception() != nullptr, c.faulted || c.canceled);
  }
}

TEST_F(TaskTest, EmptyValueTaskHasNoResult) {
  // A default-made task counts as completed, as Task<> does, but has no int to hand out. Code that
  // checks only IsCompleted() can therefore still meet an exception in Result().
  Task<int> empty;
  EXPECT_TRUE(empty.IsCompleted());
  EXPECT_THROW((void)empty.Result(), std::logic_error);
}

TEST_F(TaskTest, WhenAllGathersResultsInOrder) {
  CompletionSource<int> a, b;
  Task<std::vector<int>> all = WhenAll(std::vector<Task<int>>{a.GetTask(), b.GetTask()});
  // The second task finishes first, yet its 2 must land in the second place: results follow the
  // list, not the order of completion.
  b.TrySetResult(2);
  EXPECT_FALSE(all.IsCompleted());
  a.TrySetResult(1);
  ASSERT_TRUE(all.IsCompletedSuccessfully());
  EXPECT_EQ(all.Result(), (std::vector<int>{1, 2}));
}

TEST_F(TaskTest, WhenAllReportsAFailureOnlyAfterEveryTaskFinished) {
  // Keeps the list unfinished, so that the two failures already in it cannot settle the combined
  // task early.
  CompletionSource<> pending;
  Task<> all = WhenAll(std::vector<Task<>>{
      Task<>::FromCanceled(), Task<>::FromException(std::make_exception_ptr(std::runtime_error("boom"))),
      pending.GetTask()});
  EXPECT_FALSE(all.IsCompleted());
  pending.TrySetResult();
  // A fault outranks a cancellation that came earlier in the list.
  ASSERT_TRUE(all.IsFaulted());
  EXPECT_THROW(all.Result(), std::runtime_error);
}

TEST_F(TaskTest, WhenAnyGivesTheIndexOfTheFirstToFinish) {
  CompletionSource<int> a, b, c;
  Task<std::size_t> any = WhenAny(std::vector<Task<int>>{a.GetTask(), b.GetTask(), c.GetTask()});
  EXPECT_FALSE(any.IsCompleted());
  // A failure counts as finishing. WhenAny reports which task came first and not how it ended, so
  // its own task succeeds with index 2, and the later result of `b` changes nothing.
  c.TrySetException(std::make_exception_ptr(std::runtime_error("c failed")));
  b.TrySetResult(5);
  ASSERT_TRUE(any.IsCompletedSuccessfully());
  EXPECT_EQ(any.Result(), 2u);
}

TEST_F(TaskTest, VariadicWhenAllAndWhenAnyMixResultTypes) {
  CompletionSource<int> number;
  CompletionSource<std::string> text;
  // The int and the string have no common result type, so the combined task carries no values;
  // they are read from the tasks themselves.
  Task<> all = WhenAll(number.GetTask(), text.GetTask());
  Task<std::size_t> any = WhenAny(number.GetTask(), text.GetTask());
  text.TrySetResult("done");
  // The index follows the argument order: `text` is the second argument, hence 1.
  EXPECT_EQ(any.Result(), 1u);
  EXPECT_FALSE(all.IsCompleted());
  number.TrySetResult(1);
  EXPECT_TRUE(all.IsCompletedSuccessfully());
}

TEST_F(TaskTest, WhenAnyRefusesAnEmptyList) {
  // With no task in the list nothing could ever finish, and a returned task would wait forever.
  EXPECT_THROW((void)WhenAny(std::vector<Task<int>>{}), std::invalid_argument);
}

TEST_F(TaskTest, ForgetLogsALaterFailureButNotACancellation) {
  LogCapture log;
  CompletionSource<> failing, canceled;
  // The task is still pending and its handle is dropped right here, so the failure has to be
  // reported later, at the moment the source sets it.
  failing.GetTask().Forget();
  canceled.GetTask().Forget();
  canceled.TrySetCanceled();
  // A cancellation is an expected way to end and must not show up as an error.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  failing.TrySetException(std::make_exception_ptr(std::runtime_error("save file locked")));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("save file locked"));
}

TEST_F(TaskTest, ForgetOnAnAlreadyFailedTaskLogsOnce) {
  LogCapture log;
  Task<> failed = Task<>::FromException(std::make_exception_ptr(std::runtime_error("bad level")));
  failed.Forget();
  // The failure was logged by the first call, so a repeated one must stay silent.
  failed.Forget();
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("bad level"));
}

TEST_F(TaskTest, OnCompletedRunsAtOnceOrOnCompletion) {
  int calls = 0;
  // The task is already complete, so the callback runs before OnCompleted returns.
  Task<>::CompletedTask().OnCompleted([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  CompletionSource<> source;
  source.GetTask().OnCompleted([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  // A callback runs on any outcome, cancellation included, so it has to look at the task to learn
  // how it ended.
  source.TrySetCanceled();
  EXPECT_EQ(calls, 2);
}

/// Counts destructions, so a test can see that a frame was freed.
struct Tracker {
  // Not owned; the counter must outlive the coroutine frame that holds the tracker.
  int* destroyed;
  explicit Tracker(int* counter) : destroyed(counter) {}
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;
  ~Tracker() { ++*destroyed; }
};

// The tracker is made before the wait, so it lives in the suspended frame. It is destroyed either
// when the body ends or when the frame is freed without resuming, and `resumed` tells the two
// apart.
Task<> HoldUntil(Task<> gate, int* destroyed, bool* resumed) {
  Tracker tracker(destroyed);
  co_await gate;
  *resumed = true;
}

TEST_F(TaskTest, DroppingTheLastCompletionSourceFreesItsWaiters) {
  int destroyed = 0;
  bool resumed = false;
  Task<> outer;
  {
    CompletionSource<> source;
    Task<> inner = HoldUntil(source.GetTask(), &destroyed, &resumed);
    // Chains a second waiter onto the first: it can only be freed because the task it awaits has
    // itself been abandoned.
    outer = HoldUntil(inner, &destroyed, &resumed);
    EXPECT_EQ(destroyed, 0);
  }
  // Losing the source frees the inner frame. That leaves the inner task with nobody to complete
  // it, which frees the outer frame as well.
  EXPECT_EQ(destroyed, 2);
  EXPECT_FALSE(resumed);
  EXPECT_FALSE(outer.IsCompleted());
}

TEST_F(TaskTest, AwaitingAnAbandonedTaskFreesTheAwaiterAtOnce) {
  int destroyed = 0;
  bool resumed = false;
  Task<> orphan;
  { orphan = CompletionSource<>().GetTask(); }
  // The only source of `orphan` died at the end of the statement that made it. The body runs as
  // far as its co_await and is freed there, so the count is 1 as soon as the call returns.
  Task<> late = HoldUntil(orphan, &destroyed, &resumed);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(resumed);
}

}  // namespace
}  // namespace platform::tasks
