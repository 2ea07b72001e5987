#pragma once
/// `Collider`: the base of every shape that takes part in physics (box, sphere, capsule, mesh).

#include <cstdint>
#include <memory>

#include "platform/engine/component.h"
#include "platform/math/math.h"
#include "platform/physics/mesh_shape.h"
#include "platform/physics/physic_material.h"

namespace platform::physics {

class PhysicsWorld;
class Rigidbody;

/// The kinds of shape the physics world builds.
enum class ShapeKind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };

/// What a collider asks the world to build, in the collider's own (unscaled) space; the world
/// applies the object's scale.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  math::Vector3 size;    ///< box: full size
  float radius = 0;      ///< sphere and capsule
  float height = 0;      ///< capsule: full height, caps included
  int direction = 1;     ///< capsule: axis 0 (x), 1 (y) or 2 (z)
  std::shared_ptr<const MeshShape> mesh;  ///< mesh kinds
  std::uint64_t meshVersion = 0;

  friend bool operator==(const ShapeDesc& a, const ShapeDesc& b) {
    return a.kind == b.kind && a.size.x == b.size.x && a.size.y == b.size.y && a.size.z == b.size.z &&
           a.radius == b.radius && a.height == b.height && a.direction == b.direction && a.mesh == b.mesh &&
           a.meshVersion == b.meshVersion;
  }
};

/// A shape on a scene object that takes part in physics. Without a `Rigidbody` on its object or
/// a parent it is static; otherwise it is part of the nearest such body (bodies with several
/// colliders are compound). Triggers detect overlaps without pushing anything. Enabled and active
/// colliders take part; disabling one ends its contacts (their exits arrive with the next step).
/// Shape fields take effect through their setters, or after a scene or copy wrote them
/// (OnAfterDeserialize); moving, scaling or re-parenting the object is noticed by itself.
class Collider : public platform::engine::Behaviour {
  TR_COMPONENT(Collider, platform::engine::Behaviour)

 public:
  ~Collider() override;

  /// A trigger reports overlaps (trigger enter/stay/exit) and never pushes.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value);
  /// Centre of the shape in the object's local space.
  const math::Vector3& center() const { return center_; }
  void SetCenter(const math::Vector3& value);
  /// The surface material; none means `PhysicMaterial::Default()`.
  const std::shared_ptr<PhysicMaterial>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<PhysicMaterial> value) { material_ = std::move(value); }
  /// The material contacts use.
  const PhysicMaterial& materialOrDefault() const { return material_ ? *material_ : PhysicMaterial::Default(); }

  /// The body this collider moves with, or nullptr for a static (or not enabled) collider.
  Rigidbody* attachedRigidbody() const;
  /// World-space box around the collider as placed now; empty at the object's position when the
  /// collider is not enabled.
  math::Bounds bounds() const;

  /// The shape to build, in local space.
  virtual ShapeDesc Describe() const = 0;
  /// Creation order, the stable key that orders contact events.
  std::uint64_t serial() const { return serial_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnAfterDeserialize() override;

  static void Fields(platform::engine::FieldList<Collider>& f) {
    f("isTrigger", &Collider::isTrigger_);
    f("center", &Collider::center_);
    f("material", &Collider::material_);
  }

 protected:
  Collider();
  /// Logs a problem with a value read from a scene, naming this collider.
  void ReportBadField(const char* field, const std::string& problem) const;
  /// A shape field changed: the world builds the shape again before the next step or query.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class WorldState;
  bool isTrigger_ = false;
  math::Vector3 center_;
  std::shared_ptr<PhysicMaterial> material_;
  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;
  std::uint64_t serial_ = 0;
};

}  // namespace platform::physics
