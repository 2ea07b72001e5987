/*
 * Tests cancellation tokens: cancelling a source is seen by its tokens, runs the callbacks
 * registered on them and passes on to linked sources. Registrations are kept in named variables
 * even where the name is not used again, because a registration ends when its object is destroyed
 * and a later Cancel would then not run the callback.
 */
#include "platform/tasks/cancellation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/core/log.h"

namespace platform::tasks {
namespace {

TEST(Cancellation, NoneCanNeverBeCancelled) {
  const CancellationToken none = CancellationToken::None();
  EXPECT_FALSE(none.CanBeCanceled());
  EXPECT_FALSE(none.IsCancellationRequested());
  EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
}

TEST(Cancellation, CancelRunsRegisteredCallbacksOnceInOrder) {
  CancellationTokenSource source;
  std::vector<int> calls;
  auto first = source.Token().Register([&] { calls.push_back(1); });
  auto second = source.Token().Register([&] { calls.push_back(2); });
  auto removed = source.Token().Register([&] { calls.push_back(3); });
  removed.Dispose();

  source.Cancel();
  // The second Cancel must do nothing, or the calls would read 1, 2, 1, 2.
  source.Cancel();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_TRUE(source.Token().IsCancellationRequested());
  EXPECT_THROW(source.Token().ThrowIfCancellationRequested(), OperationCanceledError);
}

TEST(Cancellation, RegisteringOnACancelledTokenRunsAtOnce) {
  CancellationTokenSource source;
  source.Cancel();
  int calls = 0;
  // The callback runs inside Register itself, as there is no later Cancel to wait for.
  auto registration = source.Token().Register([&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST(Cancellation, RegistrationEndsWithItsScope) {
  CancellationTokenSource source;
  int calls = 0;
  { auto registration = source.Token().Register([&] { ++calls; }); }
  source.Cancel();
  EXPECT_EQ(calls, 0);
}

TEST(Cancellation, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
  core::LogCapture log;
  CancellationTokenSource source;
  int calls = 0;
  // Registered before the good callback, so the exception is thrown while the other one is still
  // waiting to run.
  auto bad = source.Token().Register([] { throw std::runtime_error("callback broke"); });
  auto good = source.Token().Register([&] { ++calls; });
  source.Cancel();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Contains("callback broke"));
}

TEST(Cancellation, ALinkedSourceFollowsEitherParent) {
  // One pass for each parent, with new sources each time so that the first cancellation does not
  // carry over.
  for (int parent = 0; parent < 2; ++parent) {
    SCOPED_TRACE(parent);
    CancellationTokenSource a, b;
    CancellationTokenSource linked = CancellationTokenSource::CreateLinked(a.Token(), b.Token());
    EXPECT_FALSE(linked.IsCancellationRequested());
    (parent == 0 ? a : b).Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    // Cancellation goes from a parent to the linked source but not across to the other parent.
    EXPECT_FALSE((parent == 0 ? b : a).IsCancellationRequested());
  }
}

TEST(Cancellation, CancellingALinkedSourceLeavesItsParentsAlone) {
  CancellationTokenSource a;
  // None stands in for a second parent that can never cancel.
  CancellationTokenSource linked = CancellationTokenSource::CreateLinked(a.Token(), CancellationToken::None());
  linked.Cancel();
  EXPECT_FALSE(a.IsCancellationRequested());
}

TEST(Cancellation, ALinkedSourceOfACancelledParentStartsCancelled) {
  CancellationTokenSource a;
  a.Cancel();
  EXPECT_TRUE(CancellationTokenSource::CreateLinked(a.Token(), {}).IsCancellationRequested());
}

}  // namespace
}  // namespace platform::tasks
