#pragma once
/// The concrete colliders: box, sphere, capsule and mesh.

#include <memory>

#include "platform/physics/collider.h"
#include "platform/physics/mesh_shape.h"

namespace platform::physics {

/// A box of `size` around `center`.
class BoxCollider final : public Collider {
  TR_COMPONENT(BoxCollider, platform::physics::Collider)

 public:
  /// Full size in local space; no component may be negative (1, 1, 1 by default).
  const math::Vector3& size() const { return size_; }
  void SetSize(const math::Vector3& value);
  ShapeDesc Describe() const override;
  void OnAfterDeserialize() override;

  static void Fields(platform::engine::FieldList<BoxCollider>& f) { f("size", &BoxCollider::size_); }

 private:
  math::Vector3 size_{1, 1, 1};
};

/// A sphere of `radius` around `center`; scaled by the largest axis of the object's scale.
class SphereCollider final : public Collider {
  TR_COMPONENT(SphereCollider, platform::physics::Collider)

 public:
  float radius() const { return radius_; }
  /// Throws std::invalid_argument for a negative or non-finite radius.
  void SetRadius(float value);
  ShapeDesc Describe() const override;
  void OnAfterDeserialize() override;

  static void Fields(platform::engine::FieldList<SphereCollider>& f) { f("radius", &SphereCollider::radius_); }

 private:
  float radius_ = 0.5f;
};

/// A capsule along one local axis: `height` is the full length, caps included.
class CapsuleCollider final : public Collider {
  TR_COMPONENT(CapsuleCollider, platform::physics::Collider)

 public:
  float radius() const { return radius_; }
  void SetRadius(float value);
  float height() const { return height_; }
  void SetHeight(float value);
  /// 0: along x, 1: along y (default), 2: along z.
  int direction() const { return direction_; }
  void SetDirection(int value);
  ShapeDesc Describe() const override;
  void OnAfterDeserialize() override;

  static void Fields(platform::engine::FieldList<CapsuleCollider>& f) {
    f("radius", &CapsuleCollider::radius_);
    f("height", &CapsuleCollider::height_);
    f("direction", &CapsuleCollider::direction_);
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

/// A collider made of a `MeshShape`: a static triangle mesh, or its convex hull when `convex` is
/// set. Moving bodies need convex meshes: a non-convex mesh on a dynamic body is taken as its
/// hull (with a warning); kinematic bodies may carry triangle meshes.
class MeshCollider final : public Collider {
  TR_COMPONENT(MeshCollider, platform::physics::Collider)

 public:
  const std::shared_ptr<MeshShape>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<MeshShape> value);
  bool convex() const { return convex_; }
  void SetConvex(bool value);
  ShapeDesc Describe() const override;

  static void Fields(platform::engine::FieldList<MeshCollider>& f) {
    f("mesh", &MeshCollider::mesh_);
    f("convex", &MeshCollider::convex_);
  }

 private:
  std::shared_ptr<MeshShape> mesh_;
  bool convex_ = false;
};

}  // namespace platform::physics
