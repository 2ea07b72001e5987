/*
 * Checks the stream operators by pushing values through subjects and recording what comes out. A
 * table covers the simple chains, all fed the same six values, and separate tests handle operators
 * that need repeats, a second source or an error. Many tests also ask whether the source still has
 * observers, because an operator that ends early must unsubscribe upstream and not merely go
 * quiet. Time plays no part: values pass through synchronously, so results can be compared right
 * after each push.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rx/observable.h"
#include "platform/rx/subject.h"
#include "recorder.h"

namespace platform::rx {
namespace {

using testing::Recorder;

/// An operator chain applied to a subject fed 1..6 then completed.
struct ChainCase {
  const char* name;
  // A plain function pointer, which the table fills with lambdas that capture nothing.
  Observable<int> (*chain)(const Observable<int>&);
  std::vector<int> values;
  // True when the chain ends by itself before the subject completes.
  bool completed;
};

class OperatorTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(OperatorTest, OnASubject) {
  const ChainCase& c = GetParam();
  Subject<int> subject;
  Recorder<int> r;
  r.Attach(c.chain(subject.AsObservable()));
  for (int v : {1, 2, 3, 4, 5, 6}) subject.OnNext(v);
  // Read before OnCompleted, because afterwards a chain that ended by itself could not be told
  // from one that ended with its source.
  const bool stillListening = subject.HasObservers();
  subject.OnCompleted();
  EXPECT_EQ(r.values, c.values);
  // Holds for every row: either the operator completed the stream early or the subject's own
  // completion came through.
  EXPECT_TRUE(r.completed);
  // A chain that ended early must have let go of the subject.
  EXPECT_EQ(stillListening, !c.completed);
}

// Supplies the last part of each test's name. GoogleTest needs these to be unique and made of
// letters and digits, so new rows must keep to that.
std::string ChainName(const ::testing::TestParamInfo<ChainCase>& param) { return param.param.name; }

// TakeWhile ends at 3, the first value that fails its test, and does not pass it on. With
// StartWith the leading 0 counts towards Take(3), so only 1 and 2 come from the subject.
INSTANTIATE_TEST_SUITE_P(
    Chains, OperatorTest,
    ::testing::Values(
        ChainCase{"Where", [](const Observable<int>& s) { return s.Where([](int v) { return v % 2 == 0; }); },
                  {2, 4, 6}, false},
        ChainCase{"Select", [](const Observable<int>& s) { return s.Select([](int v) { return v * 10; }); },
                  {10, 20, 30, 40, 50, 60}, false},
        ChainCase{"Take", [](const Observable<int>& s) { return s.Take(2); }, {1, 2}, true},
        ChainCase{"Skip", [](const Observable<int>& s) { return s.Skip(4); }, {5, 6}, false},
        ChainCase{"First", [](const Observable<int>& s) { return s.First(); }, {1}, true},
        ChainCase{"FirstWhere", [](const Observable<int>& s) { return s.First([](int v) { return v > 3; }); }, {4},
                  true},
        ChainCase{"TakeWhile", [](const Observable<int>& s) { return s.TakeWhile([](int v) { return v < 3; }); },
                  {1, 2}, true},
        ChainCase{"StartWith", [](const Observable<int>& s) { return s.StartWith(0).Take(3); }, {0, 1, 2}, true},
        ChainCase{"WhereSelectTake",
                  [](const Observable<int>& s) {
                    // 1 is filtered out, 2 becomes 4 and Take(1) ends the chain there, so 3 to 6
                    // never reach it.
                    return s.Where([](int v) { return v > 1; }).Select([](int v) { return v * v; }).Take(1);
                  },
                  {4}, true}),
    ChainName);

TEST(Operators, DistinctUntilChangedDropsRepeats) {
  Subject<int> subject;
  Recorder<int> r;
  r.Attach(subject.AsObservable().DistinctUntilChanged());
  // Only neighbours are compared, so the 1 that follows the 2s is passed on again.
  for (int v : {1, 1, 2, 2, 1, 3, 3}) subject.OnNext(v);
  EXPECT_EQ(r.values, (std::vector<int>{1, 2, 1, 3}));
}

TEST(Operators, PairwiseGivesPreviousAndCurrent) {
  Subject<int> subject;
  Recorder<Pair<int>> r;
  r.Attach(subject.AsObservable().Pairwise());
  for (int v : {1, 2, 4}) subject.OnNext(v);
  // The first value has no predecessor and gives nothing by itself, so three values make two
  // pairs.
  EXPECT_EQ(r.values, (std::vector<Pair<int>>{{1, 2}, {2, 4}}));
}

TEST(Operators, TakeUntilStopsAtTheOthersFirstValue) {
  Subject<int> subject;
  Subject<Unit> stop;
  Recorder<int> r;
  r.Attach(subject.AsObservable().TakeUntil(stop.AsObservable()));
  subject.OnNext(1);
  stop.OnNext(Unit{});
  subject.OnNext(2);
  EXPECT_EQ(r.values, std::vector<int>{1});
  EXPECT_TRUE(r.completed);
  // The stop signal must release both sources, the one being cut off and the one that gave the
  // signal.
  EXPECT_FALSE(subject.HasObservers());
  EXPECT_FALSE(stop.HasObservers());
}

TEST(Operators, MergeCompletesWhenEverySourceCompleted) {
  Subject<int> a, b;
  Recorder<int> r;
  r.Attach(a.AsObservable().Merge(b.AsObservable()));
  a.OnNext(1);
  b.OnNext(2);
  a.OnCompleted();
  b.OnNext(3);
  // One finished source does not end the merged stream; b still delivers its 3 afterwards.
  EXPECT_FALSE(r.completed);
  b.OnCompleted();
  EXPECT_EQ(r.values, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(r.completed);
}

TEST(Operators, ConcatSubscribesTheSecondAfterTheFirstCompleted) {
  Subject<int> first, second;
  Recorder<int> r;
  r.Attach(first.AsObservable().Concat(second.AsObservable()));
  // Values the second source sends before the first has completed are lost, not stored for later.
  second.OnNext(0);  // not subscribed yet
  first.OnNext(1);
  first.OnCompleted();
  second.OnNext(2);
  second.OnCompleted();
  EXPECT_EQ(r.values, (std::vector<int>{1, 2}));
  EXPECT_TRUE(r.completed);
}

TEST(Operators, SynchronousSourcesWorkThroughEveryStage) {
  Recorder<int> r;
  // These sources emit while they are being subscribed to, so Take(2) is satisfied by 0 and 1
  // before the chain is fully set up, and the 2 must not slip through.
  r.Attach(Observable<int>::Return(1).Concat(Observable<int>::Return(2)).StartWith(0).Take(2));
  EXPECT_EQ(r.values, (std::vector<int>{0, 1}));
  EXPECT_TRUE(r.completed);

  Recorder<int> empty;
  empty.Attach(Observable<int>::Empty().First());
  // First on a stream that ends without a value is an error, not a quiet completion.
  EXPECT_FALSE(empty.error.empty());

  Recorder<int> never;
  never.Attach(Observable<int>::Never().Merge(Observable<int>::Return(3)));
  EXPECT_EQ(never.values, std::vector<int>{3});
  // The merged stream stays open because Never does not complete, even though the other source
  // has.
  EXPECT_FALSE(never.completed);
}

TEST(Operators, AThrowingOperatorFunctionBecomesTheStreamsError) {
  Subject<int> subject;
  Recorder<int> r;
  r.Attach(subject.AsObservable().Select([](int v) -> int {
    if (v == 2) throw std::runtime_error("bad value");
    return v;
  }));
  subject.OnNext(1);
  subject.OnNext(2);
  // The error ended the stream, so this value must not arrive even though the function would
  // accept it.
  subject.OnNext(3);
  EXPECT_EQ(r.values, std::vector<int>{1});
  EXPECT_EQ(r.error, "bad value");
  EXPECT_FALSE(subject.HasObservers());
}

TEST(Operators, DoRunsSideEffectsInOrder) {
  Subject<int> subject;
  std::vector<std::string> trace;
  subject.AsObservable()
      .Do([&](int v) { trace.push_back("do " + std::to_string(v)); }, nullptr, [&] { trace.push_back("do end"); })
      .Subscribe([&](int v) { trace.push_back("got " + std::to_string(v)); }, [&] { trace.push_back("end"); });
  subject.OnNext(1);
  subject.OnCompleted();
  // Do runs ahead of the subscriber for each value as well as for the completion.
  EXPECT_EQ(trace, (std::vector<std::string>{"do 1", "got 1", "do end", "end"}));
}

TEST(Operators, AsUnitObservableKeepsTheTiming) {
  Subject<std::string> subject;
  int units = 0;
  // The values are dropped and only their arrival is kept, one unit for each.
  subject.AsObservable().AsUnitObservable().Subscribe([&](Unit) { ++units; });
  subject.OnNext("a");
  subject.OnNext("b");
  EXPECT_EQ(units, 2);
}

TEST(Operators, CreateDisposesWhatItReturns) {
  bool disposed = false;
  auto stream = Observable<int>::Create([&](std::shared_ptr<IObserver<int>> observer) {
    observer->OnNext(1);
    // What the function returns becomes the clean-up of the subscription, which runs on Dispose
    // and not when the function returns.
    return Disposable::Create([&] { disposed = true; });
  });
  Disposable subscription = stream.Subscribe([](int) {});
  EXPECT_FALSE(disposed);
  subscription.Dispose();
  EXPECT_TRUE(disposed);
}

// The exception comes while the chain is being built, before anything subscribes.
TEST(Operators, NegativeCountsAreRefused) {
  EXPECT_THROW((void)Observable<int>::Never().Take(-1), std::invalid_argument);
  EXPECT_THROW((void)Observable<int>::Never().Skip(-1), std::invalid_argument);
}

}  // namespace
}  // namespace platform::rx
