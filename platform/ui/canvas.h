#pragma once
/// Canvases (the roots that UI is drawn and hit on), the scaler that sizes a root canvas from a
/// reference resolution, and canvas groups (alpha and input switches for a subtree).
///
/// Both screen-space modes lay a root canvas out in screen pixels: its rect covers the screen,
/// its world space is screen pixels (origin bottom-left). The camera mode differs only in
/// drawing order (camera canvases are drawn below every overlay canvas, ordered by sorting order
/// like them); a UI that should look the same in both modes does. World-space canvases are laid
/// out but not drawn or hit by the screen-space pass.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/math.h"

namespace platform::ui {

class RectTransform;

/// How a canvas is placed and drawn.
enum class RenderMode {
  ScreenSpaceOverlay = 0,  ///< on top of everything, in screen pixels
  ScreenSpaceCamera = 1,   ///< in screen pixels, drawn below the overlay canvases
  WorldSpace = 2,          ///< a rect in the world; laid out, not drawn by the screen-space pass
};

/// The root of a UI tree: every Graphic below it (up to a nested canvas with its own sorting) is
/// drawn and hit in hierarchy order. A canvas below another one is a nested canvas: it sorts
/// with its root unless `overrideSorting` gives it its own sorting order.
class Canvas : public engine::Behaviour {
  TR_COMPONENT(Canvas, engine::Behaviour)

 public:
  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  /// Draw and hit order among canvases: higher is on top. Nested canvases use it only with
  /// `overrideSorting`.
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);
  /// A nested canvas sorts by its own order instead of its root's.
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool value);
  /// The camera a ScreenSpaceCamera canvas belongs to (any component; the renderer's Camera).
  engine::Ref<engine::Component> worldCamera;
  /// Distance in front of the camera for ScreenSpaceCamera canvases (kept for authors).
  float planeDistance = 100;

  /// No canvas above this one.
  bool isRootCanvas() const;
  /// The top canvas of this tree (this one when it is a root).
  Canvas& rootCanvas();
  /// The canvas whose order this one's graphics use: itself when root or override sorting,
  /// else the nearest such canvas above.
  Canvas& sortingCanvas();
  /// The order this canvas's graphics sort by.
  int renderOrder();
  /// Screen pixels per canvas unit (set by the root's CanvasScaler; 1 without one).
  float scaleFactor() const;
  /// Only the scaler calls this; root canvases only.
  void SetScaleFactor(float value);
  /// The canvas's RectTransform.
  RectTransform& rectTransform() const;
  /// Screen pixels covered by a root screen-space canvas.
  math::Rect pixelRect() const;

  /// Brings every canvas's size, scale and layout up to date now.
  static void ForceUpdateCanvases();

  /// Enable order among canvases, for ties of sorting order.
  std::uint64_t registrationIndex() const { return registration_; }

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(engine::FieldList<Canvas>& f) {
    f("renderMode", &Canvas::renderMode_);
    f("sortingOrder", &Canvas::sortingOrder_);
    f("overrideSorting", &Canvas::overrideSorting_);
    f("worldCamera", &Canvas::worldCamera);
    f("planeDistance", &Canvas::planeDistance);
  }

 private:
  friend class UiSystem;
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float scaleFactor_ = 1;
  std::uint64_t registration_ = 0;
};

/// How a CanvasScaler chooses the scale.
enum class ScaleMode {
  ConstantPixelSize = 0,     ///< `scaleFactor` as given
  ScaleWithScreenSize = 1,   ///< from the screen against `referenceResolution`
  ConstantPhysicalSize = 2,  ///< from the screen's dpi against 96 dpi
};

/// How ScaleWithScreenSize blends width and height.
enum class ScreenMatchMode {
  MatchWidthOrHeight = 0,  ///< log-blend of the width and height ratios by `matchWidthOrHeight`
  Expand = 1,              ///< the smaller ratio: the reference area always fits
  Shrink = 2,              ///< the larger ratio: the reference area always fills
};

/// Sizes a root canvas: its scale factor, hence the canvas-unit size of the screen.
class CanvasScaler : public engine::Behaviour {
  TR_COMPONENT(CanvasScaler, engine::Behaviour)

 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;                             ///< for ConstantPixelSize
  math::Vector2 referenceResolution{800, 600};       ///< for ScaleWithScreenSize
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;                      ///< 0: match width, 1: match height
  float referencePixelsPerUnit = 100;                ///< sprite pixels per canvas unit

  /// The scale for a screen of that size in pixels (with its dpi for ConstantPhysicalSize).
  float ComputeScale(math::Vector2 screenSize, float dpi) const;

  static void Fields(engine::FieldList<CanvasScaler>& f) {
    f("uiScaleMode", &CanvasScaler::uiScaleMode);
    f("scaleFactor", &CanvasScaler::scaleFactor);
    f("referenceResolution", &CanvasScaler::referenceResolution);
    f("screenMatchMode", &CanvasScaler::screenMatchMode);
    f("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    f("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
  }
};

/// Alpha and input switches for its object and everything below. Alphas multiply down the tree,
/// `interactable` and `blocksRaycasts` combine with AND, until a group that ignores its parents.
class CanvasGroup : public engine::Behaviour {
  TR_COMPONENT(CanvasGroup, engine::Behaviour)

 public:
  /// 0 transparent to 1 opaque.
  float alpha() const { return alpha_; }
  void SetAlpha(float value);
  /// Selectables below accept input.
  bool interactable = true;
  /// Graphics below can be hit by pointers; false lets pointers through to what is underneath.
  bool blocksRaycasts = true;
  /// Start afresh here instead of combining with the groups above.
  bool ignoreParentGroups = false;

  static void Fields(engine::FieldList<CanvasGroup>& f) {
    f("alpha", &CanvasGroup::alpha_);
    f("interactable", &CanvasGroup::interactable);
    f("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    f("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }

  void OnAfterDeserialize() override;

 private:
  float alpha_ = 1;
};

/// What the canvas groups above an object (and on it) say, combined.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
/// Combines the enabled canvas groups from `object` up to the first that ignores its parents.
GroupState CombinedGroupState(const engine::SceneObject& object);

/// The nearest enabled canvas on the object or above it, or nullptr.
Canvas* FindCanvas(const engine::SceneObject& object);

}  // namespace platform::ui
