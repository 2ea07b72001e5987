/*
 * Stores each transform's placement as local position, rotation and scale, and derives world
 * values by walking the parent chain. World setters convert their argument into the parent's space
 * and end in the local setters, which call MarkChanged to dirty the cached matrix of the whole
 * subtree. The cache is refilled only when localToWorldMatrix is next read. Hierarchy changes take
 * the object's ownership out through Lifecycle::Detach and hand it back through Lifecycle::Attach,
 * so child lists are never edited here directly.
 */
#include "platform/engine/transform.h"

#include <algorithm>

#include "platform/engine/lifecycle.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"

namespace platform::engine {

using math::Matrix4x4;
using math::Quaternion;
using math::Vector3;

namespace {
// Divides per component, with a zero divisor giving 0 instead of infinity or NaN: (6, 4, 5) by (2,
// 0, 1) is (3, 0, 5).
Vector3 SafeDivide(const Vector3& a, const Vector3& b) {
  auto div = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
  return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

std::uint64_t gChangeCount = 0;  // main thread only, like every transform
}  // namespace

std::uint64_t Transform::changeCount() { return gChangeCount; }

// Recurses because every descendant's cached matrix has this one multiplied into it. The global
// count rises once per transform visited, so moving a parent with two leaf children adds 3.
// OnTransformChanged runs before the children are marked, so a hook that reads a child's matrix
// can still get the old one.
void Transform::MarkChanged() {
  worldDirty_ = true;
  hasChanged = true;
  ++changeStamp_;
  ++gChangeCount;
  OnTransformChanged();
  for (const auto& child : gameObject().children()) child->transform().MarkChanged();
}

void Transform::SetLocalPosition(const Vector3& value) {
  localPosition_ = value;
  MarkChanged();
}

void Transform::SetLocalRotation(const Quaternion& value) {
  // Normalising here keeps repeated Rotate calls from letting the quaternion's length drift as
  // products accumulate.
  localRotation_ = value.normalized();
  MarkChanged();
}

void Transform::SetLocalScale(const Vector3& value) {
  localScale_ = value;
  MarkChanged();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    Transform* p = parent();
    // The parent refreshes its own cache first, so a dirty chain is rebuilt from the topmost dirty
    // ancestor down. The parent's matrix stands on the left so that the local placement is applied
    // before it.
    world_ = p ? p->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

// Only the parent's matrix is needed, since an object's own rotation and scale don't move its
// origin.
Vector3 Transform::position() const {
  Transform* p = parent();
  return p ? p->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

// Under an unrotated parent at (10, 0, 0) with scale 2, a world target of (14, 0, 0) is stored as
// local (2, 0, 0).
void Transform::SetPosition(const Vector3& value) {
  Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(value) : value);
}

// Multiplies the local rotations up the chain, ancestors on the left, instead of extracting them
// from the matrix, so scale can't distort the result.
Quaternion Transform::rotation() const {
  Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& value) {
  Transform* p = parent();
  SetLocalRotation(p ? Quaternion::Inverse(p->rotation()) * value : value);
}

// Both calls mark the subtree, so one use raises changeStamp by two.
void Transform::SetPositionAndRotation(const Vector3& pos, const Quaternion& rot) {
  SetRotation(rot);
  SetPosition(pos);
}

Vector3 Transform::lossyScale() const {
  Transform* p = parent();
  return p ? math::Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  // Undo position, rotation and scale step by step up the chain, so a zero scale gives zero
  // rather than the NaNs a singular matrix inverse would.
  Transform* parentT = parent();
  // Recursing first brings the point into the parent's space. The steps below then undo this
  // transform's own values in the reverse of the order TRS applies them: translation, rotation,
  // scale.
  Vector3 local = parentT ? parentT->InverseTransformPoint(p) : p;
  local = local - localPosition_;
  local = Quaternion::Inverse(localRotation_) * local;
  return SafeDivide(local, localScale_);
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }

Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }

// Follows InverseTransformPoint without subtracting positions, because a vector has no origin. An
// axis with zero scale gives 0.
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  Transform* parentT = parent();
  Vector3 local = parentT ? parentT->InverseTransformVector(v) : v;
  local = Quaternion::Inverse(localRotation_) * local;
  return SafeDivide(local, localScale_);
}

// The delta is in world units in both spaces. Self only turns it by the rotation, so a step of 1
// stays 1 even when the object is scaled by 5.
void Transform::Translate(const Vector3& delta, Space space) {
  if (space == Space::World) SetPosition(position() + delta);
  else SetPosition(position() + TransformDirection(delta));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
// Swapping the operands would swap the two meanings.
void Transform::Rotate(const Vector3& euler, Space space) {
  Quaternion q = Quaternion::Euler(euler);
  if (space == Space::Self) SetLocalRotation(localRotation_ * q);
  else SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  if (space == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  else SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  // Must be read before SetPosition moves the object. With the point at the origin, an offset of
  // (1, 0, 0) turned 180 degrees about the y axis becomes (-1, 0, 0).
  Vector3 offset = position() - point;
  SetPosition(point + q * offset);
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 dir = target - position();
  // Within about 1e-6 units of the target there is no usable direction, so the rotation is left
  // alone.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::parent() const {
  SceneObject* p = gameObject().parent();
  return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  SceneObject& self = gameObject();
  if (newParent == parent()) return;
  // A cycle would make the upward walks in root() and IsChildOf endless.
  if (newParent != nullptr && (newParent == this || newParent->IsChildOf(*this)))
    throw std::invalid_argument("A transform cannot become a child of itself or of its own descendant.");
  // World values and the active state are taken before detaching, while the old parent chain still
  // defines them.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  bool wasActive = self.activeInHierarchy();
  // Moving under a parent in another scene takes the object into that scene; with no parent it
  // stays in its own.
  Scene* scene = newParent ? newParent->gameObject().scene() : self.scene();
  std::unique_ptr<SceneObject> owned = Lifecycle::Detach(self);
  if (!owned) return;
  Lifecycle::Attach(std::move(owned), scene, newParent ? &newParent->gameObject() : nullptr);
  // Writes the fields directly so the subtree is marked once, after all three are set. A world
  // scale of 6 under a parent scale of 3 becomes local 2; a parent scale of 0 gives local 0.
  if (worldPositionStays) {
    Transform* p = parent();
    localRotation_ = p ? Quaternion::Inverse(p->rotation()) * worldRot : worldRot;
    localPosition_ = p ? p->InverseTransformPoint(worldPos) : worldPos;
    localScale_ = p ? SafeDivide(worldScale, p->lossyScale()) : worldScale;
    MarkChanged();
  }
  // Activation follows the new ancestors: an active object moved under an inactive parent is
  // deactivated. Nothing is run if the state is unchanged or destruction was already requested.
  bool isActive = self.activeInHierarchy();
  if (isActive != wasActive && !self.destroyRequested()) {
    if (isActive) Lifecycle::Activate(self);
    else Lifecycle::Deactivate(self);
  }
}

Transform& Transform::root() const {
  const Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return const_cast<Transform&>(*t);
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform* Transform::GetChild(int index) const {
  const auto& children = gameObject().children();
  if (index < 0 || index >= static_cast<int>(children.size()))
    throw std::out_of_range("Child index " + std::to_string(index) + " out of range (" +
                            std::to_string(children.size()) + " children).");
  return &children[static_cast<std::size_t>(index)]->transform();
}

// Searches the parent's children, or the scene's root list for an object without a parent.
int Transform::GetSiblingIndex() const {
  SceneObject& self = gameObject();
  const auto& list = self.parent() ? self.parent()->children() : self.scene()->roots();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &self) return static_cast<int>(i);
  return 0;
}

// Reinserts the object under the same parent and scene. Negative indices are raised to 0.
void Transform::SetSiblingIndex(int index) {
  SceneObject& self = gameObject();
  Scene* scene = self.scene();
  SceneObject* p = self.parent();
  std::unique_ptr<SceneObject> owned = Lifecycle::Detach(self);
  if (!owned) return;
  Lifecycle::Attach(std::move(owned), scene, p, std::max(0, index));
}

// The index is far beyond any real child count and relies on Attach accepting a position past the
// end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Each path part is matched against direct children only, and the first match in sibling order
// that isn't awaiting destruction is taken without going back to try others. For "a/b" the first
// pass matches "a" and leaves "b". An empty path returns this transform itself.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    Transform* next = nullptr;
    for (const auto& child : current->gameObject().children())
      if (!child->destroyRequested() && child->name() == part) {
        next = &child->transform();
        break;
      }
    if (next == nullptr) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(current);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent())
    if (t == &ancestor) return true;
  return false;
}

// Each SetParent shortens the child list, which is what ends the loop. World placement is kept.
void Transform::DetachChildren() {
  while (childCount() > 0) GetChild(childCount() - 1)->SetParent(nullptr, true);
}

}  // namespace platform::engine
