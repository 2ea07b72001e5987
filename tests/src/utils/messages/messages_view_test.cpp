/*
 * Drives toast messages through virtual time and checks when they appear, how far they rise and
 * when their text objects are free again. A message takes a text from a pool, places it on a
 * shared canvas and gives it back when its animation ends. The canvas, the pool and the log of
 * shown messages are reached through static calls, so the tests look texts up in the engine and
 * clear the log before each test. The last test changes scenes while a toast is up.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "utils/adapters/adapters.h"
#include "utils/messages_view.h"
#include "../../corlune/tweening/tween_fixture.h"

namespace {

using game::utils::MessagesView;
using game::utils::UiTextAdapter;
using platform::engine::SceneObject;

class MessagesViewTest : public ::testing::Test, public tweening_test::TweenFixture {
 protected:
  MessagesViewTest() { MessagesView::ClearShownForTests(); }
  // Passing true includes inactive objects, so texts resting in the pool are counted as well.
  std::vector<UiTextAdapter*> Toasts() const { return platform::engine::FindObjectsOfType<UiTextAdapter>(true); }
  int ActiveToasts() const {
    int n = 0;
    for (auto* t : Toasts()) n += t->gameObject().activeInHierarchy() ? 1 : 0;
    return n;
  }
  platform::engine::SceneManager& Scenes() { return engine.scenes(); }
};

TEST_F(MessagesViewTest, ToastRisesOnTheCanvasAndGoesBackToThePool) {
  MessagesView::Message("Hello");
  platform::ui::Canvas& canvas = MessagesView::Canvas();
  EXPECT_EQ(canvas.gameObject().name(), "MessagesCanvas");
  EXPECT_EQ(Toasts().size(), 2u);  // the pool's two start texts
  ASSERT_EQ(ActiveToasts(), 1);
  UiTextAdapter* shown = nullptr;
  for (auto* t : Toasts()) {
    if (t->gameObject().activeInHierarchy()) shown = t;
  }
  EXPECT_EQ(shown->Text(), "Hello");
  EXPECT_EQ(shown->gameObject().name(), "Message");
  EXPECT_EQ(shown->transform().parent(), &canvas.transform());
  Advance(1.0);
  EXPECT_NEAR(shown->transform().localPosition().y, MessagesView::kRiseDistance, 0.01f);
  // The rise takes one second; the extra tenth lets the finished toast return to the pool, where
  // it is inactive.
  Advance(0.1);
  EXPECT_EQ(ActiveToasts(), 0);
  EXPECT_EQ(MessagesView::ShownForTests(), (std::vector<std::string>{"Hello"}));
}

TEST_F(MessagesViewTest, RepeatingToastShowsAtOnceThenEveryPeriod) {
  MessagesView::Message("again", 5.0f);
  EXPECT_EQ(MessagesView::ShownForTests().size(), 1u);
  // The steps add up to 4.9, 5.1 and 10.1 seconds, just before the first repeat at 5 and just
  // after those at 5 and 10.
  Advance(4.9, 0.1);
  EXPECT_EQ(MessagesView::ShownForTests().size(), 1u);
  Advance(0.2, 0.1);
  EXPECT_EQ(MessagesView::ShownForTests().size(), 2u);
  Advance(5.0, 0.1);
  EXPECT_EQ(MessagesView::ShownForTests().size(), 3u);
  // A negative period is no reason to drop the message: it is still shown at once.
  MessagesView::Message("bad period", -1.0f);
  EXPECT_EQ(MessagesView::ShownForTests().back(), "bad period");
}

// While a transition runs, "Loading" is the active scene; the canvas made then must survive it.
TEST_F(MessagesViewTest, CanvasAndTextsSurviveSceneChanges) {
  // Loading in Single mode replaces the active scene, so a canvas that belonged to "Loading" would
  // go when "Next" arrives.
  Scenes().LoadSceneFromJson(nlohmann::json{{"objects", nlohmann::json::array()}}, "Loading",
                             platform::engine::LoadSceneMode::Single);
  MessagesView::Message("during the load");
  platform::ui::Canvas* canvas = &MessagesView::Canvas();
  Scenes().LoadSceneFromJson(nlohmann::json{{"objects", nlohmann::json::array()}}, "Next",
                             platform::engine::LoadSceneMode::Single);
  engine.RunFrames(2);
  EXPECT_EQ(&MessagesView::Canvas(), canvas);
  EXPECT_TRUE(canvas->gameObject().activeInHierarchy());
  EXPECT_EQ(ActiveToasts(), 1);
  MessagesView::Message("after the load");
  // Only two frames have passed, so the first toast is still up and the second takes the other
  // pooled text. The total therefore stays at 2.
  EXPECT_EQ(ActiveToasts(), 2);
  EXPECT_EQ(Toasts().size(), 2u);
}

}  // namespace
