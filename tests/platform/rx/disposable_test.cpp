/*
 * Checks the handles that end subscriptions and the containers that own them. Each test wraps a
 * counter increment in a disposable, so the counter shows how often and when the clean-up ran. A
 * plain handle runs its action only when told to, while a composite also does so when it is
 * destroyed. Composite and serial containers that have been disposed dispose anything given to
 * them later at once.
 */
#include "platform/rx/disposable.h"

#include <gtest/gtest.h>

#include <memory>

namespace platform::rx {
namespace {

TEST(Disposable, DisposesOnceAcrossCopiesAndNotOnDestruction) {
  int disposed = 0;
  {
    Disposable handle = Disposable::Create([&] { ++disposed; });
    // Copies share one state, so disposing either marks both and the action runs a single time.
    Disposable copy = handle;
    EXPECT_FALSE(copy.IsDisposed());
    copy.Dispose();
    handle.Dispose();
    EXPECT_TRUE(handle.IsDisposed());
  }
  EXPECT_EQ(disposed, 1);
  { Disposable dropped = Disposable::Create([&] { ++disposed; }); }
  // Letting a handle go out of scope does not run its action; whoever needs the clean-up must call
  // Dispose or hand it to a container.
  EXPECT_EQ(disposed, 1);
}

TEST(CompositeDisposable, DisposesEverythingAndLaterAdditionsAtOnce) {
  int disposed = 0;
  CompositeDisposable composite;
  composite.Add(Disposable::Create([&] { ++disposed; }));
  composite.Add(Disposable::Create([&] { ++disposed; }));
  composite.Dispose();
  EXPECT_EQ(disposed, 2);
  EXPECT_TRUE(composite.IsDisposed());

  composite.Add(Disposable::Create([&] { ++disposed; }));
  // The late item was disposed on arrival and not kept, hence three runs and a count of zero.
  EXPECT_EQ(disposed, 3);
  EXPECT_EQ(composite.Count(), 0u);
}

TEST(CompositeDisposable, ClearDisposesButStaysUsable) {
  // Declared before the composite because the item added last is disposed by the composite's
  // destructor, which still writes to this counter.
  int disposed = 0;
  CompositeDisposable composite;
  composite.Add(Disposable::Create([&] { ++disposed; }));
  composite.Clear();
  EXPECT_EQ(disposed, 1);
  EXPECT_FALSE(composite.IsDisposed());
  composite.Add(Disposable::Create([&] { ++disposed; }));
  EXPECT_EQ(disposed, 1);
  EXPECT_EQ(composite.Count(), 1u);
}

TEST(CompositeDisposable, RemoveDisposesOnlyThatOne) {
  int first = 0, second = 0;
  CompositeDisposable composite;
  Disposable a = Disposable::Create([&] { ++first; });
  composite.Add(a);
  composite.Add(Disposable::Create([&] { ++second; }));
  // The composite finds its entry through a handle that shares the same state. Removing it also
  // disposes it, and a second try finds nothing.
  EXPECT_TRUE(composite.Remove(a));
  EXPECT_FALSE(composite.Remove(a));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST(CompositeDisposable, DisposesItsContentWhenDestroyed) {
  int disposed = 0;
  { CompositeDisposable composite; composite.Add(Disposable::Create([&] { ++disposed; })); }
  EXPECT_EQ(disposed, 1);
}

TEST(CompositeDisposable, NestsThroughASharedHandle) {
  int disposed = 0;
  auto inner = std::make_shared<CompositeDisposable>();
  inner->Add(Disposable::Create([&] { ++disposed; }));
  CompositeDisposable outer;
  // Wrapping the shared pointer makes the inner composite an ordinary entry, so disposing the
  // outer one disposes the inner one and its content.
  outer.Add(Disposable(inner));
  outer.Dispose();
  EXPECT_EQ(disposed, 1);
  EXPECT_TRUE(inner->IsDisposed());
}

TEST(SerialDisposable, ReplacingDisposesThePrevious) {
  int first = 0, second = 0, late = 0;
  SerialDisposable serial;
  serial.SetDisposable(Disposable::Create([&] { ++first; }));
  serial.SetDisposable(Disposable::Create([&] { ++second; }));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  serial.Dispose();
  EXPECT_EQ(second, 1);
  // The serial is already disposed, so the newcomer is disposed immediately.
  serial.SetDisposable(Disposable::Create([&] { ++late; }));
  EXPECT_EQ(late, 1);
}

}  // namespace
}  // namespace platform::rx
