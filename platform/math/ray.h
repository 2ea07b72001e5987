#pragma once
/// Rays: a start point and a unit direction.

#include "platform/math/vector.h"

namespace platform::math {

/// A half-line from origin along a unit direction.
struct Ray {
  Vector3 origin;     ///< Start point.
  Vector3 direction;  ///< Unit direction (zero if constructed from a zero vector).

  constexpr Ray() = default;
  /// The direction is normalised here so distances along the ray are true distances.
  Ray(Vector3 originValue, Vector3 directionValue) : origin(originValue), direction(directionValue.normalized()) {}

  /// The point distance units along the ray.
  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform::math
