/*
 * Checks how 4x4 matrices are built, combined, inverted and applied to points. The expectations
 * fix the conventions that callers rely on: column-major storage, column vectors, and +Z pointing
 * forward in view and projection space.
 */
#include "platform/math/matrix.h"

#include <gtest/gtest.h>

namespace platform::math {
namespace {

TEST(Matrix4x4, TRSTimesInverseIsIdentity) {
  const Matrix4x4 trs = Matrix4x4::TRS(Vector3(1, -2, 30), Quaternion::Euler(15, 120, -40), Vector3(2, 0.5f, 3));
  // Both orders are checked because the scale is uneven and a faulty inverse could cancel on one
  // side only.
  EXPECT_TRUE((trs * trs.inverse()).isIdentity());
  EXPECT_TRUE((trs.inverse() * trs).isIdentity());
}

TEST(Matrix4x4, TRSScalesThenRotatesThenTranslates) {
  const Matrix4x4 trs = Matrix4x4::TRS(Vector3(10, 0, 0), Quaternion::Euler(0, 90, 0), Vector3(1, 1, 2));
  // Forward (0, 0, 1) is scaled to (0, 0, 2), turned onto +X as (2, 0, 0), then moved to (12, 0,
  // 0). MultiplyVector leaves out the move, since a direction has no position.
  EXPECT_EQ(trs.MultiplyPoint3x4(Vector3::forward()), Vector3(12, 0, 0));
  EXPECT_EQ(trs.MultiplyVector(Vector3::forward()), Vector3(2, 0, 0));
  EXPECT_EQ(trs, Matrix4x4::Translate(Vector3(10, 0, 0)) * Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0)) *
                     Matrix4x4::Scale(Vector3(1, 1, 2)));
  EXPECT_EQ(trs(0, 3), 10.0f);
  EXPECT_EQ(trs.m[12], 10.0f);  // column-major: translation in the last column
}

TEST(Matrix4x4, SingularInverseIsZeroNotNaN) {
  // Scaling Y by 0 flattens space, so the determinant is 0 and no inverse exists.
  const Matrix4x4 flat = Matrix4x4::Scale(Vector3(1, 0, 1));
  EXPECT_EQ(flat.inverse(), Matrix4x4::zero());
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarToMinusOneAndOne) {
  const Matrix4x4 p = Matrix4x4::Perspective(60.0f, 1.5f, 0.3f, 100.0f);
  // MultiplyPoint divides by w, which a perspective matrix needs before depth falls between -1 and
  // 1.
  EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, 0.3f)).z, -1.0f, 1e-5f);
  EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, 100.0f)).z, 1.0f, 1e-4f);
  // The top edge of the field of view lands on y = 1, the right edge on x = 1.
  const float halfHeight = std::tan(30.0f * Mathf::Deg2Rad) * 10.0f;
  EXPECT_NEAR(p.MultiplyPoint(Vector3(0, halfHeight, 10.0f)).y, 1.0f, 1e-5f);
  EXPECT_NEAR(p.MultiplyPoint(Vector3(halfHeight * 1.5f, 0, 10.0f)).x, 1.0f, 1e-5f);
  // Farther points get larger depth: +Z goes into the screen.
  EXPECT_LT(p.MultiplyPoint(Vector3(0, 0, 5)).z, p.MultiplyPoint(Vector3(0, 0, 6)).z);
}

TEST(Matrix4x4, OrthoMapsTheBoxToTheClipCube) {
  // The arguments are left, right, bottom, top, near and far, so the two opposite corners of the
  // box must land on opposite corners of the cube.
  const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 6, 1, 11);
  EXPECT_EQ(o.MultiplyPoint(Vector3(-4, -2, 1)), Vector3(-1, -1, -1));
  EXPECT_EQ(o.MultiplyPoint(Vector3(4, 6, 11)), Vector3(1, 1, 1));
}

TEST(Matrix4x4, LookAtPutsTheTargetOnPlusZ) {
  const Vector3 eye(0, 10, -10);
  const Vector3 target(0, 0, 0);
  const Matrix4x4 view = Matrix4x4::LookAt(eye, target, Vector3::up());
  EXPECT_EQ(view.MultiplyPoint3x4(eye), Vector3::zero());
  // A view matrix only rotates and moves, so the target keeps its distance from the eye, about
  // 14.14, as its depth.
  EXPECT_EQ(view.MultiplyPoint3x4(target), Vector3(0, 0, Vector3::Distance(eye, target)));
  // World +X stays to the camera's right.
  EXPECT_GT(view.MultiplyPoint3x4(Vector3(1, 0, 0)).x, 0.0f);
}

TEST(Matrix4x4, ElementAccessorIsRowThenColumn) {
  Matrix4x4 mtx = Matrix4x4::identity();
  mtx(1, 3) = 7.0f;
  // Element (row, column) is stored at column * 4 + row, so (1, 3) is m[13].
  EXPECT_EQ(mtx.m[3 * 4 + 1], 7.0f);
  EXPECT_EQ(mtx.transpose()(3, 1), 7.0f);
  EXPECT_EQ(mtx.GetColumn(3), Vector4(0, 7, 0, 1));
}

}  // namespace
}  // namespace platform::math
