#pragma once
/// 4x4 transform and projection matrices.
///
/// Storage is column-major (`m[col * 4 + row]`), the layout OpenGL uploads directly, and
/// vectors are columns: `A * B` applies B first. View space is left-handed like the world:
/// the camera looks along +Z. Perspective and Ortho map view space to clip space with
/// x right, y up, depth z in [-1, 1] (near -> -1, far -> +1) and +Z into the screen.

#include <cassert>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform::math {

/// A transform or projection matrix; default-constructed it is the identity.
struct Matrix4x4 {
  /// Elements in column-major order: element (row, col) is m[col * 4 + row].
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  /// Element at (row, col), both in 0..3.
  float& operator()(int row, int col) {
    assert(row >= 0 && row < 4 && col >= 0 && col < 4 && "Matrix4x4 index out of range");
    return m[col * 4 + row];
  }
  /// Element at (row, col), both in 0..3.
  float operator()(int row, int col) const {
    assert(row >= 0 && row < 4 && col >= 0 && col < 4 && "Matrix4x4 index out of range");
    return m[col * 4 + row];
  }

  /// The identity.
  static Matrix4x4 identity() { return {}; }
  /// All elements zero.
  static Matrix4x4 zero();

  /// Object-to-parent transform: applied to a point, scales first, then rotates, then translates.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  /// Pure translation.
  static Matrix4x4 Translate(Vector3 offset);
  /// Pure rotation.
  static Matrix4x4 Rotate(Quaternion rotation);
  /// Pure scale.
  static Matrix4x4 Scale(Vector3 scale);

  /// Perspective projection; fovY in degrees, aspect = width / height. See the header comment.
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  /// Orthographic projection of the given view-space box. See the header comment.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  /// World-to-view matrix of a camera at eye looking at target: target lands on +Z.
  static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up);

  /// The inverse; all zeros when the matrix is singular.
  Matrix4x4 inverse() const;
  /// Rows and columns swapped.
  Matrix4x4 transpose() const;
  /// The determinant.
  float determinant() const;
  /// True for the identity (within rounding).
  bool isIdentity() const;

  /// Column c as a vector.
  Vector4 GetColumn(int c) const { return {(*this)(0, c), (*this)(1, c), (*this)(2, c), (*this)(3, c)}; }
  /// Row r as a vector.
  Vector4 GetRow(int r) const { return {(*this)(r, 0), (*this)(r, 1), (*this)(r, 2), (*this)(r, 3)}; }
  /// Replaces column c.
  void SetColumn(int c, Vector4 v);
  /// Replaces row r.
  void SetRow(int r, Vector4 v);
  /// The translation part.
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

  /// Transforms a point, dividing by w (skipped when w is 0, so a point at infinity stays finite).
  Vector3 MultiplyPoint(Vector3 point) const;
  /// Transforms a point by an affine matrix (no projection): faster than MultiplyPoint.
  Vector3 MultiplyPoint3x4(Vector3 point) const;
  /// Transforms a direction: rotation and scale, no translation.
  Vector3 MultiplyVector(Vector3 vector) const;
};

/// Applies b first, then a.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
/// Transforms a homogeneous vector.
Vector4 operator*(const Matrix4x4& a, Vector4 v);
/// Every element within 1e-5.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);

}  // namespace platform::math
