/*
 * Keeps an axis-aligned box as centre and half-size and answers containment, overlap, distance and
 * ray queries on it. Growing by points or boxes goes through SetMinMax, which turns corners back
 * into centre and extents. The queries rebuild the corners with min() and max(), so they rely on
 * extents being non-negative.
 */
#include "platform/math/bounds.h"

#include <cmath>
#include <limits>
#include <utility>

namespace platform::math {

void Bounds::SetMinMax(Vector3 minCorner, Vector3 maxCorner) {
  const Vector3 lo = Vector3::Min(minCorner, maxCorner);
  const Vector3 hi = Vector3::Max(minCorner, maxCorner);
  extents = (hi - lo) * 0.5f;
  // Uses the extents just written, so the line above must run first.
  center = lo + extents;
}

void Bounds::Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
  SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
}

void Bounds::Expand(float amount) { Expand(Vector3(amount, amount, amount)); }

void Bounds::Expand(Vector3 amount) {
  extents += amount * 0.5f;
  // A negative amount shrinks the box; an axis of size 2 expanded by -6 would reach extent -2 and
  // stops at 0.
  extents = Vector3::Max(extents, Vector3::zero());
}

bool Bounds::Contains(Vector3 point) const {
  const Vector3 lo = min();
  const Vector3 hi = max();
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
         point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
  const Vector3 lo = min(), hi = max();
  const Vector3 olo = other.min(), ohi = other.max();
  return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

Vector3 Bounds::ClosestPoint(Vector3 point) const { return Vector3::Min(Vector3::Max(point, min()), max()); }

float Bounds::SqrDistance(Vector3 point) const { return (ClosestPoint(point) - point).sqrMagnitude(); }

bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
  // Slab test: the ray is inside the box where it is inside all three axis slabs.
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  const Vector3 lo = min(), hi = max();
  for (int axis = 0; axis < 3; ++axis) {
    const float o = ray.origin[axis];
    const float d = ray.direction[axis];
    if (std::fabs(d) < 1e-12f) {
      // A ray parallel to this slab never crosses its planes, so only the origin decides, without
      // dividing by a near-zero d.
      if (o < lo[axis] || o > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - o) / d;
    float t1 = (hi[axis] - o) / d;
    // Going down the axis, the ray meets the upper plane first: slab 1 to 3, origin 5, d = -1
    // gives 4 and 2, swapped to 2 and 4.
    if (t0 > t1) std::swap(t0, t1);
    tEnter = Mathf::Max(tEnter, t0);
    tExit = Mathf::Min(tExit, t1);
    if (tEnter > tExit) return false;
  }
  if (tExit < 0.0f) return false;
  // Counted in multiples of ray.direction, and written only on a hit.
  if (distance != nullptr) *distance = Mathf::Max(tEnter, 0.0f);
  return true;
}

}  // namespace platform::math
