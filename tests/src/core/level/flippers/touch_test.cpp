// The level's touch dispatcher: which half a finger belongs to, fingers that begin on the user
// interface, several fingers, the forced release at completion; and the rotating touchable.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/level/flippers/touch_behaviour.h"
#include "core/level/flippers/touch_rotation.h"
#include "flippers_fixture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace flippers_test {

/// A touchable that writes down every touch it is given.
class TouchRecorder : public engine::Behaviour, public game::level::ITouchable {
  TR_COMPONENT(TouchRecorder, platform::engine::Behaviour)

 public:
  // Direction and half become one string such as "down left", so a whole run of touches can be
  // compared in order with a single vector.
  void Touch(bool isDown, bool isRightScreen) override {
    calls.push_back(std::string(isDown ? "down" : "up") + (isRightScreen ? " right" : " left"));
  }
  std::vector<std::string> calls;
};

namespace {

using game::level::LevelTouch;
using game::level::LevelTouchBehaviour;
using platform::input::PointerPhase;

// Puts two recorders in the scene before a test makes the dispatcher, because Init gathers the
// touchables that exist at its call. Two of them let a test see that a touch goes to both and not
// just to the first one found.
class LevelTouchTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    first = engine::SceneObject::Create("first")->AddComponent<TouchRecorder>();
    second = engine::SceneObject::Create("second")->AddComponent<TouchRecorder>();
  }
  // Init has already run when this subscribes, so `published` holds what the stream raises from
  // then on. The stream and the recorders are two separate outputs of the same touch, and the
  // tests check both.
  LevelTouchBehaviour* Dispatcher() {
    LevelTouchBehaviour* touch = MakeDispatcher();
    subscription = touch->Touch().Subscribe([this](const LevelTouch& t) { published.push_back(t); });
    return touch;
  }
  // The subscription's callback writes into this fixture, so it is cut before the base class takes
  // the game down.
  void TearDown() override {
    subscription.Dispose();
    TableTest::TearDown();
  }

  // Plain pointers to components that belong to their scene objects. A test that destroys such an
  // object must not read its pointer afterwards.
  TouchRecorder* first = nullptr;
  TouchRecorder* second = nullptr;
  std::vector<LevelTouch> published;
  platform::rx::Disposable subscription;
};

// A finger's start in pixels on the 1080 wide screen, and whether that counts as the right half.
// The middle is 540.
struct SideCase {
  float startX;
  bool right;
};

class TouchSide : public LevelTouchTest, public ::testing::WithParamInterface<SideCase> {};

// Pins the border to the pixel: x = 540 gives "down left" and "up left", x = 541 gives "down
// right" and "up right". Down and up are fed in separate frames, and the recorders and the stream
// must agree on the side.
TEST_P(TouchSide, TheStartOfTheFingerDecidesTheHalfAndTheExactMiddleIsLeft) {
  Dispatcher();
  const float x = GetParam().startX;
  Finger(1, PointerPhase::Down, {x, 500});
  Frames(1);
  Finger(1, PointerPhase::Up, {x, 500});
  Frames(1);
  const std::string side = GetParam().right ? " right" : " left";
  EXPECT_EQ(first->calls, (std::vector<std::string>{"down" + side, "up" + side}));
  EXPECT_EQ(second->calls, first->calls);
  EXPECT_EQ(published, (std::vector<LevelTouch>{{true, GetParam().right}, {false, GetParam().right}}));
}

INSTANTIATE_TEST_SUITE_P(Halves, TouchSide,
                         ::testing::Values(SideCase{0, false}, SideCase{539, false}, SideCase{540, false},
                                           SideCase{541, true}, SideCase{1079, true}));

// The finger goes down at x = 270 and is lifted at x = 810. The up must still say left: a release
// judged by the lifting point would go to the right half and leave the left one pressed. The move
// itself must add no call.
TEST_F(LevelTouchTest, AFingerDraggedToTheOtherHalfIsReleasedOnTheHalfItStartedOn) {
  Dispatcher();
  Finger(3, PointerPhase::Down, Half(false));
  Frames(1);
  Finger(3, PointerPhase::Move, Half(true));
  Frames(1);
  Finger(3, PointerPhase::Up, Half(true));
  Frames(1);
  EXPECT_EQ(first->calls, (std::vector<std::string>{"down left", "up left"}));
  EXPECT_EQ(published, (std::vector<LevelTouch>{{true, false}, {false, false}}));
}

// Both downs are fed before one frame and must come out in the order they were fed. The third
// entry is the lift of finger 2 while finger 1 is still down, so a release does not wait for the
// last finger.
TEST_F(LevelTouchTest, EveryFingerPressesAndAnyLiftedFingerReleasesAlthoughAnotherIsStillDown) {
  Dispatcher();
  Finger(1, PointerPhase::Down, Half(false));
  Finger(2, PointerPhase::Down, Half(true));
  Frames(1);
  Finger(2, PointerPhase::Up, Half(true));
  Frames(1);
  const std::vector<std::string> expected{"down left", "down right", "up right"};
  EXPECT_EQ(first->calls, expected);
  EXPECT_EQ(second->calls, expected);
  ASSERT_EQ(published.size(), 3u);
  EXPECT_FALSE(published[2].IsDown);
}

// What counts is where the finger went down: one that began on the button stays ignored after it
// leaves it, and its lift is ignored too. Finger 2 then shows that the block belongs to that
// finger and not to the half of the screen.
TEST_F(LevelTouchTest, AFingerThatStartsOverTheUserInterfaceMovesNothingDownOrUp) {
  // A button-sized image in the lower left of an overlay canvas.
  engine::SceneObject* canvasObject = platform::ui::CreateUiObject("canvas");
  canvasObject->AddComponent<platform::ui::Canvas>();
  engine::SceneObject* button = platform::ui::CreateUiObject("button", &canvasObject->transform());
  // With both anchors and the pivot at the corner, the size is the rectangle itself: it spans 0 to
  // 400 in x and y. The point (100, 100) lies inside it, (100, 1500) above it.
  auto& rect = *platform::ui::AsRect(button->transform());
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({0, 0});
  rect.SetPivot({0, 0});
  rect.SetAnchoredPosition({0, 0});
  rect.SetSizeDelta({400, 400});
  button->AddComponent<platform::ui::Image>();
  // Brings the canvas layout up to date by hand, as no frame has run since the button was given
  // its place.
  platform::ui::Canvas::ForceUpdateCanvases();
  Dispatcher();

  Finger(1, PointerPhase::Down, {100, 100});  // on the button
  Frames(1);
  Finger(1, PointerPhase::Move, {900, 1500});  // dragged off it
  Frames(1);
  Finger(1, PointerPhase::Up, {900, 1500});
  Frames(1);
  EXPECT_TRUE(first->calls.empty());
  EXPECT_TRUE(published.empty());

  // The same half, off the button, presses as usual.
  Finger(2, PointerPhase::Down, {100, 1500});
  Frames(1);
  EXPECT_EQ(first->calls, (std::vector<std::string>{"down left"}));
}

// No frame is run after the call, so the releases must arrive within TouchesUp itself. The two
// outputs differ in order: the stream gives right and then left, while each recorder hears left
// and then right.
TEST_F(LevelTouchTest, TouchesUpReleasesBothHalvesOfEveryTouchableWithNoFingerDown) {
  LevelTouchBehaviour* touch = Dispatcher();
  touch->TouchesUp();
  EXPECT_EQ(published, (std::vector<LevelTouch>{{false, true}, {false, false}}));
  const std::vector<std::string> expected{"up left", "up right"};
  EXPECT_EQ(first->calls, expected);
  EXPECT_EQ(second->calls, expected);
}

// The list of touchables is a snapshot taken by Init. One that is switched off at that time is
// still listed and told, while one created afterwards hears nothing until another Init.
TEST_F(LevelTouchTest, InitFindsInactiveTouchablesOnceAndNotThoseMadeLater) {
  engine::SceneObject* parked = engine::SceneObject::Create("parked");
  auto* sleeping = parked->AddComponent<TouchRecorder>();
  parked->SetActive(false);
  LevelTouchBehaviour* touch = Dispatcher();
  auto* late = engine::SceneObject::Create("late")->AddComponent<TouchRecorder>();
  // The three are first, second and the inactive one; `late` is not among them.
  EXPECT_EQ(touch->TouchMovables().size(), 3u);

  Finger(1, PointerPhase::Down, Half(true));
  Frames(1);
  EXPECT_EQ(sleeping->calls, (std::vector<std::string>{"down right"}));
  EXPECT_TRUE(late->calls.empty());

  // A second Init appends them again, so each is told twice.
  touch->Init();
  Finger(1, PointerPhase::Up, Half(true));
  Frames(1);
  // One down from before the second Init, then the single lift delivered twice. A caller that runs
  // Init again on the same dispatcher has to expect such doubled calls.
  EXPECT_EQ(first->calls, (std::vector<std::string>{"down right", "up right", "up right"}));
}

// The frame after Destroy lets the removal take effect before the next touch. That touch must
// reach the survivor, and the list then holds one entry where it had two. After Dispose the lift
// of the same finger reaches neither the recorder nor the stream, so both counts stay at 1.
TEST_F(LevelTouchTest, ADestroyedTouchableIsSkippedAndDisposeStopsListening) {
  LevelTouchBehaviour* touch = Dispatcher();
  engine::Destroy(&second->gameObject());
  Frames(1);
  Finger(1, PointerPhase::Down, Half(false));
  Frames(1);
  EXPECT_EQ(first->calls, (std::vector<std::string>{"down left"}));
  EXPECT_EQ(touch->TouchMovables().size(), 1u);

  touch->Dispose();
  Finger(1, PointerPhase::Up, Half(false));
  Frames(1);
  EXPECT_EQ(first->calls.size(), 1u);
  EXPECT_EQ(published.size(), 1u);
}

// Builds the component by hand, since Dispatcher would call Init. The subscription is in place
// before the touch, so an empty `published` means nothing was raised, not that nobody listened.
TEST_F(LevelTouchTest, NothingIsHeardBeforeInit) {
  auto* touch = engine::SceneObject::Create("level")->AddComponent<LevelTouchBehaviour>();
  subscription = touch->Touch().Subscribe([this](const LevelTouch& t) { published.push_back(t); });
  Finger(1, PointerPhase::Down, Half(false));
  Frames(1);
  EXPECT_TRUE(first->calls.empty());
  EXPECT_TRUE(published.empty());
}

// --- rotating touchable ---

struct RotationCase {
  game::utils::Axis axis;
  Vector3 turnAxis;  // the local axis it turns about (zero: none)
};

class Rotation : public TableTest, public ::testing::WithParamInterface<RotationCase> {};

// With speed 4 a step turns 4 / 2 = 2 degrees, and five frames of one step each make 10. The touch
// flips the direction, so five more frames lead back to the start. The press names the left half
// and the release the right one: the side plays no part in the direction.
TEST_P(Rotation, TurnsHalfItsSpeedPerStepOneWayAndTheOtherWhileAFingerIsDown) {
  auto* rotor = engine::SceneObject::Create("rotor")->AddComponent<game::level::RotationTouchable>();
  rotor->speed = 4;
  rotor->axis = GetParam().axis;
  const math::Quaternion start = rotor->transform().rotation();
  Frames(5);  // five steps: +10 degrees
  const math::Quaternion forward = rotor->transform().rotation();
  rotor->Touch(true, false);
  EXPECT_TRUE(rotor->IsReverse());
  Frames(5);  // back by 10 degrees
  const math::Quaternion back = rotor->transform().rotation();

  // Without an axis the rotation must stay exactly equal, not just close. The case ends here
  // because the comparison below needs an axis to turn about.
  if (GetParam().turnAxis.sqrMagnitude() == 0) {
    EXPECT_EQ(forward, start);
    EXPECT_EQ(back, start);
    return;
  }
  // The expected rotation is absolute, which works because the new object starts unturned. The
  // tolerance is in degrees and leaves room for rounding over the steps.
  const math::Quaternion expected = math::Quaternion::AngleAxis(10, GetParam().turnAxis);
  EXPECT_LT(math::Quaternion::Angle(forward, expected), 0.05f);
  EXPECT_LT(math::Quaternion::Angle(back, start), 0.05f);
  rotor->Touch(false, true);
  EXPECT_FALSE(rotor->IsReverse());
}

INSTANTIATE_TEST_SUITE_P(Axes, Rotation,
                         ::testing::Values(RotationCase{game::utils::Axis::X, {1, 0, 0}},
                                           RotationCase{game::utils::Axis::Y, {0, 1, 0}},
                                           RotationCase{game::utils::Axis::Z, {0, 0, 1}},
                                           RotationCase{game::utils::Axis::None, {0, 0, 0}}));

}  // namespace
}  // namespace flippers_test
