/*
 * Simulates advertisements without a network, either by reporting the close at once or by showing
 * grey overlay screens that wait for a tap. Initialize builds the canvas and its three items and
 * wires their buttons to the click handlers, so it has to run before an overlay can appear. The
 * show methods ask ProviderMock::ShowAds() which of the two ways to take, and both end in the same
 * stored close callbacks. Interstitials and rewarded videos share lastTimeShowAd: both write it,
 * but only interstitials are held back by it.
 */
#include "wrapper/ads_provider_mock.h"

#include "platform/engine/application.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "wrapper/provider_mock.h"

namespace game::wrapper {

using platform::engine::SceneObject;
using platform::math::Color;
using platform::math::Rect;
using platform::math::Vector2;
using platform::ui::RectEdge;
using platform::ui::RectTransform;

namespace {

// The cast is unchecked, so it holds only for objects made with a RectTransform, as UiObject makes
// them.
RectTransform& RectOf(SceneObject& obj) { return static_cast<RectTransform&>(obj.transform()); }

SceneObject* UiObject(std::string name, platform::engine::Transform& parent) {
  return SceneObject::Create(std::move(name), &parent, RectTransform::StaticType());
}

// Anchors at opposite corners with a zero size delta stretch the label over its parent. It takes
// no raycasts, so a tap on the text is left to the image and button beneath.
void AddLabel(SceneObject& parent, std::string text, Color color, int size) {
  SceneObject* obj = UiObject("Text", parent.transform());
  RectTransform& rect = RectOf(*obj);
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({0, 0});
  auto* label = obj->AddComponent<platform::ui::Text>();
  label->SetText(std::move(text));
  label->SetColor(color);
  label->fontSize = size;
  label->alignment = platform::text::TextAnchor::MiddleCenter;
  label->raycastTarget = false;
}

// The inset from the top of the reference screen to the top of the safe area.
float TopInset() {
  // Rect y grows upwards from the bottom edge. A safe area with y 20 and height 607 ends at 627,
  // which leaves an inset of 667 - 627 = 40.
  const Rect safe = AdsProviderMock::ScaledSafeArea();
  return AdsProviderMock::kReferenceHeight - (safe.y + safe.height);
}

// A button object with an image and a label, wired to `onClick`.
SceneObject* AddButton(SceneObject& parent, std::string name, std::string text, int size,
                       std::function<void()> onClick) {
  SceneObject* obj = UiObject(std::move(name), parent.transform());
  obj->AddComponent<platform::ui::Image>();
  auto* button = obj->AddComponent<platform::ui::Button>();
  button->onClickEvent().Add(std::move(onClick));
  AddLabel(*obj, std::move(text), Color::black(), size);
  return obj;
}

// A grey full-screen image holding the item's name; `size` is its rect on the reference screen.
void BuildItem(MockGuiItem& item, SceneObject& canvas, const char* name, Vector2 size) {
  SceneObject* obj = UiObject(name, canvas.transform());
  RectTransform& rect = RectOf(*obj);
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetPivot({0.5f, 0.5f});
  rect.SetAnchoredPosition({0, 0});
  const Vector2 parentSize = RectOf(canvas).rect().size();
  // With stretched anchors the size delta is added to the parent's size, so the wanted size has
  // the parent's subtracted. On a 375 x 667 canvas {0, 50} gives {0, -617}: full width, 50 high. A
  // zero fills that axis.
  rect.SetSizeDelta({size.x > 0 ? size.x - parentSize.x : 0, size.y > 0 ? size.y - parentSize.y : 0});
  auto* image = obj->AddComponent<platform::ui::Image>();
  image->SetColor(Color::grey());
  item.Image = image;
  AddLabel(*obj, name, Color::white(), 34);
}

// Call after BuildItem, which sets the Image used as parent here. The button keeps a reference to
// the item, so the item must outlive it; ButtonClick is looked up at the tap, not copied now.
void AddCloseButton(MockGuiItem& item) {
  SceneObject* close = AddButton(item.Image->gameObject(), "CloseButton", "X", 34, [&item] { item.OnButtonClick(); });
  RectOf(*close).SetInsetAndSizeFromParentEdge(RectEdge::Right, 25, 50);
  RectOf(*close).SetInsetAndSizeFromParentEdge(RectEdge::Top, TopInset(), 50);
}

}  // namespace

// ---- overlay items ----

bool MockGuiItem::IsActive() const {
  auto* image = Image.get();
  return image != nullptr && image->gameObject().activeSelf();
}

// Does nothing until BuildItem has set the image, which is why ShowBanner tests the image itself
// but HideBanner need not.
void MockGuiItem::SetIsActive(bool value) {
  if (auto* image = Image.get()) image->gameObject().SetActive(value);
}

// Passes the item itself, so the handler can hide it without knowing which member it is.
void MockGuiItem::OnButtonClick() {
  if (ButtonClick) ButtonClick(*this);
}

void MockRewardedItem::OnBreakButtonClick() {
  if (BreakButtonClick) BreakButtonClick(*this);
}

void MockRewardedItem::OnCompleteButtonClick() {
  if (CompleteButtonClick) CompleteButtonClick(*this);
}

// ---- provider ----

AdsProviderMock::AdsProviderMock() = default;
AdsProviderMock::~AdsProviderMock() = default;

// Converts pixels to reference units, each axis by its own factor. On a 750 x 1334 screen both
// factors are 0.5, so a safe area with y 68 and height 1198 becomes y 34 and height 599.
Rect AdsProviderMock::ScaledSafeArea() {
  using platform::engine::Screen;
  const Rect safe = Screen::safeArea();
  const float sx = kReferenceWidth / static_cast<float>(Screen::width());
  const float sy = kReferenceHeight / static_cast<float>(Screen::height());
  return Rect(safe.x * sx, safe.y * sy, safe.width * sx, safe.height * sy);
}

void AdsProviderMock::Initialize() {
  SceneObject* root = UiObject("MockAds", transform());
  auto* overlay = root->AddComponent<platform::ui::Canvas>();
  overlay->SetRenderMode(platform::ui::RenderMode::ScreenSpaceOverlay);
  overlay->SetSortingOrder(-1);
  overlay->planeDistance = 10;
  auto* scaler = root->AddComponent<platform::ui::CanvasScaler>();
  scaler->uiScaleMode = platform::ui::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {kReferenceWidth, kReferenceHeight};
  scaler->screenMatchMode = platform::ui::ScreenMatchMode::Expand;
  canvas = overlay;
  // The engine's default font (DejaVu Sans) stands in for the platform font these screens name.
  platform::ui::Canvas::ForceUpdateCanvases();

  // The canvas update above must come first, because BuildItem reads the canvas's current size.
  // The banner gets no close button and reports no close.
  BuildItem(mockBanner, *root, "Banner", {0, 50});
  BuildItem(mockInterstitial, *root, "Interstitial", {0, 0});
  mockInterstitial.ButtonClick = [this](MockGuiItem& item) { OnInterstitialCloseClick(item); };
  AddCloseButton(mockInterstitial);

  BuildItem(mockRewarded, *root, "Rewarded", {0, 0});
  // The "X" and "Complete" buttons share one handler, so closing this overlay with "X" also
  // reports true; only "Break" reports false.
  mockRewarded.ButtonClick = [this](MockGuiItem& item) { OnMockRewardedCompleteClick(item); };
  mockRewarded.CompleteButtonClick = [this](MockGuiItem& item) { OnMockRewardedCompleteClick(item); };
  mockRewarded.BreakButtonClick = [this](MockGuiItem& item) { OnMockRewardedClickBreakClick(item); };
  AddCloseButton(mockRewarded);
  SceneObject& rewarded = mockRewarded.Image->gameObject();
  SceneObject* breakButton = AddButton(rewarded, "Break", "Break", 30, [this] { mockRewarded.OnBreakButtonClick(); });
  SceneObject* completeButton =
      AddButton(rewarded, "Complete", "Complete", 30, [this] { mockRewarded.OnCompleteButtonClick(); });
  // "Break" covers 50 to 200 from the left and "Complete" starts at 250, which leaves a gap of 50.
  for (auto [button, left] : {std::pair{breakButton, 50.0f}, std::pair{completeButton, 250.0f}}) {
    RectOf(*button).SetInsetAndSizeFromParentEdge(RectEdge::Top, TopInset(), 100);
    RectOf(*button).SetInsetAndSizeFromParentEdge(RectEdge::Left, left, 150);
  }

  mockBanner.SetIsActive(false);
  mockInterstitial.SetIsActive(false);
  mockRewarded.SetIsActive(false);
}

bool AdsProviderMock::ShowInterstitial(std::string_view) {
  const float now = platform::engine::Time::realtimeSinceStartup();
  // lastTimeShowAd starts at 0, so the delay also runs from start-up: with a delay of 30, a call
  // at 20 seconds is refused.
  if (now - lastTimeShowAd < ProviderMock::DelayBetweenAds()) return false;
  // Stamped before the callback and the checks below, so a call that then fails on the switch or
  // the ready flag still restarts the delay.
  lastTimeShowAd = now;
  if (!ProviderMock::ShowAds()) {
    // The callback runs inside this call, before true is returned. The switch and the ready flag
    // are not consulted on this path.
    if (interstitialClose_) interstitialClose_();
    return true;
  }
  if (isInterstitialEnable_ && Ready(MockAds::Interstitial)) {
    mockInterstitial.SetIsActive(true);
    return true;
  }
  return false;
}

// Looks at the ready flag alone, so ShowInterstitial can still return false because of the delay
// or the switch.
bool AdsProviderMock::IsInterstitialAvailable(std::string_view) { return Ready(MockAds::Interstitial); }

// Answers before returning and does not look at MockAdsReady.
bool AdsProviderMock::IsInterstitialAvailable(std::string_view, const std::function<void(bool)>& callback) {
  if (callback) callback(true);
  return true;
}

bool AdsProviderMock::IsRewardedAvailable(std::string_view) { return Ready(MockAds::Rewarded); }

void AdsProviderMock::ShowRewardedVideo(std::string_view) {
  // Rewarded videos are not held back by the delay but do restart it, so an interstitial asked for
  // right afterwards is refused while the delay lasts.
  lastTimeShowAd = platform::engine::Time::realtimeSinceStartup();
  if (!ProviderMock::ShowAds()) {
    // The close arrives before this call returns, so a waiting caller must subscribe first, as
    // ShowRewardedAsync does.
    if (rewardedStateClose_) rewardedStateClose_(true);
    return;
  }
  // When the switch or the flag is off, nothing shows and no close is reported; ShowRewardedAsync
  // therefore asks about both beforehand.
  if (isRewardedEnable_ && Ready(MockAds::Rewarded)) mockRewarded.SetIsActive(true);
}

void AdsProviderMock::ShowBanner() {
  if (!isBannerEnable_ || !Ready(MockAds::Banner) || !mockBanner.Image) return;
  RectTransform& rect = RectOf(mockBanner.Image->gameObject());
  // Computed at each show, so the banner follows a safe area that has changed since Initialize.
  rect.SetInsetAndSizeFromParentEdge(RectEdge::Bottom, ScaledSafeArea().y, 50);
  mockBanner.SetIsActive(true);
}

void AdsProviderMock::HideBanner() { mockBanner.SetIsActive(false); }

void AdsProviderMock::OnInterstitialCloseClick(MockGuiItem& item) {
  // Hidden before the callback runs, so a callback that shows the next advertisement does not have
  // its overlay switched off again here.
  item.SetIsActive(false);
  if (interstitialClose_) interstitialClose_();
}

void AdsProviderMock::OnMockRewardedCompleteClick(MockGuiItem& item) {
  item.SetIsActive(false);
  if (rewardedStateClose_) rewardedStateClose_(true);
}

void AdsProviderMock::OnMockRewardedClickBreakClick(MockGuiItem& item) {
  item.SetIsActive(false);
  if (rewardedStateClose_) rewardedStateClose_(false);
}

}  // namespace game::wrapper
