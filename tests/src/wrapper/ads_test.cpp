/*
 * Checks the ads manager that stands between the game and the Plover SDK, and the awaitable
 * rewarded video built on the manager's close event. Tests script how a video ends, call the
 * manager through UniWrapper, and run engine frames because a scripted close arrives after the
 * show call has returned. Outcomes are read from the SDK's call log, from handlers on the close
 * events and from the toasts MessagesView recorded. The manager exists only once the wrapper has
 * started, which the fixture's base takes care of.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdk/plover.h"
#include "utils/messages_view.h"
#include "wrapper/ads_manager.h"
#include "wrapper/ads_manager_extensions.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_app.h"
#include "wrapper_fixture.h"

namespace {

using game::AbilityTypes;
using game::utils::MessagesView;
using game::wrapper::IAdsManager;
using game::wrapper::ShowRewardedAsync;
using game::wrapper::UniWrapper;
using game::wrapper::UniWrapperApp;
using platform::sdk::AdCall;
using platform::sdk::AdEnding;
using platform::sdk::AdScript;
using platform::sdk::Plover;

// ---- placements ----

struct AbilityCase {
  AbilityTypes type;
  const char* placement;
  const char* place;
};

class AbilityNames : public ::testing::TestWithParam<AbilityCase> {};

TEST_P(AbilityNames, PlacementAndAnalyticsPlace) {
  EXPECT_EQ(UniWrapperApp::GetAbilityPlacement(GetParam().type), GetParam().placement);
  EXPECT_EQ(UniWrapperApp::Currency::GetAbilityPlace(GetParam().type), GetParam().place);
}

// The last row casts 3, which none of the named abilities above it covers, and expects empty
// strings: a value without a placement is not an error.
INSTANTIATE_TEST_SUITE_P(
    Abilities, AbilityNames,
    ::testing::Values(AbilityCase{AbilityTypes::Speed, "ad_rewarded_ablt_speed", "upgrade_ability_speed"},
                      AbilityCase{AbilityTypes::CoinMagnet, "ad_rewarded_ablt_magnet", "upgrade_ability_magnet"},
                      AbilityCase{AbilityTypes::CoinChance, "ad_rewarded_ablt_xscore", "upgrade_ability_xscore"},
                      AbilityCase{static_cast<AbilityTypes>(3), "", ""}));

TEST(Placements, BoosterPlacementHasTheUnderscoreTheConstantLacks) {
  // The helper inserts the separator itself: "ad_rewarded_bst" + "_" + "clone". Joining the
  // constant and the id directly would give "ad_rewarded_bstclone".
  EXPECT_EQ(UniWrapperApp::GetBoosterPlacement("clone"), "ad_rewarded_bst_clone");
  EXPECT_EQ(UniWrapperApp::AD_REWARDED_PLAY_GET_BOOSTER, "ad_rewarded_bst");
}

// ---- the manager's switches ----

class WrapperAds : public wrapper_test::StartedWrapperTest {
 protected:
  IAdsManager& Ads() { return *UniWrapper::AdsManager(); }
  std::vector<AdCall> SdkCalls() const { return Plover::ads().Calls(); }
  bool SdkWasAsked(const std::string& call) const {
    // Matches the call's name only, so a show of any placement made earlier in the test counts.
    for (const auto& c : Plover::ads().Calls())
      if (c.call == call) return true;
    return false;
  }
};

TEST_F(WrapperAds, SwitchingTheBannerOffHidesItAtOnceAndOnShowsNothing) {
  Ads().ShowBanner();
  ASSERT_TRUE(Plover::ads().IsBannerShown());
  Ads().SetIsBannerEnable(false);
  EXPECT_FALSE(Plover::ads().IsBannerShown());
  Ads().ShowBanner();
  EXPECT_FALSE(Plover::ads().IsBannerShown()) << "the switch is off";
  Ads().SetIsBannerEnable(true);
  // Switching on does not bring back a banner that was hidden; a new ShowBanner call is needed.
  EXPECT_FALSE(Plover::ads().IsBannerShown());
  Ads().ShowBanner();
  EXPECT_TRUE(Plover::ads().IsBannerShown());
}

TEST_F(WrapperAds, InterstitialsSwitchedOffAreRefusedWithoutAskingTheSdk) {
  int closes = 0;
  Ads().OnInterstitialClose().Add([&] { ++closes; });
  Ads().SetIsInterstitialEnable(false);
  EXPECT_FALSE(Ads().ShowInterstitial(UniWrapperApp::AD_INTERSTITIAL_LEVEL_END));
  EXPECT_FALSE(SdkWasAsked("showInterstitial"));
  Ads().SetIsInterstitialEnable(true);
  EXPECT_TRUE(Ads().ShowInterstitial(UniWrapperApp::AD_INTERSTITIAL_LEVEL_END));
  // Still 0 after both calls: the refused show raised no close, and the accepted one raises its
  // close on the next frame.
  EXPECT_EQ(closes, 0);
  engine().Frame();
  EXPECT_EQ(closes, 1);
}

TEST_F(WrapperAds, RewardedSwitchedOffReportsAWatchedVideoBeforeReturning) {
  std::vector<bool> closes;
  Ads().OnRewardedStateClose().Add([&](bool watched) { closes.push_back(watched); });
  Ads().SetIsRewardedEnable(false);
  Ads().ShowRewardedVideo(UniWrapperApp::AD_REWARDED_SKIP_LEVEL);
  // No frame has run, so the manager raised the close inside the call, with true as if the video
  // had been watched. Comparing the whole vector also proves there was exactly one close.
  EXPECT_EQ(closes, std::vector<bool>{true});
  EXPECT_FALSE(SdkWasAsked("showRewarded"));
  EXPECT_TRUE(Ads().IsRewardedAvailable(UniWrapperApp::AD_REWARDED_SKIP_LEVEL)) << "availability ignores the switch";
}

TEST_F(WrapperAds, OneCloseReachesEveryHandler) {
  int first = 0, second = 0;
  Ads().OnRewardedStateClose().Add([&](bool) { ++first; });
  Ads().OnRewardedStateClose().Add([&](bool) { ++second; });
  Ads().ShowRewardedVideo(UniWrapperApp::AD_REWARDED_XCOINS);
  engine().Frame();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// ---- the awaitable rewarded video ----

class RewardedAsync : public WrapperAds {
 protected:
  void Script(AdEnding ending, int frames = 1, int count = 1) {
    // The leading true makes a video available; frames is the wait before the close and count is
    // how many closes that one video sends. This is the default script, which SetScript can
    // replace for a single placement.
    Plover::ads().SetDefaultScript(AdScript{true, ending, frames, count});
  }
  platform::tasks::Task<bool> Show() { return ShowRewardedAsync(UniWrapper::AdsManager(), "ad_rewarded_get_spin"); }
  std::size_t Handlers() { return Ads().OnRewardedStateClose().Count(); }
};

TEST_F(RewardedAsync, SwitchedOffYieldsTrueShowingNothing) {
  int closes = 0;
  Ads().OnRewardedStateClose().Add([&](bool) { ++closes; });
  Ads().SetIsRewardedEnable(false);
  auto shown = Show();
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_TRUE(shown.Result());
  // Unlike a direct ShowRewardedVideo call with the switch off, the awaitable gives its true
  // without raising the close event, so other subscribers hear nothing.
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(MessagesView::ShownForTests().empty());
  EXPECT_FALSE(SdkWasAsked("showRewarded"));
}

TEST_F(RewardedAsync, WithoutAManagerShowsItsToast) {
  auto shown = ShowRewardedAsync(nullptr, "ad_rewarded_get_spin");
  // The null pointer is answered at once with false and a toast, not with an exception.
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_FALSE(shown.Result());
  EXPECT_EQ(MessagesView::ShownForTests(), std::vector<std::string>{"Ads manager is null"});
}

TEST_F(RewardedAsync, NotAvailableShowsTheLocalisedNoAdsToast) {
  // Only this placement is made unavailable.
  Plover::ads().SetScript("ad_rewarded_get_spin", AdScript{false});
  auto shown = Show();
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_FALSE(shown.Result());
  const std::string text = Plover::getLocalizedString("notification_noads");
  // If the lookup merely returned the key, the toast comparison below could pass with no real text
  // in the table.
  EXPECT_NE(text, "notification_noads") << "the game's table has the text";
  EXPECT_EQ(MessagesView::ShownForTests(), std::vector<std::string>{text});
  EXPECT_FALSE(SdkWasAsked("showRewarded"));
}

struct EndingCase {
  const char* name;
  AdEnding ending;
  int closeCount;
  bool result;
};

// Adds the parameter through WithParamInterface because RewardedAsync already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class RewardedAsyncEndings : public RewardedAsync, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(RewardedAsyncEndings, YieldTheFirstCloseAndLeaveNoHandler) {
  Script(GetParam().ending, 1, GetParam().closeCount);
  // Counted before the call, so the final comparison holds even if the fixture has handlers of its
  // own.
  const std::size_t before = Handlers();
  auto shown = Show();
  EXPECT_FALSE(shown.IsCompleted()) << "the video closes a frame later";
  engine().Frame();
  ASSERT_TRUE(shown.IsCompleted());
  // In the ClosedTwice row the first close settles the task, and the second must neither change
  // the result nor complete it again.
  EXPECT_EQ(shown.Result(), GetParam().result);
  EXPECT_EQ(Handlers(), before);
}

INSTANTIATE_TEST_SUITE_P(Closes, RewardedAsyncEndings,
                         ::testing::Values(EndingCase{"Watched", AdEnding::Watched, 1, true},
                                           EndingCase{"ClosedWithoutReward", AdEnding::ClosedEarly, 1, false},
                                           EndingCase{"ClosedTwice", AdEnding::Watched, 2, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(RewardedAsync, OnlyTheFirstOfTwoDifferentClosesCounts) {
  // Keeps the SDK silent so that the test can raise both closes by hand, in a known order.
  Script(AdEnding::NeverCloses);
  auto shown = Show();
  Ads().RewardedClose(false);
  Ads().RewardedClose(true);
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_FALSE(shown.Result());
}

TEST_F(RewardedAsync, WaitsWithoutATimeLimit) {
  Script(AdEnding::NeverCloses);
  auto shown = Show();
  engine().RunFrames(600);
  EXPECT_FALSE(shown.IsCompleted());
  // The close completes the task within this call; no further frame is needed.
  Plover::ads().CloseShowing(true);
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_TRUE(shown.Result());
}

TEST_F(RewardedAsync, ASecondRequestWhileOneShowsFindsNoVideo) {
  Script(AdEnding::NeverCloses);
  auto first = Show();
  // The SDK is busy with the first video, so this request ends at once with false and the only
  // toast. The first must stay pending and still receive its own close afterwards.
  auto second = Show();
  ASSERT_TRUE(second.IsCompleted());
  EXPECT_FALSE(second.Result());
  EXPECT_EQ(MessagesView::ShownForTests().size(), 1u);
  Plover::ads().CloseShowing(true);
  ASSERT_TRUE(first.IsCompleted());
  EXPECT_TRUE(first.Result());
}

TEST_F(RewardedAsync, EveryCloseReachesEveryWaitingHandler) {
  Script(AdEnding::Watched, 1);
  std::vector<bool> gate;  // another caller that subscribed for its own video
  // The close event carries only the watched flag, no placement, so this handler cannot tell that
  // the video was requested by someone else.
  Ads().OnRewardedStateClose().Add([&](bool watched) { gate.push_back(watched); });
  auto shown = Show();
  engine().Frame();
  EXPECT_TRUE(shown.Result());
  EXPECT_EQ(gate, std::vector<bool>{true});
}

/// A manager whose video cannot be shown: its show call fails.
class FailingAdsManager : public IAdsManager {
 public:
  platform::core::Event<>& OnInterstitialClose() override { return interstitial_; }
  platform::core::Event<bool>& OnRewardedStateClose() override { return rewarded_; }
  bool IsBannerEnable() override { return true; }
  void SetIsBannerEnable(bool) override {}
  bool IsInterstitialEnable() override { return true; }
  void SetIsInterstitialEnable(bool) override {}
  // This and IsRewardedAvailable must return true. Otherwise the awaitable would finish early and
  // never reach the throwing show call.
  bool IsRewardedEnable() override { return true; }
  void SetIsRewardedEnable(bool) override {}
  void Initialize() override {}
  void ShowBanner() override {}
  void HideBanner() override {}
  bool ShowInterstitial(std::string_view) override { return false; }
  bool IsRewardedAvailable(std::string_view) override { return true; }
  bool IsInterstitialAvailable(std::string_view) override { return true; }
  void ShowRewardedVideo(std::string_view) override { throw std::runtime_error("the network went away"); }
  void InterstitialClose() override {}
  void RewardedClose(bool isComplete) override { rewarded_.Invoke(isComplete); }

 private:
  platform::core::Event<> interstitial_;
  platform::core::Event<bool> rewarded_;
};

TEST_F(RewardedAsync, AFailureEndsTheTaskAndRemovesItsHandler) {
  FailingAdsManager manager;
  auto shown = ShowRewardedAsync(&manager, "ad_rewarded_get_spin");
  // The exception is held by the task, not thrown from the call that started it; Result() rethrows
  // it.
  ASSERT_TRUE(shown.IsFaulted());
  EXPECT_THROW(shown.Result(), std::runtime_error);
  // The handler must be removed on the failure path too, or it would stay in the manager's event
  // after its task had ended.
  EXPECT_EQ(manager.OnRewardedStateClose().Count(), 0u);
}

}  // namespace
