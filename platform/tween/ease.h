#pragma once
/// Eases: how a tween's elapsed fraction of a leg becomes the fraction of the way done. Named
/// kinds (the classic sine, quad, cubic, quart, quint, expo, circ, back, elastic and bounce
/// families) or an animation curve.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/math/curve.h"

namespace platform::tween {

/// A named ease. `OutQuad` is the default of every tween and cannot be changed globally, so a
/// tween reads the same wherever it is made.
enum class Ease {
  Linear = 0,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

/// The overshoot of the back eases when none is given.
inline constexpr float kDefaultOvershoot = 1.70158f;

/// The eased fraction for `t` in [0, 1] (clamped), with each family's usual parameters.
float Evaluate(Ease ease, float t);
/// The same with a parameter: the back eases' overshoot, or the elastic eases' amplitude (below
/// 1 it counts as 1); other families ignore it. `period` is the elastic eases' period, 0 meaning
/// their usual one (0.3, or 0.45 for in-out).
float Evaluate(Ease ease, float t, float parameter, float period = 0);

/// The ease's name as written in code ("OutQuad").
std::string_view Name(Ease ease);
/// The ease with that name (case-sensitive), or nothing.
std::optional<Ease> ParseEase(std::string_view name);

/// A tween's ease: a named kind with its parameters, or an animation curve that replaces it.
struct EaseSettings {
  Ease kind = Ease::OutQuad;       ///< used when there is no curve
  std::optional<float> parameter;  ///< back overshoot or elastic amplitude; none: the usual one
  float period = 0;                ///< elastic period; 0: the usual one
  /// When set, the ease is this curve: the leg's fraction is scaled to the time of the curve's
  /// last key (so a curve keyed over [0, 1] is read as it is) and its value is the fraction done.
  std::shared_ptr<const math::AnimationCurve> curve;

  /// The eased fraction for a leg fraction `t` in [0, 1].
  float Evaluate(float t) const;
};

}  // namespace platform::tween
