/*
 * Drives the loading overlay through Show and Hide, then checks the returned tasks, the root's
 * alpha and the object's active state at chosen moments. One case stops game time before fading,
 * and another uses a component without a canvas group. A separate check pins two scene names.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "scenes/loading_behaviour.h"
#include "../corlune/tweening/tween_fixture.h"

namespace {

using game::scenes::LoadingBehaviour;

class LoadingBehaviourTest : public ::testing::Test, public tweening_test::TweenFixture {
 protected:
  // The time scale is static and outlives the fixture; resetting it here also covers a test that
  // an ASSERT leaves early.
  ~LoadingBehaviourTest() override { platform::engine::Time::SetTimeScale(1); }
  LoadingBehaviour& LoadOverlay() {
    engine.scenes().LoadScene("Loading", platform::engine::LoadSceneMode::Additive);
    auto* overlay = platform::engine::FindObjectOfType<LoadingBehaviour>(true);
    EXPECT_NE(overlay, nullptr);
    return *overlay;
  }
};

// A transition may start while the game is paused: the overlay's fades use unscaled time.
TEST_F(LoadingBehaviourTest, ShowAndHideFinishWhileTheGameIsPaused) {
  LoadingBehaviour& overlay = LoadOverlay();
  ASSERT_NE(overlay.Root(), nullptr);
  platform::engine::Time::SetTimeScale(0);
  auto show = overlay.Show();
  EXPECT_TRUE(overlay.gameObject().activeSelf());
  Advance(0.25);
  ASSERT_TRUE(show.IsCompleted());
  EXPECT_EQ(overlay.Root()->alpha(), 1.0f);
  auto hide = overlay.Hide();
  // At 0.1 the object must still be active, or the fade could not be seen. The next 0.15 makes
  // 0.25 in total, the span that was enough for Show.
  Advance(0.1);
  EXPECT_FALSE(hide.IsCompleted());
  EXPECT_TRUE(overlay.gameObject().activeSelf());
  Advance(0.15);
  EXPECT_TRUE(hide.IsCompleted());
  EXPECT_EQ(overlay.Root()->alpha(), 0.0f);
  EXPECT_FALSE(overlay.gameObject().activeSelf());
}

// With nothing to fade, both tasks are already complete on return, with no Advance in between.
TEST_F(LoadingBehaviourTest, WithoutACanvasGroupOnlySwitchesTheObject) {
  auto* overlay = platform::engine::SceneObject::Create("bare")->AddComponent<LoadingBehaviour>();
  auto hide = overlay->Hide();
  EXPECT_TRUE(hide.IsCompleted());
  EXPECT_FALSE(overlay->gameObject().activeSelf());
  auto show = overlay->Show();
  EXPECT_TRUE(show.IsCompleted());
  EXPECT_TRUE(overlay->gameObject().activeSelf());
}

TEST(SceneNamesTest, CoreAndRootCarryTheirSceneNames) {
  EXPECT_STREQ(game::scenes::CoreBehaviour::SceneNameAttribute::Name, "Core");
  EXPECT_STREQ(game::scenes::RootBehaviour::SceneNameAttribute::Name, "Root");
}

}  // namespace
