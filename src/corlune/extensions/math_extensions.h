#pragma once
/// The studio's number helpers: swapping, interpolation in a range, snapping, approximate
/// equality, pushing a number out of a range and picking the nearer of two points.

#include <utility>

#include "corlune/extensions/ranged.h"

namespace corlune::extensions::MathExtensions {

/// Exchanges the two variables.
template <class T>
void Swap(T& a, T& b) {
  using std::swap;
  swap(a, b);
}

/// Min + (Max - Min) * t, with t clamped to [0, 1].
float LerpFromRange(const RangedFloat& ranged, float t);
/// The same for an integer range (computed in floats).
float LerpFromRange(const RangedInt& ranged, float t);
/// Min + (Max - Min) * t, without clamping t.
float LerpFromRangeUnclamped(const RangedFloat& ranged, float t);
/// The same for an integer range (computed in floats).
float LerpFromRangeUnclamped(const RangedInt& ranged, float t);

/// `round` times val / round rounded to the nearest whole number, halves to the even one.
/// A `round` of 0 has no grid to snap to: val comes back unchanged.
float Snap(float val, float round);

/// The engine's approximate float equality.
bool Approximately(float value, float compare);

/// A number inside [lo, hi] (the smaller and larger of min and max) moved to the nearer end:
/// lo below the midpoint, hi from the midpoint on; numbers outside come back unchanged.
float NotInRange(float num, float min, float max);
/// The same computed in floats, the result truncated to an int.
int NotInRange(int num, int min, int max);

/// Whichever of the two points is nearer to num; at equal distance the larger one.
float ClosestPoint(float num, float pointA, float pointB);
/// True when `ClosestPoint(num, pointA, pointB)` is approximately pointA.
bool ClosestPointIsA(float num, float pointA, float pointB);

}  // namespace corlune::extensions::MathExtensions
