/*
 * Plays the player against the simulated advertisement panel: shows an advertisement, lets
 * unscaled time pass, presses the close button and checks what the game is told. A rewarded video
 * pays only if its countdown has run out before the press, while an interstitial may be closed at
 * any moment. The fixture starts the SDK first and then installs the panel as its screen.
 */
#include "platform/sdk/ad_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sdk/plover.h"
#include "platform/ui/rect_transform.h"  // widgets.h needs these first
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "sdk_fixture.h"

namespace {

using platform::sdk::AdPanel;
using platform::sdk::AdPanelScreen;
using platform::sdk::AdPanelSettings;
using platform::sdk::Plover;

/// A running SDK whose advertisements show on the panel.
class PloverAdPanel : public sdk_test::SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    Plover::settings().readinessFrames = 0;
    platform::sdk::PloverConfig config;
    config.appKey = "tablrun";
    Plover::init(config);
    // Interstitials run for 2 seconds and rewarded videos for 5; the countdown texts and waits
    // below depend on these numbers.
    platform::sdk::UseAdPanel(AdPanelSettings{2, 5});
  }
  // The cast is unchecked and holds only while the screen is the one UseAdPanel installed in
  // SetUp.
  AdPanel& Panel() { return static_cast<AdPanelScreen*>(Plover::ads().screen())->Panel(); }
  void PressClose() { Panel().CloseButton()->GetComponent<platform::ui::Button>()->Press(); }
  /// Runs frames of `seconds` each, in unscaled time.
  void Wait(double seconds, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // Set again before every frame, as it gives the length of the next frame only.
      engine().SetNextFrameTime(seconds);
      engine().Frame();
    }
  }
  std::vector<bool> closes;
  std::function<void(bool)> Collect() {
    return [this](bool watched) { closes.push_back(watched); };
  }
};

TEST_F(PloverAdPanel, ARewardedVideoClosedBeforeTheEndPaysNothing) {
  Plover::showRewarded("ad_rewarded_get_coins", Collect());
  ASSERT_TRUE(Panel().IsOpen());
  EXPECT_EQ(Panel().CountdownText(), "Reward in 5 s");
  // Four quarters make one second, taking the countdown from 5 to 4.
  Wait(0.25, 4);
  EXPECT_EQ(Panel().CountdownText(), "Reward in 4 s");
  PressClose();
  EXPECT_FALSE(Panel().IsOpen());
  EXPECT_EQ(closes, std::vector<bool>{false});
  EXPECT_FALSE(Plover::ads().IsShowing());
}

TEST_F(PloverAdPanel, ARewardedVideoWatchedToTheEndPays) {
  Plover::showRewarded("ad_rewarded_get_coins", Collect());
  // Twenty frames of 0.25 s are exactly the 5 seconds; a quarter has no rounding error in binary.
  // Running out does not close the panel, so the reward still waits for the press.
  Wait(0.25, 20);
  EXPECT_EQ(Panel().Remaining(), 0.0f);
  EXPECT_TRUE(Panel().IsOpen()) << "the player closes it";
  PressClose();
  EXPECT_EQ(closes, std::vector<bool>{true});
}

TEST_F(PloverAdPanel, TheCountdownIgnoresTheGamesTimeScale) {
  // With game time stopped, the countdown can reach its end only on unscaled time.
  engine().time().timeScale = 0;
  Plover::showRewarded("ad_rewarded_get_coins", Collect());
  Wait(0.25, 20);
  PressClose();
  EXPECT_EQ(closes, std::vector<bool>{true});
}

TEST_F(PloverAdPanel, AnInterstitialClosesAtAnyTime) {
  bool closed = false;
  ASSERT_TRUE(Plover::showInterstitial("ad_interstitial_level_end", [&] { closed = true; }));
  EXPECT_EQ(Panel().CountdownText(), "Ends in 2 s");
  // Pressed with the full 2 seconds left; the close callback must still run.
  PressClose();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Plover::ads().IsShowing());
}

TEST_F(PloverAdPanel, TheBannerStripFollowsTheSdk) {
  Plover::showBanner();
  EXPECT_TRUE(Panel().IsBannerVisible());
  Plover::hideBanner();
  EXPECT_FALSE(Panel().IsBannerVisible());
}

}  // namespace
