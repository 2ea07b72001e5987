#pragma once
/// `Graphic`: the base of everything a canvas draws and pointers hit (Image, Text), and the
/// rectangular masks that clip what is below them.
///
/// A graphic describes itself in its own rect's local space (`Populate`); the UI system maps
/// that to screen pixels through the object's transform, adds canvas-group alpha, clipping and
/// the sort key, and submits it to the renderer's UI draw list.

#include <array>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/text/layout.h"

namespace platform::ui {

class Canvas;
class RectTransform;

/// One quad in a graphic's local space.
struct LocalQuad {
  /// Bottom-left, top-left, top-right, bottom-right.
  std::array<math::Vector2, 4> corners{};
  /// Texture coordinates at the same corners.
  std::array<math::Vector2, 4> uvs{math::Vector2{0, 0}, math::Vector2{0, 1}, math::Vector2{1, 1}, math::Vector2{1, 0}};
  math::Color color = math::Color::white();
  std::shared_ptr<render::Texture> texture;  ///< nullptr: plain colour
  std::shared_ptr<render::Material> material;  ///< optional; tints and fades the quad
};

/// One text run in a graphic's local space.
struct LocalText {
  text::TextLayout layout;      ///< glyph positions relative to `origin`
  math::Vector2 origin;         ///< local point of the layout's (0, 0)
  math::Color color = math::Color::white();
  float outlineWidth = 0;       ///< canvas units; 0: none
  math::Color outlineColor = math::Color::black();
};

/// What a graphic draws this frame, in its local space.
struct GraphicMesh {
  std::vector<LocalQuad> quads;
  std::vector<LocalText> texts;
};

/// Base of drawn and hit UI elements. Needs a RectTransform on its object.
class Graphic : public engine::Behaviour {
  TR_COMPONENT(Graphic, engine::Behaviour)

 public:
  /// The base colour (alpha included).
  math::Color color() const { return color_; }
  void SetColor(math::Color value) { color_ = value; }
  /// Pointers can hit this graphic.
  bool raycastTarget = true;
  /// Optional material: its colour tints and its "_Fade" fades what this graphic draws.
  std::shared_ptr<render::Material> material;

  /// The object's RectTransform; throws std::logic_error when the object has a plain transform.
  RectTransform& rectTransform() const;
  /// The nearest canvas above (or on) the object, or nullptr.
  Canvas* canvas() const;

  /// A tint multiplied over the colour, set by selectable transitions; `duration` is how long
  /// the change takes (0: at once), in unscaled time when `ignoreTimeScale`.
  void CrossFadeColor(math::Color target, float duration, bool ignoreTimeScale, bool useAlpha);
  /// The current tint.
  math::Color tint() const { return tint_; }
  /// Colour as drawn: colour times tint.
  math::Color drawColor() const { return color_ * tint_; }

  /// A screen point (pixels) hits this graphic. The base tests the rect through the object's
  /// transform; subclasses may refine (a filled image only where it is filled, for example).
  virtual bool Raycast(math::Vector2 screenPoint) const;
  /// What to draw, in local space. Leave empty to draw nothing.
  virtual void Populate(GraphicMesh& mesh) const = 0;

  /// Position in the last built draw order (higher is on top), -1 when not drawn.
  int depth() const { return depth_; }

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Fields(engine::FieldList<Graphic>& f) {
    f("color", &Graphic::color_);
    f("raycastTarget", &Graphic::raycastTarget);
    f("material", &Graphic::material);
  }

 private:
  friend class UiSystem;
  math::Color color_ = math::Color::white();
  math::Color tint_ = math::Color::white();
  math::Color tintFrom_ = math::Color::white(), tintTo_ = math::Color::white();
  float tintElapsed_ = 0, tintDuration_ = 0;
  bool tintUnscaled_ = true;
  int depth_ = -1;
};

/// Clips everything below it (not itself) to its rect; pointers outside the rect miss them too.
class RectMask2D : public engine::Behaviour {
  TR_COMPONENT(RectMask2D, engine::Behaviour)

 public:
  /// The screen-pixel rect it clips to (the bounds of its world corners).
  math::Rect ClipRect() const;
  void OnEnable() override;
  void OnDisable() override;
};

/// Clips everything below it to its rect, like RectMask2D; `showMaskGraphic` false hides the
/// mask's own graphic while it still clips and is hit.
class Mask : public engine::Behaviour {
  TR_COMPONENT(Mask, engine::Behaviour)

 public:
  bool showMaskGraphic = true;
  math::Rect ClipRect() const;
  void OnEnable() override;
  void OnDisable() override;

  static void Fields(engine::FieldList<Mask>& f) { f("showMaskGraphic", &Mask::showMaskGraphic); }
};

/// An outline around the Text on the same object.
class Outline : public engine::Behaviour {
  TR_COMPONENT(Outline, engine::Behaviour)

 public:
  math::Color effectColor{0, 0, 0, 0.5f};
  /// Outline thickness in canvas units (x is used; y kept for authors).
  math::Vector2 effectDistance{1, -1};

  static void Fields(engine::FieldList<Outline>& f) {
    f("effectColor", &Outline::effectColor);
    f("effectDistance", &Outline::effectDistance);
  }
};

/// Screen-pixel bounds of a RectTransform's world corners.
math::Rect ScreenRectOf(const RectTransform& rect);

}  // namespace platform::ui
