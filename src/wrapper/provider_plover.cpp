/*
 * Starts the SDK, polls until it reports ready, and only then builds the managers, whose default
 * providers call into it. The wait has no upper limit: a long one gives a single warning and goes
 * on. Once it ends, the managers are stored, initialised in a fixed order and announced through
 * the event.
 */
#include "wrapper/provider_plover.h"

#include "platform/core/log.h"
#include "platform/engine/time.h"
#include "platform/sdk/plover.h"
#include "platform/tasks/waits.h"
#include "wrapper/plover_app.h"

namespace game::wrapper {

using platform::core::Log;

void ProviderPlover::Initialize() {
  PloverApp::init();
  wait_ = CheckIsPloverInit();
  wait_.Forget();
}

platform::tasks::Task<> ProviderPlover::CheckIsPloverInit() {
  // Passed to each Yield below, which ties the polling to the life of this component.
  const platform::tasks::CancellationToken destroyed = GetCancellationTokenOnDestroy();
  const double started = platform::engine::Time::realtimeSinceStartupAsDouble();
  // Keeps the warning to one per wait, since the time test stays true on every later pass.
  bool warned = false;
  while (!platform::sdk::Plover::isInitialized()) {
    if (!warned && platform::engine::Time::realtimeSinceStartupAsDouble() - started >= kLongWaitSeconds) {
      warned = true;
      Log::Warning("UniWrapper: the Plover SDK is still not ready after " +
                   std::to_string(static_cast<int>(kLongWaitSeconds)) + " s; the game waits for it before it starts");
    }
    // Gives control back between polls, so the main loop can go on while the SDK starts.
    co_await platform::tasks::Yield(destroyed);
  }
  CreateAndInitializeManagers();
}

void ProviderPlover::CreateAndInitializeManagers() {
  auto gdpr = std::make_unique<GDPRManager>();
  auto ads = std::make_unique<::game::wrapper::AdsManager>();
  auto analytics = std::make_unique<::game::wrapper::AnalyticsManager>();
  auto config = std::make_unique<::game::wrapper::ConfigManager>();
  auto localization = std::make_unique<::game::wrapper::LocalizationManager>();
  auto rateUs = std::make_unique<::game::wrapper::RateUsManager>();
  auto reachability = std::make_unique<::game::wrapper::InternetReachabilityManager>();
  auto common = std::make_unique<::game::wrapper::Common>();

  // All the slots are filled before the first Initialize, so a manager that reaches for another
  // through this provider never meets a null slot.
  SetGdprManager(std::move(gdpr));
  SetAdsManager(std::move(ads));
  SetAnalyticsManager(std::move(analytics));
  SetConfigManager(std::move(config));
  SetLocalizationManager(std::move(localization));
  SetRateUsManager(std::move(rateUs));
  SetInternetReachabilityManager(std::move(reachability));
  SetCommon(std::move(common));

  Log::Debug("UniWrapper: initialising consent");
  // Consent goes first, ahead of advertisements and analytics. Keep this order when adding a
  // manager.
  GdprManager()->Initialize();
  Log::Debug("UniWrapper: initialising advertisements");
  AdsManager()->Initialize();
  Log::Debug("UniWrapper: initialising analytics");
  AnalyticsManager()->Initialize();
  Log::Debug("UniWrapper: initialising configuration");
  ConfigManager()->Initialize();
  Log::Debug("UniWrapper: initialising localisation");
  LocalizationManager()->Initialize();
  Log::Debug("UniWrapper: initialising rating");
  RateUsManager()->Initialize();

  // Raised after the last Initialize; the reachability manager and Common have no such step here.
  OnInitialized().Invoke();
}

}  // namespace game::wrapper
