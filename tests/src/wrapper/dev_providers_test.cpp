/*
 * Runs the wrapper's mock start-up provider, its mock advertisements and a start-up provider that
 * stays idle against a headless engine, and checks the mock reachability provider with real
 * requests to a local server. The advertisement fixtures start the mock on its own scene object,
 * then talk to its ads manager and record the close events it raises. The delay and drawing
 * switches are static, so fixtures set them before the start and the shared teardown puts them
 * back. With drawing off, an advertisement closes inside the call that shows it; with drawing on,
 * it stays until a button is pressed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "local_http_server.h"
#include "platform/engine/scene.h"
#include "platform/sdk/plover.h"
#include "platform/storage/preferences.h"
#include "platform/ui/rect_transform.h"  // widgets.h needs these first
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "wrapper/ads_provider_mock.h"
#include "wrapper/config_controller_plover.h"
#include "wrapper/internet_reachability_provider_mock.h"
#include "wrapper/mock_providers.h"
#include "wrapper/provider_mock.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper_fixture.h"

namespace {

using game::wrapper::AdsProviderMock;
using game::wrapper::IInitializerProvider;
using game::wrapper::InternetReachabilityProviderMock;
using game::wrapper::MockGuiItem;
using game::wrapper::NetworkReachability;
using game::wrapper::ProviderMock;
using game::wrapper::ProviderNuboSdk;
using game::wrapper::RateUsProviderMock;
using platform::engine::SceneObject;
using platform::sdk::Plover;

/// A development start-up provider on its own object, started by the test; the mock settings
/// go back to their defaults afterwards.
class DevProviders : public wrapper_test::WrapperTest {
 protected:
  // These settings are static and outlive the engine, which is rebuilt for each test. Left alone,
  // a delay of 0 from one test would carry over into the next one in the same process.
  void TearDown() override {
    ProviderMock::SetDelayBetweenAds(30);
    ProviderMock::SetShowAds(false);
    WrapperTest::TearDown();
  }
  // Starts the mock in the way the wrapper's own object would be started, on an object kept across
  // scene loads.
  ProviderMock& StartMock() {
    auto* obj = SceneObject::Create("UniWrapper");
    platform::engine::DontDestroyOnLoad(*obj);
    mock_ = obj->AddComponent<ProviderMock>();
    // The handler has to be in place before Initialize, because the mock raises the event inside
    // that call and a later handler would miss it.
    mock_->OnInitialized().Add([this] { ++initializedEvents; });
    mock_->Initialize();
    return *mock_;
  }
  // Dereferences the search result unchecked, so StartMock must have run first.
  AdsProviderMock& AdsProvider() { return *platform::engine::FindObjectOfType<AdsProviderMock>(true); }
  int initializedEvents = 0;

 private:
  ProviderMock* mock_ = nullptr;
};

// No frame runs between the start and the checks, so everything here has to be ready when
// Initialize returns.
TEST_F(DevProviders, TheMockStartsAtOnceWithoutTheSdk) {
  ProviderMock& mock = StartMock();
  EXPECT_EQ(initializedEvents, 1);
  EXPECT_FALSE(Plover::isInitialized());
  EXPECT_FALSE(Plover::Service().initStarted()) << "the SDK is never started";
  ASSERT_NE(mock.AdsManager(), nullptr);
  ASSERT_NE(mock.AnalyticsManager(), nullptr);
  ASSERT_NE(mock.ConfigManager(), nullptr);
  ASSERT_NE(mock.LocalizationManager(), nullptr);
  ASSERT_NE(mock.GdprManager(), nullptr);
  ASSERT_NE(mock.RateUsManager(), nullptr);
  ASSERT_NE(mock.Common(), nullptr);
  ASSERT_NE(mock.InternetReachabilityManager(), nullptr);
}

TEST_F(DevProviders, TheManagersAnswerWithTheDevelopmentProviders) {
  ProviderMock& mock = StartMock();
  EXPECT_EQ(mock.ConfigManager()->GetConfig().levels, game::wrapper::UniWrapperGameConfig::BuiltInLevels());
  EXPECT_EQ(mock.ConfigManager()->GetConfigVersion(), "1.0.0.0");
  EXPECT_EQ(mock.LocalizationManager()->GetLocalizedString("notification_noads"), "notification_noads");
  mock.AnalyticsManager()->TrackApplicationLoaded();
  EXPECT_TRUE(Plover::analytics().Calls().empty());
  EXPECT_EQ(mock.GdprManager()->IsGdprApplicable(), std::optional<bool>(true));
  EXPECT_EQ(mock.GdprManager()->GetPrivacyPolicyLink(), game::wrapper::DGPRProviderMock().privacyPolicyLink);
  EXPECT_FALSE(mock.RateUsManager()->ShowRateUs());
  EXPECT_EQ(platform::storage::Preferences::Default().GetInt(RateUsProviderMock::kPreferenceKey), 1);
  EXPECT_EQ(platform::engine::FindObjectsOfType<game::wrapper::ConfigProviderMock>(true).size(), 1u);
  EXPECT_EQ(platform::engine::FindObjectsOfType<game::wrapper::ConfigControllerPlover>(true).size(), 0u);
}

TEST_F(DevProviders, TheOtherSdksProviderNeverStarts) {
  auto* provider = SceneObject::Create("UniWrapper")->AddComponent<ProviderNuboSdk>();
  int events = 0;
  provider->OnInitialized().Add([&] { ++events; });
  provider->Initialize();
  // A few frames give a delayed start the chance to show itself before the event count is checked.
  engine().RunFrames(3);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(provider->AdsManager(), nullptr);
}

// ---- spacing of mock advertisements ----

enum class Ask { Interstitial, Rewarded };

// Times are absolute and must ascend within a case, since the test turns the gap between two steps
// into the length of one frame. For a rewarded step the shown value is not read.
struct Step {
  double at;  // real seconds since start-up
  Ask ask;
  bool shown;  // for an interstitial: its answer (a shown one closes at once)
};

struct SpacingCase {
  const char* name;
  float delayBetweenAds;
  std::vector<Step> steps;
};

// The parameter interface is mixed in separately because DevProviders already derives from the
// gtest Test class; TestWithParam would bring in a second one.
class MockAdSpacing : public DevProviders, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(MockAdSpacing, InterstitialsKeepTheirDistance) {
  ProviderMock::SetDelayBetweenAds(GetParam().delayBetweenAds);
  auto& ads = *StartMock().AdsManager();
  int interstitialCloses = 0, rewardedCloses = 0;
  ads.OnInterstitialClose().Add([&] { ++interstitialCloses; });
  // A watched close adds 1 and an unwatched one 100, so a difference of exactly 1 proves both that
  // there was a single close and that it counted as watched.
  ads.OnRewardedStateClose().Add([&](bool watched) { rewardedCloses += watched ? 1 : 100; });
  double now = 0;
  for (const Step& step : GetParam().steps) {
    // One long frame jumps the clock to the step's time: steps at 31, 45 and 62 s give frames of
    // 31, 14 and 17 s.
    engine().SetNextFrameTime(step.at - now);
    engine().Frame();
    now = step.at;
    const int before = interstitialCloses;
    if (step.ask == Ask::Interstitial) {
      EXPECT_EQ(ads.ShowInterstitial("ad_interstitial_play_time"), step.shown) << "at " << step.at << " s";
      // No frame runs after the request, so the close event must have been raised before
      // ShowInterstitial returned. A refused request must raise none.
      EXPECT_EQ(interstitialCloses - before, step.shown ? 1 : 0) << "at " << step.at << " s";
    } else {
      const int rewardedBefore = rewardedCloses;
      ads.ShowRewardedVideo("ad_rewarded_get_spin");
      EXPECT_EQ(rewardedCloses - rewardedBefore, 1) << "a mock video counts as watched, at once";
    }
  }
}

// With a delay of 30 s, a request at 41 s is refused because 31 s was 10 s earlier, while 61.5 s
// passes with a gap of 30.5 s. After a refusal at 45 s, a request at 62 s still passes: it is
// measured from 31 s, not from the refusal, which would leave 17 s. A rewarded video at 31 s does
// restart the clock, so 36 s is refused although start-up is more than 30 s back.
INSTANTIATE_TEST_SUITE_P(
    Table, MockAdSpacing,
    ::testing::Values(
        SpacingCase{
            "FirstWaitsForTheDelaySinceStartUp", 30, {{10, Ask::Interstitial, false}, {31, Ask::Interstitial, true}}},
        SpacingCase{"TenSecondsApart", 30, {{31, Ask::Interstitial, true}, {41, Ask::Interstitial, false}}},
        SpacingCase{"AfterTheDelayAgain", 30, {{31, Ask::Interstitial, true}, {61.5, Ask::Interstitial, true}}},
        SpacingCase{"ARefusedOneDoesNotRestartTheClock",
                    30,
                    {{31, Ask::Interstitial, true}, {45, Ask::Interstitial, false}, {62, Ask::Interstitial, true}}},
        SpacingCase{"ARewardedVideoFiveSecondsBefore",
                    30,
                    {{31, Ask::Rewarded, true}, {36, Ask::Interstitial, false}, {62, Ask::Interstitial, true}}},
        SpacingCase{"RewardedVideosAreNotSpaced", 30, {{1, Ask::Rewarded, true}, {2, Ask::Rewarded, true}}},
        SpacingCase{"NoDelay", 0, {{0.5, Ask::Interstitial, true}, {0.6, Ask::Interstitial, true}}}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- the overlay, when mock advertisements are drawn ----

SceneObject* Child(SceneObject& parent, const std::string& name) {
  // Looks at direct children and returns the first with that name, not searching deeper; null
  // means there is none.
  for (const auto& child : parent.children())
    if (child->name() == name) return child.get();
  return nullptr;
}

// Presses the button component directly, so neither screen position nor input handling is
// involved. A missing button fails the test but leaves just this helper, so the caller's later
// checks still run.
void Tap(SceneObject& item, const std::string& button) {
  SceneObject* obj = Child(item, button);
  ASSERT_NE(obj, nullptr) << button;
  obj->GetComponent<platform::ui::Button>()->Press();
}

class MockOverlay : public DevProviders {
 protected:
  void SetUp() override {
    DevProviders::SetUp();
    // Both switches are set before the mock starts. The zero delay matters because the tests ask
    // for an interstitial right after start-up, which a 30 s delay would refuse.
    ProviderMock::SetShowAds(true);
    ProviderMock::SetDelayBetweenAds(0);
    ads = StartMock().AdsManager();
    ads->OnInterstitialClose().Add([this] { ++interstitialCloses; });
    ads->OnRewardedStateClose().Add([this](bool watched) { rewarded.push_back(watched); });
  }
  // The buttons are children of the object that carries the item's image, so this is the parent to
  // hand to Tap.
  SceneObject& Item(MockGuiItem& item) { return item.Image->gameObject(); }
  game::wrapper::IAdsManager* ads = nullptr;
  int interstitialCloses = 0;
  // One entry per close, in order, so comparing the whole list checks the number of closes as well
  // as their outcomes.
  std::vector<bool> rewarded;
};

TEST_F(MockOverlay, EveryItemStartsHidden) {
  AdsProviderMock& provider = AdsProvider();
  EXPECT_FALSE(provider.mockBanner.IsActive());
  EXPECT_FALSE(provider.mockInterstitial.IsActive());
  EXPECT_FALSE(provider.mockRewarded.IsActive());
  EXPECT_NE(Child(provider.gameObject(), "MockAds"), nullptr);
}

// The true answer means the advertisement was opened; the close event is held back until the
// button is pressed.
TEST_F(MockOverlay, AnInterstitialShowsUntilItsCloseButton) {
  AdsProviderMock& provider = AdsProvider();
  EXPECT_TRUE(ads->ShowInterstitial("ad_interstitial_level_end"));
  EXPECT_TRUE(provider.mockInterstitial.IsActive());
  EXPECT_EQ(interstitialCloses, 0);
  Tap(Item(provider.mockInterstitial), "CloseButton");
  EXPECT_FALSE(provider.mockInterstitial.IsActive());
  EXPECT_EQ(interstitialCloses, 1);
}

struct RewardedButtonCase {
  const char* button;
  bool watched;
};

class MockRewardedButtons : public MockOverlay, public ::testing::WithParamInterface<RewardedButtonCase> {};

// Closing with CloseButton counts as watched, just like Complete; Break is the one that reports
// false. The comparison with a one-element list also rules out a second report.
TEST_P(MockRewardedButtons, EachButtonReportsItsOutcome) {
  AdsProviderMock& provider = AdsProvider();
  ads->ShowRewardedVideo("ad_rewarded_get_spin");
  ASSERT_TRUE(provider.mockRewarded.IsActive());
  Tap(Item(provider.mockRewarded), GetParam().button);
  EXPECT_FALSE(provider.mockRewarded.IsActive());
  EXPECT_EQ(rewarded, std::vector<bool>{GetParam().watched});
}

// The button name doubles as the test name, so it must be unique and made of characters gtest
// accepts.
INSTANTIATE_TEST_SUITE_P(Buttons, MockRewardedButtons,
                         ::testing::Values(RewardedButtonCase{"Break", false}, RewardedButtonCase{"Complete", true},
                                           RewardedButtonCase{"CloseButton", true}),
                         [](const auto& row) { return std::string(row.param.button); });

TEST_F(MockOverlay, TheBannerFollowsItsSwitch) {
  AdsProviderMock& provider = AdsProvider();
  ads->ShowBanner();
  EXPECT_TRUE(provider.mockBanner.IsActive());
  // Hiding the banner before switching it off makes the last check meaningful: the banner is
  // already hidden, so it stays inactive only if ShowBanner is refused.
  ads->HideBanner();
  EXPECT_FALSE(provider.mockBanner.IsActive());
  ads->SetIsBannerEnable(false);
  ads->ShowBanner();
  EXPECT_FALSE(provider.mockBanner.IsActive());
}

// The expected values imply a 375 by 667 reference screen, with each axis scaled on its own.
// Horizontally 375 / 1000 = 0.375, so 100 becomes 37.5 and 800 becomes 300; vertically 667 / 2000
// = 0.3335, so 200 becomes 66.7 and 1600 becomes 533.6.
TEST_F(MockOverlay, TheSafeAreaIsMappedToTheReferenceScreen) {
  platform::engine::Screen::SetSize(1000, 2000);
  platform::engine::Screen::SetSafeArea({100, 200, 800, 1600});
  const auto area = AdsProviderMock::ScaledSafeArea();
  EXPECT_FLOAT_EQ(area.x, 37.5f);
  EXPECT_FLOAT_EQ(area.y, 66.7f);
  EXPECT_FLOAT_EQ(area.width, 300.0f);
  EXPECT_FLOAT_EQ(area.height, 533.6f);
}

// ---- the reachability check over the network ----

class MockReachability : public wrapper_test::WrapperTest {
 protected:
  // Waiting for the workers lets the request finish, and the frame after it lets the result reach
  // the main thread. The status must still read as unchecked right after the call, before either
  // has happened.
  void Check(InternetReachabilityProviderMock& provider) {
    auto check = provider.CheckInternetConnection();
    EXPECT_FALSE(provider.IsInternetStatusChecked());
    engine().scheduler().WaitForWorkers();
    engine().Frame();
    ASSERT_TRUE(check.IsCompletedSuccessfully());
    EXPECT_TRUE(provider.IsInternetStatusChecked());
  }
};

struct AnswerCase {
  const char* name;
  const char* response;
};

class MockReachabilityAnswers : public MockReachability, public ::testing::WithParamInterface<AnswerCase> {};

// Even a 500 counts as reachable, since it proves that a server replied.
TEST_P(MockReachabilityAnswers, AnyAnswerMeansReachable) {
  wrapper_test::LocalHttpServer server(GetParam().response);
  InternetReachabilityProviderMock provider;
  provider.connectivityCheckUrl = server.Url("/generate_204");
  Check(provider);
  EXPECT_EQ(provider.InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  // RequestLine joins the server's thread, so it belongs after the check; without a request it
  // would block until the server's ten-second wait runs out.
  EXPECT_EQ(server.RequestLine(), "GET /generate_204 HTTP/1.1");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MockReachabilityAnswers,
    ::testing::Values(AnswerCase{"NoContent", "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n"},
                      AnswerCase{"ServerError", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"}),
    [](const auto& row) { return std::string(row.param.name); });

// A refused connection is an ordinary outcome: the task still completes successfully and the
// failure shows in the reachability value.
TEST_F(MockReachability, NoConnectionMeansNotReachable) {
  InternetReachabilityProviderMock provider;
  provider.connectivityCheckUrl = wrapper_test::LocalHttpServer::RefusingUrl();
  Check(provider);
  EXPECT_EQ(provider.InternetReachability(), NetworkReachability::NotReachable);
}

}  // namespace
