/*
 * Checks the event type that calls a list of handlers, and the token that removes a handler at the
 * end of a scope. The tests concentrate on handlers that change the list while it is being called:
 * additions wait for the next raise, while removals take effect in the current one. Handlers
 * record into local variables captured by reference, so what was recorded shows which ones ran and
 * in which order.
 */
#include "platform/core/event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/core/log.h"

namespace platform::core {
namespace {

TEST(Event, RaisesHandlersInOrderWithTheArguments) {
  Event<int, int> event;
  std::vector<int> seen;
  event.Add([&](int a, int b) { seen.push_back(a + b); });
  event.Add([&](int a, int b) { seen.push_back(a * b); });
  event.Invoke(3, 4);
  // 3 + 4 = 7 comes before 3 * 4 = 12, which shows that handlers run in the order they were added.
  EXPECT_EQ(seen, (std::vector<int>{7, 12}));
  EXPECT_EQ(event.Count(), 2u);
}

TEST(Event, TokenRemovesExactlyItsHandler) {
  Event<> event;
  std::vector<int> seen;
  event.Add([&] { seen.push_back(1); });
  const EventToken second = event.Add([&] { seen.push_back(2); });
  EXPECT_TRUE(event.Remove(second));
  EXPECT_FALSE(event.Remove(second));
  // A default token belongs to no handler, so nothing is removed.
  EXPECT_FALSE(event.Remove(EventToken{}));
  event.Invoke();
  EXPECT_EQ(seen, std::vector<int>{1});
}

TEST(Event, RaiseUsesASnapshotOfTheHandlers) {
  Event<> event;
  std::vector<int> seen;
  // Declared ahead of the first handler, which captures it by reference, and filled in once the
  // third one is added.
  EventToken third;
  event.Add([&] {
    seen.push_back(1);
    event.Add([&] { seen.push_back(99); });  // joins from the next raise
    event.Remove(third);                     // not reached yet: skipped in this raise too
  });
  event.Add([&] { seen.push_back(2); });
  third = event.Add([&] { seen.push_back(3); });

  event.Invoke();
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  seen.clear();
  event.Invoke();
  // The second raise adds another 99 handler as well, but that one waits again, so only one 99
  // appears.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 99}));
}

TEST(Event, AHandlerMayRemoveItselfWhileRunning) {
  Event<> event;
  int calls = 0;
  // The lambda needs its own token, which exists only after Add returns, so it reads it through a
  // reference when it runs.
  EventToken self;
  self = event.Add([&] {
    ++calls;
    event.Remove(self);
  });
  event.Invoke();
  event.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(event.Count(), 0u);
}

// The exception must not leave Invoke or keep the second handler from running; it shows up in the
// log.
TEST(Event, AThrowingHandlerIsLoggedAndTheRestStillRun) {
  LogCapture log;
  Event<> event;
  int calls = 0;
  event.Add([] { throw std::runtime_error("listener broke"); });
  event.Add([&] { ++calls; });
  event.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Contains("listener broke"));
}

TEST(Event, ClearDuringARaiseStopsTheRest) {
  Event<> event;
  int later = 0;
  // The second handler is removed before its turn comes, so it is never called.
  event.Add([&] { event.Clear(); });
  event.Add([&] { ++later; });
  event.Invoke();
  EXPECT_EQ(later, 0);
  EXPECT_EQ(event.Count(), 0u);
}

TEST(Event, EmptyHandlerIsRefused) {
  Event<> event;
  // An empty handler is rejected when it is added and not when the event is raised.
  EXPECT_THROW(event.Add(nullptr), std::invalid_argument);
  EXPECT_EQ(event.Count(), 0u);
}

TEST(ScopedEventToken, RemovesOnScopeEndAndOutlivesItsEventSafely) {
  auto event = std::make_unique<Event<>>();
  int calls = 0;
  {
    ScopedEventToken token(*event, [&] { ++calls; });
    event->Invoke();
  }
  event->Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(event->Count(), 0u);

  ScopedEventToken outliving(*event, [&] { ++calls; });
  // The event is destroyed before the token, so Reset has to work without the event it came from.
  event.reset();
  EXPECT_NO_FATAL_FAILURE(outliving.Reset());
  EXPECT_FALSE(outliving.Active());
}

}  // namespace
}  // namespace platform::core
