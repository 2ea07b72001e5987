/*
 * Changes a Transform or the objects beneath it, keeping no state of its own. The functions for
 * single axes of position and scale pass a small lambda to one of three helpers that read a
 * vector, change it and write it back, so the components left out keep their values. Position
 * functions without Local in their name work on the world position, while scale is set locally
 * throughout. ShuffleChild combines ShuffleUnsafe with pairwise swaps of siblings.
 */
#include "corlune/extensions/transform_extensions.h"

#include <algorithm>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/math/mathf.h"
#include "corlune/extensions/shuffle_list_extensions.h"
#include "corlune/extensions/vector_extensions.h"

namespace corlune::extensions::TransformExtensions {

using platform::math::Quaternion;
namespace Mathf = platform::math::Mathf;

void DestroyChildren(Transform& transform) {
  // Collected first: destroying does not detach, but the list must not change under the walk.
  std::vector<SceneObject*> children;
  for (const auto& child : transform.gameObject().children()) children.push_back(child.get());
  for (SceneObject* child : children) platform::engine::Destroy(child);
}

void SetActive(Transform& transform, bool isActive) { transform.gameObject().SetActive(isActive); }

// Sets the object itself and then recurses into each child, so the whole subtree ends on one layer
// whatever layers it had before.
void SetHierarchyLayer(Transform& transform, int layer) {
  transform.gameObject().SetLayer(layer);
  for (int i = 0; i < transform.childCount(); ++i) SetHierarchyLayer(*transform.GetChild(i), layer);
}

ChildrenView GetChildren(Transform& transform) { return ChildrenView(transform); }

SceneObject& CreateChild(Transform& transform, std::string name) {
  SceneObject* child = SceneObject::Create(std::move(name), &transform);
  // The child starts at its parent's position and rotation with a local scale of one, whatever
  // values Create gave it.
  ResetLocal(child->transform());
  child->SetLayer(transform.gameObject().layer());
  return *child;
}

namespace {
// Exchanges the sibling indices of two children of one parent.
void SwapSiblings(Transform& a, Transform& b) {
  Transform* low = &a;
  Transform* high = &b;
  // The later sibling has to move first; sorting here lets callers pass the two in either order.
  if (low->GetSiblingIndex() > high->GetSiblingIndex()) std::swap(low, high);
  const int lowIndex = low->GetSiblingIndex();
  const int highIndex = high->GetSiblingIndex();
  // Both indices were read beforehand, since the first move changes them. To exchange B and D in
  // A, B, C, D, D moves to 1 giving A, D, B, C, then B moves to 3 giving A, D, C, B.
  high->SetSiblingIndex(lowIndex);  // low shifts up by one...
  low->SetSiblingIndex(highIndex);  // ...and lands where high was
}
}  // namespace

// Puts the children in a random order and exchanges their world positions along with their
// indices, so each index keeps its place in the world and only its occupant changes.
void ShuffleChild(Transform& parentTransform) {
  const int count = parentTransform.childCount();
  if (count < 2) return;
  std::vector<Transform*> children;
  for (int i = 0; i < count; ++i) children.push_back(parentTransform.GetChild(i));
  // The selector accepts every child. Two children are thus always exchanged, while more go
  // through n * n + 1 rounds, 10 for three children.
  const std::vector<Transform*> order =
      ShuffleListExtensions::ShuffleUnsafe(children, [](Transform* const&) { return true; });
  std::vector<Transform*> moved;
  for (int i = 0; i < count; ++i) {
    Transform* child = order[static_cast<std::size_t>(i)];
    if (std::find(moved.begin(), moved.end(), child) != moved.end()) continue;
    moved.push_back(child);
    // Read afresh in each pass because earlier swaps have changed the occupants. Slots below i are
    // already final, so child sits at i or later and the swap does not disturb them.
    Transform* other = parentTransform.GetChild(i);
    if (other == child) continue;
    SwapSiblings(*child, *other);
    // Saved before the next line overwrites it; without the copy both children would end at the
    // same position.
    const Vector3 childPosition = child->position();
    child->SetPosition(other->position());
    other->SetPosition(childPosition);
  }
}

void ResetLocal(Transform& transform) {
  transform.SetLocalRotation(Quaternion::identity());
  transform.SetLocalPosition(Vector3::zero());
  transform.SetLocalScale(Vector3::one());
}

// Unlike in ResetLocal, rotation and position are cleared in world space, so a child of a
// displaced parent goes to the world origin. The scale is still local, so a parent's scale keeps
// its effect.
void Reset(Transform& transform) {
  transform.SetRotation(Quaternion::identity());
  transform.SetPosition(Vector3::zero());
  transform.SetLocalScale(Vector3::one());
}

// The values are relative to each object's own parent, so under different parents the two can
// still end at different world places.
void CopyLocal(Transform& transform, const Transform& from) {
  transform.SetLocalPosition(from.localPosition());
  transform.SetLocalRotation(from.localRotation());
  transform.SetLocalScale(from.localScale());
}

void SetParentMaintainLocal(Transform& transform, Transform* parent) { transform.SetParent(parent, false); }

namespace {
// The change runs on a copy, and only SetPosition makes it take effect. Setting x to 5 at (1, 2,
// 3) writes (5, 2, 3).
template <class F>
void ChangePosition(Transform& t, F change) {
  Vector3 p = t.position();
  change(p);
  t.SetPosition(p);
}
template <class F>
void ChangeLocalPosition(Transform& t, F change) {
  Vector3 p = t.localPosition();
  change(p);
  t.SetLocalPosition(p);
}
template <class F>
void ChangeScale(Transform& t, F change) {
  Vector3 s = t.localScale();
  change(s);
  t.SetLocalScale(s);
}
}  // namespace

void SetX(Transform& t, float x) { ChangePosition(t, [&](Vector3& p) { p.x = x; }); }
void SetY(Transform& t, float y) { ChangePosition(t, [&](Vector3& p) { p.y = y; }); }
void SetZ(Transform& t, float z) { ChangePosition(t, [&](Vector3& p) { p.z = z; }); }
void SetXY(Transform& t, float x, float y) { ChangePosition(t, [&](Vector3& p) { p.x = x, p.y = y; }); }
void SetXZ(Transform& t, float x, float z) { ChangePosition(t, [&](Vector3& p) { p.x = x, p.z = z; }); }
void SetYZ(Transform& t, float y, float z) { ChangePosition(t, [&](Vector3& p) { p.y = y, p.z = z; }); }
void SetXYZ(Transform& t, float x, float y, float z) { t.SetPosition({x, y, z}); }
void SetPosition(Transform& t, const Vector3& position) { t.SetPosition(position); }
void SetXZ(Transform& t, const Vector3& position) { SetXZ(t, position.x, position.z); }

void ResetPosition(Transform& t) { t.SetPosition(Vector3::zero()); }
void ResetLocalPosition(Transform& t) { t.SetLocalPosition(Vector3::zero()); }

void SetLocalX(Transform& t, float x) { ChangeLocalPosition(t, [&](Vector3& p) { p.x = x; }); }
void SetLocalY(Transform& t, float y) { ChangeLocalPosition(t, [&](Vector3& p) { p.y = y; }); }
void SetLocalZ(Transform& t, float z) { ChangeLocalPosition(t, [&](Vector3& p) { p.z = z; }); }
void SetLocalXY(Transform& t, float x, float y) { ChangeLocalPosition(t, [&](Vector3& p) { p.x = x, p.y = y; }); }
void SetLocalXZ(Transform& t, float x, float z) { ChangeLocalPosition(t, [&](Vector3& p) { p.x = x, p.z = z; }); }
void SetLocalYZ(Transform& t, float y, float z) { ChangeLocalPosition(t, [&](Vector3& p) { p.y = y, p.z = z; }); }
void SetLocalXYZ(Transform& t, float x, float y, float z) { t.SetLocalPosition({x, y, z}); }
void SetLocalPosition(Transform& t, const Vector3& localPosition) { t.SetLocalPosition(localPosition); }

// The translations add to the current world position, along the world axes whatever the object's
// rotation, and repeated calls add up.
void TranslateX(Transform& t, float x) { ChangePosition(t, [&](Vector3& p) { p.x += x; }); }
void TranslateY(Transform& t, float y) { ChangePosition(t, [&](Vector3& p) { p.y += y; }); }
void TranslateZ(Transform& t, float z) { ChangePosition(t, [&](Vector3& p) { p.z += z; }); }
void TranslateXY(Transform& t, float x, float y) { ChangePosition(t, [&](Vector3& p) { p.x += x, p.y += y; }); }
void TranslateXZ(Transform& t, float x, float z) { ChangePosition(t, [&](Vector3& p) { p.x += x, p.z += z; }); }
void TranslateYZ(Transform& t, float y, float z) { ChangePosition(t, [&](Vector3& p) { p.y += y, p.z += z; }); }
void TranslateXYZ(Transform& t, float x, float y, float z) {
  ChangePosition(t, [&](Vector3& p) { p += Vector3(x, y, z); });
}
void OffsetX(Transform& t, float x) { TranslateX(t, x); }
void OffsetY(Transform& t, float y) { TranslateY(t, y); }
void OffsetZ(Transform& t, float z) { TranslateZ(t, z); }
void OffsetXY(Transform& t, float x, float y) { TranslateXY(t, x, y); }
void OffsetXZ(Transform& t, float x, float z) { TranslateXZ(t, x, z); }
void OffsetYZ(Transform& t, float y, float z) { TranslateYZ(t, y, z); }

// Only the named world axis is limited: an x of 12 with limits 0 and 10 becomes 10, and y and z
// stay.
void ClampX(Transform& t, float min, float max) { ChangePosition(t, [&](Vector3& p) { p.x = Mathf::Clamp(p.x, min, max); }); }
void ClampY(Transform& t, float min, float max) { ChangePosition(t, [&](Vector3& p) { p.y = Mathf::Clamp(p.y, min, max); }); }
void SnapPosition(Transform& t, float snapValue) { t.SetPosition(VectorExtensions::SnapValue(t.position(), snapValue)); }

// Turns further from the current rotation about the object's own axis; two calls with 30 turn it
// by 60.
void RotateAroundX(Transform& t, float angle) { t.Rotate(Vector3(angle, 0, 0), platform::engine::Space::Self); }
void RotateAroundY(Transform& t, float angle) { t.Rotate(Vector3(0, angle, 0), platform::engine::Space::Self); }
void RotateAroundZ(Transform& t, float angle) { t.Rotate(Vector3(0, 0, angle), platform::engine::Space::Self); }
// Replaces all three angles instead of turning further: from (10, 20, 30) an angle of 45 leaves
// (45, 0, 0).
void SetRotationX(Transform& t, float angle) { t.SetEulerAngles({angle, 0, 0}); }
void SetRotationY(Transform& t, float angle) { t.SetEulerAngles({0, angle, 0}); }
void SetRotationZ(Transform& t, float angle) { t.SetEulerAngles({0, 0, angle}); }
// Also discards the previous rotation, but relative to the parent: the result is a single turn
// about one axis.
void SetLocalRotationX(Transform& t, float angle) { t.SetLocalRotation(Quaternion::AngleAxis(angle, Vector3::right())); }
void SetLocalRotationY(Transform& t, float angle) { t.SetLocalRotation(Quaternion::AngleAxis(angle, Vector3::up())); }
void SetLocalRotationZ(Transform& t, float angle) { t.SetLocalRotation(Quaternion::AngleAxis(angle, Vector3::forward())); }
void ResetRotation(Transform& t) { t.SetRotation(Quaternion::identity()); }
void ResetLocalRotation(Transform& t) { t.SetLocalRotation(Quaternion::identity()); }

void SetScaleX(Transform& t, float x) { ChangeScale(t, [&](Vector3& s) { s.x = x; }); }
void SetScaleY(Transform& t, float y) { ChangeScale(t, [&](Vector3& s) { s.y = y; }); }
void SetScaleZ(Transform& t, float z) { ChangeScale(t, [&](Vector3& s) { s.z = z; }); }
void SetScaleXY(Transform& t, float x, float y) { ChangeScale(t, [&](Vector3& s) { s.x = x, s.y = y; }); }
void SetScaleXZ(Transform& t, float x, float z) { ChangeScale(t, [&](Vector3& s) { s.x = x, s.z = z; }); }
void SetScaleYZ(Transform& t, float y, float z) { ChangeScale(t, [&](Vector3& s) { s.y = y, s.z = z; }); }
void SetScaleXYZ(Transform& t, float x, float y, float z) { t.SetLocalScale({x, y, z}); }
void ResetScale(Transform& t) { t.SetLocalScale(Vector3::one()); }
// Negates the local scale, so a second call restores the original.
void FlipX(Transform& t) { ChangeScale(t, [](Vector3& s) { s.x = -s.x; }); }
void FlipY(Transform& t) { ChangeScale(t, [](Vector3& s) { s.y = -s.y; }); }
void FlipZ(Transform& t) { ChangeScale(t, [](Vector3& s) { s.z = -s.z; }); }
void FlipXY(Transform& t) { ChangeScale(t, [](Vector3& s) { s.x = -s.x, s.y = -s.y; }); }
void FlipXZ(Transform& t) { ChangeScale(t, [](Vector3& s) { s.x = -s.x, s.z = -s.z; }); }
void FlipYZ(Transform& t) { ChangeScale(t, [](Vector3& s) { s.y = -s.y, s.z = -s.z; }); }
void FlipXYZ(Transform& t) { ChangeScale(t, [](Vector3& s) { s = -s; }); }
// Drops the signs and keeps the sizes: (-2, 1, -3) becomes (2, 1, 3), whichever flips came before.
void FlipPositive(Transform& t) {
  ChangeScale(t, [](Vector3& s) { s = Vector3(Mathf::Abs(s.x), Mathf::Abs(s.y), Mathf::Abs(s.z)); });
}

}  // namespace corlune::extensions::TransformExtensions
