/*
 * Checks that JSON conversions run on a worker thread while the code awaiting them resumes on the
 * main thread. A probe type's codec records the thread it ran on, and small coroutines note what
 * they received and where they resumed. Each test starts a conversion, waits for the workers, sees
 * that nothing has completed yet, and then ticks the scheduler once to deliver the result or the
 * error. That order matters, because completion is handed over only in the tick.
 */
#include "utils/json/json_parallel.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/tasks/scheduler.h"
#include "platform/tasks/task.h"

namespace {

using game::utils::JsonParallel;
using platform::json::Members;
using platform::tasks::FrameClock;
using platform::tasks::Scheduler;
using platform::tasks::Task;

/// A value whose conversions note the thread they ran on.
struct ThreadProbe {
  std::size_t threadHash = 0;
  std::string label;
};

std::size_t ThisThreadHash() { return std::hash<std::thread::id>{}(std::this_thread::get_id()); }

}  // namespace

// The unnamed namespace is closed for this specialisation, which has to sit in a namespace
// enclosing the original template, and it comes before the code that converts a ThreadProbe.
template <>
struct platform::json::Codec<ThreadProbe> {
  static ThreadProbe Read(const Json& value) { return ThreadProbe{ThisThreadHash(), ReadString(value)}; }
  static Json Write(const ThreadProbe& value) {
    // Writing stores the hash of the converting thread, not the one held in the value, so the test
    // can read from the text where the work was done.
    return Json::object({{"label", value.label}, {"thread", ThisThreadHash()}});
  }
};

namespace {

struct Score {
  int points = 0;
  static void JsonMembers(Members<Score>& m) { m("points", &Score::points); }
};

/// The main-thread code awaiting a parallel conversion, with what it saw.
struct Observed {
  bool finished = false;
  std::size_t resumedOn = 0;
  std::optional<ThreadProbe> probe;
  std::string text;
  std::string error;
};

// The text is taken by value so that it lives in the coroutine across the suspension. The Observed
// is a reference and must outlive the task.
Task<> AwaitFromJson(std::string text, Observed& seen) {
  try {
    // An error from the worker is thrown again here, at the await. It is caught, so the coroutine
    // still goes on to note its thread and finish.
    seen.probe = co_await JsonParallel::FromJson<ThreadProbe>(std::move(text));
  } catch (const platform::json::ParseError& error) {
    seen.error = error.what();
  }
  seen.resumedOn = ThisThreadHash();
  seen.finished = true;
}

Task<> AwaitAsJson(ThreadProbe value, Observed& seen) {
  seen.text = co_await JsonParallel::AsJson(std::move(value));
  seen.resumedOn = ThisThreadHash();
  seen.finished = true;
}

class JsonParallelTest : public testing::Test {
 protected:
  /// Lets the worker finish, checks nothing came back early, then runs one main-loop step.
  void FinishOnMainLoop(const Observed& seen) {
    // With the workers done, a result that arrived too early would already show in finished. Only
    // the tick below may resume the awaiting code.
    scheduler_.WaitForWorkers();
    EXPECT_FALSE(seen.finished) << "completed before the main loop's next update step";
    FrameClock clock;
    clock.frameCount = 1;
    scheduler_.Tick(clock);
  }

  Scheduler scheduler_;
  // Set while the fixture is built, on the same thread that later calls Tick.
  const std::size_t mainThread_ = ThisThreadHash();
};

TEST_F(JsonParallelTest, FromJsonConvertsOnAWorkerAndResumesOnTheMainThread) {
  Observed seen;
  Task<> task = AwaitFromJson("\"payload\"", seen);
  FinishOnMainLoop(seen);
  ASSERT_TRUE(seen.finished);
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  ASSERT_TRUE(seen.probe.has_value());
  EXPECT_EQ(seen.probe->label, "payload");
  EXPECT_NE(seen.probe->threadHash, mainThread_);
  EXPECT_EQ(seen.resumedOn, mainThread_);
}

TEST_F(JsonParallelTest, AsJsonConvertsItsOwnCopyOnAWorker) {
  Observed seen;
  Task<> task;
  {
    // The caller's value is gone before the worker runs; the task must hold its own copy.
    ThreadProbe local{0, std::string(64, 'x')};
    task = AwaitAsJson(local, seen);
  }
  FinishOnMainLoop(seen);
  ASSERT_TRUE(seen.finished);
  const auto written = platform::json::Parse(seen.text);
  EXPECT_EQ(written["label"], std::string(64, 'x'));
  EXPECT_NE(written["thread"].get<std::size_t>(), mainThread_);
  EXPECT_EQ(seen.resumedOn, mainThread_);
}

TEST_F(JsonParallelTest, InvalidJsonFailsInTheAwaitingMainThreadCode) {
  Observed seen;
  Task<> task = AwaitFromJson("{\"label\": ", seen);
  FinishOnMainLoop(seen);
  ASSERT_TRUE(seen.finished);
  EXPECT_FALSE(seen.probe.has_value());
  EXPECT_NE(seen.error.find("parse error"), std::string::npos) << seen.error;
  EXPECT_EQ(seen.resumedOn, mainThread_);
}

TEST_F(JsonParallelTest, FailedConversionFaultsTheTaskWithTheReadersError) {
  // The text is well-formed JSON, but a string stands where a number is needed, so the error comes
  // from the reader and not the parser. Nothing awaits the task, so the error stays stored in it.
  Task<std::optional<Score>> bad = JsonParallel::FromJson<Score>("{\"points\": \"many\"}");
  // Empty text is not an error: the task succeeds with no value, which is why the result is
  // optional.
  Task<std::optional<Score>> empty = JsonParallel::FromJson<Score>("");
  scheduler_.WaitForWorkers();
  EXPECT_FALSE(bad.IsCompleted());
  scheduler_.Tick(FrameClock{});
  ASSERT_TRUE(bad.IsFaulted());
  EXPECT_THROW(std::rethrow_exception(bad.Exception()), platform::json::ReadError);
  ASSERT_TRUE(empty.IsCompletedSuccessfully());
  EXPECT_FALSE(empty.Result().has_value());
}

}  // namespace
