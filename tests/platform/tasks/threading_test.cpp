/*
 * Checks which thread each part of a task runs on when work moves to a worker and back. Work may
 * finish at any moment on the worker, but its completion is held until the next frame, which the
 * test runs on the main thread. WaitForWorkers makes this repeatable: after it returns and before
 * Frame() is called, the work is done and the task is still incomplete. Most tests look at both
 * sides of that gap.
 */
#include "platform/tasks/threading.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "fake_clock.h"
#include "platform/tasks/task.h"

namespace platform::tasks {
namespace {

class ThreadingTest : public ::testing::Test {
 protected:
  testing::ManualLoop loop;
  // Set while the fixture is built, which GoogleTest does on the thread that runs the test body.
  const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(ThreadingTest, HopsToAWorkerAndBackAtTheNextTick) {
  // A default id stands for no thread, so a value that is still default shows that its step has
  // not run yet.
  std::thread::id before, between, after;
  auto body = [&]() -> Task<> {
    before = std::this_thread::get_id();
    co_await SwitchToThreadPool();
    between = std::this_thread::get_id();
    co_await SwitchToMainThread();
    after = std::this_thread::get_id();
  };
  Task<> task = body();
  // Must come before the ids are read: the worker writes `between` through a reference, and the
  // wait ensures that it has finished.
  loop.scheduler.WaitForWorkers();
  EXPECT_FALSE(task.IsCompleted()) << "the hop back waits for Tick";
  EXPECT_EQ(after, std::thread::id());

  loop.Frame();
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(before, mainThread);
  EXPECT_NE(between, mainThread);
  EXPECT_EQ(after, mainThread);
}

TEST_F(ThreadingTest, RunOnWorkerCompletesOnTheMainThreadWithTheResult) {
  std::thread::id workedOn;
  Task<int> task = RunOnWorker([&] {
    workedOn = std::this_thread::get_id();
    return 6 * 7;
  });
  loop.scheduler.WaitForWorkers();
  EXPECT_FALSE(task.IsCompleted());

  std::thread::id continuedOn;
  // Added after the work is done but before the frame, and it still runs on completion, which
  // shows that finishing the work and completing the task are separate steps.
  task.OnCompleted([&] { continuedOn = std::this_thread::get_id(); });
  loop.Frame();
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.Result(), 42);
  EXPECT_NE(workedOn, mainThread);
  EXPECT_EQ(continuedOn, mainThread);
}

TEST_F(ThreadingTest, RunOnWorkerCarriesTheWorkersException) {
  // An exception that left a worker's thread function would end the process, so it is caught
  // there, stored in the task and rethrown by Result().
  Task<> task = RunOnWorker([] { throw std::runtime_error("parse failed"); });
  loop.scheduler.WaitForWorkers();
  loop.Frame();
  ASSERT_TRUE(task.IsFaulted());
  EXPECT_THROW(task.Result(), std::runtime_error);
}

TEST_F(ThreadingTest, ACoroutineFinishingOnAWorkerCompletesOnTheMainThread) {
  // The body never switches back, so co_return happens on the worker. The task must still
  // complete, and run its callbacks, on the main thread.
  auto body = []() -> Task<int> {
    co_await SwitchToThreadPool();
    co_return 3;
  };
  Task<int> task = body();
  std::thread::id continuedOn;
  // The worker may already be done at this point, but completion needs a frame, so the callback
  // cannot be too late.
  task.OnCompleted([&] { continuedOn = std::this_thread::get_id(); });
  loop.scheduler.WaitForWorkers();
  EXPECT_FALSE(task.IsCompleted());
  loop.Frame();
  EXPECT_EQ(task.Result(), 3);
  EXPECT_EQ(continuedOn, mainThread);
}

TEST(ThreadingTeardown, WorkIsDroppedWhenTheSchedulerEnds) {
  // Outlives the loop, so its state can be read after the scheduler is gone.
  Task<int> task;
  {
    testing::ManualLoop loop;
    task = RunOnWorker([] { return 1; });
    // The function has run by now, but its completion waits for a tick that never comes. Teardown
    // drops it and leaves the task incomplete instead of completing it during destruction.
    loop.scheduler.WaitForWorkers();
  }
  EXPECT_FALSE(task.IsCompleted());
}

}  // namespace
}  // namespace platform::tasks
