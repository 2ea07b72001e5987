/*
 * Checks how SafeArea turns the screen's safe rectangle into the anchors of a RectTransform. The
 * fixture sets the screen size and safe rectangle, then creates a panel; the component applies the
 * area when it wakes and looks again on later frames. The anchors show the result, and the number
 * of log entries shows how often it was applied.
 */
#include "corlune/tools/safe_area.h"

#include <gtest/gtest.h>

#include "../extensions/engine_fixture.h"
#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace {

using corlune::components::SafeArea;
using platform::core::LogCapture;
using platform::engine::Screen;
using platform::engine::SceneObject;
using platform::math::Rect;
using platform::math::Vector2;
using platform::ui::RectTransform;

class SafeAreaTest : public ::testing::Test, public utils_test::EngineFixture {
 protected:
  RectTransform& MakeRect() {
    // The type argument gives the object a RectTransform in place of a plain transform, so AsRect
    // has something to return.
    SceneObject* o = SceneObject::Create("Panel", nullptr, RectTransform::StaticType());
    return *platform::ui::AsRect(o->transform());
  }
  void SetScreen(int width, int height, Rect safe) {
    engine.settings().screenWidth = width;
    engine.settings().screenHeight = height;
    Screen::SetSafeArea(safe);
  }
};

TEST_F(SafeAreaTest, AnchorsFollowTheSafeArea) {
  struct Case {
    bool conformX, conformY;
    Vector2 min, max;
  };
  // Anchors are fractions of the screen: 100 / 2000 = 0.05 at the bottom and (100 + 1800) / 2000 =
  // 0.95 at the top. The safe area spans the full width, so x runs from 0 to 1 with or without
  // conformX. Without conformY the panel keeps the full height.
  const Case cases[] = {
      {true, true, {0, 0.05f}, {1, 0.95f}},
      {true, false, {0, 0}, {1, 1}},
      {false, true, {0, 0.05f}, {1, 0.95f}},
  };
  SetScreen(1000, 2000, Rect(0, 100, 1000, 1800));
  for (const auto& c : cases) {
    RectTransform& rect = MakeRect();
    // Fields come from the object's settings before it wakes; an inactive object lets the test set them.
    rect.gameObject().SetActive(false);
    auto* area = rect.gameObject().AddComponent<SafeArea>();
    area->conformX = c.conformX;
    area->conformY = c.conformY;
    // Activation wakes the component, which applies the area at once; no frame is needed before
    // the checks.
    rect.gameObject().SetActive(true);
    EXPECT_EQ(rect.anchorMin(), c.min) << c.conformX << c.conformY;
    EXPECT_EQ(rect.anchorMax(), c.max) << c.conformX << c.conformY;
  }
}

TEST_F(SafeAreaTest, AppliesAtCreationAndThenOnlyOnChanges) {
  SetScreen(1000, 2000, Rect(0, 100, 1000, 1800));
  LogCapture log;
  RectTransform& rect = MakeRect();
  rect.gameObject().SetActive(false);
  auto* area = rect.gameObject().AddComponent<SafeArea>();
  // Set before waking, otherwise the first application would leave no entry to count.
  area->keepLog = true;
  rect.gameObject().SetActive(true);
  // Nothing changes during these frames, so the count stays at the one entry from waking.
  engine.RunFrames(3);
  EXPECT_EQ(log.Count(platform::core::LogLevel::Info), 1u);
  EXPECT_TRUE(log.Contains(
      "New safe area applied to Panel: x = 0, y = 100, w = 1000, h = 1800 on full extents w = 1000, h = 2000"));

  Screen::SetSafeArea(Rect(0, 0, 1000, 1900));
  // The first frame picks up the new area and the second finds nothing new, hence one more entry.
  // The top is now (0 + 1900) / 2000 = 0.95.
  engine.RunFrames(2);
  EXPECT_EQ(log.Count(platform::core::LogLevel::Info), 2u);
  EXPECT_EQ(rect.anchorMax(), Vector2(1, 0.95f));

  SetScreen(2000, 1000, Rect(0, 0, 2000, 1000));  // turned to landscape
  engine.Frame();
  EXPECT_EQ(log.Count(platform::core::LogLevel::Info), 3u);
  EXPECT_EQ(area->lastOrientation(), corlune::components::ScreenOrientation::LandscapeLeft);
}

TEST_F(SafeAreaTest, AScreenWithoutSizeLeavesTheAnchors) {
  SetScreen(1000, 2000, Rect(0, 100, 1000, 1800));
  RectTransform& rect = MakeRect();
  // Added to an active object, so the anchors are set right here, before the screen loses its
  // size.
  rect.gameObject().AddComponent<SafeArea>();
  // Anchors are found by dividing by the screen size, which is impossible at 0, so the earlier
  // values must remain.
  SetScreen(0, 0, Rect(0, 0, 0, 0));
  engine.Frame();
  EXPECT_EQ(rect.anchorMin(), Vector2(0, 0.05f));
  EXPECT_EQ(rect.anchorMax(), Vector2(1, 0.95f));
  SetScreen(1000, 2000, Rect(0, 0, 1000, 2000));  // a real size again applies again
  engine.Frame();
  EXPECT_EQ(rect.anchorMin(), Vector2(0, 0));
  EXPECT_EQ(rect.anchorMax(), Vector2(1, 1));
}

TEST_F(SafeAreaTest, WithoutARectItLogsAndRemovesItself) {
  LogCapture log;
  SceneObject* plain = SceneObject::Create("Plain");
  plain->AddComponent<SafeArea>();
  EXPECT_TRUE(log.Contains("Cannot apply safe area - no RectTransform found on Plain"));
  // The component is already gone before a frame has run.
  EXPECT_EQ(plain->GetComponent<SafeArea>(), nullptr);
  // Runs a frame after the removal; it just has to get through without the component.
  engine.Frame();
}

}  // namespace
