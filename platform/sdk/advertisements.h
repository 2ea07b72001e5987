#pragma once
/// The SDK's advertisements: interstitials and rewarded videos by placement, one at a time, and
/// the banner. Headless, a scripted policy decides per placement whether an advertisement is
/// ready and how it ends; in the window an `AdScreen` shows it and the player ends it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tasks/scheduler.h"

namespace platform::sdk {

/// The two full-screen kinds.
enum class AdKind { Interstitial = 0, Rewarded = 1 };

/// How a scripted advertisement ends.
enum class AdEnding {
  Watched,      ///< seen to the end: a rewarded video pays
  ClosedEarly,  ///< closed before the end: a rewarded video reports no reward
  NeverCloses,  ///< stays on screen until `CloseShowing` (a stuck network)
};

/// What the headless policy does with one placement.
struct AdScript {
  bool available = true;                ///< whether an advertisement is ready for the placement
  AdEnding ending = AdEnding::Watched;  ///< how it ends
  int closeAfterFrames = 1;             ///< frames until the close; 0 closes inside the show call
  int closeCount = 1;                   ///< how often the close callback comes (2: a faulty network)
};

/// One call the game made on the advertisements, or one close the SDK reported.
struct AdCall {
  std::string call;       ///< the SDK call ("showRewarded", ...) or "interstitialClosed" / "rewardedClosed"
  std::string placement;  ///< the placement named; empty for banner calls
  bool result = false;    ///< the answer given, or for a close whether the video was watched
  friend bool operator==(const AdCall&, const AdCall&) = default;
};

/// Shows a full-screen advertisement to a player (the window build's simulated one).
class AdScreen {
 public:
  virtual ~AdScreen() = default;
  /// Puts the advertisement on screen; `closed(watched)` must be called once when it goes.
  virtual void Show(AdKind kind, const std::string& placement, std::function<void(bool watched)> closed) = 0;
  /// Shows or hides the banner strip.
  virtual void SetBannerVisible(bool visible) = 0;
};

/// The advertisement state of one SDK instance.
class Advertisements {
 public:
  /// Closes that are due later are scheduled on `scheduler`.
  explicit Advertisements(platform::tasks::Scheduler& scheduler);
  ~Advertisements();
  Advertisements(const Advertisements&) = delete;
  Advertisements& operator=(const Advertisements&) = delete;

  // --- the policy (tests script it; the window build keeps the defaults) ---
  /// The script of every placement without one of its own.
  void SetDefaultScript(const AdScript& script) { defaultScript_ = script; }
  /// The script of one placement.
  void SetScript(std::string_view placement, const AdScript& script);
  /// Forgets the per-placement scripts and restores the default one.
  void ClearScripts();
  /// The script that applies to `placement`.
  const AdScript& ScriptFor(std::string_view placement) const;
  /// Hands showing to a screen (the window build); nullptr goes back to the scripted policy.
  void SetScreen(std::unique_ptr<AdScreen> screen);
  /// The screen in use, or nullptr when the policy decides.
  AdScreen* screen() const { return screen_.get(); }

  // --- the record ---
  /// Every call and close so far, in order.
  const std::vector<AdCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  /// True while a full-screen advertisement is on screen.
  bool IsShowing() const { return showing_; }
  /// True while the banner is shown.
  bool IsBannerShown() const { return bannerShown_; }
  /// Ends the advertisement on screen now, as the player would; false when none shows.
  bool CloseShowing(bool watched);

  // --- the SDK calls (through Plover) ---
  /// Ready for the placement: its script says so, the SDK is ready and nothing else shows.
  bool IsAvailable(AdKind kind, std::string_view placement);
  /// Shows an interstitial when one is available; `closed` comes once it goes. False otherwise.
  bool ShowInterstitial(std::string_view placement, std::function<void()> closed);
  /// Shows a rewarded video when one is available; `closed(watched)` comes once it goes. A
  /// request that is not available is refused: nothing shows and no close follows.
  void ShowRewarded(std::string_view placement, std::function<void(bool)> closed);
  void ShowBanner();
  void HideBanner();

  /// Whether requests may be served at all (false until the SDK is ready).
  void SetServing(bool serving) { serving_ = serving; }

 private:
  bool Ready(std::string_view placement) const;
  void Begin(AdKind kind, const std::string& placement, std::function<void(bool)> closed);
  void Finish(std::uint64_t show, AdKind kind, const std::string& placement, bool watched,
              const std::function<void(bool)>& closed);

  platform::tasks::Scheduler& scheduler_;
  AdScript defaultScript_;
  std::map<std::string, AdScript, std::less<>> scripts_;
  std::unique_ptr<AdScreen> screen_;
  std::vector<AdCall> calls_;
  bool serving_ = false;
  bool showing_ = false;
  bool bannerShown_ = false;
  std::uint64_t show_ = 0;                                      // numbers the advertisements shown
  std::function<void(bool)> closeShowing_;                      // ends the one on screen
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // scheduled closes check it
};

}  // namespace platform::sdk
