/*
 * Pins down the delivery rules of Subject and BehaviorSubject: who receives a value, what happens
 * after the stream ends, and how disposal differs from completion. Values are raised by hand and
 * the recordings compared at once, so delivery has to happen inside the OnNext call.
 */
#include "platform/rx/subject.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/core/log.h"
#include "recorder.h"

namespace platform::rx {
namespace {

using testing::Recorder;

TEST(Subject, DeliversToEverySubscriberUntilDisposed) {
  Subject<int> subject;
  Recorder<int> a, b;
  Disposable first = a.Attach(subject.AsObservable());
  b.Attach(subject.AsObservable());
  subject.OnNext(1);
  first.Dispose();
  subject.OnNext(2);
  EXPECT_EQ(a.values, std::vector<int>{1});
  EXPECT_EQ(b.values, (std::vector<int>{1, 2}));
  EXPECT_TRUE(subject.HasObservers());
}

TEST(Subject, UnsubscribingInsideOnNextFollowsTheSnapshotRule) {
  Subject<int> subject;
  std::vector<std::string> seen;
  // Both handles are declared before the handlers because the first handler captures them by
  // reference; they are filled in before the first OnNext runs it.
  Disposable second;
  Disposable self;
  self = subject.Subscribe([&](int v) {
    seen.push_back("first " + std::to_string(v));
    self.Dispose();
    second.Dispose();  // not reached yet in this raise: it must not get this value
  });
  second = subject.Subscribe([&](int v) { seen.push_back("second " + std::to_string(v)); });
  subject.Subscribe([&](int v) {
    seen.push_back("third " + std::to_string(v));
    subject.Subscribe([&](int w) { seen.push_back("late " + std::to_string(w)); });
  });

  // The subscribers are fixed when the raise starts, less those disposed on the way: the late one
  // added during this raise does not get 1.
  subject.OnNext(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "third 1"}));
  seen.clear();
  // The third handler adds another late subscriber here, but only the one added during the first
  // raise hears 2, hence a single "late 2".
  subject.OnNext(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"third 2", "late 2"}));
}

TEST(Subject, EndsOnceAndReplaysTheEndToLateSubscribers) {
  struct Case {
    const char* name;
    bool fail;
  };
  for (const Case c : {Case{"completed", false}, Case{"failed", true}}) {
    SCOPED_TRACE(c.name);
    Subject<int> subject;
    Recorder<int> early, late;
    early.Attach(subject.AsObservable());
    if (c.fail) {
      subject.OnError(std::make_exception_ptr(std::runtime_error("stream broke")));
    } else {
      subject.OnCompleted();
    }
    // Both calls come after the end and must change nothing. In the failed case a second end that
    // got through would set completed.
    subject.OnNext(5);
    subject.OnCompleted();
    late.Attach(subject.AsObservable());
    for (const auto* r : {&early, &late}) {
      EXPECT_TRUE(r->values.empty());
      EXPECT_EQ(r->completed, !c.fail);
      EXPECT_EQ(r->error, c.fail ? "stream broke" : "");
    }
    EXPECT_FALSE(subject.HasObservers());
  }
}

TEST(Subject, AnUnhandledErrorIsLogged) {
  core::LogCapture log;
  Subject<int> subject;
  // Only a value handler is given, so the error has no receiver and goes to the log instead.
  subject.Subscribe([](int) {});
  subject.OnError(std::make_exception_ptr(std::runtime_error("nobody listens")));
  EXPECT_TRUE(log.Contains("nobody listens"));
}

TEST(Subject, DisposeDropsSubscribersSilentlyAndRefusesNewOnes) {
  Subject<int> subject;
  Recorder<int> r;
  r.Attach(subject.AsObservable());
  subject.Dispose();
  subject.OnNext(1);
  EXPECT_TRUE(r.values.empty());
  // Disposal, unlike OnCompleted, does not tell subscribers that the stream ended.
  EXPECT_FALSE(r.completed);
  EXPECT_TRUE(subject.IsDisposed());
  EXPECT_THROW(subject.Subscribe([](int) {}), std::logic_error);
}

TEST(Subject, AStreamOutlivingItsSubjectStaysQuiet) {
  Observable<int> stream;
  Recorder<int> r;
  {
    Subject<int> subject;
    stream = subject.AsObservable();
    r.Attach(stream);
  }
  // The stream does not keep its subject alive; subscribing through it afterwards throws, as it
  // does on a disposed subject.
  EXPECT_THROW(r.Attach(stream), std::logic_error);
  EXPECT_TRUE(r.values.empty());
}

TEST(BehaviorSubject, SendsTheLatestValueToNewSubscribers) {
  BehaviorSubject<int> subject(1);
  Recorder<int> early;
  early.Attach(subject.AsObservable());
  subject.OnNext(2);
  // A repeated value is delivered again: unlike ReactiveProperty's SetValue, OnNext does not
  // compare it with the value held.
  subject.OnNext(2);
  Recorder<int> late;
  late.Attach(subject.AsObservable());
  EXPECT_EQ(early.values, (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(late.values, std::vector<int>{2});
  EXPECT_EQ(subject.Value(), 2);
}

}  // namespace
}  // namespace platform::rx
