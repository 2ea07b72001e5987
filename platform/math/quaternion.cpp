/*
 * Builds rotations from angles, axes, directions and bases, reads them back as angles, and blends
 * between them. Most routines pass their inputs or result through normalized(), which turns a
 * near-zero quaternion into the identity. LookRotation builds a basis for FromBasis, or falls back
 * to FromToRotation, which in turn hands half turns to AngleAxis. Slerp and RotateTowards only
 * choose a fraction t and leave the blending to SlerpUnclamped. No state is kept between calls.
 */
#include "platform/math/quaternion.h"

#include <algorithm>
#include <cmath>

namespace platform::math {
namespace {

// Quaternion from an orthonormal basis given as the images of +X, +Y and +Z.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  // mRC is row R, column C, so the columns are the three images. They must be unit length,
  // perpendicular and not mirrored, or the formulas below do not describe a rotation.
  const double m00 = right.x, m10 = right.y, m20 = right.z;
  const double m01 = up.x, m11 = up.y, m21 = up.z;
  const double m02 = forward.x, m12 = forward.y, m22 = forward.z;
  const double trace = m00 + m11 + m22;
  double qx, qy, qz, qw;
  // Branch on the largest diagonal term so the square root never works on a tiny number.
  if (trace > 0.0) {
    // For a rotation matrix the trace is 4w² - 1, so s is 4w. A 90 degree turn about +Y has trace
    // 1, giving s = 2.828 and qw = qy = 0.707.
    const double s = std::sqrt(trace + 1.0) * 2.0;
    qw = 0.25 * s;
    qx = (m21 - m12) / s;
    qy = (m02 - m20) / s;
    qz = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    // Here s is 4|qx|. A half turn about +X has diagonal (1, -1, -1), so s = 4, qx = 1 and qw = 0.
    const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    qw = (m21 - m12) / s;
    qx = 0.25 * s;
    qy = (m01 + m10) / s;
    qz = (m02 + m20) / s;
  } else if (m11 > m22) {
    const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    qw = (m02 - m20) / s;
    qx = (m01 + m10) / s;
    qy = 0.25 * s;
    qz = (m12 + m21) / s;
  } else {
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    qw = (m10 - m01) / s;
    qx = (m02 + m20) / s;
    qy = (m12 + m21) / s;
    qz = 0.25 * s;
  }
  return Quaternion(static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz),
                    static_cast<float>(qw))
      .normalized();
}

// Wraps into [0, 360), snapping values a rounding step below 360 to 0 so that
// "no rotation" reads back as 0 rather than 359.9999.
float CanonicalDegrees(double degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  if (wrapped >= 360.0 - 1e-4) wrapped = 0.0;
  return static_cast<float>(wrapped);
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  // Pi / 360 converts to radians and halves in one step, since quaternions hold half angles.
  const double hx = xDegrees * (3.14159265358979323846 / 360.0);
  const double hy = yDegrees * (3.14159265358979323846 / 360.0);
  const double hz = zDegrees * (3.14159265358979323846 / 360.0);
  const double sx = std::sin(hx), cx = std::cos(hx);
  const double sy = std::sin(hy), cy = std::cos(hy);
  const double sz = std::sin(hz), cz = std::cos(hz);
  // Expanded product Y * X * Z of the three single-axis rotations.
  return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
          static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
  // The matrix formulas below hold only for unit quaternions.
  const Quaternion q = normalized();
  const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
  // Rotation matrix entries needed for R = Ry * Rx * Rz.
  const double r12 = 2.0 * (qy * qz - qw * qx);  // -sin(x)
  const double rad2deg = 180.0 / 3.14159265358979323846;
  // Rounding can push the sine just past 1, where asin would return NaN.
  const double sinX = std::clamp(-r12, -1.0, 1.0);
  double ex, ey, ez;
  // All four entries used here scale with cos(x). Within about 0.06 degrees of vertical they are
  // too small for atan2 to give steady angles.
  if (std::fabs(sinX) < 0.9999995) {
    const double r02 = 2.0 * (qx * qz + qw * qy);
    const double r22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    const double r10 = 2.0 * (qx * qy + qw * qz);
    const double r11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    ex = std::asin(sinX);
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  } else {
    // Looking straight up or down: Y and Z turn about the same axis, so put it all in Y.
    const double r00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double r20 = 2.0 * (qx * qz - qw * qy);
    ex = sinX > 0.0 ? 3.14159265358979323846 / 2.0 : -3.14159265358979323846 / 2.0;
    // Looking along x = 90 this yields y - z, so Euler(90, 30, 10) reads back as (90, 20, 0), the
    // same rotation.
    ey = std::atan2(-r20, r00);
    ez = 0.0;
  }
  return {CanonicalDegrees(ex * rad2deg), CanonicalDegrees(ey * rad2deg), CanonicalDegrees(ez * rad2deg)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const Vector3 unit = axis.normalized();
  if (unit == Vector3::zero()) return identity();
  const double half = degrees * (3.14159265358979323846 / 360.0);
  const float s = static_cast<float>(std::sin(half));
  return {unit.x * s, unit.y * s, unit.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  Quaternion q = normalized();
  // q and -q rotate alike; taking w >= 0 keeps the angle within 180. A 270 degree turn about up
  // comes back as 90 about down.
  if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
  const float sinHalf = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  if (sinHalf < 1e-7f) {
    degrees = 0.0f;
    axis = Vector3::right();
    return;
  }
  // atan2 stays accurate for small angles, where w rounds to 1 and acos would lose them.
  degrees = 2.0f * std::atan2(sinHalf, q.w) * Mathf::Rad2Deg;
  axis = Vector3(q.x, q.y, q.z) / sinHalf;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  Vector3 r = Vector3::Cross(upwards, f).normalized();
  if (r == Vector3::zero()) {
    // upwards is parallel to forward (or zero): turn +Z onto forward the shortest way instead.
    return FromToRotation(Vector3::forward(), f);
  }
  // f and r are perpendicular units, so their cross product is already unit length.
  const Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.normalized();
  const Vector3 b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  const float d = Vector3::Dot(a, b);
  // Near opposite directions both the cross product and 1 + d approach zero, leaving no usable
  // axis.
  if (d < -0.999999f) {
    // Half a turn about any axis perpendicular to from.
    Vector3 axis = Vector3::Cross(a, Vector3::right());
    // When from lies along X the first cross product vanishes; up cannot be parallel to it as
    // well.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(a, Vector3::up());
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // The parts have lengths sin and 1 + cos of the angle, whose ratio is the tangent of half of it,
  // so normalising needs no trigonometry. Forward to right gives (0, 1, 0, 1), which is 90 degrees
  // about up.
  return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  const float d = std::fabs(Dot(a.normalized(), b.normalized()));
  // The dot product is the cosine of half the angle, hence the doubling. The test keeps rounding
  // above 1 out of acos.
  return d >= 1.0f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  a = a.normalized();
  b = b.normalized();
  float d = Dot(a, b);
  // Negating b leaves its rotation unchanged but selects the shorter arc.
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) {
    // Nearly the same rotation: sin(theta) is too small to divide by.
    return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t)
        .normalized();
  }
  const float theta = std::acos(d);
  const float sinTheta = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / sinTheta;
  const float wb = std::sin(t * theta) / sinTheta;
  return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb).normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  // Inputs are not normalised here, so unequal lengths would skew the blend toward the longer one.
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t)
      .normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  // The zero test also prevents a division by zero below when maxDegreesDelta is negative.
  if (angle == 0.0f || angle <= maxDegreesDelta) return to.normalized();
  // With 90 degrees to go and a limit of 30, t is 1/3. A negative limit gives t = 0 and no turn.
  return SlerpUnclamped(from, to, Mathf::Max(0.0f, maxDegreesDelta) / angle);
}

Quaternion Quaternion::normalized() const {
  const float length = std::sqrt(Dot(*this, *this));
  if (length < 1e-10f) return identity();
  return {x / length, y / length, z / length, w / length};
}

bool operator==(Quaternion a, Quaternion b) {
  // Because of the tolerance, equality does not chain: a == b and b == c need not mean a == c.
  return std::fabs(Quaternion::Dot(a.normalized(), b.normalized())) > 0.999999f;
}

}  // namespace platform::math
