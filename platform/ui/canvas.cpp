/*
 * Answers which canvas governs an object, and with what order, scale and group state, by walking
 * up the parent chain on every call. Nothing is cached, so enabling, disabling or reparenting
 * takes effect at the next query. Disabled canvases and groups are passed over as if absent.
 * Canvases join UiSystem when enabled and leave it when disabled, and a root's stored scale factor
 * serves the canvases nested below it.
 */
#include "platform/ui/canvas.h"

#include <cmath>
#include <stdexcept>

#include "platform/engine/scene_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace platform::ui {

// ---- Canvas ------------------------------------------------------------------------------------

void Canvas::SetRenderMode(RenderMode mode) {
  renderMode_ = mode;
  UiSystem::MarkLayoutDirty();
}

void Canvas::SetSortingOrder(int order) { sortingOrder_ = order; }

void Canvas::SetOverrideSorting(bool value) { overrideSorting_ = value; }

bool Canvas::isRootCanvas() const {
  // Starts at the parent, so the canvas does not count itself; with every canvas above disabled, a
  // nested one becomes a root.
  for (const engine::SceneObject* o = gameObject().parent(); o != nullptr; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>(); c != nullptr && c->enabled()) return false;
  return true;
}

Canvas& Canvas::rootCanvas() {
  Canvas* root = this;
  // Runs to the top without stopping, so the last enabled canvas found, the highest, wins.
  for (engine::SceneObject* o = gameObject().parent(); o != nullptr; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>(); c != nullptr && c->enabled()) root = c;
  return *root;
}

Canvas& Canvas::sortingCanvas() {
  if (overrideSorting_) return *this;
  // Plain nested canvases are skipped. Under a root of order 0, a canvas overriding with order 5
  // gives 5 to a plain canvas inside it.
  for (engine::SceneObject* o = gameObject().parent(); o != nullptr; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>(); c != nullptr && c->enabled() && (c->overrideSorting_ || c->isRootCanvas()))
      return *c;
  return *this;
}

int Canvas::renderOrder() { return sortingCanvas().sortingOrder_; }

float Canvas::scaleFactor() const {
  if (isRootCanvas()) return scaleFactor_;
  // The cast is needed because rootCanvas is not const; the root is only read here.
  return const_cast<Canvas*>(this)->rootCanvas().scaleFactor_;
}

void Canvas::SetScaleFactor(float value) {
  // Written as a negated comparison so that NaN is rejected along with zero and negatives.
  if (!(value > 0) || !std::isfinite(value)) throw std::invalid_argument("Canvas scale factor must be positive");
  scaleFactor_ = value;
}

RectTransform& Canvas::rectTransform() const {
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  if (rt == nullptr) throw std::logic_error("Canvas '" + name() + "' needs a RectTransform");
  return *rt;
}

math::Rect Canvas::pixelRect() const {
  const auto corners = rectTransform().GetWorldCorners();
  // Corners 0 and 2 are diagonal opposites, taken as minimum and maximum.
  return math::Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}

void Canvas::ForceUpdateCanvases() { UiSystem::Get().UpdateCanvases(); }

void Canvas::OnEnable() {
  engine::Engine::Current().GetService<EventSystem>();  // pointers reach the canvas from now on
  UiSystem::Get().Register(*this);
}

void Canvas::OnDisable() {
  // The service may be absent here, and then there is nothing to leave.
  if (auto* ui = engine::Engine::Current().TryGetService<UiSystem>()) ui->Unregister(*this);
}

// ---- CanvasScaler ------------------------------------------------------------------------------

float CanvasScaler::ComputeScale(math::Vector2 screen, float dpi) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
      return scaleFactor > 0 ? scaleFactor : 1.0f;
    case ScaleMode::ConstantPhysicalSize:
      return dpi > 0 ? dpi / 96.0f : 1.0f;
    case ScaleMode::ScaleWithScreenSize: {
      // Keeps zero or negative sizes out of the divisions and logarithms below.
      if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
      const float wRatio = screen.x / referenceResolution.x;
      const float hRatio = screen.y / referenceResolution.y;
      switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
          // For a 1600x900 screen against 800x600 the ratios are 2 and 1.5, so this gives 1.5 and
          // Shrink gives 2.
          return std::min(wRatio, hRatio);
        case ScreenMatchMode::Shrink:
          return std::max(wRatio, hRatio);
        case ScreenMatchMode::MatchWidthOrHeight: {
          // Blend in log space, so that matching halfway between a doubled width and a halved
          // height gives 1 rather than 1.25.
          const float t = math::Mathf::Clamp01(matchWidthOrHeight);
          // With ratios 2 and 1 and t at 0.5, the logs 1 and 0 blend to 0.5, a scale of about
          // 1.41.
          const float logScale = std::log2(wRatio) * (1 - t) + std::log2(hRatio) * t;
          return std::exp2(logScale);
        }
      }
      return 1.0f;
    }
  }
  return 1.0f;
}

// ---- CanvasGroup -------------------------------------------------------------------------------

void CanvasGroup::SetAlpha(float value) { alpha_ = math::Mathf::Clamp01(value); }

// Loading fills the field directly, bypassing SetAlpha, so the range is restored here.
void CanvasGroup::OnAfterDeserialize() { alpha_ = math::Mathf::Clamp01(alpha_); }

GroupState CombinedGroupState(const engine::SceneObject& object) {
  GroupState state;
  for (const engine::SceneObject* o = &object; o != nullptr; o = o->parent()) {
    bool stop = false;
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      state.alpha *= g->alpha();
      state.interactable = state.interactable && g->interactable;
      state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
      // Only sets a flag, so the other groups on this same object still count whatever their
      // order; the walk ends after them. Alphas of 0.5 and 0.8 combine to 0.4.
      if (g->ignoreParentGroups) stop = true;
    }
    if (stop) break;
  }
  return state;
}

Canvas* FindCanvas(const engine::SceneObject& object) {
  // Unlike the root test, this begins at the object itself.
  for (const engine::SceneObject* o = &object; o != nullptr; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>(); c != nullptr && c->enabled()) return c;
  return nullptr;
}

}  // namespace platform::ui
