/*
 * Anchors a UI rect to the screen's safe area and keeps it there. Awake finds the rect and Update
 * polls every frame; both go through Refresh, which compares the screen with the values of the
 * last application and stops when nothing changed. Otherwise it records the new values and has
 * ApplySafeArea turn pixels into anchor fractions.
 */
#include "corlune/tools/safe_area.h"

#include <charconv>
#include <string>

#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace corlune::components {

using platform::engine::Screen;
using platform::math::Rect;
using platform::math::Vector2;

namespace {
std::string Number(float value) {
  char buffer[32];
  // to_chars ignores the locale and gives the shortest text that reads back as the same float; it
  // adds no terminator, hence the explicit end.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}
}  // namespace

ScreenOrientation CurrentOrientation() {
  return Screen::width() > Screen::height() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void SafeArea::Awake() {
  rectTransform_ = platform::ui::AsRect(transform());
  if (rectTransform_ == nullptr) {
    platform::core::Log::Error("Cannot apply safe area - no RectTransform found on " + name());
    platform::engine::Destroy(this);
    return;
  }
  Refresh();
}

void SafeArea::Update() {
  if (rectTransform_ != nullptr) Refresh();
}

void SafeArea::Refresh() {
  const Rect area = Screen::safeArea();
  const int width = Screen::width();
  const int height = Screen::height();
  const ScreenOrientation orientation = CurrentOrientation();
  // The first call always gets past this test: lastOrientation_ starts as AutoRotation, which
  // CurrentOrientation never returns.
  if (area == curSafeArea_ && width == lastScreenSize_.x && height == lastScreenSize_.y &&
      orientation == lastOrientation_)
    return;
  lastScreenSize_ = {width, height};
  lastOrientation_ = orientation;
  ApplySafeArea(area);
  if (keepLog) {
    platform::core::Log::Info("New safe area applied to " + name() + ": x = " + Number(area.x) + ", y = " +
                              Number(area.y) + ", w = " + Number(area.width) + ", h = " + Number(area.height) +
                              " on full extents w = " + std::to_string(width) + ", h = " + std::to_string(height));
  }
}

void SafeArea::ApplySafeArea(const Rect& area) {
  curSafeArea_ = area;
  const float width = static_cast<float>(Screen::width());
  const float height = static_cast<float>(Screen::height());
  // A screen without size (a window being created or minimised) has no fractions to anchor
  // to; the anchors stay until a real size arrives, which differs and so applies again.
  if (width <= 0 || height <= 0) return;
  Rect r = area;
  // An axis that does not conform spans the whole screen, giving anchors 0 and 1.
  if (!conformX) {
    r.x = 0;
    r.width = width;
  }
  if (!conformY) {
    r.y = 0;
    r.height = height;
  }
  // Anchors are fractions of the screen: on 1000 x 2000 pixels, an area at y = 100 with height
  // 1800 gives 0.05 and 0.95 vertically.
  rectTransform_->SetAnchorMin(Vector2(r.x / width, r.y / height));
  rectTransform_->SetAnchorMax(Vector2((r.x + r.width) / width, (r.y + r.height) / height));
}

}  // namespace corlune::components
