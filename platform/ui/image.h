#pragma once
/// `Image`: a sprite (or a plain colour) stretched over the rect, optionally filled only in
/// part (a progress bar, a radial timer).

#include <memory>

#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace platform::ui {

/// How an image covers its rect.
enum class ImageType {
  Simple = 0,  ///< the sprite stretched over the rect
  Sliced = 1,  ///< nine slices: the sprite's borders keep their size, the middle stretches
  Tiled = 2,   ///< drawn as Simple (no game image tiles)
  Filled = 3,  ///< only `fillAmount` of it, by `fillMethod`
};

/// Which way a filled image fills.
enum class FillMethod {
  Horizontal = 0,  ///< origin Left (0) or Right (1)
  Vertical = 1,    ///< origin Bottom (0) or Top (1)
  Radial90 = 2,    ///< around a corner: BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3
  Radial180 = 3,   ///< around an edge's middle: Bottom 0, Left 1, Top 2, Right 3
  Radial360 = 4,   ///< around the centre, starting at Bottom 0, Right 1, Top 2, Left 3
};

/// A sprite or plain colour over the rect. Also a layout element whose preferred size is the
/// sprite's size in canvas units.
class Image : public Graphic, public ILayoutElement {
  TR_COMPONENT(Image, Graphic)

 public:
  std::shared_ptr<render::Sprite> sprite;  ///< nullptr: plain colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  /// See FillMethod for what each value means per method.
  int fillOrigin = 0;
  /// Radial fills turn clockwise (else counter-clockwise).
  bool fillClockwise = true;
  /// Keep the sprite's aspect ratio inside the rect (Simple and Filled).
  bool preserveAspect = false;
  /// Sliced images draw their middle (false leaves a frame).
  bool fillCenter = true;

  /// 0 to 1: how much of a Filled image shows.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float value);

  /// Resizes the rect to the sprite's size in canvas units.
  void SetNativeSize();

  bool Raycast(math::Vector2 screenPoint) const override;
  void Populate(GraphicMesh& mesh) const override;

  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }

  void OnAfterDeserialize() override;

  static void Fields(engine::FieldList<Image>& f) {
    f("sprite", &Image::sprite);
    f("type", &Image::type);
    f("fillMethod", &Image::fillMethod);
    f("fillAmount", &Image::fillAmount_);
    f("fillOrigin", &Image::fillOrigin);
    f("fillClockwise", &Image::fillClockwise);
    f("preserveAspect", &Image::preserveAspect);
    f("fillCenter", &Image::fillCenter);
  }

  /// Points (in the unit square, counter-clockwise) of the filled part of a radial fill, as a
  /// fan around its centre; exposed for tests of the fill geometry.
  std::vector<math::Vector2> FilledPolygon() const;

 private:
  /// The rect, or the part of it the sprite covers when the aspect is preserved.
  math::Rect DrawRect() const;
  /// Canvas units per sprite texel.
  float UnitsPerTexel() const;
  void PopulateSliced(GraphicMesh& mesh) const;
  math::Vector2 NativeSize() const;
  float fillAmount_ = 1;
};

}  // namespace platform::ui
