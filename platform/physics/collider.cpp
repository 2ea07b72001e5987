/*
 * Implements the shared collider lifecycle and the box, sphere, capsule and mesh shapes. Enabling
 * a collider finds the PhysicsWorld service and registers with its state; disabling or destroying
 * it removes it again. Setters store a value and call ShapeChanged, which marks the collider
 * dirty, and Describe supplies the shape's local measurements. Bad values are treated differently
 * by source: setters throw and keep the old value, while values read from a scene are logged and
 * replaced.
 */
#include "platform/physics/collider.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_state.h"

namespace platform::physics {

namespace {


// Returns the value so that a setter can check and assign in one statement; a throw happens before
// the assignment. Zero is accepted, and the finite test is needed because NaN is not below 0.
float CheckedSize(float value, const char* what) {
  if (!std::isfinite(value) || value < 0)
    throw std::invalid_argument(std::string(what) + " must be zero or more, got " + std::to_string(value));
  return value;
}

}  // namespace

Collider::Collider() {
  // Creation order is the key that orders contact events, so it must not depend on memory.
  static std::uint64_t next = 0;
  // Incrementing first makes the first serial 1, distinct from the field's initial 0.
  serial_ = ++next;
}

Collider::~Collider() {
  // OnDisable leaves world_ set, so slot_ is tested as well. The derived part is already destroyed
  // here, so the removal must not call Describe().
  if (world_ != nullptr && slot_ >= 0) world_->state().RemoveCollider(*this);
}

void Collider::SetCenter(const math::Vector3& value) {
  if (!math::IsFinite(value)) throw std::invalid_argument("Collider center must be a finite point");
  center_ = value;
  ShapeChanged();
}

void Collider::SetIsTrigger(bool value) {
  isTrigger_ = value;
  // The trigger flag is not part of ShapeDesc, but a change still has to reach the world through
  // the same dirty mark.
  ShapeChanged();
}

void Collider::ShapeChanged() {
  // Before the first OnEnable there is no world to tell; the stored fields are simply there when
  // the collider is added.
  if (world_ != nullptr) world_->state().MarkColliderDirty(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return world_ != nullptr ? world_->state().AttachedBody(*this) : nullptr; }

math::Bounds Collider::bounds() const {
  // Without a slot the world has no placement to report, so the box has zero size at the object's
  // position.
  if (world_ == nullptr || slot_ < 0) return math::Bounds(transform().position(), math::Vector3::zero());
  return world_->state().Bounds(*this);
}

void Collider::OnEnable() {
  // Set before AddCollider so the collider already knows its world while it is being registered.
  // The pointer is not owned.
  world_ = &platform::engine::Engine::Current().GetService<PhysicsWorld>();
  world_->state().AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_ != nullptr) world_->state().RemoveCollider(*this);
}

void Collider::ReportBadField(const char* field, const std::string& problem) const {
  platform::core::Log::Error(GetType().name + " on '" + gameObject().name() + "': " + field + " " + problem);
}

void Collider::OnAfterDeserialize() {
  if (!math::IsFinite(center_)) {
    ReportBadField("center", "is not a finite point; (0, 0, 0) is used");
    center_ = math::Vector3::zero();
  }
  // Loading writes the fields directly, bypassing the setters, so the change is announced here.
  ShapeChanged();
}

// ---- Box ---------------------------------------------------------------------------------------

void BoxCollider::SetSize(const math::Vector3& value) {
  // All three components are checked before any is stored, so a bad z leaves the previous size
  // whole.
  CheckedSize(value.x, "BoxCollider size x");
  CheckedSize(value.y, "BoxCollider size y");
  CheckedSize(value.z, "BoxCollider size z");
  size_ = value;
  ShapeChanged();
}

ShapeDesc BoxCollider::Describe() const {
  // Fields a box does not use keep their defaults, so they cannot make two equal boxes compare as
  // different.
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  d.size = size_;
  return d;
}

void BoxCollider::OnAfterDeserialize() {
  // The base marks the shape dirty before the size is repaired, which relies on the world building
  // it later, not within that call.
  Collider::OnAfterDeserialize();
  if (!math::IsFinite(size_) || size_.x < 0 || size_.y < 0 || size_.z < 0) {
    ReportBadField("size", "must be finite and not negative; its absolute value is used");
    // A size of (-1, 2, 3) becomes (1, 2, 3); one with a NaN or infinite component has no usable
    // absolute value and becomes (1, 1, 1).
    size_ = math::IsFinite(size_) ? math::Vector3(std::fabs(size_.x), std::fabs(size_.y), std::fabs(size_.z)) : math::Vector3::one();
  }
}

// ---- Sphere ------------------------------------------------------------------------------------

void SphereCollider::SetRadius(float value) {
  radius_ = CheckedSize(value, "SphereCollider radius");
  ShapeChanged();
}

ShapeDesc SphereCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  d.radius = radius_;
  return d;
}

void SphereCollider::OnAfterDeserialize() {
  Collider::OnAfterDeserialize();
  if (!std::isfinite(radius_) || radius_ < 0) {
    ReportBadField("radius", "must be finite and not negative; 0.5 is used");
    radius_ = 0.5f;
  }
}

// ---- Capsule -----------------------------------------------------------------------------------

void CapsuleCollider::SetRadius(float value) {
  radius_ = CheckedSize(value, "CapsuleCollider radius");
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
  // Height is not compared with the radius, so the two setters can be called in either order.
  height_ = CheckedSize(value, "CapsuleCollider height");
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
  if (value < 0 || value > 2) throw std::invalid_argument("CapsuleCollider direction must be 0, 1 or 2, got " + std::to_string(value));
  direction_ = value;
  ShapeChanged();
}

ShapeDesc CapsuleCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.radius = radius_;
  d.height = height_;
  d.direction = direction_;
  return d;
}

// Each field is repaired on its own, so good values survive: radius -1, height 3, direction 5
// becomes 0.5, 3 and 1.
void CapsuleCollider::OnAfterDeserialize() {
  Collider::OnAfterDeserialize();
  if (!std::isfinite(radius_) || radius_ < 0) {
    ReportBadField("radius", "must be finite and not negative; 0.5 is used");
    radius_ = 0.5f;
  }
  if (!std::isfinite(height_) || height_ < 0) {
    ReportBadField("height", "must be finite and not negative; 2 is used");
    height_ = 2;
  }
  if (direction_ < 0 || direction_ > 2) {
    ReportBadField("direction", "must be 0, 1 or 2; 1 (y) is used");
    direction_ = 1;
  }
}

// ---- Mesh --------------------------------------------------------------------------------------

void MeshCollider::SetMesh(std::shared_ptr<MeshShape> value) {
  // Null is accepted and clears the mesh; Describe then reports no mesh with version 0.
  mesh_ = std::move(value);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool value) {
  convex_ = value;
  ShapeChanged();
}

ShapeDesc MeshCollider::Describe() const {
  ShapeDesc d;
  d.kind = convex_ ? ShapeKind::ConvexMesh : ShapeKind::TriangleMesh;
  d.mesh = mesh_;
  // ShapeDesc compares meshes by pointer, so the version is what makes the same mesh object count
  // as a different shape after its version changes.
  d.meshVersion = mesh_ ? mesh_->version() : 0;
  return d;
}

}  // namespace platform::physics
