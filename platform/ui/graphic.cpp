/*
 * Holds the shared behaviour of drawn elements and masks: finding their rect, fading their tint,
 * testing a point and giving clip bounds. CrossFadeColor only records a fade, and Update advances
 * it each time it runs. Enabling or disabling a graphic or mask marks the layout dirty, so the UI
 * system knows its results are stale.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace platform::ui {

using math::Rect;
using math::Vector2;
using math::Vector3;

// Starts from the first corner, since starting from zero would stretch the box to the origin. A
// 100 by 100 square turned by 45 degrees gives a box about 141 wide.
Rect ScreenRectOf(const RectTransform& rect) {
  const auto corners = rect.GetWorldCorners();
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (const auto& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

RectTransform& Graphic::rectTransform() const {
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  if (rt == nullptr) throw std::logic_error(GetType().name + " on '" + name() + "' needs a RectTransform");
  return *rt;
}

Canvas* Graphic::canvas() const { return FindCanvas(gameObject()); }

void Graphic::CrossFadeColor(math::Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  if (!useAlpha) target.a = tint_.a;
  if (duration <= 0) {
    tint_ = tintFrom_ = tintTo_ = target;
    tintDuration_ = tintElapsed_ = 0;
    return;
  }
  // Starts from the tint as it is now, so a fade interrupted halfway continues without a jump.
  tintFrom_ = tint_;
  tintTo_ = target;
  tintDuration_ = duration;
  tintElapsed_ = 0;
  tintUnscaled_ = ignoreTimeScale;
}

void Graphic::Update() {
  if (tintDuration_ <= 0) return;
  tintElapsed_ += tintUnscaled_ ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  // Capped at 1 so a long frame cannot overshoot: 0.05 seconds into a 0.2 second fade gives 0.25.
  const float t = std::min(1.0f, tintElapsed_ / tintDuration_);
  tint_ = math::Color::Lerp(tintFrom_, tintTo_, t);
  if (t >= 1) tintDuration_ = 0;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
  const RectTransform* rt = dynamic_cast<const RectTransform*>(&transform());
  if (rt == nullptr) return false;
  // Testing in local space respects rotation and scale, unlike the box from ScreenRectOf. The
  // point takes the rect's own z.
  const Vector3 local = rt->InverseTransformPoint(Vector3(screenPoint, rt->position().z));
  return rt->rect().Contains({local.x, local.y});
}

void Graphic::OnEnable() { UiSystem::MarkLayoutDirty(); }
void Graphic::OnDisable() {
  // A disabled graphic drops its old draw position at once, without waiting for a rebuild.
  depth_ = -1;
  UiSystem::MarkLayoutDirty();
}

namespace {
const RectTransform* RectOf(const engine::Component& c) { return dynamic_cast<const RectTransform*>(&c.transform()); }
}  // namespace

// Without a RectTransform this returns a default Rect instead of throwing.
Rect RectMask2D::ClipRect() const {
  const RectTransform* rt = RectOf(*this);
  return rt ? ScreenRectOf(*rt) : Rect{};
}
void RectMask2D::OnEnable() { UiSystem::MarkLayoutDirty(); }
void RectMask2D::OnDisable() { UiSystem::MarkLayoutDirty(); }

Rect Mask::ClipRect() const {
  const RectTransform* rt = RectOf(*this);
  return rt ? ScreenRectOf(*rt) : Rect{};
}
void Mask::OnEnable() { UiSystem::MarkLayoutDirty(); }
void Mask::OnDisable() { UiSystem::MarkLayoutDirty(); }

}  // namespace platform::ui
