#pragma once
/// Axis-aligned 3D boxes (renderer and collider bounds, visibility tests).

#include "platform/math/ray.h"
#include "platform/math/vector.h"

namespace platform::math {

/// An axis-aligned box given by its centre and half-size.
struct Bounds {
  Vector3 center;   ///< Middle of the box.
  Vector3 extents;  ///< Half the size along each axis (never negative once set through the API).

  constexpr Bounds() = default;
  /// Box centred at centerValue with the full size given (negative sizes are taken as positive).
  Bounds(Vector3 centerValue, Vector3 size)
      : center(centerValue), extents(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f) {}

  constexpr Vector3 size() const { return extents * 2.0f; }     ///< Full size.
  constexpr Vector3 min() const { return center - extents; }    ///< Minimum corner.
  constexpr Vector3 max() const { return center + extents; }    ///< Maximum corner.

  /// Sets the box from its two corners (given in any order).
  void SetMinMax(Vector3 minCorner, Vector3 maxCorner);
  /// Grows the box to include the point.
  void Encapsulate(Vector3 point);
  /// Grows the box to include another box.
  void Encapsulate(const Bounds& other);
  /// Grows the size by amount along every axis (half on each side).
  void Expand(float amount);
  /// Grows the size by amount per axis (half on each side).
  void Expand(Vector3 amount);

  /// Point inside or on the surface.
  bool Contains(Vector3 point) const;
  /// The boxes overlap or touch.
  bool Intersects(const Bounds& other) const;
  /// The point in the box nearest to point (point itself when inside).
  Vector3 ClosestPoint(Vector3 point) const;
  /// Squared distance from the box to a point; 0 inside.
  float SqrDistance(Vector3 point) const;
  /// True when the ray hits the box. distance (if given) receives the distance along the ray to
  /// the entry point, or 0 when the ray starts inside.
  bool IntersectRay(const Ray& ray, float* distance = nullptr) const;
};

/// Approximately equal centres and extents.
constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }

}  // namespace platform::math
