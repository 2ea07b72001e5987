/*
 * Plays the part of an advertisement network: it records the calls made to it, decides from
 * scripts whether a placement can be served, and lets one advertisement show at a time. An
 * accepted request goes through Begin, which packs the game's callback into a closing function and
 * gives it to the screen if there is one, or otherwise runs the placement's script. Closings
 * arrive in Finish, where a running show number tells the current advertisement from an earlier
 * one.
 */
#include "platform/sdk/advertisements.h"

#include <utility>

#include "platform/core/log.h"

namespace platform::sdk {

using platform::core::Log;

namespace {
const char* ClosedCall(AdKind kind) { return kind == AdKind::Interstitial ? "interstitialClosed" : "rewardedClosed"; }
}  // namespace

Advertisements::Advertisements(platform::tasks::Scheduler& scheduler) : scheduler_(scheduler) {}

// Functions held by the screen or the scheduler may outlive this object. They check this flag
// before they touch it, and clearing it here also covers the time while the members are being
// destroyed.
Advertisements::~Advertisements() { *alive_ = false; }

void Advertisements::SetScript(std::string_view placement, const AdScript& script) {
  scripts_.insert_or_assign(std::string(placement), script);
}

void Advertisements::ClearScripts() {
  scripts_.clear();
  defaultScript_ = AdScript{};
}

const AdScript& Advertisements::ScriptFor(std::string_view placement) const {
  auto it = scripts_.find(placement);
  return it != scripts_.end() ? it->second : defaultScript_;
}

void Advertisements::SetScreen(std::unique_ptr<AdScreen> screen) {
  screen_ = std::move(screen);
  // A screen may be set after the banner was turned on, so it is told the remembered state.
  if (screen_) screen_->SetBannerVisible(bannerShown_);
}

bool Advertisements::Ready(std::string_view placement) const {
  // The script's availability counts even when a screen does the showing.
  return serving_ && !showing_ && ScriptFor(placement).available;
}

bool Advertisements::IsAvailable(AdKind kind, std::string_view placement) {
  const bool ready = Ready(placement);
  calls_.push_back({kind == AdKind::Interstitial ? "isInterstitialAvailable" : "isRewardedAvailable",
                    std::string(placement), ready});
  return ready;
}

bool Advertisements::ShowInterstitial(std::string_view placement, std::function<void()> closed) {
  const bool ready = Ready(placement);
  calls_.push_back({"showInterstitial", std::string(placement), ready});
  if (!ready) return false;
  // The wrapper drops the watched flag and accepts an empty callback.
  Begin(AdKind::Interstitial, std::string(placement), [closed = std::move(closed)](bool) {
    if (closed) closed();
  });
  return true;
}

void Advertisements::ShowRewarded(std::string_view placement, std::function<void(bool)> closed) {
  const bool ready = Ready(placement);
  calls_.push_back({"showRewarded", std::string(placement), ready});
  if (!ready) {
    // A refusal does not call `closed`; it leaves only this warning and the false in the call
    // record.
    Log::Warning("Plover: the rewarded video \"" + std::string(placement) + "\" is not available" +
                 (showing_ ? " (another advertisement is showing)" : "") + "; the request is refused");
    return;
  }
  Begin(AdKind::Rewarded, std::string(placement), [closed = std::move(closed)](bool watched) {
    if (closed) closed(watched);
  });
}

void Advertisements::ShowBanner() {
  calls_.push_back({"showBanner", "", true});
  bannerShown_ = true;
  if (screen_) screen_->SetBannerVisible(true);
}

void Advertisements::HideBanner() {
  calls_.push_back({"hideBanner", "", true});
  bannerShown_ = false;
  if (screen_) screen_->SetBannerVisible(false);
}

bool Advertisements::CloseShowing(bool watched) {
  if (!showing_ || !closeShowing_) return false;
  // Without the copy, Finish would destroy the function while it is still running.
  auto close = closeShowing_;  // Finish clears the member
  close(watched);
  return true;
}

void Advertisements::Begin(AdKind kind, const std::string& placement, std::function<void(bool)> closed) {
  showing_ = true;
  const std::uint64_t show = ++show_;
  auto finish = [this, show, kind, placement, closed = std::move(closed)](bool watched) {
    Finish(show, kind, placement, watched, closed);
  };
  // Stored before anything is shown, because the closing may come before Begin returns.
  closeShowing_ = finish;
  if (screen_) {
    std::weak_ptr<bool> alive = alive_;
    screen_->Show(kind, placement, [alive, finish](bool watched) {
      if (auto living = alive.lock(); living && *living) finish(watched);
    });
    return;
  }
  // Copied, since a callback may change the scripts while this one is being played.
  const AdScript script = ScriptFor(placement);
  // The advertisement stays up and blocks others until CloseShowing ends it.
  if (script.ending == AdEnding::NeverCloses) return;
  const bool watched = script.ending == AdEnding::Watched;
  // With a count of 2, the first call ends the advertisement and the second only records and
  // reports again.
  auto deliver = [finish, watched, count = script.closeCount] {
    for (int i = 0; i < count; ++i) finish(watched);
  };
  if (script.closeAfterFrames <= 0) {
    // The game's callback runs here, before the show call has returned.
    deliver();
  } else {
    std::weak_ptr<bool> alive = alive_;
    scheduler_.ScheduleFrames(script.closeAfterFrames, [alive, deliver] {
      if (auto living = alive.lock(); living && *living) deliver();
    });
  }
}

void Advertisements::Finish(std::uint64_t show, AdKind kind, const std::string& placement, bool watched,
                            const std::function<void(bool)>& closed) {
  // A second close of the same advertisement still reaches the game (that is what a faulty
  // network does), but it no longer ends anything.
  if (show == show_ && showing_) {
    // Cleared before the callback, so it may show the next advertisement at once. If show 1's
    // callback starts show 2, a second close of 1 no longer matches and leaves 2 showing.
    showing_ = false;
    closeShowing_ = nullptr;
  }
  calls_.push_back({ClosedCall(kind), placement, watched});
  closed(watched);
}

}  // namespace platform::sdk
