#pragma once
/// `SafeArea`: keeps a UI rect inside the part of the screen that notches and system bars leave
/// free, by setting its anchors to the screen's safe area.

#include "platform/engine/component.h"
#include "platform/math/math.h"

namespace platform::ui {
class RectTransform;
}

namespace corlune::components {

/// Which way up the screen is. The engine's screen has no orientation of its own; a screen
/// wider than tall counts as landscape, any other as portrait.
enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

/// Sets its object's anchors to the screen's safe area at creation and whenever the safe area,
/// the screen size or the orientation changes.
class SafeArea : public platform::engine::Behaviour {
  TR_COMPONENT(SafeArea, platform::engine::Behaviour)

 public:
  SafeArea() = default;

  /// Follow the safe area horizontally.
  bool conformX = true;
  /// Follow the safe area vertically.
  bool conformY = true;
  /// Log every application.
  bool keepLog = false;

  /// Takes the object's rect (removing itself with a logged error when there is none), then applies.
  void Awake() override;
  /// Applies again when something changed.
  void Update() override;

  /// The safe area last applied (pixels).
  const platform::math::Rect& curSafeArea() const { return curSafeArea_; }
  /// Screen width and height at the last application.
  const platform::math::Vector2Int& lastScreenSize() const { return lastScreenSize_; }
  /// Screen orientation at the last application.
  ScreenOrientation lastOrientation() const { return lastOrientation_; }

  /// Scene fields: the three flags.
  static void Fields(platform::engine::FieldList<SafeArea>& f) {
    f("conformX", &SafeArea::conformX);
    f("conformY", &SafeArea::conformY);
    f("keepLog", &SafeArea::keepLog);
  }

 private:
  void Refresh();
  void ApplySafeArea(const platform::math::Rect& area);

  platform::ui::RectTransform* rectTransform_ = nullptr;
  platform::math::Rect curSafeArea_{0, 0, 0, 0};
  platform::math::Vector2Int lastScreenSize_{0, 0};
  ScreenOrientation lastOrientation_ = ScreenOrientation::AutoRotation;
};

/// The orientation the current screen counts as.
ScreenOrientation CurrentOrientation();

}  // namespace corlune::components
