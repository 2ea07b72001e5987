/*
 * Follows the wrapper's start-up from the application load hook or a direct Initialize call until
 * the SDK is ready. The number of frames the SDK needs is set first, because the start uses it;
 * the tests then run frames and watch the initialised flag, the manager accessors, the log and the
 * kept objects. Before the SDK is ready the flag is false and no manager answers; afterwards the
 * flag is true and all eight do.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/scene.h"
#include "platform/sdk/plover.h"
#include "wrapper/plover_app.h"
#include "wrapper/plover_define.h"
#include "wrapper/provider_plover.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_app.h"
#include "wrapper_fixture.h"

namespace {

using game::wrapper::ProviderPlover;
using game::wrapper::UniWrapper;
using game::wrapper::UniWrapperApp;
using platform::core::LogCapture;
using platform::core::LogLevel;
using platform::sdk::Plover;

/// How many of the eight manager accessors answer.
int ManagersPresent() {
  // Each comparison adds 0 or 1, so 0 and 8 are the two consistent states; a value between them
  // means a half-finished start.
  return (UniWrapper::AdsManager() != nullptr) + (UniWrapper::AnalyticsManager() != nullptr) +
         (UniWrapper::LocalizationManager() != nullptr) + (UniWrapper::ConfigManager() != nullptr) +
         (UniWrapper::GdprManager() != nullptr) + (UniWrapper::RateUsManager() != nullptr) +
         (UniWrapper::InternetReachabilityManager() != nullptr) + (UniWrapper::Common() != nullptr);
}

// Lists root objects in scene order, which lets a test compare the order of creation as well as
// the names.
std::vector<std::string> KeptObjectNames() {
  std::vector<std::string> names;
  for (auto* obj : platform::engine::SceneManager::Instance().keptScene().GetRootGameObjects())
    names.push_back(obj->name());
  return names;
}

class WrapperStart : public wrapper_test::WrapperTest {};

// No frame is run, so with zero readiness frames the whole start must finish inside Init.
TEST_F(WrapperStart, AnSdkReadyAtOnceFinishesInsideTheApplicationLoadHook) {
  Plover::settings().readinessFrames = 0;
  UniWrapperApp::Init();
  EXPECT_TRUE(UniWrapper::IsInitialized());
  EXPECT_EQ(ManagersPresent(), 8);
}

TEST_F(WrapperStart, ManagersAndTheFlagAppearTogetherOnceTheSdkIsReady) {
  Plover::settings().readinessFrames = 3;
  UniWrapperApp::Init();
  // The state is checked before each frame, so frames 0, 1 and 2 must still find nothing, and the
  // third Frame call completes the start. The provider object exists during the wait even though
  // its managers do not.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_FALSE(UniWrapper::IsInitialized()) << "frame " << frame;
    EXPECT_EQ(ManagersPresent(), 0) << "frame " << frame;
    ASSERT_NE(UniWrapper::providers(), nullptr);
    engine().Frame();
  }
  EXPECT_TRUE(UniWrapper::IsInitialized());
  EXPECT_EQ(ManagersPresent(), 8);
}

TEST_F(WrapperStart, AnSdkThatNeverStartsIsWaitedForWithOneWarning) {
  // A negative count stands for an SDK that does not become ready.
  Plover::settings().readinessFrames = -1;
  LogCapture log;
  UniWrapperApp::Init();
  // Converts the limit to frames at 60 per second, with 10 more so that rounding cannot end the
  // run just short of it.
  const int framesInLongWait = static_cast<int>(ProviderPlover::kLongWaitSeconds * 60) + 10;
  engine().RunFrames(framesInLongWait);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("still not ready"));
  engine().RunFrames(framesInLongWait);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "the warning is given once";
  EXPECT_FALSE(UniWrapper::IsInitialized());
  EXPECT_EQ(ManagersPresent(), 0);
}

// Repeats the call at each stage: twice before a frame, once while waiting and once after the
// start is complete.
TEST_F(WrapperStart, RepeatedInitializeKeepsOneObjectAndOneProvider) {
  Plover::settings().readinessFrames = 2;
  UniWrapper::Initialize();
  UniWrapper::Initialize();
  engine().Frame();
  UniWrapper::Initialize();
  engine().RunFrames(2);
  ASSERT_TRUE(UniWrapper::IsInitialized());
  UniWrapper::Initialize();
  EXPECT_EQ(platform::engine::FindObjectsOfType<ProviderPlover>(true).size(), 1u);
  const auto names = KeptObjectNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "UniWrapper"), 1);
}

// The overload that takes an object must also respect an existing provider, or two of them would
// be running.
TEST_F(WrapperStart, InitializeOnAnObjectAttachesNothingOnceAProviderExists) {
  Plover::settings().readinessFrames = 0;
  UniWrapper::Initialize();
  auto* other = platform::engine::SceneObject::Create("Other");
  UniWrapper::Initialize(*other);
  EXPECT_EQ(other->GetComponent<ProviderPlover>(), nullptr);
}

TEST_F(WrapperStart, ManagersInitialiseInTheirOrderOnKeptObjects) {
  Plover::settings().readinessFrames = 0;
  LogCapture log;
  UniWrapperApp::Init();
  std::vector<std::string> steps;
  // The prefix "UniWrapper: initialising " is 25 characters long, so substr(25) leaves the bare
  // step name, such as "consent".
  for (const auto& entry : log.Entries())
    if (entry.message.rfind("UniWrapper: initialising ", 0) == 0) steps.push_back(entry.message.substr(25));
  EXPECT_EQ(steps, (std::vector<std::string>{"consent", "advertisements", "analytics", "configuration", "localisation",
                                             "rating"}));
  // Consent and rating appear among the steps but have no kept object of their own.
  EXPECT_EQ(KeptObjectNames(), (std::vector<std::string>{"UniWrapper", "UniWrapperAds", "UniWrapperAnalytics",
                                                         "UniWrapperConfig", "UniWrapperLocalization"}));
}

TEST_F(WrapperStart, KeptObjectsSurviveASceneLoad) {
  Plover::settings().readinessFrames = 0;
  UniWrapperApp::Init();
  auto* scene = platform::engine::SceneObject::Create("InTheOldScene");
  ASSERT_NE(scene, nullptr);
  // A Single load replaces the current scene, here with an empty one, so the ordinary object must
  // vanish while the five kept ones stay.
  engine().scenes().LoadSceneFromJson(platform::json::Json{{"objects", platform::json::Json::array()}}, "Next",
                                      platform::engine::LoadSceneMode::Single);
  engine().Frame();
  EXPECT_TRUE(UniWrapper::IsInitialized());
  EXPECT_EQ(ManagersPresent(), 8);
  EXPECT_EQ(KeptObjectNames().size(), 5u);
  EXPECT_EQ(platform::engine::FindObject("InTheOldScene"), nullptr);
}

TEST_F(WrapperStart, TheSdkStartsWithTheBuildsApplicationKey) {
  UniWrapperApp::Init();
  const std::string key(game::wrapper::PloverApp::ApplicationKey());
  EXPECT_EQ(Plover::config().appKey, key);
  // Checks the form of the key, seven lower-case letters, without repeating its value here.
  EXPECT_EQ(key.size(), 7u);
  EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
  EXPECT_FALSE(game::wrapper::PloverDefine::IsPloverDisabled());
}

TEST_F(WrapperStart, DisableAutoBannerIsTheStartRecordsFlag) {
  UniWrapperApp::Init();
  UniWrapper::SetDisableAutoBanner(true);
  EXPECT_TRUE(Plover::config().disableAutoBanner);
  // Writing to the SDK's record directly and reading through the wrapper shows that the wrapper
  // keeps no copy of its own.
  Plover::config().disableAutoBanner = false;
  EXPECT_FALSE(UniWrapper::DisableAutoBanner());
}

// Also catches static wrapper state left behind by an earlier test in the same process.
TEST_F(WrapperStart, NothingIsAnsweredBeforeTheWrapperStarts) {
  EXPECT_FALSE(UniWrapper::IsInitialized());
  EXPECT_EQ(UniWrapper::providers(), nullptr);
  EXPECT_EQ(ManagersPresent(), 0);
}

}  // namespace
