/*
 * Builds, combines and inverts 4x4 transforms and applies them to points and directions. Elements
 * are stored column by column, so m[12] to m[14] hold the translation, and vectors are columns
 * multiplied on the right. The view and projection builders agree on a camera looking along +Z,
 * with depth mapped to -1 at the near plane and 1 at the far one. Inversion and determinant share
 * one double-precision cofactor routine.
 */
#include "platform/math/matrix.h"

#include <cmath>

namespace platform::math {

Matrix4x4 Matrix4x4::zero() {
  Matrix4x4 r;
  // Cleared explicitly, so the result does not depend on what a new matrix holds.
  for (float& e : r.m) e = 0.0f;
  return r;
}

// Scales first, then rotates, then moves: each rotation column is multiplied by one scale
// component, and the position goes into the last column unscaled. The bottom row is not written
// here, so it stays as the default constructor leaves it.
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  // The products below give a pure rotation only for a unit quaternion; any other length would
  // distort the axes.
  const Quaternion q = rotation.normalized();
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r;
  r(0, 0) = (1.0f - 2.0f * (yy + zz)) * scale.x;
  r(1, 0) = 2.0f * (xy + wz) * scale.x;
  r(2, 0) = 2.0f * (xz - wy) * scale.x;
  r(0, 1) = 2.0f * (xy - wz) * scale.y;
  r(1, 1) = (1.0f - 2.0f * (xx + zz)) * scale.y;
  r(2, 1) = 2.0f * (yz + wx) * scale.y;
  r(0, 2) = 2.0f * (xz + wy) * scale.z;
  r(1, 2) = 2.0f * (yz - wx) * scale.z;
  r(2, 2) = (1.0f - 2.0f * (xx + yy)) * scale.z;
  r(0, 3) = position.x;
  r(1, 3) = position.y;
  r(2, 3) = position.z;
  return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 offset) { return TRS(offset, Quaternion::identity(), Vector3::one()); }
Matrix4x4 Matrix4x4::Rotate(Quaternion rotation) { return TRS(Vector3::zero(), rotation, Vector3::one()); }
Matrix4x4 Matrix4x4::Scale(Vector3 scale) { return TRS(Vector3::zero(), Quaternion::identity(), scale); }

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
  // Cotangent of half the vertical angle: 90 degrees gives 1, so a point as high as it is deep
  // lands on the top edge.
  const float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
  const float depth = zFar - zNear;
  // Starts from zero because element (3, 3) must be 0 for w to be exactly z.
  Matrix4x4 r = zero();
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // The camera looks along +Z, so clip w is +z (a right-handed projection would use -z).
  r(2, 2) = (zFar + zNear) / depth;
  // With zNear = 1 and zFar = 3 the depth row is 2z - 3. After dividing by w = z, depth 1 gives -1
  // and depth 3 gives 1.
  r(2, 3) = -2.0f * zFar * zNear / depth;
  r(3, 2) = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r;
  // Each axis is scaled to a length of 2 and then shifted to centre on 0. With left = 0 and right
  // = 10, x becomes 0.2x - 1, so the ends land on -1 and 1. The two limits of each pair must
  // differ.
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = 2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
  // The rotation turns +Z toward the target, so things in front of the camera get positive z in
  // view space.
  const Quaternion look = Quaternion::LookRotation(target - eye, up);
  const Vector3 x = look * Vector3::right();
  const Vector3 y = look * Vector3::up();
  const Vector3 z = look * Vector3::forward();
  // The inverse of the camera's own rigid transform: basis vectors as rows.
  Matrix4x4 r;
  // The last element cancels the eye position along this axis, so the eye itself maps to the
  // origin.
  r.SetRow(0, Vector4(x, -Vector3::Dot(x, eye)));
  r.SetRow(1, Vector4(y, -Vector3::Dot(y, eye)));
  r.SetRow(2, Vector4(z, -Vector3::Dot(z, eye)));
  return r;
}

void Matrix4x4::SetColumn(int c, Vector4 v) {
  (*this)(0, c) = v.x;
  (*this)(1, c) = v.y;
  (*this)(2, c) = v.z;
  (*this)(3, c) = v.w;
}

void Matrix4x4::SetRow(int r, Vector4 v) {
  (*this)(r, 0) = v.x;
  (*this)(r, 1) = v.y;
  (*this)(r, 2) = v.z;
  (*this)(r, 3) = v.w;
}

Matrix4x4 Matrix4x4::transpose() const {
  // Fills a separate matrix, as writing in place would overwrite elements still to be read.
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  }
  return r;
}

namespace {

// Cofactor expansion in double: matrices from deep hierarchies lose too much in float.
void Cofactors(const float* source, double* inv, double& det) {
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = source[i];
  // These are cofactors already transposed, so dividing them by det gives the inverse directly.
  // The index pattern works for row or column storage alike, since transposing a matrix also
  // transposes its inverse.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first four stored elements, reusing cofactors computed above.
  det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}

}  // namespace

Matrix4x4 Matrix4x4::inverse() const {
  double inv[16];
  double det = 0.0;
  Cofactors(m, inv, det);
  // Only an exactly zero or non-finite determinant is refused, and the caller then gets the zero
  // matrix. A nearly singular matrix is still inverted and may yield very large elements.
  if (det == 0.0 || !std::isfinite(det)) return zero();
  Matrix4x4 r;
  // Divides in double and narrows last, so a determinant too small for float still works.
  for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
  return r;
}

float Matrix4x4::determinant() const {
  double inv[16];
  double det = 0.0;
  Cofactors(m, inv, det);
  // Narrowing can turn a tiny determinant into 0 although inverse() succeeds: a uniform scale of
  // 1e-16 has determinant 1e-48, below the float range.
  return static_cast<float>(det);
}

// Inherits the tolerance of operator==, so small rounding drift still counts as identity.
bool Matrix4x4::isIdentity() const { return *this == identity(); }

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Vector4 r = *this * Vector4(p, 1.0f);
  // With w = 0 there is no finite point to divide out, so the undivided x, y and z are returned.
  if (r.w == 0.0f) return ToVector3(r);
  return ToVector3(r) / r.w;
}

// Ignores the bottom row and skips the divide. It matches MultiplyPoint when that row is (0, 0, 0,
// 1), as in rigid and scaled transforms; a Perspective matrix needs MultiplyPoint.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation column, so directions and offsets turn and scale but do not move. The
// result is not normalised.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// The product applies b first and a second, so a parent transform goes on the left of its child.
// Swapping the operands generally changes the result.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, col);
      r(row, col) = sum;
    }
  }
  return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  // Takes one element from each column per row, hence the steps of 4. The w component decides how
  // much of the translation is added: all of it for 1, none for 0.
  return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
          a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
          a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
          a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i) {
    // The tolerance is absolute and applies to each element separately, so large translations must
    // match as closely as rotation terms do.
    if (std::fabs(a.m[i] - b.m[i]) > 1e-5f) return false;
  }
  return true;
}

}  // namespace platform::math
