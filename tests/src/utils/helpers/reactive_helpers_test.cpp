// Subscriptions tied to objects, silent property sets, the back key and component look-ups.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "../../corlune/extensions/engine_fixture.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/rx/reactive_property.h"
#include "platform/rx/subject.h"
#include "utils/helpers/handle_back_button.h"
#include "utils/helpers/reactive_extensions.h"
#include "utils/helpers/scene_extensions.h"
#include "utils/helpers/scene_object_extensions.h"
#include "utils/helpers/transform_extensions.h"

namespace {

using namespace game::utils;
using platform::engine::SceneObject;
using platform::rx::Disposable;

// Two component types with no behaviour of their own, so a look-up for one can be seen to miss an
// object that carries just the other.
class Marker : public platform::engine::Behaviour {
  TR_COMPONENT(Marker, platform::engine::Behaviour)
};
class OtherMarker : public platform::engine::Behaviour {
  TR_COMPONENT(OtherMarker, platform::engine::Behaviour)
};

class HelpersTest : public ::testing::Test, public utils_test::EngineFixture {};

TEST_F(HelpersTest, AddToDisableEndsAtTheFirstDisablingForGood) {
  SceneObject* o = SceneObject::Create("o");
  platform::rx::Subject<int> subject;
  int seen = 0;
  Disposable sub = subject.Subscribe([&](const int&) { ++seen; });
  // The tie waits for the object's next change from active to inactive, then disposes the
  // subscription for good. The value 1 sent before that is counted and the 2 sent afterwards is
  // not, so seen stays at 1.
  ReactiveExtensions::AddTo(sub, o, DisposableTypes::Disable);
  subject.OnNext(1);
  o->SetActive(false);
  EXPECT_TRUE(sub.IsDisposed());
  o->SetActive(true);  // enabling again does not subscribe anew
  subject.OnNext(2);
  EXPECT_EQ(seen, 1);
}

TEST_F(HelpersTest, AddToDisableOnAnInactiveObjectWaitsForItsNextDisabling) {
  SceneObject* o = SceneObject::Create("o");
  o->SetActive(false);
  Disposable sub = Disposable::Create([] {});
  // What ends the subscription is the act of disabling, not the state of being disabled. An object
  // that is already inactive when tied therefore keeps the subscription alive, and enabling it
  // changes nothing either.
  ReactiveExtensions::AddTo(sub, o, DisposableTypes::Disable);
  EXPECT_FALSE(sub.IsDisposed());
  o->SetActive(true);
  EXPECT_FALSE(sub.IsDisposed());
  o->SetActive(false);
  EXPECT_TRUE(sub.IsDisposed());
}

TEST_F(HelpersTest, AddToEndsWithTheObjectWhateverTheType) {
  // Destroying the object has to end the subscription for both types, as an object tied with
  // Disable may be destroyed without having been switched off first.
  for (DisposableTypes type : {DisposableTypes::Destroy, DisposableTypes::Disable}) {
    SceneObject* o = SceneObject::Create("o");
    Disposable sub = Disposable::Create([] {});
    ReactiveExtensions::AddTo(sub, o, type);
    EXPECT_FALSE(sub.IsDisposed());
    // The check follows directly, with no frame in between, so the disposal must happen within
    // Destroy itself.
    platform::engine::Destroy(o);
    EXPECT_TRUE(sub.IsDisposed()) << static_cast<int>(type);
  }
  engine.Frame();
}

TEST_F(HelpersTest, AddToAMissingOrDestroyedTargetDisposesAtOnce) {
  SceneObject* o = SceneObject::Create("o");
  auto* marker = o->AddComponent<Marker>();
  platform::engine::Destroy(marker);
  Disposable a = Disposable::Create([] {});
  // A destroyed component counts as missing even though the pointer is not null. AddTo still hands
  // back the disposable it was given, so a chained call keeps working when the target is gone.
  EXPECT_EQ(ReactiveExtensions::AddTo(a, marker, DisposableTypes::Disable), a);
  EXPECT_TRUE(a.IsDisposed());
  Disposable b = Disposable::Create([] {});
  // The cast gives the null pointer a type, since a bare nullptr would not tell the compiler which
  // kind of target is meant.
  ReactiveExtensions::AddTo(b, static_cast<SceneObject*>(nullptr), DisposableTypes::Destroy);
  EXPECT_TRUE(b.IsDisposed());
  engine.Frame();
}

TEST_F(HelpersTest, AddToAnUnknownTypeIsRefusedAndLeavesTheDisposable) {
  SceneObject* o = SceneObject::Create("o");
  Disposable sub = Disposable::Create([] {});
  try {
    // No enumerator used here has the value 5. AddTo must throw instead of quietly leaving a
    // subscription that nothing will ever end.
    ReactiveExtensions::AddTo(sub, o, static_cast<DisposableTypes>(5));
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("disposableType: 5"), std::string::npos) << e.what();
  }
  // Destroying the object is what proves the refusal had no side effect: had the disposable been
  // tied before the throw, it would be disposed by now.
  platform::engine::Destroy(o);
  EXPECT_FALSE(sub.IsDisposed());  // it was not tied
  sub.Dispose();
}

TEST(ReactivePropertyExtensions, SilentSetThenTheSameValueNotifiesNobody) {
  platform::rx::ReactiveProperty<int> score(1);
  std::vector<int> seen;
  // Subscribing delivers the current value at once, which is why seen already holds 1 before
  // anything is set.
  Disposable sub = score.Subscribe([&](const int& v) { seen.push_back(v); });
  // The silent set stores 5 without telling the subscriber. SetValue(5) then finds the same value
  // in place and stays quiet too, so 5 never reaches seen; the later 6 differs from the stored 5
  // and does.
  ReactivePropertyExtensions::SetValueSilence(score, 5);
  score.SetValue(5);
  EXPECT_EQ(seen, std::vector<int>{1});
  EXPECT_EQ(score.Value(), 5);
  score.SetValue(6);
  EXPECT_EQ(seen, (std::vector<int>{1, 6}));
  sub.Dispose();
}

// HandleBackButton is used through static calls, so its state would carry over from one test to
// the next. It is reset both before and after each test for that reason.
class BackKeyTest : public HelpersTest {
 protected:
  void SetUp() override { HandleBackButton::ResetForTests(); }
  void TearDown() override {
    // The callback captures this fixture, so the subscription has to end before the fixture goes
    // away.
    sub_.Dispose();
    HandleBackButton::ResetForTests();
  }
  void Watch() {
    sub_ = HandleBackButton::Escape().Subscribe([this](const platform::rx::Unit&) { ++presses_; });
  }
  Disposable sub_;
  int presses_ = 0;
};

TEST_F(BackKeyTest, OneUnitPerFrameTheKeyWentDown) {
  using platform::input::Input;
  using platform::input::Key;
  Watch();
  HandleBackButton::Start();
  // Each injected press lasts for one frame, so two presses with a frame after each give two
  // units.
  Input::InjectKeyPress(Key::Escape);
  engine.Frame();
  Input::InjectKeyPress(Key::Escape);
  engine.Frame();
  EXPECT_EQ(presses_, 2);
  // Holding the key counts once, in the frame it goes down. The four frames held and the release
  // add a single unit, taking the count from 2 to 3.
  Input::FeedKey(Key::Escape, true);  // held over several frames
  engine.RunFrames(4);
  Input::FeedKey(Key::Escape, false);
  engine.Frame();
  EXPECT_EQ(presses_, 3);
}

TEST_F(BackKeyTest, AfterDisposeStartHasNoEffect) {
  using platform::input::Input;
  Watch();
  HandleBackButton::Start();
  HandleBackButton::Dispose();
  // Dispose is final: a later Start must not bring the key watch back, so the press below goes
  // unseen. ResetForTests in the fixture is what makes Start work again for the next test.
  HandleBackButton::Start();
  Input::InjectKeyPress(platform::input::Key::Escape);
  engine.Frame();
  EXPECT_EQ(presses_, 0);
}

TEST_F(HelpersTest, GetOrChildGetComponentsListsEachComponentOnce) {
  SceneObject* root = SceneObject::Create("root");
  auto* own = root->AddComponent<Marker>();
  SceneObject* child = SceneObject::Create("child", &root->transform());
  auto* childMarker = child->AddComponent<Marker>();
  SceneObject* hidden = SceneObject::Create("hidden", &root->transform());
  hidden->AddComponent<Marker>();
  // An inactive child is left out of the list, so its marker appears in none of the expected
  // results.
  hidden->SetActive(false);
  EXPECT_EQ(SceneObjectExtensions::GetOrChildGetComponents<Marker>(*root), (std::vector<Marker*>{own, childMarker}));
  // Starting from a component gives the same list as starting from its object: the object's own
  // marker first, then those of its active children.
  EXPECT_EQ(SceneObjectExtensions::GetOrChildGetComponents<Marker>(*own), (std::vector<Marker*>{own, childMarker}));
  EXPECT_EQ(SceneObjectExtensions::GetOrChildGetComponent<Marker>(*root), own);
  EXPECT_EQ(SceneObjectExtensions::GetOrChildGetComponent<Marker>(*child), childMarker);
  EXPECT_EQ(SceneObjectExtensions::GetOrChildGetComponent<OtherMarker>(*root), nullptr);
  // The first call finds no OtherMarker and adds one; the second must find that one and not add
  // another.
  auto* added = SceneObjectExtensions::GetOrAddComponent<OtherMarker>(*root);
  EXPECT_NE(added, nullptr);
  EXPECT_EQ(SceneObjectExtensions::GetOrAddComponent<OtherMarker>(*root), added);
}

TEST_F(HelpersTest, FlattenWithAndWithoutRootAndInactiveObjects) {
  SceneObject* root = SceneObject::Create("root");
  auto* r = root->AddComponent<Marker>();
  SceneObject* child = SceneObject::Create("child", &root->transform());
  auto* c = child->AddComponent<Marker>();
  SceneObject* off = SceneObject::Create("off", &root->transform());
  auto* o = off->AddComponent<Marker>();
  SceneObject* belowOff = SceneObject::Create("belowOff", &off->transform());
  auto* b = belowOff->AddComponent<Marker>();
  // Only off is switched off. belowOff is still active in itself but has an inactive parent, so b
  // drops out together with o when hasInactive is false.
  off->SetActive(false);
  struct Case {
    bool withRoot, hasInactive;
    std::vector<Marker*> expected;
  };
  // Without the root only its own marker r is missing; the objects below it are still walked in
  // the same order.
  const Case cases[] = {
      {true, true, {r, c, o, b}},
      {true, false, {r, c}},
      {false, true, {c, o, b}},
      {false, false, {c}},
  };
  for (const auto& k : cases)
    EXPECT_EQ(TransformExtensions::Flatten<Marker>(root->transform(), k.withRoot, k.hasInactive), k.expected)
        << k.withRoot << k.hasInactive;

  SceneObject* second = SceneObject::Create("second root");
  auto* s = second->AddComponent<Marker>();
  second->SetActive(false);
  // The scene version goes through every root object and counts inactive ones, so s is listed
  // after the whole tree of the first root although its object is off.
  EXPECT_EQ(SceneExtensions::FlattenScene<Marker>(*root->scene()), (std::vector<Marker*>{r, c, o, b, s}));
}

}  // namespace
