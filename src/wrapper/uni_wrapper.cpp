/*
 * Gives static access to one provider, whose reference, event subscription and ready flag sit in
 * an engine service, so a new engine starts with an empty state. Initialize makes the kept object,
 * attaches the provider, subscribes to its event and then starts it. The manager getters look the
 * provider up on each call and return null when there is none. These queries accept a missing
 * engine, while starting the wrapper goes through the current one.
 */
#include "wrapper/uni_wrapper.h"

#include "platform/engine/scene.h"
#include "platform/sdk/plover.h"
#include "wrapper/provider_plover.h"

namespace game::wrapper {

namespace {
UniWrapperState& State() { return platform::engine::Engine::Current().GetService<UniWrapperState>(); }
}  // namespace

void UniWrapper::Initialize() {
  // A provider that is still waiting for the SDK counts as started: a second object would
  // only be left without a provider.
  if (IsInitialized() || State().provider.assigned()) return;
  auto* obj = platform::engine::SceneObject::Create("UniWrapper");
  platform::engine::DontDestroyOnLoad(*obj);
  Initialize(*obj);
}

void UniWrapper::Initialize(platform::engine::SceneObject& obj) {
  UniWrapperState& state = State();
  if (state.provider.assigned()) return;
  auto* provider = obj.AddComponent<ProviderPlover>();
  state.provider = static_cast<IInitializerProvider*>(provider);
  // Subscribed before the start, because the provider can raise the event inside its Initialize
  // when the SDK is ready at once; a later subscription would miss it and leave the flag false.
  state.initializedHandler = platform::core::ScopedEventToken(provider->OnInitialized(), [] {
    // Looks the state up afresh instead of capturing a reference to it, and does nothing when no
    // engine is left.
    if (auto* engine = platform::engine::Engine::TryCurrent())
      engine->GetService<UniWrapperState>().isInitialized = true;
  });
  provider->Initialize();
}

IInitializerProvider* UniWrapper::providers() {
  auto* engine = platform::engine::Engine::TryCurrent();
  return engine ? engine->GetService<UniWrapperState>().provider.get() : nullptr;
}

bool UniWrapper::IsInitialized() {
  auto* engine = platform::engine::Engine::TryCurrent();
  return engine != nullptr && engine->GetService<UniWrapperState>().isInitialized;
}

IAdsManager* UniWrapper::AdsManager() {
  auto* p = providers();
  return p ? p->AdsManager() : nullptr;
}
IAnalyticsManager* UniWrapper::AnalyticsManager() {
  auto* p = providers();
  return p ? p->AnalyticsManager() : nullptr;
}
ILocalizationManager* UniWrapper::LocalizationManager() {
  auto* p = providers();
  return p ? p->LocalizationManager() : nullptr;
}
IConfigManager* UniWrapper::ConfigManager() {
  auto* p = providers();
  return p ? p->ConfigManager() : nullptr;
}

const PloverGameConfig& UniWrapper::GameConfig() {
  // Without a manager the caller gets a static document, built on first need, so the returned
  // reference does not dangle.
  if (IConfigManager* manager = ConfigManager()) return manager->GetConfig();
  static const PloverGameConfig defaults{};
  return defaults;
}
IGDPRManager* UniWrapper::GdprManager() {
  auto* p = providers();
  return p ? p->GdprManager() : nullptr;
}
IRateUsManager* UniWrapper::RateUsManager() {
  auto* p = providers();
  return p ? p->RateUsManager() : nullptr;
}
::game::wrapper::InternetReachabilityManager* UniWrapper::InternetReachabilityManager() {
  auto* p = providers();
  return p ? p->InternetReachabilityManager() : nullptr;
}
::game::wrapper::Common* UniWrapper::Common() {
  auto* p = providers();
  return p ? p->Common() : nullptr;
}

bool UniWrapper::DisableAutoBanner() { return platform::sdk::Plover::config().disableAutoBanner; }
void UniWrapper::SetDisableAutoBanner(bool value) { platform::sdk::Plover::config().disableAutoBanner = value; }

}  // namespace game::wrapper
