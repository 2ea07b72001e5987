/*
 * Turns a leg's elapsed fraction into an eased fraction by closed formulas, with no state kept
 * between calls. EaseSettings::Evaluate is the entry that picks between an animation curve and a
 * named ease. Named eases end in the four-argument Evaluate, which clamps the input once and then
 * dispatches to the family helpers, so those helpers rely on a fraction in [0, 1]. Results may
 * leave that range, as the back and elastic families do on purpose. A separate table maps eases to
 * their names and back.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace platform::tween {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2;

// The power families differ only in the exponent. Multiplying out beats std::pow by far, and
// every tween's default ease is one of these.
float Power(float t, int p) {
  // Starts at t, so the loop multiplies p - 1 times; an exponent of 1 or less just returns t.
  float r = t;
  for (int i = 1; i < p; ++i) r *= t;
  return r;
}
float PowerIn(float t, int p) { return Power(t, p); }
float PowerOut(float t, int p) { return 1 - Power(1 - t, p); }
float PowerInOut(float t, int p) {
  return t < 0.5f ? Power(2, p - 1) * Power(t, p) : 1 - Power(2 - 2 * t, p) / 2;
}

float BounceOut(float t) {
  // Four parabolic hops, each lower than the one before.
  constexpr float n = 7.5625f;
  // n is d squared, so the first hop reaches exactly 1 at t = 1 / d. Each later hop is centred on
  // its low point and its added constant brings it back to 1 at both ends; changing one number
  // alone makes the curve jump.
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The elastic eases: a sine wave of the given period under an exponential envelope. An amplitude
// above 1 shifts the phase so the curve still passes through its end points.
struct ElasticShape {
  float amplitude;
  float period;
  // Shift in the same unit as the period, subtracted from the time before the sine is taken.
  float phase;
};
ElasticShape Elastic(float amplitude, float period, float usualPeriod) {
  if (period <= 0) period = usualPeriod;
  // Amplitudes below 1 must not reach asin, whose argument would exceed 1 and give NaN. A quarter
  // period is what the formula below yields for amplitude 1.
  if (amplitude < 1) return {1, period, period / 4};
  return {amplitude, period, period / (2 * kPi) * std::asin(1 / amplitude)};
}
float ElasticIn(float t, const ElasticShape& e) {
  // The ends are returned outright because the envelope is still 2^-10 at t = 0, which would leave
  // the value slightly off 0.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float u = t - 1;
  return -(e.amplitude * std::pow(2.0f, 10 * u) * std::sin((u - e.phase) * 2 * kPi / e.period));
}
float ElasticOut(float t, const ElasticShape& e) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return e.amplitude * std::pow(2.0f, -10 * t) * std::sin((t - e.phase) * 2 * kPi / e.period) + 1;
}
float ElasticInOut(float t, const ElasticShape& e) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // Maps the leg to [-1, 1], so the wave grows up to the middle and decays after it; the phase
  // makes both branches meet at 0.5 where u is 0.
  const float u = 2 * t - 1;
  const float wave = std::sin((u - e.phase) * 2 * kPi / e.period);
  if (u < 0) return -0.5f * e.amplitude * std::pow(2.0f, 10 * u) * wave;
  return 0.5f * e.amplitude * std::pow(2.0f, -10 * u) * wave + 1;
}

// Serves both Name and ParseEase. A new ease needs an entry here and a larger array size, or Name
// reports "Unknown" and ParseEase cannot find it.
constexpr std::array<std::pair<Ease, std::string_view>, 31> kNames{{
    {Ease::Linear, "Linear"},         {Ease::InSine, "InSine"},         {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},   {Ease::InQuad, "InQuad"},         {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},   {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"},       {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"}, {Ease::InQuint, "InQuint"},       {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"}, {Ease::InExpo, "InExpo"},         {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},   {Ease::InCirc, "InCirc"},         {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},   {Ease::InBack, "InBack"},         {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},   {Ease::InElastic, "InElastic"},   {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"}, {Ease::InBounce, "InBounce"}, {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
}};

// Penner's elastic eases have amplitude 1 unless told otherwise; the back eases overshoot by 10 %.
float UsualParameter(Ease ease) {
  switch (ease) {
    case Ease::InElastic: case Ease::OutElastic: case Ease::InOutElastic:
      return 1.0f;
    default:
      return kDefaultOvershoot;
  }
}

}  // namespace

// The period of 0 lets Elastic choose the usual one for the ease.
float Evaluate(Ease ease, float t) { return Evaluate(ease, t, UsualParameter(ease), 0); }

float Evaluate(Ease ease, float t, float parameter, float period) {
  if (!(t > 0)) t = 0;  // also catches NaN
  if (t > 1) t = 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return (1 - std::cos(kPi * t)) / 2;
    case Ease::InQuad: return PowerIn(t, 2);
    case Ease::OutQuad: return PowerOut(t, 2);
    case Ease::InOutQuad: return PowerInOut(t, 2);
    case Ease::InCubic: return PowerIn(t, 3);
    case Ease::OutCubic: return PowerOut(t, 3);
    case Ease::InOutCubic: return PowerInOut(t, 3);
    case Ease::InQuart: return PowerIn(t, 4);
    case Ease::OutQuart: return PowerOut(t, 4);
    case Ease::InOutQuart: return PowerInOut(t, 4);
    case Ease::InQuint: return PowerIn(t, 5);
    case Ease::OutQuint: return PowerOut(t, 5);
    case Ease::InOutQuint: return PowerInOut(t, 5);
    // Without the test, t = 0 would give 2^-10, about 0.001, and the tween would not start exactly
    // at its start value.
    case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, 10 - 20 * t)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
    // Negative while t is below parameter / (parameter + 1), about 0.63 by default: t = 0.5 gives
    // about -0.088, a pull back before the move.
    case Ease::InBack: return (parameter + 1) * t * t * t - parameter * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (parameter + 1) * u * u * u + parameter * u * u;
    }
    case Ease::InOutBack: {
      // The in-out form spreads the overshoot over half the time, so it is scaled up to match.
      const float s = parameter * 1.525f;
      if (t < 0.5f) {
        const float u = 2 * t;
        return u * u * ((s + 1) * u - s) / 2;
      }
      const float u = 2 * t - 2;
      return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
    case Ease::InElastic: return ElasticIn(t, Elastic(parameter, period, 0.3f));
    case Ease::OutElastic: return ElasticOut(t, Elastic(parameter, period, 0.3f));
    case Ease::InOutElastic: return ElasticInOut(t, Elastic(parameter, period, 0.45f));
    case Ease::InBounce: return 1 - BounceOut(1 - t);
    case Ease::OutBounce: return BounceOut(t);
    // Each half is a full bounce squeezed into half the time and height, the first one mirrored: t
    // = 0.25 gives (1 - 0.765625) / 2, about 0.117.
    case Ease::InOutBounce: return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2;
  }
  // Reached only by a value outside the enumerators, which then eases linearly.
  return t;
}

std::string_view Name(Ease ease) {
  for (const auto& [value, name] : kNames)
    if (value == ease) return name;
  return "Unknown";
}

std::optional<Ease> ParseEase(std::string_view name) {
  for (const auto& [value, text] : kNames)
    if (text == name) return value;
  return std::nullopt;
}

float EaseSettings::Evaluate(float t) const {
  if (curve) {
    // An empty key list must be tested first, since back() on it is undefined.
    const float length = curve->keys.empty() ? 0.0f : curve->keys.back().time;
    const float clamped = std::clamp(t, 0.0f, 1.0f);
    // With a last key at 2 seconds, t = 0.25 reads the curve at 0.5. A length of 0 or less leaves
    // the fraction unscaled.
    return curve->Evaluate(length > 0 ? clamped * length : clamped);
  }
  // The namespace is spelled out because this member hides the free functions of the same name.
  return tween::Evaluate(kind, t, parameter.value_or(UsualParameter(kind)), period);
}

}  // namespace platform::tween
