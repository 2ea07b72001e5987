#pragma once
/// Infinite planes: a unit normal and a signed distance from the origin.

#include "platform/math/ray.h"
#include "platform/math/vector.h"

namespace platform::math {

/// The points p with Dot(normal, p) + distance == 0.
struct Plane {
  Vector3 normal = Vector3::up();  ///< Unit normal; the positive side is where it points.
  float distance = 0;              ///< GetDistanceToPoint(origin): how far the origin lies on the normal side.

  constexpr Plane() = default;
  /// Plane through inPoint with the given normal (normalised here).
  Plane(Vector3 inNormal, Vector3 inPoint)
      : normal(inNormal.normalized()), distance(-Vector3::Dot(inNormal.normalized(), inPoint)) {}
  /// Plane with the given normal (normalised here) and distance.
  Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
  /// Plane through three points; the normal follows Cross(b - a, c - a).
  Plane(Vector3 a, Vector3 b, Vector3 c)
      : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

  /// Signed distance from the plane to a point: positive on the normal's side.
  constexpr float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal, point) + distance; }
  /// True when the point is on the normal's side.
  constexpr bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
  /// True when both points are on the same side.
  constexpr bool SameSide(Vector3 a, Vector3 b) const { return GetSide(a) == GetSide(b); }
  /// The point on the plane nearest to point.
  constexpr Vector3 ClosestPointOnPlane(Vector3 point) const { return point - normal * GetDistanceToPoint(point); }
  /// The same plane facing the other way.
  constexpr Plane flipped() const {
    Plane p;
    p.normal = -normal;
    p.distance = -distance;
    return p;
  }

  /// Intersects the ray with the plane. Returns true when it hits in front of the origin; enter
  /// is the distance along the ray (negative when the plane is behind, 0 when parallel).
  bool Raycast(const Ray& ray, float& enter) const {
    const float along = Vector3::Dot(ray.direction, normal);
    const float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (std::fabs(along) < 1e-7f) {
      enter = 0.0f;
      return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
  }
};

}  // namespace platform::math
