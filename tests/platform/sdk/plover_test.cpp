/*
 * Tests how the Plover facade starts and answers: when it reports ready, what it keeps of its
 * start record, and what the consent, rating and reachability calls return. The calls are static,
 * but the state behind them belongs to the current engine, so the fixture's fresh engine gives a
 * test an untouched SDK. Settings are changed before init, and time moves only when a test runs
 * frames by hand.
 */
#include "platform/sdk/plover.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/tasks/waits.h"
#include "sdk_fixture.h"

namespace {

using platform::core::LogCapture;
using platform::core::LogLevel;
using platform::sdk::NetworkReachability;
using platform::sdk::Plover;
using platform::sdk::PloverConfig;
using platform::sdk::PloverInternal;

PloverConfig StartRecord() {
  PloverConfig config;
  config.appKey = "tablrun";
  return config;
}

class PloverStart : public sdk_test::SdkTest {};

struct ReadinessCase {
  int readinessFrames;
  int framesUntilReady;  // frames after init at whose start the SDK reports ready
};

class PloverReadiness : public sdk_test::SdkTest, public ::testing::WithParamInterface<ReadinessCase> {};

TEST_P(PloverReadiness, ReportsReadyAfterTheConfiguredFrames) {
  Plover::settings().readinessFrames = GetParam().readinessFrames;
  Plover::init(StartRecord());
  // For 3 frames the loop sees "not ready" after 0, 1 and 2 frames, and the check after the loop
  // follows the third. For 0 the body never runs, so init alone must make the SDK ready.
  for (int frame = 0; frame < GetParam().framesUntilReady; ++frame) {
    EXPECT_FALSE(Plover::isInitialized()) << "after " << frame << " frames";
    engine().Frame();
  }
  EXPECT_TRUE(Plover::isInitialized());
}

INSTANTIATE_TEST_SUITE_P(Frames, PloverReadiness,
                         ::testing::Values(ReadinessCase{0, 0}, ReadinessCase{1, 1}, ReadinessCase{3, 3}));

// A frame-by-frame waiter resumes in the frame in which the SDK became ready, not one later.
platform::tasks::Task<> NoteReadinessNextFrame(bool* seen) {
  co_await platform::tasks::Yield();
  *seen = Plover::isInitialized();
}

TEST_F(PloverStart, ReadinessIsDecidedBeforeTheFrameResumesAnyTask) {
  Plover::init(StartRecord());  // ready at the start of the next frame
  bool seen = false;
  auto waiter = NoteReadinessNextFrame(&seen);
  // This one frame must both make the SDK ready and finish the waiter, so seen is true only if
  // readiness came first within it.
  engine().Frame();
  ASSERT_TRUE(waiter.IsCompleted());
  EXPECT_TRUE(seen);
}

TEST_F(PloverStart, ANegativeCountNeverBecomesReady) {
  Plover::settings().readinessFrames = -1;
  Plover::init(StartRecord());
  engine().RunFrames(1000);
  EXPECT_FALSE(Plover::isInitialized());
}

TEST_F(PloverStart, NotReadyWithoutInit) {
  engine().RunFrames(5);
  EXPECT_FALSE(Plover::isInitialized());
}

TEST_F(PloverStart, KeepsTheFirstStartRecord) {
  LogCapture log;
  PloverConfig first = StartRecord();
  first.overrideAnalyticSegment = 4;
  Plover::init(first);
  PloverConfig second = StartRecord();
  // The second record changes the key and leaves the segment unset, so neither replacing the first
  // record nor merging the two would pass the checks below.
  second.appKey = "otherkey";
  Plover::init(second);
  EXPECT_EQ(Plover::config().appKey, "tablrun");
  EXPECT_EQ(Plover::config().overrideAnalyticSegment, 4);
  EXPECT_TRUE(log.Contains("Plover.init was called again"));
}

TEST_F(PloverStart, AMalformedApplicationKeyIsReportedButStarts) {
  LogCapture log;
  // Zero frames lets the test see readiness straight after init, without running the engine.
  Plover::settings().readinessFrames = 0;
  PloverConfig config;
  config.appKey = "Tablerun1";
  Plover::init(config);
  EXPECT_TRUE(Plover::isInitialized());
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("Tablerun1"));
}

TEST_F(PloverStart, EachEngineHasItsOwnSdk) {
  Plover::settings().readinessFrames = 0;
  Plover::init(StartRecord());
  ASSERT_TRUE(Plover::isInitialized());
  {
    platform::engine::EngineOptions options;
    options.assetsRoot = sdk_test::DataRoot();
    options.dataDirectory = folder() / "inner";
    // The inner engine becomes the current one while it lives, so the static calls reach its own
    // SDK, which was never started. Leaving the block destroys it, and the same calls reach the
    // outer engine again.
    platform::engine::Engine inner(options);
    EXPECT_FALSE(Plover::isInitialized());
  }
  EXPECT_TRUE(Plover::isInitialized());
}

TEST_F(PloverStart, ConsentRatingAndSupportFollowTheSettings) {
  Plover::settings().gdprApplicable = std::nullopt;
  Plover::settings().rateAppPrompts = 1;
  Plover::init(StartRecord());
  EXPECT_FALSE(Plover::isGdprApplicable().has_value());
  EXPECT_EQ(Plover::GetPrivacyPolicyLink(), Plover::settings().privacyPolicyUrl);
  Plover::revokeGdprConsent();
  EXPECT_TRUE(Plover::Service().gdprConsentRevoked);
  // With rateAppPrompts at 1 the first request succeeds and the later ones return false, the
  // custom popup included.
  EXPECT_TRUE(Plover::showRateAppPopup());
  EXPECT_FALSE(Plover::showRateAppPopup());
  EXPECT_FALSE(Plover::showCustomRateAppPopup(5));
  Plover::OpenSupportPage();
  EXPECT_EQ(Plover::Service().supportPageOpens, 1);
}

TEST_F(PloverStart, ReachabilityCheckEndsOneFrameLaterWithTheAnswer) {
  auto& service = PloverInternal::InternetReachabilityService();
  service.SetAnswer(NetworkReachability::ReachableViaCarrierDataNetwork);
  auto check = service.CheckInternetConnection();
  EXPECT_FALSE(service.IsInternetStatusChecked());
  // Before the check ends the service already answers NotReachable, so a caller needs
  // IsInternetStatusChecked to tell "not known yet" from "no connection".
  EXPECT_EQ(service.InternetReachability(), NetworkReachability::NotReachable);
  engine().Frame();
  EXPECT_TRUE(check.IsCompletedSuccessfully());
  EXPECT_TRUE(service.IsInternetStatusChecked());
  EXPECT_EQ(service.InternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

}  // namespace
