/*
 * Checks which writes to a property reach its subscribers, and how read-only views follow a
 * property or a stream. Recorders are attached before the writes, so the first recorded value is
 * the one held at subscription and later entries are published changes. Value() is checked apart
 * from the recording, because a write can change the stored value without telling anyone.
 */
#include "platform/rx/reactive_property.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rx/subject.h"
#include "recorder.h"

namespace platform::rx {
namespace {

using testing::Recorder;

TEST(ReactiveProperty, SendsTheCurrentValueOnSubscribe) {
  ReactiveProperty<int> score(10);
  ReactiveProperty<std::string> empty;
  Recorder<int> a;
  Recorder<std::string> b;
  a.Attach(score.AsObservable());
  b.Attach(empty.AsObservable());
  EXPECT_EQ(a.values, std::vector<int>{10});
  EXPECT_EQ(b.values, std::vector<std::string>{""});
}

TEST(ReactiveProperty, PublishesBySetterKind) {
  struct Step {
    const char* name;
    void (ReactiveProperty<int>::*set)(int);
    int value;
    bool published;
  };
  // The steps share one property, so each starts from the value the step before it left. After the
  // silent 3, SetValue(3) publishes nothing although subscribers last heard 2: the comparison is
  // with the stored value, not with the last one sent.
  const Step steps[] = {
      {"distinct", &ReactiveProperty<int>::SetValue, 2, true},
      {"equal", &ReactiveProperty<int>::SetValue, 2, false},
      {"forced equal", &ReactiveProperty<int>::SetValueAndForceNotify, 2, true},
      {"silent", &ReactiveProperty<int>::SetValueSilently, 3, false},
      {"equal to silent value", &ReactiveProperty<int>::SetValue, 3, false},
      {"distinct after silent", &ReactiveProperty<int>::SetValue, 4, true},
  };
  ReactiveProperty<int> property(1);
  Recorder<int> r;
  r.Attach(property.AsObservable());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const std::size_t before = r.values.size();
    (property.*step.set)(step.value);
    EXPECT_EQ(property.Value(), step.value);
    ASSERT_EQ(r.values.size(), before + (step.published ? 1 : 0));
    if (step.published) {
      EXPECT_EQ(r.values.back(), step.value);
    }
  }
}

TEST(ReactiveProperty, DisposeCompletesSubscribersButKeepsTheValue) {
  ReactiveProperty<int> property(5);
  Recorder<int> r;
  r.Attach(property.AsObservable());
  property.Dispose();
  EXPECT_TRUE(r.completed);
  property.SetValue(6);
  EXPECT_EQ(property.Value(), 6);
  EXPECT_EQ(r.values, std::vector<int>{5});
}

TEST(ReactiveProperty, ASubscriberSettingTheValueSeesTheNewValueAfterTheCurrentOne) {
  ReactiveProperty<int> property(1);
  std::vector<int> seen;
  property.Subscribe([&](int v) {
    seen.push_back(v);
    // Writes from inside its own notification: the 1 sent on subscribe sets 2, and 2 sets 3, where
    // the condition ends the chain.
    if (v < 3) property.SetValue(v + 1);
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(ReadOnlyReactiveProperty, ViewsAPropertyWithoutOwningIt) {
  ReactiveProperty<int> property(1);
  ReadOnlyReactiveProperty<int> view = property.ToReadOnly();
  Recorder<int> r;
  r.Attach(view.AsObservable());
  property.SetValue(2);
  EXPECT_EQ(view.Value(), 2);
  EXPECT_EQ(r.values, (std::vector<int>{1, 2}));
}

TEST(ReadOnlyReactiveProperty, FollowsAStreamsDistinctValues) {
  Subject<int> source;
  ReadOnlyReactiveProperty<int> latest = ToReadOnlyReactiveProperty(source.AsObservable(), 0);
  Recorder<int> r;
  r.Attach(latest.AsObservable());
  source.OnNext(4);
  // Equal to the value already held, so it is dropped and the recording goes from 4 to 7.
  source.OnNext(4);
  source.OnNext(7);
  EXPECT_EQ(latest.Value(), 7);
  EXPECT_EQ(r.values, (std::vector<int>{0, 4, 7}));
}

TEST(ReadOnlyReactiveProperty, EndsItsSubscriptionWithTheLastCopy) {
  Subject<int> source;
  {
    ReadOnlyReactiveProperty<int> latest(source.AsObservable());
    // Both copies share one subscription to the source, which ends when the block destroys the
    // second of them.
    ReadOnlyReactiveProperty<int> copy = latest;
    EXPECT_TRUE(source.HasObservers());
  }
  EXPECT_FALSE(source.HasObservers());
}

}  // namespace
}  // namespace platform::rx
