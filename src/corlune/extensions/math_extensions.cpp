/*
 * Moves or picks single numbers with stateless functions. The integer overloads convert to float
 * and share the same arithmetic, and the clamped interpolations limit t before handing over to the
 * unclamped ones. The engine's Mathf supplies clamping, rounding and approximate equality.
 */
#include "corlune/extensions/math_extensions.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace corlune::extensions::MathExtensions {

namespace Mathf = platform::math::Mathf;

float LerpFromRange(const RangedFloat& ranged, float t) {
  return LerpFromRangeUnclamped(ranged, Mathf::Clamp01(t));
}
float LerpFromRange(const RangedInt& ranged, float t) { return LerpFromRangeUnclamped(ranged, Mathf::Clamp01(t)); }
float LerpFromRangeUnclamped(const RangedFloat& ranged, float t) { return ranged.Min + (ranged.Max - ranged.Min) * t; }
float LerpFromRangeUnclamped(const RangedInt& ranged, float t) {
  return static_cast<float>(ranged.Min) + static_cast<float>(ranged.Max - ranged.Min) * t;
}

float Snap(float val, float round) {
  // The zero test comes first because the division below would otherwise yield infinity or NaN.
  // Snap(7, 5) rounds 1.4 to 1 and gives 5.
  if (round == 0) return val;
  return round * Mathf::Round(val / round);
}

bool Approximately(float value, float compare) { return Mathf::Approximately(value, compare); }

float NotInRange(float num, float min, float max) {
  const float lo = Mathf::Min(min, max);
  const float hi = Mathf::Max(min, max);
  if (num < lo || num > hi) return num;
  return num < lo + (hi - lo) / 2 ? lo : hi;
}

int NotInRange(int num, int min, int max) {
  const float result = NotInRange(static_cast<float>(num), static_cast<float>(min), static_cast<float>(max));
  return Mathf::SaturateToInt(std::trunc(result));
}

float ClosestPoint(float num, float pointA, float pointB) {
  const float toA = std::fabs(num - pointA);
  const float toB = std::fabs(num - pointB);
  if (toA < toB) return pointA;
  if (toB < toA) return pointB;
  return Mathf::Max(pointA, pointB);
}

// On a tie the larger point wins, so num 5 with pointA 0 and pointB 10 gives false.
bool ClosestPointIsA(float num, float pointA, float pointB) {
  return Approximately(ClosestPoint(num, pointA, pointB), pointA);
}

}  // namespace corlune::extensions::MathExtensions
