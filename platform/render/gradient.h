#pragma once
/// Colour gradients with separate colour and alpha keys, as line, trail and particle colours use.

#include <vector>

#include "platform/engine/field_traits.h"
#include "platform/math/math.h"

namespace platform::render {

/// A colour at a time in [0, 1].
struct GradientColorKey {
  math::Color color = math::Color::white();
  float time = 0;
  static void Fields(engine::FieldList<GradientColorKey>& f) {
    f("color", &GradientColorKey::color);
    f("time", &GradientColorKey::time);
  }
};

/// An alpha at a time in [0, 1].
struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  static void Fields(engine::FieldList<GradientAlphaKey>& f) {
    f("alpha", &GradientAlphaKey::alpha);
    f("time", &GradientAlphaKey::time);
  }
};

/// How a gradient goes between keys.
enum class GradientMode { Blend = 0, Fixed = 1 };

/// Colour over a normalised time. No keys means white; one key means that value throughout.
/// Authored as {"colorKeys": [{"color": .., "time": ..}], "alphaKeys": [{"alpha": .., "time": ..}], "mode": 0}.
struct Gradient {
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;
  GradientMode mode = GradientMode::Blend;

  /// Two-key gradient from `start` to `end` (alpha included).
  static Gradient Between(math::Color start, math::Color end);
  /// The colour (rgb from colour keys, alpha from alpha keys) at `t`, clamped to [0, 1].
  math::Color Evaluate(float t) const;

  static void Fields(engine::FieldList<Gradient>& f) {
    f("colorKeys", &Gradient::colorKeys);
    f("alphaKeys", &Gradient::alphaKeys);
    f("mode", &Gradient::mode);
  }
};

}  // namespace platform::render
