#pragma once
/// The window build's simulated advertisement: a full-screen panel that names the placement,
/// counts down, and has a close control. A rewarded video pays only when it was watched to the
/// end of its countdown; closing it before reports no reward. An interstitial may be closed at
/// any time. Also a banner strip at the bottom of the screen.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/sdk/advertisements.h"
#include "platform/ui/text.h"

namespace platform::sdk {

/// How long the simulated advertisements last.
struct AdPanelSettings {
  float interstitialSeconds = 3;  ///< countdown of an interstitial
  float rewardedSeconds = 5;      ///< how long a rewarded video must be watched
};

/// The panel's component, on the kept object "PloverAdvertisement". The countdown runs in
/// unscaled time, since the game may pause its own clock while an advertisement shows.
class AdPanel : public engine::Behaviour {
  TR_COMPONENT(AdPanel, engine::Behaviour)
 public:
  /// Builds the canvas, the panel (hidden) and the banner strip (hidden) under this object.
  void Build(const AdPanelSettings& settings);
  /// Shows the panel for one advertisement; `closed(watched)` comes when the player closes it.
  void Open(AdKind kind, const std::string& placement, std::function<void(bool)> closed);
  /// Shows or hides the banner strip.
  void SetBannerVisible(bool visible);
  /// The player's close control.
  void Close();

  /// True while the panel shows.
  bool IsOpen() const;
  /// Seconds left on the countdown.
  float Remaining() const { return remaining_; }
  /// The countdown line as shown.
  std::string CountdownText() const;
  /// The panel's close button object (for tests that press it).
  engine::SceneObject* CloseButton() const { return closeButton_.get(); }
  /// True while the banner strip shows.
  bool IsBannerVisible() const;

  void Update() override;

 private:
  void Refresh();
  AdPanelSettings settings_;
  engine::Ref<engine::SceneObject> panel_;
  engine::Ref<engine::SceneObject> banner_;
  engine::Ref<engine::SceneObject> closeButton_;
  engine::Ref<ui::Text> title_;
  engine::Ref<ui::Text> placement_;
  engine::Ref<ui::Text> countdown_;
  AdKind kind_ = AdKind::Interstitial;
  float remaining_ = 0;
  int shownSeconds_ = -1;
  std::function<void(bool)> closed_;
};

/// The advertisement screen over an AdPanel, made on first use.
class AdPanelScreen : public AdScreen {
 public:
  explicit AdPanelScreen(AdPanelSettings settings = {});
  void Show(AdKind kind, const std::string& placement, std::function<void(bool watched)> closed) override;
  void SetBannerVisible(bool visible) override;
  /// The panel in use (made when needed).
  AdPanel& Panel();

 private:
  AdPanelSettings settings_;
  engine::Ref<AdPanel> panel_;
};

/// Shows the SDK's advertisements on the simulated panel from now on (the window build calls
/// it once, after the engine exists). Headless runs keep the scripted policy instead.
void UseAdPanel(AdPanelSettings settings = {});

}  // namespace platform::sdk
