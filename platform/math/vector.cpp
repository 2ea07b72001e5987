/*
 * Holds the vector operations that need a square root, trigonometry or a guard against tiny
 * lengths; plain arithmetic stays inline in the header. The 2D and 3D versions follow the same
 * steps, and the signed angles take their size from the unsigned ones and add only a direction.
 * Nothing is remembered between calls: the one value carried over is the velocity that SmoothDamp
 * updates through its reference, which the caller has to keep.
 */
#include "platform/math/vector.h"

namespace platform::math {
namespace {

constexpr float kNormalizeThreshold = 1e-5f;

}  // namespace

Vector2 Vector2::normalized() const {
  const float length = magnitude();
  // The comparison is also false for a NaN length, so such a vector becomes zero too.
  return length > kNormalizeThreshold ? *this / length : zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  const Vector2 delta = target - current;
  const float distance = delta.magnitude();
  // The zero test matters when maxDistanceDelta is negative: the first test then fails even at the
  // target, and the step below would divide by zero.
  if (distance <= maxDistanceDelta || distance == 0.0f) return target;
  return current + delta / distance * maxDistanceDelta;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  // atan2 of cross and dot keeps precision for nearly parallel vectors, unlike acos.
  const float cross = from.x * to.y - from.y * to.x;
  return std::atan2(std::fabs(cross), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  const float cross = from.x * to.y - from.y * to.x;
  // Angle drops the sign of the cross product, so it is put back here: (1, 0) to (0, 1) has cross
  // 1 and gives 90, the reverse gives -90.
  return Angle(from, to) * Mathf::Sign(cross);
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  const float sqr = v.sqrMagnitude();
  // Comparing squares avoids the root for vectors already short enough, and returns a zero vector
  // before the division. With (3, 4) and a limit of 2, 25 exceeds 4 and the result is (1.2, 1.6).
  if (sqr <= maxLength * maxLength) return v;
  return v / std::sqrt(sqr) * maxLength;
}

Vector3 Vector3::normalized() const {
  const float length = magnitude();
  return length > kNormalizeThreshold ? *this / length : zero();
}

float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 delta = target - current;
  const float distance = delta.magnitude();
  if (distance <= maxDistanceDelta || distance == 0.0f) return target;
  return current + delta / distance * maxDistanceDelta;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  // atan2 of |cross| and dot keeps precision for nearly parallel vectors, unlike acos.
  return std::atan2(Cross(from, to).magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  const float sqr = onNormal.sqrMagnitude();
  // The larger of the two bounds decides; both keep the division below away from a vanishing
  // normal.
  if (sqr < Mathf::Epsilon * 8.0f || sqr < 1e-20f) return zero();
  // Dividing by the squared length makes the normal's own length cancel out: (3, 4, 0) onto (2, 0,
  // 0) gives 6 / 4 = 1.5, hence (3, 0, 0).
  return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  const float sqr = v.sqrMagnitude();
  if (sqr <= maxLength * maxLength) return v;
  return v / std::sqrt(sqr) * maxLength;
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  const float lengthA = a.magnitude();
  const float lengthB = b.magnitude();
  // A vector this short has no reliable direction to rotate, so the blend is a straight line.
  if (lengthA <= kNormalizeThreshold || lengthB <= kNormalizeThreshold) return LerpUnclamped(a, b, t);
  const Vector3 dirA = a / lengthA;
  const Vector3 dirB = b / lengthB;
  // Length is blended apart from direction: halfway from (1, 0, 0) to (0, 0, 3) the length is 2
  // and the turn 45 degrees, about (1.41, 0, 1.41).
  const float length = lengthA + (lengthB - lengthA) * t;
  Vector3 axis = Cross(dirA, dirB);
  const float sinAngle = axis.magnitude();
  const float cosAngle = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
  // A vanishing sine means parallel or opposite, and the cosine tells which; neither case yields
  // an axis from the cross product.
  if (sinAngle < 1e-6f) {
    if (cosAngle > 0.0f) return LerpUnclamped(dirA, dirB, t).normalized() * length;
    // Opposite directions: any perpendicular axis is as good as another; pick a stable one.
    axis = Cross(dirA, std::fabs(dirA.x) < 0.9f ? right() : up()).normalized();
  } else {
    axis = axis / sinAngle;
  }
  const float angle = std::atan2(sinAngle, cosAngle) * t;
  // Rodrigues' rotation of dirA about axis (perpendicular to it, so the last term vanishes).
  const Vector3 dir = dirA * std::cos(angle) + Cross(axis, dirA) * std::sin(angle);
  return dir.normalized() * length;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  // Written as a negation so that a NaN deltaTime also returns here, with the velocity untouched.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Polynomial approximation of exp(-x), which stays between 0 and 1 for positive x.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vector3 originalTarget = target;
  // Limiting the remaining offset is what enforces maxSpeed; the target is then moved to match, so
  // the real one is kept for the overshoot test.
  const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  target = current - change;
  const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  Vector3 output = target + (change + temp) * decay;
  // Never overshoot: land on the target and stop instead.
  if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    currentVelocity = zero();
  }
  return output;
}

}  // namespace platform::math
