#pragma once
/// Small vector value types: 2, 3 and 4 floats, and 2 and 3 ints.
///
/// Space is left-handed: +X right, +Y up, +Z forward. Equality is approximate (squared
/// distance below 1e-10) so values that went through arithmetic still compare equal.

#include <cassert>

#include "platform/math/mathf.h"

namespace platform::math {

/// A 2D point or direction (UI, screen space, the table seen from above).
struct Vector2 {
  float x = 0;  ///< Horizontal component.
  float y = 0;  ///< Vertical component.

  constexpr Vector2() = default;
  constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

  static constexpr Vector2 zero() { return {0, 0}; }    ///< (0, 0).
  static constexpr Vector2 one() { return {1, 1}; }     ///< (1, 1).
  static constexpr Vector2 up() { return {0, 1}; }      ///< (0, 1).
  static constexpr Vector2 down() { return {0, -1}; }   ///< (0, -1).
  static constexpr Vector2 left() { return {-1, 0}; }   ///< (-1, 0).
  static constexpr Vector2 right() { return {1, 0}; }   ///< (1, 0).

  /// Component by index (0 = x, 1 = y).
  float& operator[](int i) {
    assert(i >= 0 && i < 2 && "Vector2 index out of range");
    return i == 0 ? x : y;
  }
  /// Component by index (0 = x, 1 = y).
  float operator[](int i) const {
    assert(i >= 0 && i < 2 && "Vector2 index out of range");
    return i == 0 ? x : y;
  }

  /// Length.
  float magnitude() const { return std::sqrt(x * x + y * y); }
  /// Squared length: cheaper when only comparing.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  /// Unit vector in the same direction; zero when shorter than 1e-5.
  Vector2 normalized() const;
  /// Makes this a unit vector; zero when shorter than 1e-5.
  void Normalize() { *this = normalized(); }

  /// Dot product.
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  /// Component-wise product.
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  /// Distance between two points.
  static float Distance(Vector2 a, Vector2 b);
  /// Interpolates with t clamped to [0, 1].
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t);
  /// Interpolates or extrapolates.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
  /// Moves current toward target by at most maxDistanceDelta.
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  /// Unsigned angle in degrees between two directions; 0 when either is zero.
  static float Angle(Vector2 from, Vector2 to);
  /// Angle in degrees from `from` to `to`, positive counter-clockwise.
  static float SignedAngle(Vector2 from, Vector2 to);
  /// Mirrors a direction off a surface with the given unit normal.
  static constexpr Vector2 Reflect(Vector2 inDirection, Vector2 inNormal);
  /// The vector turned 90 degrees counter-clockwise.
  static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  /// The vector shortened to at most maxLength.
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  /// Component-wise minimum.
  static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  /// Component-wise maximum.
  static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
inline Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
inline Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
inline Vector2& operator*=(Vector2& a, float d) { return a = a * d; }
inline Vector2& operator/=(Vector2& a, float d) { return a = a / d; }
/// Approximately equal: squared distance below 1e-10.
constexpr bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }

constexpr Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
constexpr Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
constexpr Vector2 Vector2::Reflect(Vector2 inDirection, Vector2 inNormal) {
  return inDirection - 2.0f * Dot(inDirection, inNormal) * inNormal;
}

/// A 3D point or direction in the left-handed world (+X right, +Y up, +Z forward).
struct Vector3 {
  float x = 0;  ///< Right.
  float y = 0;  ///< Up.
  float z = 0;  ///< Forward.

  constexpr Vector3() = default;
  constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}
  /// Lifts a 2D vector into the XY plane at the given depth.
  constexpr explicit Vector3(Vector2 v, float zValue = 0) : x(v.x), y(v.y), z(zValue) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }      ///< (0, 0, 0).
  static constexpr Vector3 one() { return {1, 1, 1}; }       ///< (1, 1, 1).
  static constexpr Vector3 up() { return {0, 1, 0}; }        ///< +Y.
  static constexpr Vector3 down() { return {0, -1, 0}; }     ///< -Y.
  static constexpr Vector3 left() { return {-1, 0, 0}; }     ///< -X.
  static constexpr Vector3 right() { return {1, 0, 0}; }     ///< +X.
  static constexpr Vector3 forward() { return {0, 0, 1}; }   ///< +Z, into the table.
  static constexpr Vector3 back() { return {0, 0, -1}; }     ///< -Z.

  /// Component by index (0 = x, 1 = y, 2 = z).
  float& operator[](int i) {
    assert(i >= 0 && i < 3 && "Vector3 index out of range");
    return i == 0 ? x : (i == 1 ? y : z);
  }
  /// Component by index (0 = x, 1 = y, 2 = z).
  float operator[](int i) const {
    assert(i >= 0 && i < 3 && "Vector3 index out of range");
    return i == 0 ? x : (i == 1 ? y : z);
  }

  /// Length.
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  /// Squared length: cheaper when only comparing.
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  /// Unit vector in the same direction; zero when shorter than 1e-5.
  Vector3 normalized() const;
  /// Makes this a unit vector; zero when shorter than 1e-5.
  void Normalize() { *this = normalized(); }

  /// Dot product.
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  /// Cross product; Cross(forward, right) == up in this left-handed space.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  /// Component-wise product.
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  /// Distance between two points.
  static float Distance(Vector3 a, Vector3 b);
  /// Interpolates with t clamped to [0, 1].
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t);
  /// Interpolates or extrapolates.
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
  /// Moves current toward target by at most maxDistanceDelta.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  /// Unsigned angle in degrees between two directions; 0 when either is zero.
  static float Angle(Vector3 from, Vector3 to);
  /// Angle in degrees from `from` to `to`, positive when the turn is clockwise about axis
  /// (seen looking along axis): SignedAngle(forward, right, up) == 90.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  /// Mirrors a direction off a surface with the given unit normal.
  static constexpr Vector3 Reflect(Vector3 inDirection, Vector3 inNormal);
  /// The part of v along onNormal (any length); zero when onNormal is (almost) zero.
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  /// The part of v lying in the plane with the given normal.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  /// The vector shortened to at most maxLength.
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  /// Component-wise minimum.
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  /// Component-wise maximum.
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  /// Turns a toward b (t clamped), interpolating direction on the sphere and length linearly.
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);
  /// Eases current toward target like a critically damped spring; see Mathf::SmoothDamp.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
inline Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
inline Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
inline Vector3& operator*=(Vector3& a, float d) { return a = a * d; }
inline Vector3& operator/=(Vector3& a, float d) { return a = a / d; }
/// Approximately equal: squared distance below 1e-10.
constexpr bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }

constexpr Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
constexpr Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
constexpr Vector3 Vector3::Reflect(Vector3 inDirection, Vector3 inNormal) {
  return inDirection - 2.0f * Dot(inDirection, inNormal) * inNormal;
}

/// Drops z.
constexpr Vector2 ToVector2(Vector3 v) { return {v.x, v.y}; }
/// Lifts into the XY plane at the given depth.
constexpr Vector3 ToVector3(Vector2 v, float z = 0) { return Vector3(v, z); }
/// No component is infinite or NaN.
inline bool IsFinite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
/// No component is infinite or NaN.
inline bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Four floats: homogeneous points, shader parameters.
struct Vector4 {
  float x = 0;  ///< First component.
  float y = 0;  ///< Second component.
  float z = 0;  ///< Third component.
  float w = 0;  ///< Fourth component (1 for points, 0 for directions).

  constexpr Vector4() = default;
  constexpr Vector4(float xValue, float yValue, float zValue, float wValue)
      : x(xValue), y(yValue), z(zValue), w(wValue) {}
  /// A 3D vector with the given w (1 for a point, 0 for a direction).
  constexpr explicit Vector4(Vector3 v, float wValue = 0) : x(v.x), y(v.y), z(v.z), w(wValue) {}

  static constexpr Vector4 zero() { return {0, 0, 0, 0}; }  ///< All zero.
  static constexpr Vector4 one() { return {1, 1, 1, 1}; }   ///< All one.

  /// Component by index (0..3).
  float& operator[](int i) {
    assert(i >= 0 && i < 4 && "Vector4 index out of range");
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }
  /// Component by index (0..3).
  float operator[](int i) const {
    assert(i >= 0 && i < 4 && "Vector4 index out of range");
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }
  /// Length.
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  /// Squared length.
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  /// Dot product.
  static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  /// Interpolates with t clamped to [0, 1].
  static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
constexpr Vector4 operator*(float d, Vector4 a) { return a * d; }
constexpr Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
/// Approximately equal: squared distance below 1e-10.
constexpr bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < 1e-10f; }
/// Drops w.
constexpr Vector3 ToVector3(Vector4 v) { return {v.x, v.y, v.z}; }

/// A 2D grid cell or pixel position.
struct Vector2Int {
  int x = 0;  ///< Column.
  int y = 0;  ///< Row.

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int xValue, int yValue) : x(xValue), y(yValue) {}

  static constexpr Vector2Int zero() { return {0, 0}; }    ///< (0, 0).
  static constexpr Vector2Int one() { return {1, 1}; }     ///< (1, 1).
  static constexpr Vector2Int up() { return {0, 1}; }      ///< (0, 1).
  static constexpr Vector2Int down() { return {0, -1}; }   ///< (0, -1).
  static constexpr Vector2Int left() { return {-1, 0}; }   ///< (-1, 0).
  static constexpr Vector2Int right() { return {1, 0}; }   ///< (1, 0).

  /// Length.
  float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }
  /// Squared length.
  constexpr int sqrMagnitude() const { return x * x + y * y; }
  /// As floats.
  constexpr explicit operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

  /// Rounds each component (halves to even).
  static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
  /// Floors each component.
  static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
  /// Ceils each component.
  static Vector2Int CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
};

constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2Int operator-(Vector2Int a) { return {-a.x, -a.y}; }
constexpr Vector2Int operator*(Vector2Int a, int d) { return {a.x * d, a.y * d}; }
constexpr bool operator==(Vector2Int a, Vector2Int b) { return a.x == b.x && a.y == b.y; }

/// A 3D grid cell.
struct Vector3Int {
  int x = 0;  ///< Right.
  int y = 0;  ///< Up.
  int z = 0;  ///< Forward.

  constexpr Vector3Int() = default;
  constexpr Vector3Int(int xValue, int yValue, int zValue) : x(xValue), y(yValue), z(zValue) {}

  static constexpr Vector3Int zero() { return {0, 0, 0}; }     ///< (0, 0, 0).
  static constexpr Vector3Int one() { return {1, 1, 1}; }      ///< (1, 1, 1).
  static constexpr Vector3Int up() { return {0, 1, 0}; }       ///< +Y.
  static constexpr Vector3Int down() { return {0, -1, 0}; }    ///< -Y.
  static constexpr Vector3Int left() { return {-1, 0, 0}; }    ///< -X.
  static constexpr Vector3Int right() { return {1, 0, 0}; }    ///< +X.
  static constexpr Vector3Int forward() { return {0, 0, 1}; }  ///< +Z.
  static constexpr Vector3Int back() { return {0, 0, -1}; }    ///< -Z.

  /// Length.
  float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }
  /// Squared length.
  constexpr int sqrMagnitude() const { return x * x + y * y + z * z; }
  /// As floats.
  constexpr explicit operator Vector3() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }

  /// Rounds each component (halves to even).
  static Vector3Int RoundToInt(Vector3 v) {
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
  }
  /// Floors each component.
  static Vector3Int FloorToInt(Vector3 v) {
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
  }
  /// Ceils each component.
  static Vector3Int CeilToInt(Vector3 v) {
    return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
  }
};

constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3Int operator-(Vector3Int a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3Int operator*(Vector3Int a, int d) { return {a.x * d, a.y * d, a.z * d}; }
constexpr bool operator==(Vector3Int a, Vector3Int b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace platform::math
