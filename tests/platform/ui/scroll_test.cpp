// Scroll views: normalised positions, dragging, inertia, edges and the wheel.

#include <gtest/gtest.h>

#include "platform/ui/scroll_rect.h"
#include "platform/ui/widgets.h"
#include "ui_fixture.h"

namespace test {
namespace {

using platform::input::Input;
using platform::input::PointerPhase;

/// A 500x500 viewport at the screen's lower-left corner over a 500x1500 list anchored at its top.
class Scroll : public UiTest {
 protected:
  Scroll() {
    canvas = MakeCanvas("Canvas");
    view = MakeRect("View", &canvas->gameObject(), PixelBox(0, 0, 500, 500));
    view->AddComponent<ui::Image>();  // the view catches drags between items
    view->AddComponent<ui::RectMask2D>();
    scroll = view->AddComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    Placement top;
    top.anchorMin = {0, 1};
    top.anchorMax = {1, 1};
    top.pivot = {0, 1};
    top.sizeDelta = {0, 1500};
    content = MakeRect("Content", view, top);
    scroll->content = &Rect(content);
    engine.Frame();
  }
  float ContentY() const { return Rect(content).anchoredPosition().y; }
  void Drag(Vector2 from, Vector2 to, int steps) {
    Input::FeedPointer(0, PointerPhase::Down, from);
    engine.Frame();
    for (int i = 1; i <= steps; ++i) {
      Input::FeedPointer(0, PointerPhase::Move, Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
      engine.Frame();
    }
    Input::FeedPointer(0, PointerPhase::Up, to);
    engine.Frame();
  }

  ui::Canvas* canvas = nullptr;
  SceneObject* view = nullptr;
  SceneObject* content = nullptr;
  ui::ScrollRect* scroll = nullptr;
};

TEST_F(Scroll, NormalisedPositionMapsTheHiddenPartOfTheContent) {
  // 1000 units of the list are hidden; 1 shows its top, 0 its bottom.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);
  const struct {
    float normalized;
    float contentY;
  } cases[] = {{0, 1000}, {0.5f, 500}, {0.25f, 750}, {1, 0}};
  for (const auto& c : cases) {
    scroll->SetVerticalNormalizedPosition(c.normalized);
    EXPECT_NEAR(ContentY(), c.contentY, 1e-3f) << c.normalized;
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.normalized, 1e-4f);
  }
}

TEST_F(Scroll, ValueChangesAreAnnounced) {
  std::vector<float> seen;
  auto sub = scroll->onValueChanged().Subscribe([&](const Vector2& v) { seen.push_back(v.y); });
  scroll->SetVerticalNormalizedPosition(0.5f);
  scroll->SetVerticalNormalizedPosition(0.5f);  // no movement, no news
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0], 0.5f, 1e-4f);
  sub.Dispose();
}

TEST_F(Scroll, DraggingMovesTheContentWithTheFingerAndInertiaCarriesOn) {
  Input::FeedPointer(0, PointerPhase::Down, {250, 100});
  engine.Frame();
  for (float y : {150.0f, 200.0f, 250.0f, 300.0f, 350.0f, 400.0f}) {
    Input::FeedPointer(0, PointerPhase::Move, {250, y});
    engine.Frame();
  }
  EXPECT_NEAR(ContentY(), 300, 1e-3f);  // exactly under the finger, threshold included
  Input::FeedPointer(0, PointerPhase::Up, {250, 400});
  engine.Frame();
  EXPECT_GT(scroll->velocity().y, 0);
  const float released = ContentY();
  engine.RunFrames(5);
  EXPECT_GT(ContentY(), released);
  engine.RunFrames(600);
  EXPECT_EQ(scroll->velocity().y, 0);
  EXPECT_NEAR(ContentY(), 1000, 0.01f);  // carried to the end of the list and held there
}

TEST_F(Scroll, WithoutInertiaTheContentStopsOnRelease) {
  scroll->inertia = false;
  Drag({250, 100}, {250, 300}, 4);
  EXPECT_NEAR(ContentY(), 200, 1e-3f);
  engine.RunFrames(10);
  EXPECT_NEAR(ContentY(), 200, 1e-3f);
}

TEST_F(Scroll, ElasticEdgesGiveWayThenSpringBack) {
  scroll->inertia = false;
  Input::FeedPointer(0, PointerPhase::Down, {250, 400});
  engine.Frame();
  Input::FeedPointer(0, PointerPhase::Move, {250, 200});
  engine.Frame();
  // Pulled 200 past the top edge: the content follows by less than the finger.
  EXPECT_LT(ContentY(), 0);
  EXPECT_GT(ContentY(), -200);
  Input::FeedPointer(0, PointerPhase::Up, {250, 200});
  engine.RunFrames(120);
  EXPECT_NEAR(ContentY(), 0, 0.5f);
}

TEST_F(Scroll, ClampedEdgesStopTheContent) {
  scroll->movementType = ui::MovementType::Clamped;
  Drag({250, 400}, {250, 200}, 4);
  EXPECT_NEAR(ContentY(), 0, 1e-3f);
  Drag({250, 0}, {250, 1900}, 10);
  EXPECT_NEAR(ContentY(), 1000, 1e-3f);
}

TEST_F(Scroll, ASwipeThatStartsOnAButtonScrollsInsteadOfClicking) {
  scroll->inertia = false;
  int clicks = 0;
  ui::Image* item = MakeImage("Item", content, {{0, 1}, {0, 1}, {0, 1}, {0, -100}, {500, 100}});
  auto* button = item->gameObject().AddComponent<ui::Button>();
  button->onClickEvent().Add([&] { ++clicks; });
  const Vector2 onItem{250, 350};
  ASSERT_EQ(HitNames(onItem).front(), "Item");
  Drag(onItem, {250, 550}, 4);
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(ContentY(), 200, 1e-3f);
  // A tap without movement still clicks.
  scroll->SetVerticalNormalizedPosition(1);
  engine.RunFrames(2);
  Tap(onItem);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Scroll, TheWheelScrollsBySensitivity) {
  scroll->scrollSensitivity = 40;
  Input::FeedScroll({250, 250}, {0, -1});  // towards the user: further down the list
  engine.Frame();
  EXPECT_NEAR(ContentY(), 40, 1e-3f);
}

}  // namespace
}  // namespace test
