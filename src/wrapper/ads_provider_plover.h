#pragma once
/// The advertisement provider over the SDK.

#include "platform/engine/component.h"
#include "wrapper/ads_manager.h"

namespace game::wrapper {

/// Forwards every request to the SDK; lives on the kept object "UniWrapperAds". The switches
/// are stored here for the manager and never read by the provider itself.
class AdsProviderPlover : public platform::engine::Behaviour, public IAdsProvider {
  TR_COMPONENT(AdsProviderPlover, platform::engine::Behaviour)
 public:
  const std::function<void()>& InterstitialClose() const override { return interstitialClose_; }
  void SetInterstitialClose(std::function<void()> value) override { interstitialClose_ = std::move(value); }
  const std::function<void(bool)>& RewardedStateClose() const override { return rewardedStateClose_; }
  void SetRewardedStateClose(std::function<void(bool)> value) override { rewardedStateClose_ = std::move(value); }
  /// Nothing to prepare.
  void Initialize() override {}
  bool IsBannerEnable() const override { return isBannerEnable_; }
  void SetIsBannerEnable(bool value) override { isBannerEnable_ = value; }
  bool IsInterstitialEnable() const override { return isInterstitialEnable_; }
  void SetIsInterstitialEnable(bool value) override { isInterstitialEnable_ = value; }
  bool IsRewardedEnable() const override { return isRewardedEnable_; }
  void SetIsRewardedEnable(bool value) override { isRewardedEnable_ = value; }
  bool ShowInterstitial(std::string_view placement) override;
  bool IsInterstitialAvailable(std::string_view placement) override;
  bool IsRewardedAvailable(std::string_view placement) override;
  void ShowRewardedVideo(std::string_view placement) override;
  void ShowBanner() override;
  void HideBanner() override;

 private:
  std::function<void()> interstitialClose_;
  std::function<void(bool)> rewardedStateClose_;
  bool isBannerEnable_ = true;
  bool isInterstitialEnable_ = true;
  bool isRewardedEnable_ = true;
};

}  // namespace game::wrapper
