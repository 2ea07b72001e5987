/*
 * Computes new vectors from arguments taken by value or through read-only spans, so a caller sees
 * a change only by using the result. The single-axis helpers rebuild the vector component by
 * component, copying the axes they don't touch. The span functions reduce a sequence to one
 * vector, and no state is kept between calls.
 */
#include "corlune/extensions/vector_extensions.h"

#include "platform/math/mathf.h"
#include "corlune/extensions/math_extensions.h"

namespace corlune::extensions::VectorExtensions {

namespace Mathf = platform::math::Mathf;

Vector3 SetX(Vector3 v, float x) { return {x, v.y, v.z}; }
Vector3 SetY(Vector3 v, float y) { return {v.x, y, v.z}; }
Vector3 SetZ(Vector3 v, float z) { return {v.x, v.y, z}; }
Vector3 SetXY(Vector3 v, float x, float y) { return {x, y, v.z}; }
Vector3 SetXZ(Vector3 v, float x, float z) { return {x, v.y, z}; }
Vector3 SetYZ(Vector3 v, float y, float z) { return {v.x, y, z}; }
Vector2 SetX(Vector2 v, float x) { return {x, v.y}; }
Vector2 SetY(Vector2 v, float y) { return {v.x, y}; }

Vector3 OffsetX(Vector3 v, float x) { return {v.x + x, v.y, v.z}; }
Vector3 OffsetY(Vector3 v, float y) { return {v.x, v.y + y, v.z}; }
Vector3 OffsetZ(Vector3 v, float z) { return {v.x, v.y, v.z + z}; }
Vector3 OffsetXY(Vector3 v, float x, float y) { return {v.x + x, v.y + y, v.z}; }
Vector3 OffsetXZ(Vector3 v, float x, float z) { return {v.x + x, v.y, v.z + z}; }
Vector3 OffsetYZ(Vector3 v, float y, float z) { return {v.x, v.y + y, v.z + z}; }
Vector3 Offset(Vector3 v, Vector2 offset) { return {v.x + offset.x, v.y + offset.y, v.z}; }
Vector2 OffsetX(Vector2 v, float x) { return {v.x + x, v.y}; }
Vector2 OffsetY(Vector2 v, float y) { return {v.x, v.y + y}; }
Vector2 OffsetXY(Vector2 v, float x, float y) { return {v.x + x, v.y + y}; }

Vector3 ClampX(Vector3 v, float min, float max) { return {Mathf::Clamp(v.x, min, max), v.y, v.z}; }
Vector3 ClampY(Vector3 v, float min, float max) { return {v.x, Mathf::Clamp(v.y, min, max), v.z}; }
Vector2 ClampX(Vector2 v, float min, float max) { return {Mathf::Clamp(v.x, min, max), v.y}; }
Vector2 ClampY(Vector2 v, float min, float max) { return {v.x, Mathf::Clamp(v.y, min, max)}; }

Vector2 InvertX(Vector2 v) { return {-v.x, v.y}; }
Vector2 InvertY(Vector2 v) { return {v.x, -v.y}; }

// Each axis is snapped on its own with the same step, so the result lies on a grid and not at a
// fixed distance along the original direction.
Vector3 SnapValue(Vector3 v, float snapValue) {
  using MathExtensions::Snap;
  return {Snap(v.x, snapValue), Snap(v.y, snapValue), Snap(v.z, snapValue)};
}
Vector2 SnapValue(Vector2 v, float snapValue) {
  using MathExtensions::Snap;
  return {Snap(v.x, snapValue), Snap(v.y, snapValue)};
}
Vector3 SnapToOne(Vector3 v) { return {Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z)}; }
Vector2 SnapToOne(Vector2 v) { return {Mathf::Round(v.x), Mathf::Round(v.y)}; }

Vector3 AverageVector(std::span<const Vector3> vectors) {
  // Without this return, an empty span would divide zero by zero below and give NaN components.
  if (vectors.empty()) return Vector3::zero();
  Vector3 sum;
  for (const Vector3& v : vectors) sum += v;
  // (1, 0, 0) and (3, 4, 0) sum to (4, 4, 0), and dividing by 2 gives (2, 2, 0).
  return sum / static_cast<float>(vectors.size());
}
Vector2 AverageVector(std::span<const Vector2> vectors) {
  if (vectors.empty()) return Vector2::zero();
  Vector2 sum;
  for (const Vector2& v : vectors) sum += v;
  return sum / static_cast<float>(vectors.size());
}

Vector3 GetClosest(Vector3 position, std::span<const Vector3> others) {
  Vector3 closest = Vector3::zero();
  float best = Mathf::Infinity;
  bool found = false;
  for (const Vector3& candidate : others) {
    // Squared distances order the candidates just as true distances do, which saves a square root
    // per element.
    const float distance = (candidate - position).sqrMagnitude();
    // The flag lets the first candidate in even if its squared distance overflows to infinity,
    // which is not less than the initial best. The strict comparison keeps the earlier of two
    // equals: from the origin, (3, 0, 0), (0, 2, 0) and (2, 0, 0) measure 9, 4 and 4, so (0, 2, 0)
    // wins.
    if (!found || distance < best) {
      closest = candidate;
      best = distance;
      found = true;
    }
  }
  // Zero may also be a real candidate at the origin, so a caller that must tell the cases apart
  // has to check for an empty span first.
  return closest;
}
Vector3 GetClosest(std::span<const Vector3> positions, Vector3 position) { return GetClosest(position, positions); }

}  // namespace corlune::extensions::VectorExtensions
