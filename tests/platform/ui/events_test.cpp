// The event system: hit order, clicks, canvas groups and dispatch to chosen objects.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/ui/widgets.h"
#include "ui_fixture.h"

namespace test {

/// Writes the pointer events it receives into a shared journal.
class PointerProbe : public platform::engine::Behaviour,
                     public ui::IPointerDownHandler,
                     public ui::IPointerUpHandler,
                     public ui::IPointerClickHandler,
                     public ui::IDragHandler {
  TR_COMPONENT(PointerProbe, platform::engine::Behaviour)

 public:
  // One journal for all probes, so the order of events across objects and components can be
  // checked. It lives as long as the process and has to be cleared between tests.
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }
  bool failOnClick = false;
  void OnPointerDown(ui::PointerEventData&) override { Journal().push_back(name() + ".down"); }
  void OnPointerUp(ui::PointerEventData&) override { Journal().push_back(name() + ".up"); }
  void OnPointerClick(ui::PointerEventData&) override {
    // Written before the throw, so a failing click still shows that the handler was called.
    Journal().push_back(name() + ".click");
    if (failOnClick) throw std::runtime_error("probe refused the click");
  }
  void OnDrag(ui::PointerEventData&) override { Journal().push_back(name() + ".drag"); }
};

namespace {

using platform::input::Input;
using platform::input::PointerPhase;

class Events : public UiTest {
 protected:
  // Drops what earlier tests left in the static journal, which would otherwise spoil exact
  // comparisons.
  Events() { PointerProbe::Journal().clear(); }

  // Builds a button on top of an image, which gives the pointer something to hit. The listener
  // keeps the clicks pointer, so the counter must outlive the last tap on the button.
  ui::Button* MakeButton(const std::string& name, SceneObject* parent, const Placement& p, int* clicks) {
    ui::Image* image = MakeImage(name, parent, p);
    auto* button = image->gameObject().AddComponent<ui::Button>();
    button->onClickEvent().Add([clicks] { ++*clicks; });
    return button;
  }
};

TEST_F(Events, HitsComeTopMostFirstByCanvasOrderThenHierarchy) {
  ui::Canvas* main = MakeCanvas("Main", 0);
  ui::Canvas* above = MakeCanvas("Above", 5);
  ui::Canvas* below = MakeCanvas("Below", -1);
  ui::Canvas* camera = MakeCanvas("CameraCanvas", 100);
  // Despite its order of 100 this canvas comes last in the hits, even behind Below at -1. The
  // render mode therefore weighs more than the sorting order.
  camera->SetRenderMode(ui::RenderMode::ScreenSpaceCamera);
  const Placement box = PixelBox(100, 100, 300, 300);
  MakeImage("Back", &main->gameObject(), box);
  MakeImage("Front", &main->gameObject(), box);
  // Shares the box with the others but is not a raycast target, so it must be missing from the
  // hits.
  MakeImage("Ghost", &main->gameObject(), box)->raycastTarget = false;
  SceneObject* nestedHolder = MakeRect("NestedHolder", &main->gameObject(), box);
  auto* nested = nestedHolder->AddComponent<ui::Canvas>();
  // Lets the nested canvas sort by its own order: its 10 beats the 5 of Above, although its parent
  // Main has 0.
  nested->SetOverrideSorting(true);
  nested->SetSortingOrder(10);
  MakeImage("Nested", nestedHolder, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  SceneObject* plainNest = MakeRect("PlainNest", &main->gameObject(), box);
  plainNest->AddComponent<ui::Canvas>();  // nested without its own sorting: sorts with Main
  MakeImage("InPlainNest", plainNest, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  MakeImage("Top", &above->gameObject(), box);
  MakeImage("Under", &below->gameObject(), box);
  MakeImage("Camera", &camera->gameObject(), box);
  MakeImage("Elsewhere", &main->gameObject(), PixelBox(500, 500, 600, 600));

  // The orders give 10, 5, 0 and -1, with the camera canvas after them. Within Main at 0 the later
  // sibling is on top, so InPlainNest precedes Front and Front precedes Back.
  EXPECT_EQ(HitNames({200, 200}), (std::vector<std::string>{"Nested", "Top", "InPlainNest", "Front", "Back", "Under",
                                                             "Camera"}));
  EXPECT_EQ(HitNames({550, 550}), (std::vector<std::string>{"Elsewhere"}));
  EXPECT_TRUE(HitNames({50, 50}).empty());
}

TEST_F(Events, MasksClipHitsToTheirRect) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  SceneObject* viewport = MakeRect("Viewport", &canvas->gameObject(), PixelBox(0, 0, 200, 200));
  viewport->AddComponent<ui::RectMask2D>();
  MakeImage("Wide", viewport, PixelBox(0, 0, 400, 100));
  EXPECT_EQ(HitNames({100, 50}), std::vector<std::string>{"Wide"});
  // The image reaches to 400, but its viewport ends at 200, so x 300 hits nothing.
  EXPECT_TRUE(HitNames({300, 50}).empty());
}

TEST_F(Events, AnInjectedTapClicksTheButtonOnceThroughStreamAndCallback) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  int callbacks = 0;
  ui::Button* button = MakeButton("Play", &canvas->gameObject(), PixelBox(100, 100, 300, 200), &callbacks);
  int streamed = 0;
  // Listens through the stream, while the callback of MakeButton counts through the event. One tap
  // must reach both exactly once.
  auto subscription = button->onClick().Subscribe([&](const platform::rx::Unit&) { ++streamed; });
  int pressed = 0, released = 0;
  button->onPressed().Add([&] { ++pressed; });
  button->onReleased().Add([&] { ++released; });

  Tap({150, 150});
  EXPECT_EQ(streamed, 1);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(released, 1);

  Tap({350, 150});  // beside the button
  EXPECT_EQ(streamed, 1);
  // The subscriber holds streamed by reference, so it is removed while that counter still exists.
  subscription.Dispose();
}

TEST_F(Events, AClickNeedsThePressAndReleaseOnTheSameButton) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  int left = 0, right = 0;
  MakeButton("Left", &canvas->gameObject(), PixelBox(0, 0, 100, 100), &left);
  MakeButton("Right", &canvas->gameObject(), PixelBox(200, 0, 300, 100), &right);
  Input::FeedPointer(0, PointerPhase::Down, {50, 50});
  // The press gets a frame of its own. The move and the release then arrive together in the next
  // one, and both have to be handled in the order they were fed.
  engine.Frame();
  Input::FeedPointer(0, PointerPhase::Move, {250, 50});
  Input::FeedPointer(0, PointerPhase::Up, {250, 50});
  engine.Frame();
  // Left saw only the press and Right only the release, so neither has a full click.
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);

  Input::FeedPointer(1, PointerPhase::Down, {50, 50});
  Input::FeedPointer(1, PointerPhase::Cancel, {50, 50});
  engine.Frame();
  EXPECT_EQ(left, 0);  // a cancelled touch never clicks
}

TEST_F(Events, ButtonsThatAreNotInteractableDoNotClick) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  int own = 0, grouped = 0;
  ui::Button* off = MakeButton("Off", &canvas->gameObject(), PixelBox(0, 0, 100, 100), &own);
  // Blocks the button by its own flag, while InPanel is blocked only through the group of its
  // parent.
  off->SetInteractable(false);
  SceneObject* panel = MakeRect("Panel", &canvas->gameObject(), PixelBox(200, 0, 400, 100));
  panel->AddComponent<ui::CanvasGroup>()->interactable = false;
  MakeButton("InPanel", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &grouped);
  Tap({50, 50});
  Tap({300, 50});
  EXPECT_EQ(own, 0);
  EXPECT_EQ(grouped, 0);

  // The same tap now clicks, which shows that the group's flag was what stopped it and not the
  // placement.
  panel->GetComponent<ui::CanvasGroup>()->interactable = true;
  Tap({300, 50});
  EXPECT_EQ(grouped, 1);
}

TEST_F(Events, ACanvasGroupThatDoesNotBlockRaycastsLetsTheClickThrough) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  int below = 0, cover = 0;
  MakeButton("Below", &canvas->gameObject(), PixelBox(0, 0, 200, 200), &below);
  SceneObject* overlay = MakeRect("Overlay", &canvas->gameObject(), PixelBox(0, 0, 200, 200));
  auto* group = overlay->AddComponent<ui::CanvasGroup>();
  // Fills the overlay, which comes after Below in the hierarchy and therefore lies on top of it.
  MakeButton("Cover", overlay, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &cover);

  Tap({100, 100});
  EXPECT_EQ(cover, 1);
  EXPECT_EQ(below, 0);

  // Takes Cover out of the hits altogether, so the tap reaches the button underneath. Cover's
  // count stays at 1 from the first tap.
  group->blocksRaycasts = false;
  Tap({100, 100});
  EXPECT_EQ(cover, 1);
  EXPECT_EQ(below, 1);
  EXPECT_EQ(HitNames({100, 100}), std::vector<std::string>{"Below"});
}

TEST_F(Events, FingersKnowWhetherTheyStartedOverTheUi) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  MakeImage("Panel", &canvas->gameObject(), PixelBox(0, 0, 500, 500));
  std::vector<bool> started;
  Input::onFingerDown().Add([&](const platform::input::Finger& f) { started.push_back(f.startedOverGui); });
  Input::FeedPointer(1, PointerPhase::Down, {100, 100});
  Input::FeedPointer(2, PointerPhase::Down, {800, 800});
  // Both fingers go down in the same frame, and each must get its own answer: the first is inside
  // the panel, the second outside.
  engine.Frame();
  EXPECT_EQ(started, (std::vector<bool>{true, false}));
  auto& events = ui::EventSystem::current();
  // Asks by pointer id, for a finger that is down. IsPointerOverUi below takes a position and
  // needs no finger there.
  EXPECT_TRUE(events.IsPointerOverGameObject(1));
  EXPECT_FALSE(events.IsPointerOverGameObject(2));
  EXPECT_TRUE(events.IsPointerOverUi({10, 10}));
  EXPECT_FALSE(events.IsPointerOverUi({600, 10}));
}

TEST_F(Events, HandlersRunOnTheNearestObjectUpTheChainOrOnAChosenOne) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  SceneObject* parent = MakeRect("Parent", &canvas->gameObject(), PixelBox(0, 0, 300, 300));
  parent->AddComponent<PointerProbe>();
  // Covers the parent and takes the hit, since Parent has no graphic of its own. Child has no
  // handlers, so the events climb to the probe on Parent.
  ui::Image* child = MakeImage("Child", parent, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  Tap({100, 100});
  EXPECT_EQ(PointerProbe::Journal(), (std::vector<std::string>{"Parent.down", "Parent.up", "Parent.click"}));

  PointerProbe::Journal().clear();
  ui::PointerEventData data;
  // Execute looks only at the given object and does not climb, so it reports false for Child and
  // writes nothing to the journal. The member pointer selects which handler interface is called.
  EXPECT_FALSE(ui::ExecuteEvents::Execute(&child->gameObject(), data, &ui::IDragHandler::OnDrag));
  EXPECT_TRUE(ui::ExecuteEvents::Execute(parent, data, &ui::IDragHandler::OnDrag));
  // Climbs from Child and returns the object that handled the event.
  EXPECT_EQ(ui::ExecuteEvents::ExecuteHierarchy(&child->gameObject(), data, &ui::IDragHandler::OnDrag), parent);
  // One entry comes from Execute on Parent and one from ExecuteHierarchy.
  EXPECT_EQ(PointerProbe::Journal(), (std::vector<std::string>{"Parent.drag", "Parent.drag"}));

  // A disabled handler does not count, and no other object up the chain has one, so the search
  // ends with null.
  parent->GetComponent<PointerProbe>()->SetEnabled(false);
  EXPECT_EQ(ui::ExecuteEvents::GetEventHandler<ui::IDragHandler>(&child->gameObject()), nullptr);
}

TEST_F(Events, AFailingHandlerIsLoggedAndTheOthersStillRun) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  SceneObject* target = MakeRect("Target", &canvas->gameObject(), PixelBox(0, 0, 100, 100));
  target->AddComponent<ui::Image>();
  // The failing probe is added ahead of the working one, so a dispatch that stopped at the
  // exception would leave the second without its click.
  target->AddComponent<PointerProbe>()->failOnClick = true;
  target->AddComponent<PointerProbe>();
  platform::core::LogCapture log;
  Tap({50, 50});
  // Both probes sit on the same object and write the same name, so two entries mean that both ran.
  EXPECT_EQ(std::count(PointerProbe::Journal().begin(), PointerProbe::Journal().end(), "Target.click"), 2);
  EXPECT_TRUE(log.Contains("probe refused the click"));
}

TEST_F(Events, PressingTintsTheTargetGraphicUntilReleased) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  ui::Button* button = MakeButton("Tinted", &canvas->gameObject(), PixelBox(0, 0, 100, 100), &clicks);
  button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  // Without a fade the tint is complete in the frame of the press, so one frame is enough before
  // the check.
  button->colors.fadeDuration = 0;
  auto* image = button->GetComponent<ui::Image>();
  Input::FeedPointer(0, PointerPhase::Down, {50, 50});
  engine.Frame();
  // Reads drawColor, which includes the button's tint.
  EXPECT_NEAR(image->drawColor().r, 0.5f, 1e-4f);
  EXPECT_EQ(button->currentSelectionState(), ui::SelectionState::Pressed);
  Input::FeedPointer(0, PointerPhase::Up, {50, 50});
  engine.Frame();
  // Leaves open which state follows the release, as long as it is not Pressed. The brightness
  // check below is loose for the same reason.
  EXPECT_NE(button->currentSelectionState(), ui::SelectionState::Pressed);
  EXPECT_GT(image->drawColor().r, 0.9f);
}

}  // namespace
}  // namespace test
