/*
 * Routes advertisement calls through one attached provider and turns its close callbacks into
 * events. A provider must be attached before any show, switch or availability call, since the
 * accessor they share throws without one. Requests go from the manager to the provider and on to
 * the SDK; closes come back through the callbacks set while attaching, and reach the subscribers.
 * The second half of the code is the provider that talks to Plover.
 */
#include "wrapper/ads_manager.h"

#include <stdexcept>

#include "platform/engine/scene.h"
#include "platform/sdk/plover.h"
#include "wrapper/ads_provider_plover.h"

namespace game::wrapper {

using platform::sdk::Plover;

// ---- manager ----

IAdsProvider& AdsManager::Provider() const {
  if (!provider_.assigned()) throw std::logic_error("The advertisement manager has no provider: call Initialize first");
  return *provider_;
}

bool AdsManager::IsBannerEnable() { return Provider().IsBannerEnable(); }
void AdsManager::SetIsBannerEnable(bool value) {
  Provider().SetIsBannerEnable(value);
  if (!value) HideBanner();
}
bool AdsManager::IsInterstitialEnable() { return Provider().IsInterstitialEnable(); }
void AdsManager::SetIsInterstitialEnable(bool value) { Provider().SetIsInterstitialEnable(value); }
bool AdsManager::IsRewardedEnable() { return Provider().IsRewardedEnable(); }
void AdsManager::SetIsRewardedEnable(bool value) { Provider().SetIsRewardedEnable(value); }

void AdsManager::Initialize() {
  // Checked before the object is created, so a repeated call leaves no second kept object behind.
  if (provider_.assigned()) return;
  auto* obj = platform::engine::SceneObject::Create("UniWrapperAds");
  platform::engine::DontDestroyOnLoad(*obj);
  Initialize(*obj);
}

void AdsManager::Initialize(platform::engine::SceneObject& obj) {
  if (provider_.assigned()) return;
  Attach(*obj.AddComponent<AdsProviderPlover>());
}

// The first provider wins, and a later one is ignored without its callbacks being touched. The
// callbacks capture this manager by pointer, so it must outlive any close the provider may still
// report.
void AdsManager::Attach(IAdsProvider& provider) {
  if (provider_.assigned()) return;
  provider_ = &provider;
  provider.SetInterstitialClose([this] { InterstitialClose(); });
  provider.SetRewardedStateClose([this](bool isComplete) { RewardedClose(isComplete); });
  // Started last, so that a close reported during start-up already finds its callbacks in place.
  provider.Initialize();
}

void AdsManager::ShowBanner() {
  if (Provider().IsBannerEnable()) Provider().ShowBanner();
}
void AdsManager::HideBanner() { Provider().HideBanner(); }

bool AdsManager::ShowInterstitial(std::string_view placement) {
  // With the switch off no close event is raised either, so a caller that gets false must carry on
  // by itself.
  if (!Provider().IsInterstitialEnable()) return false;
  return Provider().ShowInterstitial(placement);
}

// The switches are not consulted for availability; the answer is the SDK's own for that placement.
bool AdsManager::IsRewardedAvailable(std::string_view placement) { return Provider().IsRewardedAvailable(placement); }
bool AdsManager::IsInterstitialAvailable(std::string_view placement) {
  return Provider().IsInterstitialAvailable(placement);
}

void AdsManager::ShowRewardedVideo(std::string_view placement) {
  if (Provider().IsRewardedEnable()) {
    Provider().ShowRewardedVideo(placement);
  } else {
    // Subscribers get the same event as after a full viewing, so a flow that waits for the close
    // still finishes. They run inside this call and must be subscribed before it.
    RewardedClose(true);
  }
}

void AdsManager::InterstitialClose() { onInterstitialClose_.Invoke(); }
void AdsManager::RewardedClose(bool isComplete) { onRewardedStateClose_.Invoke(isComplete); }

// ---- provider over the SDK ----

bool AdsProviderPlover::ShowInterstitial(std::string_view placement) {
  // The close callback travels with each request.
  return Plover::showInterstitial(placement, interstitialClose_);
}
bool AdsProviderPlover::IsInterstitialAvailable(std::string_view placement) {
  return Plover::isInterstitialAvailable(placement);
}
bool AdsProviderPlover::IsRewardedAvailable(std::string_view placement) {
  return Plover::isRewardedAvailable(placement);
}
void AdsProviderPlover::ShowRewardedVideo(std::string_view placement) {
  Plover::showRewarded(placement, rewardedStateClose_);
}
void AdsProviderPlover::ShowBanner() { Plover::showBanner(); }
void AdsProviderPlover::HideBanner() { Plover::hideBanner(); }

}  // namespace game::wrapper
