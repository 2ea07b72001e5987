#pragma once
/// A colour kept as a data asset; a table theme sets its camera background from one.

#include "platform/engine/field_traits.h"
#include "platform/engine/resources.h"
#include "platform/math/color.h"

namespace game::meta {

/// One authored colour, loaded by resource path.
class ColorAsset : public platform::engine::DataAsset {
  TR_TYPE(ColorAsset, platform::engine::DataAsset)
 public:
  ColorAsset() = default;
  explicit ColorAsset(platform::math::Color value) : color(value) {}

  /// The colour (r, g, b, a).
  const platform::math::Color& Color() const { return color; }

  static void Fields(platform::engine::FieldList<ColorAsset>& f) { f("color", &ColorAsset::color); }

 private:
  platform::math::Color color = platform::math::Color::white();
};

}  // namespace game::meta
