/*
 * Checks that the managers handed out by UniWrapper pass their work to the Plover SDK and return
 * its answers. The fixture has already started the wrapper with an SDK that is ready at once, so a
 * test can take its manager, change the SDK's settings and see the effect on the next call.
 */
#include <gtest/gtest.h>

#include "platform/sdk/plover.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper_fixture.h"

namespace {

using game::wrapper::NetworkReachability;
using game::wrapper::UniWrapper;
using platform::sdk::Plover;

class WrapperServices : public wrapper_test::StartedWrapperTest {};

TEST_F(WrapperServices, LocalisedTextsComeFromTheGamesTable) {
  auto& texts = *UniWrapper::LocalizationManager();
  EXPECT_EQ(texts.GetLocalizedString("notification_noads"), "No video available right now. Please try again later.");
  EXPECT_EQ(texts.GetLocalizedString("notification_nomoney"), "Not enough coins");
  // A key missing from the table comes back unchanged, not as an empty text.
  EXPECT_EQ(texts.GetLocalizedString("header_unknown"), "header_unknown");
}

TEST_F(WrapperServices, MarkersAreFilledFromTheValues) {
  // The SDK's table, as a newly arrived one, holding a text with a marker.
  Plover::Service().strings().LoadFrom(platform::json::Json{{"win", "+{1} coins"}}, "test");
  auto& texts = *UniWrapper::LocalizationManager();
  // Marker {1} takes the first value, so "30" gives "+30 coins"; with no value the marker stays in
  // the text.
  EXPECT_EQ(texts.GetLocalizedString("win", "30"), "+30 coins");
  EXPECT_EQ(texts.GetLocalizedString("win"), "+{1} coins");
}

TEST_F(WrapperServices, ConsentForwardsToTheSdk) {
  auto& consent = *UniWrapper::GdprManager();
  // Changed after the manager was fetched, which shows that the setting is read on each call.
  Plover::settings().gdprApplicable = std::nullopt;
  EXPECT_FALSE(consent.IsGdprApplicable().has_value());
  Plover::settings().gdprApplicable = true;
  EXPECT_EQ(consent.IsGdprApplicable(), std::optional<bool>(true));
  EXPECT_EQ(consent.GetPrivacyPolicyLink(), Plover::settings().privacyPolicyUrl);
  consent.RevokeGdprConsent();
  EXPECT_TRUE(Plover::Service().gdprConsentRevoked);
}

TEST_F(WrapperServices, TheRatingPromptIsShownWhileTheSdkAgrees) {
  // Allows a single prompt: the first call uses it up, and both kinds of prompt are then refused.
  Plover::settings().rateAppPrompts = 1;
  auto& rating = *UniWrapper::RateUsManager();
  EXPECT_TRUE(rating.ShowRateUs());
  EXPECT_FALSE(rating.ShowRateUs());
  EXPECT_FALSE(rating.ShowCustomRateUs(5));
}

TEST_F(WrapperServices, ReachabilityRunsTheSdksCheck) {
  auto& reachability = *UniWrapper::InternetReachabilityManager();
  EXPECT_FALSE(reachability.IsInternetStatusChecked());
  auto check = reachability.CheckInternetConnection();
  // One frame is enough for the check to complete.
  engine().Frame();
  ASSERT_TRUE(check.IsCompletedSuccessfully());
  EXPECT_TRUE(reachability.IsInternetStatusChecked());
  EXPECT_EQ(reachability.NetworkReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(WrapperServices, TheSupportPageOpensThroughTheSdk) {
  UniWrapper::Common()->OpenSupportPage();
  EXPECT_EQ(Plover::Service().supportPageOpens, 1);
}

}  // namespace
