/*
 * Starts the wrapper without the SDK, in one synchronous pass: make the managers, move them into
 * the slots, attach a development provider to each that takes one, then raise the event. The
 * advertisement settings are process-wide values kept apart from any provider object, so they can
 * be set before one exists.
 */
#include "wrapper/provider_mock.h"

#include "platform/engine/scene.h"
#include "wrapper/ads_provider_mock.h"
#include "wrapper/internet_reachability_provider_mock.h"
#include "wrapper/mock_providers.h"

namespace game::wrapper {

namespace {
float gDelayBetweenAds = 30;
bool gShowAds = false;

// A kept object holding one development provider, named as the SDK providers' objects are.
template <class Provider>
Provider& KeptProvider(const char* name) {
  // Each call makes a new object, which outlives scene changes, so a provider lasts as long as the
  // manager that refers to it needs it.
  auto* obj = platform::engine::SceneObject::Create(name);
  platform::engine::DontDestroyOnLoad(*obj);
  return *obj->AddComponent<Provider>();
}
}  // namespace

float ProviderMock::DelayBetweenAds() { return gDelayBetweenAds; }
void ProviderMock::SetDelayBetweenAds(float seconds) { gDelayBetweenAds = seconds; }
bool ProviderMock::ShowAds() { return gShowAds; }
void ProviderMock::SetShowAds(bool value) { gShowAds = value; }

void ProviderMock::Initialize() {
  auto ads = std::make_unique<::game::wrapper::AdsManager>();
  auto analytics = std::make_unique<::game::wrapper::AnalyticsManager>();
  auto config = std::make_unique<::game::wrapper::ConfigManager>();
  auto localization = std::make_unique<::game::wrapper::LocalizationManager>();
  auto gdpr = std::make_unique<GDPRManager>();
  auto rateUs = std::make_unique<::game::wrapper::RateUsManager>();
  auto common = std::make_unique<::game::wrapper::Common>();
  // This manager takes its provider at construction; its default constructor would choose the
  // SDK's. No check is started here, so its status stays unchecked until someone asks for one.
  auto reachability = std::make_unique<::game::wrapper::InternetReachabilityManager>(
      std::make_unique<InternetReachabilityProviderMock>());

  // Taken before the moves below, which leave the local owners empty. Concrete types are needed
  // because the slots return interfaces, and ILocalizationManager, for one, has no Attach.
  auto* adsManager = ads.get();
  auto* analyticsManager = analytics.get();
  auto* configManager = config.get();
  auto* localizationManager = localization.get();
  auto* gdprManager = gdpr.get();
  auto* rateUsManager = rateUs.get();
  SetAdsManager(std::move(ads));
  SetAnalyticsManager(std::move(analytics));
  SetConfigManager(std::move(config));
  SetLocalizationManager(std::move(localization));
  SetGdprManager(std::move(gdpr));
  SetRateUsManager(std::move(rateUs));
  SetCommon(std::move(common));
  SetInternetReachabilityManager(std::move(reachability));

  // The managers' own Initialize would attach the SDK's providers, and the SDK is not running.
  gdprManager->Attach(std::make_unique<DGPRProviderMock>());
  analyticsManager->Attach(KeptProvider<AnalyticsProviderMock>("UniWrapperAnalytics"));
  adsManager->Attach(KeptProvider<AdsProviderMock>("UniWrapperAds"));
  configManager->Attach(KeptProvider<ConfigProviderMock>("UniWrapperConfig"));
  // Attach also runs the provider's own Initialize, so no separate call follows for this manager.
  localizationManager->Attach(KeptProvider<LocalizationProviderMock>("UniWrapperLocalization"));
  gdprManager->Initialize();  // a second consent initialisation changes nothing
  rateUsManager->Attach(std::make_unique<RateUsProviderMock>());

  // Comes last, so that handlers find the slots filled and the providers attached.
  OnInitialized().Invoke();
}

}  // namespace game::wrapper
