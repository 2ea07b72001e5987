#pragma once
/// The development advertisement provider: mock advertisements on an overlay canvas, spaced
/// in real time.

#include <functional>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/math.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "wrapper/ads_manager.h"

namespace game::wrapper {

/// Which kinds of mock advertisement are ready (flags).
enum class MockAds : int { Banner = 1, Interstitial = 2, Rewarded = 4 };

/// One overlay screen of a mock advertisement.
class MockGuiItem {
 public:
  virtual ~MockGuiItem() = default;
  /// The item's full-screen image.
  platform::engine::Ref<platform::ui::Image> Image;
  /// Called with the item when its close button is tapped.
  std::function<void(MockGuiItem&)> ButtonClick;
  /// Whether the image's object is active (the item shows).
  bool IsActive() const;
  void SetIsActive(bool value);
  /// Raises ButtonClick when it has a subscriber.
  void OnButtonClick();
};

/// The rewarded overlay, with its "Break" and "Complete" buttons.
class MockRewardedItem : public MockGuiItem {
 public:
  std::function<void(MockGuiItem&)> BreakButtonClick;     ///< the "Break" button
  std::function<void(MockGuiItem&)> CompleteButtonClick;  ///< the "Complete" button
  void OnBreakButtonClick();
  void OnCompleteButtonClick();
};

/// Mock advertisements: with `ProviderMock::ShowAds()` off (the default) every interstitial
/// that passes the spacing closes at once and every rewarded video counts as watched; with it
/// on, grey overlay screens show until their buttons are tapped.
class AdsProviderMock : public platform::engine::Behaviour, public IAdsProvider {
  TR_COMPONENT(AdsProviderMock, platform::engine::Behaviour)
 public:
  AdsProviderMock();
  ~AdsProviderMock() override;

  /// The size of the reference screen the overlay is laid out on.
  static constexpr float kReferenceWidth = 375;
  static constexpr float kReferenceHeight = 667;

  /// Which kinds are ready: all three, always.
  int MockAdsReady =
      static_cast<int>(MockAds::Banner) | static_cast<int>(MockAds::Interstitial) | static_cast<int>(MockAds::Rewarded);
  /// The three overlay screens.
  MockGuiItem mockInterstitial;
  MockRewardedItem mockRewarded;
  MockGuiItem mockBanner;
  /// The overlay canvas.
  platform::engine::Ref<platform::ui::Canvas> canvas;
  /// When the last mock advertisement was let through (real seconds since start-up).
  float lastTimeShowAd = 0;

  const std::function<void()>& InterstitialClose() const override { return interstitialClose_; }
  void SetInterstitialClose(std::function<void()> value) override { interstitialClose_ = std::move(value); }
  const std::function<void(bool)>& RewardedStateClose() const override { return rewardedStateClose_; }
  void SetRewardedStateClose(std::function<void(bool)> value) override { rewardedStateClose_ = std::move(value); }
  /// Builds the overlay (all items hidden).
  void Initialize() override;
  bool IsBannerEnable() const override { return isBannerEnable_; }
  void SetIsBannerEnable(bool value) override { isBannerEnable_ = value; }
  bool IsInterstitialEnable() const override { return isInterstitialEnable_; }
  void SetIsInterstitialEnable(bool value) override { isInterstitialEnable_ = value; }
  bool IsRewardedEnable() const override { return isRewardedEnable_; }
  void SetIsRewardedEnable(bool value) override { isRewardedEnable_ = value; }
  /// False, changing nothing, within DelayBetweenAds of the last mock advertisement.
  bool ShowInterstitial(std::string_view placement) override;
  bool IsInterstitialAvailable(std::string_view placement) override;
  /// Always true (the form that answers through a callback).
  bool IsInterstitialAvailable(std::string_view placement, const std::function<void(bool)>& callback);
  bool IsRewardedAvailable(std::string_view placement) override;
  void ShowRewardedVideo(std::string_view placement) override;
  /// Places the banner at the bottom of the safe area and shows it, when switched on and ready.
  void ShowBanner() override;
  void HideBanner() override;

  /// The close button of the interstitial.
  void OnInterstitialCloseClick(MockGuiItem& item);
  /// The close and "Complete" buttons of the rewarded video.
  void OnMockRewardedCompleteClick(MockGuiItem& item);
  /// The "Break" button of the rewarded video.
  void OnMockRewardedClickBreakClick(MockGuiItem& item);

  /// The screen's safe area on the reference screen.
  static platform::math::Rect ScaledSafeArea();

 private:
  bool Ready(MockAds kind) const { return (MockAdsReady & static_cast<int>(kind)) != 0; }
  std::function<void()> interstitialClose_;
  std::function<void(bool)> rewardedStateClose_;
  bool isBannerEnable_ = true;
  bool isInterstitialEnable_ = true;
  bool isRewardedEnable_ = true;
};

}  // namespace game::wrapper
