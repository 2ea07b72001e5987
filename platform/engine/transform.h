#pragma once
/// `Transform`: position, rotation and scale of a scene object relative to its parent,
/// with the hierarchy and sibling order, and conversions between local and world space.

#include <string_view>

#include "platform/engine/component.h"
#include "platform/math/math.h"

namespace platform::engine {

/// Which space a relative move or rotation is expressed in.
enum class Space { World, Self };

/// Every scene object has exactly one, first in its component list. World values are
/// computed from the parent chain and cached until something above changes.
class Transform : public Component {
  TR_COMPONENT(Transform, Component)

 public:
  Transform() = default;

  // Local values.
  const math::Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const math::Vector3& value);
  const math::Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const math::Quaternion& value);
  const math::Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const math::Vector3& value);
  math::Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const math::Vector3& degrees) { SetLocalRotation(math::Quaternion::Euler(degrees)); }

  // World values.
  math::Vector3 position() const;
  void SetPosition(const math::Vector3& value);
  math::Quaternion rotation() const;
  void SetRotation(const math::Quaternion& value);
  math::Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const math::Vector3& degrees) { SetRotation(math::Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(const math::Vector3& position, const math::Quaternion& rotation);
  /// World scale as the product of the local scales up the chain (rotation skew ignored).
  math::Vector3 lossyScale() const;

  math::Vector3 forward() const { return rotation() * math::Vector3::forward(); }
  math::Vector3 up() const { return rotation() * math::Vector3::up(); }
  math::Vector3 right() const { return rotation() * math::Vector3::right(); }
  void SetForward(const math::Vector3& value) { SetRotation(math::Quaternion::LookRotation(value)); }
  void SetUp(const math::Vector3& value) {
    SetRotation(math::Quaternion::FromToRotation(math::Vector3::up(), value));
  }

  const math::Matrix4x4& localToWorldMatrix() const;
  math::Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  math::Vector3 TransformPoint(const math::Vector3& p) const;
  math::Vector3 InverseTransformPoint(const math::Vector3& p) const;
  /// Rotation only.
  math::Vector3 TransformDirection(const math::Vector3& d) const { return rotation() * d; }
  math::Vector3 InverseTransformDirection(const math::Vector3& d) const;
  /// Rotation and scale, no translation.
  math::Vector3 TransformVector(const math::Vector3& v) const;
  math::Vector3 InverseTransformVector(const math::Vector3& v) const;

  void Translate(const math::Vector3& delta, Space space = Space::Self);
  void Rotate(const math::Vector3& eulerDegrees, Space space = Space::Self);
  void Rotate(const math::Vector3& axis, float degrees, Space space = Space::Self);
  void RotateAround(const math::Vector3& point, const math::Vector3& axis, float degrees);
  void LookAt(const math::Vector3& worldPosition, const math::Vector3& worldUp = math::Vector3::up());
  void LookAt(const Transform& target, const math::Vector3& worldUp = math::Vector3::up()) {
    LookAt(target.position(), worldUp);
  }

  // Hierarchy.
  Transform* parent() const;
  /// Moves under `parent` (nullptr: to the root of this object's scene). With
  /// `worldPositionStays` the world position, rotation and scale are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root() const;
  int childCount() const;
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  /// A descendant by name, or by a path of names "a/b/c"; nullptr when absent.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  void DetachChildren();

  /// Increases whenever this transform's world placement may have changed (also through a parent).
  std::uint64_t changeStamp() const { return changeStamp_; }
  /// Increases whenever any transform's placement may have changed, so a system that mirrors
  /// transforms (physics, rendering) can skip its walk over them while nothing moved.
  static std::uint64_t changeCount();
  /// Set by every change; users clear it. Mirrors the usual engine flag.
  bool hasChanged = false;

  void OnAfterDeserialize() override { MarkChanged(); }

  static void Fields(FieldList<Transform>& f) {
    f("position", &Transform::localPosition_);
    f("rotation", &Transform::localRotation_);
    f("scale", &Transform::localScale_);
  }

 protected:
  friend class Lifecycle;
  /// Called after any local value changed or the parent changed: invalidates the cached world
  /// values of this subtree. Subclasses (RectTransform) hook in through OnTransformChanged.
  void MarkChanged();
  virtual void OnTransformChanged() {}

 private:
  math::Vector3 localPosition_{};
  math::Quaternion localRotation_{};
  math::Vector3 localScale_{1, 1, 1};
  mutable math::Matrix4x4 world_ = math::Matrix4x4::identity();
  mutable bool worldDirty_ = true;
  std::uint64_t changeStamp_ = 0;
};

}  // namespace platform::engine
