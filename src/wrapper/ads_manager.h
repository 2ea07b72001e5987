#pragma once
/// The advertisement manager: banner, interstitials and rewarded videos by placement, behind
/// three switches, with the provider's closes turned into two multicast events.

#include <functional>
#include <string_view>

#include "platform/core/event.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace game::wrapper {

/// The game's door to advertisements.
class IAdsManager {
 public:
  virtual ~IAdsManager() = default;
  /// Raised when an interstitial closes.
  virtual platform::core::Event<>& OnInterstitialClose() = 0;
  /// Raised when a rewarded video closes: true when it was watched to the end. Every handler
  /// receives every close, whichever placement it was for.
  virtual platform::core::Event<bool>& OnRewardedStateClose() = 0;
  virtual bool IsBannerEnable() = 0;
  virtual void SetIsBannerEnable(bool value) = 0;
  virtual bool IsInterstitialEnable() = 0;
  virtual void SetIsInterstitialEnable(bool value) = 0;
  virtual bool IsRewardedEnable() = 0;
  virtual void SetIsRewardedEnable(bool value) = 0;
  /// Attaches the provider (once).
  virtual void Initialize() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  /// True when an interstitial is shown for the placement (a close follows later).
  virtual bool ShowInterstitial(std::string_view placement) = 0;
  virtual bool IsRewardedAvailable(std::string_view placement) = 0;
  virtual bool IsInterstitialAvailable(std::string_view placement) = 0;
  /// Shows a rewarded video; availability is the caller's to check first.
  virtual void ShowRewardedVideo(std::string_view placement) = 0;
  /// Reports an interstitial's close to the subscribers.
  virtual void InterstitialClose() = 0;
  /// Reports a rewarded video's close to the subscribers.
  virtual void RewardedClose(bool isComplete) = 0;
};

/// A back-end of the advertisement manager.
class IAdsProvider {
 public:
  virtual ~IAdsProvider() = default;
  /// What the provider calls when an interstitial closes.
  virtual const std::function<void()>& InterstitialClose() const = 0;
  virtual void SetInterstitialClose(std::function<void()> value) = 0;
  /// What the provider calls when a rewarded video closes.
  virtual const std::function<void(bool)>& RewardedStateClose() const = 0;
  virtual void SetRewardedStateClose(std::function<void(bool)> value) = 0;
  virtual void Initialize() = 0;
  virtual bool IsBannerEnable() const = 0;
  virtual void SetIsBannerEnable(bool value) = 0;
  virtual bool IsInterstitialEnable() const = 0;
  virtual void SetIsInterstitialEnable(bool value) = 0;
  virtual bool IsRewardedEnable() const = 0;
  virtual void SetIsRewardedEnable(bool value) = 0;
  virtual bool ShowInterstitial(std::string_view placement) = 0;
  virtual bool IsInterstitialAvailable(std::string_view placement) = 0;
  virtual bool IsRewardedAvailable(std::string_view placement) = 0;
  virtual void ShowRewardedVideo(std::string_view placement) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
};

/// Forwards to its provider, which it attaches on a kept object "UniWrapperAds"; the three
/// switches live in the provider.
class AdsManager : public IAdsManager {
 public:
  platform::core::Event<>& OnInterstitialClose() override { return onInterstitialClose_; }
  platform::core::Event<bool>& OnRewardedStateClose() override { return onRewardedStateClose_; }

  /// Reads the provider's switch.
  bool IsBannerEnable() override;
  /// Stores the switch; switching it off also hides the banner at once (switching it on shows nothing).
  void SetIsBannerEnable(bool value) override;
  bool IsInterstitialEnable() override;
  void SetIsInterstitialEnable(bool value) override;
  bool IsRewardedEnable() override;
  void SetIsRewardedEnable(bool value) override;

  /// Makes the kept object "UniWrapperAds" and attaches the SDK's provider, unless a provider exists.
  void Initialize() override;
  /// Attaches the SDK's provider to `obj`, unless a provider exists.
  void Initialize(platform::engine::SceneObject& obj);
  /// Uses `provider` (a component), unless a provider exists; for builds without the SDK.
  void Attach(IAdsProvider& provider);

  /// Shows the banner when its switch is on.
  void ShowBanner() override;
  /// Hides the banner whatever the switch.
  void HideBanner() override;
  /// False without asking the provider when interstitials are switched off.
  bool ShowInterstitial(std::string_view placement) override;
  bool IsRewardedAvailable(std::string_view placement) override;
  bool IsInterstitialAvailable(std::string_view placement) override;
  /// Switched off, reports a watched video (true) at once, before returning.
  void ShowRewardedVideo(std::string_view placement) override;
  void InterstitialClose() override;
  void RewardedClose(bool isComplete) override;

 private:
  IAdsProvider& Provider() const;
  platform::core::Event<> onInterstitialClose_;
  platform::core::Event<bool> onRewardedStateClose_;
  platform::engine::Ref<IAdsProvider> provider_;
};

}  // namespace game::wrapper
