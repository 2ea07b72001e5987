#pragma once
/// Rotations as unit quaternions, in the left-handed world (+X right, +Y up, +Z forward).
///
/// A positive angle about an axis turns clockwise when looking along the axis, so
/// AngleAxis(90, up) * forward == right. Euler angles are degrees applied Z first, then X,
/// then Y: Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).

#include "platform/math/vector.h"

namespace platform::math {

/// A rotation. Default-constructed it is the identity.
struct Quaternion {
  float x = 0;  ///< Vector part, x.
  float y = 0;  ///< Vector part, y.
  float z = 0;  ///< Vector part, z.
  float w = 1;  ///< Scalar part.

  constexpr Quaternion() = default;
  constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
      : x(xValue), y(yValue), z(zValue), w(wValue) {}

  /// No rotation.
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  /// Rotation from Euler angles in degrees (Z, then X, then Y).
  static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  /// Rotation from Euler angles in degrees (Z, then X, then Y).
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  /// Euler angles in degrees, each in [0, 360); x is kept within [0, 90] or [270, 360).
  Vector3 eulerAngles() const;

  /// Rotation by angle degrees about axis (need not be unit; a zero axis gives identity).
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  /// The angle in degrees [0, 180] and unit axis of this rotation (axis right() for identity).
  void ToAngleAxis(float& degrees, Vector3& axis) const;

  /// Rotation that turns +Z to forward and +Y as close to upwards as it can.
  /// A zero forward gives identity; an upwards parallel to forward picks another up.
  static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up());
  /// The shortest rotation that turns direction from into direction to.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);

  /// The opposite rotation.
  static constexpr Quaternion Inverse(Quaternion q);
  /// 4D dot product; |Dot| near 1 means nearly the same rotation.
  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  /// Angle in degrees between two rotations, in [0, 180].
  static float Angle(Quaternion a, Quaternion b);
  /// Spherical interpolation along the shorter arc; t clamped.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  /// Spherical interpolation along the shorter arc; t not clamped.
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  /// Normalised linear interpolation along the shorter arc; t clamped. Cheaper than Slerp.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  /// Turns from toward to by at most maxDegreesDelta.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

  /// Unit-length copy; identity for a (near) zero quaternion.
  Quaternion normalized() const;
  /// Makes this unit length; identity for a (near) zero quaternion.
  void Normalize() { *this = normalized(); }
};

/// Applies b first, then a.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

/// Rotates a vector.
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = 2.0f * Vector3::Cross(u, v);
  return v + q.w * t + Vector3::Cross(u, t);
}

/// Same rotation, within about 0.16 degrees; q and -q count as equal since they rotate alike.
bool operator==(Quaternion a, Quaternion b);

constexpr Quaternion Quaternion::Inverse(Quaternion q) {
  const float sqr = Dot(q, q);
  if (sqr <= 0.0f) return identity();
  return {-q.x / sqr, -q.y / sqr, -q.z / sqr, q.w / sqr};
}

}  // namespace platform::math
