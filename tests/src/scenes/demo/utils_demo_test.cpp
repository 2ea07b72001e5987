/*
 * Loads the UtilsDemo scene once and lets time run in two steps, checking that its movement,
 * sprite changes, message and panel fade take effect. Starting sprites are stored before the first
 * step, so the later comparisons prove a change rather than one particular picture. The steps add
 * up: the panel is judged 1.8 seconds after loading.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "utils/messages_view.h"
#include "../../corlune/tweening/tween_fixture.h"

namespace {

using platform::engine::SceneObject;

class UtilsDemoTest : public ::testing::Test, public tweening_test::TweenFixture {};

// The demo scene loads with every component type known and shows each of its effects.
TEST_F(UtilsDemoTest, DemoSceneLoadsAndAnimates) {
  // Shown messages are kept in static state, so one left by an earlier test in the same process
  // would break the exact one-element comparison below.
  game::utils::MessagesView::ClearShownForTests();
  ASSERT_NE(engine.scenes().LoadScene("UtilsDemo"), nullptr);
  SceneObject* bobbing = platform::engine::FindObject("Bobbing");
  SceneObject* sheet = platform::engine::FindObject("SpriteSheet");
  SceneObject* frames = platform::engine::FindObject("FrameAnimation");
  SceneObject* panel = platform::engine::FindObject("FadingPanel");
  ASSERT_TRUE(bobbing && sheet && frames && panel);
  auto* sheetRenderer = sheet->GetComponent<platform::render::SpriteRenderer>();
  auto* frameRenderer = frames->GetComponent<platform::render::SpriteRenderer>();
  const auto firstSheetSprite = sheetRenderer->sprite;
  const auto firstFrameSprite = frameRenderer->sprite;
  EXPECT_NE(firstSheetSprite, nullptr);
  EXPECT_NE(firstFrameSprite, nullptr);
  Advance(0.6);
  EXPECT_GT(bobbing->transform().position().y, 0.1f);
  EXPECT_NE(sheetRenderer->sprite, firstSheetSprite);
  EXPECT_NE(frameRenderer->sprite, firstFrameSprite);
  EXPECT_EQ(game::utils::MessagesView::ShownForTests(), (std::vector<std::string>{"Utilities demo"}));
  Advance(1.2);
  EXPECT_LT(panel->GetComponent<platform::ui::CanvasGroup>()->alpha(), 0.01f);
}

}  // namespace
