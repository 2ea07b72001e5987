/*
 * Checks the simulated advertisement service behind Plover: which requests it accepts, when and
 * how often it calls the game back, and what it records. Scripts decide the availability and
 * ending of a placement, and running engine frames brings the scripted closes due. Once a screen
 * is set, the ending comes from that screen instead. Only one advertisement can be open at a time,
 * so several tests keep one stuck on purpose to see how other requests are refused.
 */
#include "platform/sdk/advertisements.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sdk/plover.h"
#include "sdk_fixture.h"

namespace {

using platform::sdk::AdCall;
using platform::sdk::AdEnding;
using platform::sdk::AdKind;
using platform::sdk::AdScreen;
using platform::sdk::AdScript;
using platform::sdk::Plover;

/// A running SDK, ready at once.
class PloverAds : public sdk_test::SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    // Must be set before init, so that the SDK is ready without running a frame and the tests can
    // request advertisements straight away.
    Plover::settings().readinessFrames = 0;
    platform::sdk::PloverConfig config;
    config.appKey = "tablrun";
    Plover::init(config);
  }
  std::function<void(bool)> Collect() {
    return [this](bool watched) { closes.push_back(watched); };
  }
  std::vector<bool> closes;
};

struct EndingCase {
  const char* name;
  // In order: whether the placement is available, how the advertisement ends, after how many
  // frames it closes, and how many times the close is reported.
  AdScript script;
  std::vector<bool> closes;  // what the game receives once the closes are due
};

class PloverRewardedEndings : public PloverAds, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(PloverRewardedEndings, CloseAsScripted) {
  const EndingCase& c = GetParam();
  Plover::ads().SetScript("ad_rewarded_x", c.script);
  Plover::showRewarded("ad_rewarded_x", Collect());
  // Looks before each frame, so a close that comes too soon fails with its frame number. With a
  // count of 0 the loop is skipped, and the close must already have happened inside showRewarded.
  for (int frame = 0; frame < c.script.closeAfterFrames; ++frame) {
    EXPECT_TRUE(closes.empty()) << "closed early, after " << frame << " frames";
    engine().Frame();
  }
  EXPECT_EQ(closes, c.closes);
  // Only the row that expects no closes may still be showing; its 100 frames give a stray close
  // time to appear.
  EXPECT_EQ(Plover::ads().IsShowing(), c.closes.empty());
}

// The last argument turns each row's name into the test's name, so names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, PloverRewardedEndings,
                         ::testing::Values(EndingCase{"WatchedNextFrame", {true, AdEnding::Watched, 1, 1}, {true}},
                                           EndingCase{
                                               "ClosedEarlyAtOnce", {true, AdEnding::ClosedEarly, 0, 1}, {false}},
                                           EndingCase{"Late", {true, AdEnding::Watched, 5, 1}, {true}},
                                           EndingCase{"Twice", {true, AdEnding::Watched, 1, 2}, {true, true}},
                                           EndingCase{"Never", {true, AdEnding::NeverCloses, 100, 1}, {}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PloverAds, AStuckAdvertisementEndsWhenClosedByHand) {
  Plover::ads().SetDefaultScript({true, AdEnding::NeverCloses, 1, 1});
  Plover::showRewarded("ad_rewarded_x", Collect());
  engine().RunFrames(10);
  ASSERT_TRUE(closes.empty());
  // The argument is what the game's callback receives. The result tells whether an advertisement
  // was open, so the same call fails the second time.
  EXPECT_TRUE(Plover::ads().CloseShowing(true));
  EXPECT_EQ(closes, std::vector<bool>{true});
  EXPECT_FALSE(Plover::ads().CloseShowing(true));
}

TEST_F(PloverAds, OneAdvertisementAtATime) {
  Plover::ads().SetDefaultScript({true, AdEnding::NeverCloses, 1, 1});
  Plover::showRewarded("ad_rewarded_first", Collect());
  bool secondClosed = false;
  bool interstitialClosed = false;

  EXPECT_FALSE(Plover::isRewardedAvailable("ad_rewarded_second"));
  EXPECT_FALSE(Plover::isInterstitialAvailable("ad_interstitial_x"));
  EXPECT_FALSE(Plover::showInterstitial("ad_interstitial_x", [&] { interstitialClosed = true; }));
  // Refused requests are dropped, not queued: closing the first advertisement and running three
  // more frames calls neither of their callbacks.
  Plover::showRewarded("ad_rewarded_second", [&](bool) { secondClosed = true; });

  Plover::ads().CloseShowing(false);
  engine().RunFrames(3);
  EXPECT_EQ(closes, std::vector<bool>{false});
  EXPECT_FALSE(secondClosed) << "a refused request must never be answered";
  EXPECT_FALSE(interstitialClosed);
  EXPECT_TRUE(Plover::isRewardedAvailable("ad_rewarded_second"));
}

TEST_F(PloverAds, AvailabilityIsScriptedPerPlacement) {
  // Applies to this placement alone; others keep the default script. ClearScripts later makes it
  // available again.
  Plover::ads().SetScript("ad_rewarded_empty", {false, AdEnding::Watched, 1, 1});
  EXPECT_FALSE(Plover::isRewardedAvailable("ad_rewarded_empty"));
  EXPECT_TRUE(Plover::isRewardedAvailable("ad_rewarded_other"));
  Plover::showRewarded("ad_rewarded_empty", Collect());
  engine().RunFrames(3);
  EXPECT_TRUE(closes.empty());
  Plover::ads().ClearScripts();
  EXPECT_TRUE(Plover::isRewardedAvailable("ad_rewarded_empty"));
}

TEST_F(PloverAds, RecordsEveryCallAndClose) {
  Plover::isInterstitialAvailable("ad_i");
  bool closed = false;
  Plover::showInterstitial("ad_i", [&] { closed = true; });
  Plover::showBanner();
  // The interstitial closes during this frame, which is why its close is recorded between
  // showBanner and hideBanner.
  engine().Frame();
  Plover::hideBanner();
  const std::vector<AdCall> expected = {
      {"isInterstitialAvailable", "ad_i", true}, {"showInterstitial", "ad_i", true}, {"showBanner", "", true},
      {"interstitialClosed", "ad_i", true},      {"hideBanner", "", true},
  };
  EXPECT_EQ(Plover::ads().Calls(), expected);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Plover::ads().IsBannerShown());
}

TEST_F(PloverAds, BannerShowsUntilHidden) {
  Plover::showBanner();
  EXPECT_TRUE(Plover::ads().IsBannerShown());
  Plover::hideBanner();
  EXPECT_FALSE(Plover::ads().IsBannerShown());
}

/// A screen that keeps what it was asked to show, so a test can play the player.
class RecordingScreen : public AdScreen {
 public:
  // Borrows the list rather than owning it, so the test can still read it after handing the screen
  // over.
  explicit RecordingScreen(std::vector<std::string>* shown) : shown_(shown) {}
  void Show(AdKind kind, const std::string& placement, std::function<void(bool)> closed) override {
    shown_->push_back((kind == AdKind::Rewarded ? "rewarded " : "interstitial ") + placement);
    closed_ = std::move(closed);
    // Points into this object, so it is valid only while the screen lives. It stays null until the
    // first Show, and a later Show replaces the callback behind it.
    pending = &closed_;
  }
  void SetBannerVisible(bool visible) override { shown_->push_back(visible ? "banner on" : "banner off"); }
  std::function<void(bool)>* pending = nullptr;

 private:
  std::vector<std::string>* shown_;
  std::function<void(bool)> closed_;
};

TEST_F(PloverAds, AScreenShowsAndThePlayerEnds) {
  std::vector<std::string> shown;
  auto screen = std::make_unique<RecordingScreen>(&shown);
  // Taken before the move, because the service owns the screen afterwards and the test still needs
  // to reach its callback.
  RecordingScreen* raw = screen.get();
  Plover::ads().SetScreen(std::move(screen));
  Plover::ads().SetDefaultScript({true, AdEnding::Watched, 0, 1});  // the script's ending is not used

  Plover::showRewarded("ad_rewarded_x", Collect());
  // Without a screen this script would close at once, within showRewarded; here nothing closes
  // until the test calls the pending callback.
  EXPECT_TRUE(closes.empty());
  EXPECT_TRUE(Plover::ads().IsShowing());
  ASSERT_NE(raw->pending, nullptr);
  (*raw->pending)(false);
  EXPECT_EQ(closes, std::vector<bool>{false});
  EXPECT_FALSE(Plover::ads().IsShowing());
  Plover::showBanner();
  // The list opens with "banner off" because the new screen is told the banner's state before any
  // advertisement is shown.
  EXPECT_EQ(shown, (std::vector<std::string>{"banner off", "rewarded ad_rewarded_x", "banner on"}));
}

// Adds no call to init, so requests meet an SDK that has not been started.
class PloverAdsBeforeStart : public sdk_test::SdkTest {};

TEST_F(PloverAdsBeforeStart, NothingIsServed) {
  EXPECT_FALSE(Plover::isRewardedAvailable("ad_rewarded_x"));
  EXPECT_FALSE(Plover::showInterstitial("ad_interstitial_x", [] {}));
}

}  // namespace
