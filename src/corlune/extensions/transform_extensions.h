#pragma once
/// The studio's one-line changes to a transform: hierarchy helpers, and the position, rotation
/// and scale families. Position means the world position, local position the position relative
/// to the parent, scale the local scale; each named axis is replaced or changed, the others kept.

#include <cstddef>
#include <iterator>
#include <string>

#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/math/math.h"

namespace platform::ui {
class RectTransform;
}

namespace corlune::extensions::TransformExtensions {

using platform::engine::SceneObject;
using platform::engine::Transform;
using platform::math::Vector2;
using platform::math::Vector3;

/// The children of a transform in sibling order, read lazily: the child count is read again at
/// every step, so children added or removed while walking are seen.
class ChildrenView {
 public:
  /// Walks the children of `parent`.
  explicit ChildrenView(Transform& parent) : parent_(&parent) {}

  /// A position in the walk.
  class iterator {
   public:
    using value_type = Transform*;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(Transform* parent, int index) : parent_(parent), index_(index) {}
    Transform* operator*() const { return parent_->GetChild(index_); }
    iterator& operator++() {
      ++index_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++index_;
      return before;
    }
    /// The end is reached once the index passes the current child count.
    friend bool operator==(const iterator& it, std::default_sentinel_t) {
      return it.parent_ == nullptr || it.index_ >= it.parent_->childCount();
    }

   private:
    Transform* parent_ = nullptr;
    int index_ = 0;
  };

  /// The first child.
  iterator begin() const { return iterator(parent_, 0); }
  /// Past the last child, as counted at each step.
  std::default_sentinel_t end() const { return {}; }

 private:
  Transform* parent_;
};

/// Destroys the object of every child with the ordinary deferred destruction: the children go
/// at the end of the frame and can still be found until then; children added later stay.
void DestroyChildren(Transform& transform);

/// Sets the active flag of the transform's object.
void SetActive(Transform& transform, bool isActive);
/// Sets the layer of the object and, depth first, of every descendant.
void SetHierarchyLayer(Transform& transform, int layer);
/// The children in sibling order, read lazily.
ChildrenView GetChildren(Transform& transform);
/// A new object of that name under the transform, with its local placement reset and the
/// parent object's layer.
SceneObject& CreateChild(Transform& transform, std::string name);
/// Puts the children (two or more) in a random order: each child the order puts at position i,
/// unless it was moved already, exchanges its sibling index and its position with the child
/// at position i.
void ShuffleChild(Transform& parentTransform);
/// Local rotation identity, local position zero, scale one.
void ResetLocal(Transform& transform);
/// Rotation identity, position zero, scale one.
void Reset(Transform& transform);
/// Copies local position, local rotation and scale from `from`.
void CopyLocal(Transform& transform, const Transform& from);
/// Makes `parent` the parent keeping the local values (so the world placement changes).
void SetParentMaintainLocal(Transform& transform, Transform* parent);

/// Replaces x of the position.
void SetX(Transform& transform, float x);
/// Replaces y of the position.
void SetY(Transform& transform, float y);
/// Replaces z of the position.
void SetZ(Transform& transform, float z);
/// Replaces x and y of the position.
void SetXY(Transform& transform, float x, float y);
/// Replaces x and z of the position.
void SetXZ(Transform& transform, float x, float z);
/// Replaces y and z of the position.
void SetYZ(Transform& transform, float y, float z);
/// Replaces the whole position.
void SetXYZ(Transform& transform, float x, float y, float z);
/// Replaces the position.
void SetPosition(Transform& transform, const Vector3& position);
/// Takes x and z from a 3D vector.
void SetXZ(Transform& transform, const Vector3& position);

/// Position zero.
void ResetPosition(Transform& transform);
/// Local position zero.
void ResetLocalPosition(Transform& transform);

/// Replaces x of the local position.
void SetLocalX(Transform& transform, float x);
/// Replaces y of the local position.
void SetLocalY(Transform& transform, float y);
/// Replaces z of the local position.
void SetLocalZ(Transform& transform, float z);
/// Replaces x and y of the local position.
void SetLocalXY(Transform& transform, float x, float y);
/// Replaces x and z of the local position.
void SetLocalXZ(Transform& transform, float x, float z);
/// Replaces y and z of the local position.
void SetLocalYZ(Transform& transform, float y, float z);
/// Replaces the whole local position.
void SetLocalXYZ(Transform& transform, float x, float y, float z);
/// Replaces the local position.
void SetLocalPosition(Transform& transform, const Vector3& localPosition);

/// Adds to x of the position.
void TranslateX(Transform& transform, float x);
/// Adds to y of the position.
void TranslateY(Transform& transform, float y);
/// Adds to z of the position.
void TranslateZ(Transform& transform, float z);
/// Adds to x and y of the position.
void TranslateXY(Transform& transform, float x, float y);
/// Adds to x and z of the position.
void TranslateXZ(Transform& transform, float x, float z);
/// Adds to y and z of the position.
void TranslateYZ(Transform& transform, float y, float z);
/// Adds to every axis of the position.
void TranslateXYZ(Transform& transform, float x, float y, float z);
/// Same as TranslateX.
void OffsetX(Transform& transform, float x);
/// Same as TranslateY.
void OffsetY(Transform& transform, float y);
/// Same as TranslateZ.
void OffsetZ(Transform& transform, float z);
/// Same as TranslateXY.
void OffsetXY(Transform& transform, float x, float y);
/// Same as TranslateXZ.
void OffsetXZ(Transform& transform, float x, float z);
/// Same as TranslateYZ.
void OffsetYZ(Transform& transform, float y, float z);

/// Clamps x of the position to [min, max].
void ClampX(Transform& transform, float min, float max);
/// Clamps y of the position to [min, max].
void ClampY(Transform& transform, float min, float max);
/// Position = `VectorExtensions::SnapValue(position, snapValue)`.
void SnapPosition(Transform& transform, float snapValue);

/// Replaces x of the anchored position.
void SetPositionX(platform::ui::RectTransform& transform, float x);
/// Replaces y of the anchored position.
void SetPositionY(platform::ui::RectTransform& transform, float y);
/// Adds to x of the anchored position.
void OffsetPositionX(platform::ui::RectTransform& transform, float x);
/// Adds to y of the anchored position.
void OffsetPositionY(platform::ui::RectTransform& transform, float y);

/// Rotates by `angle` degrees about the object's own x axis.
void RotateAroundX(Transform& transform, float angle);
/// Rotates by `angle` degrees about the object's own y axis.
void RotateAroundY(Transform& transform, float angle);
/// Rotates by `angle` degrees about the object's own z axis.
void RotateAroundZ(Transform& transform, float angle);
/// World Euler angles (angle, 0, 0).
void SetRotationX(Transform& transform, float angle);
/// World Euler angles (0, angle, 0).
void SetRotationY(Transform& transform, float angle);
/// World Euler angles (0, 0, angle).
void SetRotationZ(Transform& transform, float angle);
/// Local rotation of `angle` degrees about x alone.
void SetLocalRotationX(Transform& transform, float angle);
/// Local rotation of `angle` degrees about y alone.
void SetLocalRotationY(Transform& transform, float angle);
/// Local rotation of `angle` degrees about z alone.
void SetLocalRotationZ(Transform& transform, float angle);
/// Rotation identity.
void ResetRotation(Transform& transform);
/// Local rotation identity.
void ResetLocalRotation(Transform& transform);

/// Replaces x of the scale.
void SetScaleX(Transform& transform, float x);
/// Replaces y of the scale.
void SetScaleY(Transform& transform, float y);
/// Replaces z of the scale.
void SetScaleZ(Transform& transform, float z);
/// Replaces x and y of the scale.
void SetScaleXY(Transform& transform, float x, float y);
/// Replaces x and z of the scale.
void SetScaleXZ(Transform& transform, float x, float z);
/// Replaces y and z of the scale.
void SetScaleYZ(Transform& transform, float y, float z);
/// Replaces the whole scale.
void SetScaleXYZ(Transform& transform, float x, float y, float z);
/// Scale one.
void ResetScale(Transform& transform);
/// Negates x of the scale.
void FlipX(Transform& transform);
/// Negates y of the scale.
void FlipY(Transform& transform);
/// Negates z of the scale.
void FlipZ(Transform& transform);
/// Negates x and y of the scale.
void FlipXY(Transform& transform);
/// Negates x and z of the scale.
void FlipXZ(Transform& transform);
/// Negates y and z of the scale.
void FlipYZ(Transform& transform);
/// Negates every axis of the scale.
void FlipXYZ(Transform& transform);
/// Every axis of the scale made non-negative.
void FlipPositive(Transform& transform);

}  // namespace corlune::extensions::TransformExtensions
