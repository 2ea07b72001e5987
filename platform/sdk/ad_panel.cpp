#include "platform/sdk/ad_panel.h"

#include <cmath>

#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/sdk/plover.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace platform::sdk {

using engine::SceneObject;
using math::Color;
using ui::RectEdge;
using ui::RectTransform;

namespace {

constexpr float kReferenceWidth = 1080;
constexpr float kReferenceHeight = 1920;

// The cast is unchecked, so pass only objects created with a RectTransform, as UiObject and
// AdPanelScreen::Panel do.
RectTransform& RectOf(SceneObject& obj) { return static_cast<RectTransform&>(obj.transform()); }

SceneObject* UiObject(std::string name, engine::Transform& parent) {
  return SceneObject::Create(std::move(name), &parent, RectTransform::StaticType());
}

void Stretch(SceneObject& obj) {
  RectTransform& rect = RectOf(obj);
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
}

// A line of text across the parent, `fromTop` canvas units below its top edge.
ui::Text* AddLine(SceneObject& parent, std::string name, std::string text, int size, float fromTop, Color color) {
  SceneObject* obj = UiObject(std::move(name), parent.transform());
  RectTransform& rect = RectOf(*obj);
  // The inset call settles the vertical placement. The lines after it replace only the x parts and
  // read each y back, so that placement survives.
  rect.SetInsetAndSizeFromParentEdge(RectEdge::Top, fromTop, size * 1.6f);
  rect.SetAnchorMin({0, rect.anchorMin().y});
  rect.SetAnchorMax({1, rect.anchorMax().y});
  // With the anchors at both sides, a size delta of -60 means 60 units narrower than the parent:
  // 800 on the 860-wide card.
  rect.SetSizeDelta({-60, rect.sizeDelta().y});
  rect.SetAnchoredPosition({0, rect.anchoredPosition().y});
  auto* label = obj->AddComponent<ui::Text>();
  label->SetText(std::move(text));
  label->fontSize = size;
  label->SetColor(color);
  label->alignment = text::TextAnchor::MiddleCenter;
  label->raycastTarget = false;
  return label;
}

}  // namespace

// ---- the panel ----

void AdPanel::Build(const AdPanelSettings& settings) {
  settings_ = settings;
  auto* canvas = gameObject().AddComponent<ui::Canvas>();
  canvas->SetRenderMode(ui::RenderMode::ScreenSpaceOverlay);
  canvas->SetSortingOrder(30000);  // above every screen of the game
  auto* scaler = gameObject().AddComponent<ui::CanvasScaler>();
  scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {kReferenceWidth, kReferenceHeight};
  scaler->screenMatchMode = ui::ScreenMatchMode::Expand;

  SceneObject* panel = UiObject("Panel", transform());
  Stretch(*panel);
  panel->AddComponent<ui::Image>()->SetColor(Color(0.08f, 0.1f, 0.16f, 0.97f));
  panel_ = panel;

  SceneObject* card = UiObject("Card", panel->transform());
  RectOf(*card).SetAnchorMin({0.5f, 0.5f});
  RectOf(*card).SetAnchorMax({0.5f, 0.5f});
  RectOf(*card).SetSizeDelta({860, 860});
  card->AddComponent<ui::Image>()->SetColor(Color(0.95f, 0.55f, 0.12f, 1));
  AddLine(*card, "Sponsor", "PLOVER ADS", 44, 120, Color::white());
  title_ = AddLine(*card, "Title", "", 64, 280, Color::white());
  placement_ = AddLine(*card, "Placement", "", 36, 400, Color::white());
  countdown_ = AddLine(*card, "Countdown", "", 48, 600, Color::white());

  SceneObject* close = UiObject("Close", panel->transform());
  // Each call places one axis: first 40 units in from the right, then 80 down from the top, giving
  // a 140 by 140 button.
  RectOf(*close).SetInsetAndSizeFromParentEdge(RectEdge::Right, 40, 140);
  RectOf(*close).SetInsetAndSizeFromParentEdge(RectEdge::Top, 80, 140);
  close->AddComponent<ui::Image>()->SetColor(Color(1, 1, 1, 0.9f));
  close->AddComponent<ui::Button>()->onClickEvent().Add([this] { Close(); });
  SceneObject* cross = UiObject("Label", close->transform());
  Stretch(*cross);
  auto* crossText = cross->AddComponent<ui::Text>();
  crossText->SetText("X");
  crossText->fontSize = 72;
  crossText->SetColor(Color::black());
  crossText->alignment = text::TextAnchor::MiddleCenter;
  // The label covers the whole button, so it must let presses through to the button under it.
  crossText->raycastTarget = false;
  closeButton_ = close;

  // A child of the root, not of the panel, so the banner can show while the panel is hidden.
  SceneObject* banner = UiObject("Banner", transform());
  RectOf(*banner).SetAnchorMin({0, 0});
  RectOf(*banner).SetAnchorMax({1, 0});
  // The pivot sits on the bottom edge, so the 150-unit strip grows upward from the screen's edge;
  // a centred pivot would leave 75 units of it below.
  RectOf(*banner).SetPivot({0.5f, 0});
  RectOf(*banner).SetAnchoredPosition({0, 0});
  RectOf(*banner).SetSizeDelta({0, 150});
  banner->AddComponent<ui::Image>()->SetColor(Color(0.95f, 0.55f, 0.12f, 1));
  SceneObject* bannerText = UiObject("Label", banner->transform());
  Stretch(*bannerText);
  auto* bannerLabel = bannerText->AddComponent<ui::Text>();
  bannerLabel->SetText("Plover banner");
  bannerLabel->fontSize = 48;
  bannerLabel->alignment = text::TextAnchor::MiddleCenter;
  bannerLabel->raycastTarget = false;
  banner_ = banner;

  panel->SetActive(false);
  banner->SetActive(false);
}

void AdPanel::Open(AdKind kind, const std::string& placement, std::function<void(bool)> closed) {
  kind_ = kind;
  closed_ = std::move(closed);
  // The kind and the time left must both be set before Refresh, because the countdown text is made
  // from them.
  remaining_ = kind == AdKind::Rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
  // No countdown of zero or more gives -1, so Refresh is sure to write the line, even when the
  // number equals the last one shown for the previous advertisement.
  shownSeconds_ = -1;
  if (auto* title = title_.get()) title->SetText(kind == AdKind::Rewarded ? "Rewarded video" : "Advertisement");
  if (auto* line = placement_.get()) line->SetText(placement);
  if (auto* panel = panel_.get()) panel->SetActive(true);
  Refresh();
}

void AdPanel::Close() {
  if (!IsOpen()) return;
  // Hidden before the callback runs, so a repeated Close returns early and the callback already
  // sees the panel as closed.
  panel_->SetActive(false);
  // Read before the callback, which may open another advertisement and reset the time. A 5-second
  // video closed after 2 seconds has 3 left and counts as not watched.
  const bool watched = remaining_ <= 0;
  // The member is emptied before the call, so a callback stored by a nested Open is not wiped
  // afterwards.
  if (auto closed = std::exchange(closed_, nullptr)) closed(watched);
}

bool AdPanel::IsOpen() const {
  auto* panel = panel_.get();
  return panel != nullptr && panel->activeSelf();
}

bool AdPanel::IsBannerVisible() const {
  auto* banner = banner_.get();
  return banner != nullptr && banner->activeSelf();
}

void AdPanel::SetBannerVisible(bool visible) {
  if (auto* banner = banner_.get()) banner->SetActive(visible);
}

std::string AdPanel::CountdownText() const {
  // Rounding up keeps the number at 1 until the time is fully used, so the closing text appears
  // exactly when Close would report the advertisement as watched.
  const int seconds = static_cast<int>(std::ceil(remaining_));
  if (kind_ == AdKind::Rewarded) {
    return seconds > 0 ? "Reward in " + std::to_string(seconds) + " s" : "Reward earned - close the video";
  }
  return seconds > 0 ? "Ends in " + std::to_string(seconds) + " s" : "Close the advertisement";
}

void AdPanel::Update() {
  if (!IsOpen() || remaining_ <= 0) return;
  // Clamped at zero, which also ends the updates; the Refresh below then writes the final text.
  remaining_ = std::max(0.0f, remaining_ - engine::Time::unscaledDeltaTime());
  Refresh();
}

void AdPanel::Refresh() {
  const int seconds = static_cast<int>(std::ceil(remaining_));
  // The text is set only when the whole second changes: 4.9 and 4.2 both show 5, and 4.0 is the
  // first to show 4.
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  if (auto* countdown = countdown_.get()) countdown->SetText(CountdownText());
}

// ---- the screen ----

AdPanelScreen::AdPanelScreen(AdPanelSettings settings) : settings_(settings) {}

AdPanel& AdPanelScreen::Panel() {
  if (AdPanel* panel = panel_.get()) return *panel;
  // The root gets a RectTransform as well, since the panel and the banner are laid out against it.
  SceneObject* obj = SceneObject::Create("PloverAdvertisement", nullptr, RectTransform::StaticType());
  engine::DontDestroyOnLoad(*obj);
  auto* panel = obj->AddComponent<AdPanel>();
  panel->Build(settings_);
  panel_ = panel;
  return *panel;
}

void AdPanelScreen::Show(AdKind kind, const std::string& placement, std::function<void(bool)> closed) {
  Panel().Open(kind, placement, std::move(closed));
}

void AdPanelScreen::SetBannerVisible(bool visible) {
  // Nothing to hide before the panel exists; it is made hidden.
  if (!visible && !panel_.get()) return;
  Panel().SetBannerVisible(visible);
}

// SetScreen passes on the current banner state at once; while the banner is off, that does not
// create the panel.
void UseAdPanel(AdPanelSettings settings) { Plover::ads().SetScreen(std::make_unique<AdPanelScreen>(settings)); }

}  // namespace platform::sdk
