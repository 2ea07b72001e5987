/*
 * Holds a body's settings and passes motion requests on to its Bullet body. Setters validate,
 * store the value, and for most settings then ask the world state to sync it. Velocities live in
 * the Bullet body while there is one and in the pending fields otherwise. Continuous forces and
 * pending moves gather in members for the next step, while instant modes change the velocity right
 * away. OnEnable must have run before anything reaches a world.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_state.h"

namespace platform::physics {

namespace {


// Called before any member changes, so a NaN or infinite vector throws and leaves the body as it
// was.
void CheckVector(const math::Vector3& v, const char* what) {
  if (!math::IsFinite(v)) throw std::invalid_argument(std::string("Rigidbody.") + what + " needs a finite vector");
}

// Turns three freeze bits into a per-axis multiplier, 0 for frozen and 1 for free. Shift 0 reads
// the position bits and shift 3 the rotation bits. FreezePositionY | FreezeRotationX is 10: shift
// 0 gives (1, 0, 1), and shift 3 leaves 1, which gives (0, 1, 1).
math::Vector3 Factor(RigidbodyConstraints c, int shift) {
  const int bits = static_cast<int>(c) >> shift;
  return {(bits & 1) ? 0.0f : 1.0f, (bits & 2) ? 0.0f : 1.0f, (bits & 4) ? 0.0f : 1.0f};
}

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // slot_ starts at -1, so a body that never got a slot has nothing to remove.
  if (world_ != nullptr && slot_ >= 0) world_->state().RemoveBody(*this);
}

void Rigidbody::SetMass(float value) {
  // The finite test is needed as well as the range test: NaN <= 0 is false, so NaN would pass the
  // second one alone.
  if (!std::isfinite(value) || value <= 0)
    throw std::invalid_argument("Rigidbody mass must be greater than 0, got " + std::to_string(value));
  mass_ = value;
  if (world_ != nullptr) world_->state().SyncBodyConfig(*this);
}

void Rigidbody::SetDrag(float value) {
  if (!std::isfinite(value) || value < 0)
    throw std::invalid_argument("Rigidbody drag must be zero or more, got " + std::to_string(value));
  drag_ = value;
  if (world_ != nullptr) world_->state().SyncBodyConfig(*this);
}

void Rigidbody::SetAngularDrag(float value) {
  if (!std::isfinite(value) || value < 0)
    throw std::invalid_argument("Rigidbody angularDrag must be zero or more, got " + std::to_string(value));
  angularDrag_ = value;
  if (world_ != nullptr) world_->state().SyncBodyConfig(*this);
}

void Rigidbody::SetUseGravity(bool value) {
  useGravity_ = value;
  if (world_ != nullptr) world_->state().SyncBodyConfig(*this);
}

void Rigidbody::SetIsKinematic(bool value) {
  if (isKinematic_ == value) return;
  isKinematic_ = value;
  // At once: an impulse right after making a body dynamic must move it.
  if (world_ != nullptr) world_->state().SyncBodyConfig(*this);
}

void Rigidbody::SetDetectCollisions(bool value) {
  detectCollisions_ = value;
  if (world_ != nullptr) world_->state().SyncBodyConfig(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
  // Drops bits beyond the six known flags, so a cast value such as 66 is stored as 2,
  // FreezePositionY.
  constraints_ = value & RigidbodyConstraints::FreezeAll;
  if (world_ != nullptr) world_->state().SyncBodyConfig(*this);
}

void Rigidbody::SetMaxAngularVelocity(float value) {
  if (!std::isfinite(value) || value < 0)
    throw std::invalid_argument("Rigidbody maxAngularVelocity must be zero or more, got " + std::to_string(value));
  maxAngularVelocity_ = value;
}

math::Vector3 Rigidbody::velocity() const {
  const btRigidBody* b = world_ != nullptr ? world_->state().BodyObject(*this) : nullptr;
  return b ? FromBt(b->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const math::Vector3& value) {
  CheckVector(value, "velocity");
  // With no Bullet body the value waits in the pending field. With one, activate is needed because
  // setting a velocity in Bullet does not wake a sleeping body, which would then stay where it is.
  if (btRigidBody* b = world_ != nullptr ? world_->state().BodyObject(*this) : nullptr) {
    b->setLinearVelocity(ToBt(value));
    b->activate(true);
  } else {
    pendingVelocity_ = value;
  }
}

math::Vector3 Rigidbody::angularVelocity() const {
  const btRigidBody* b = world_ != nullptr ? world_->state().BodyObject(*this) : nullptr;
  return b ? FromBt(b->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const math::Vector3& value) {
  CheckVector(value, "angularVelocity");
  if (btRigidBody* b = world_ != nullptr ? world_->state().BodyObject(*this) : nullptr) {
    b->setAngularVelocity(ToBt(value));
    b->activate(true);
  } else {
    pendingAngularVelocity_ = value;
  }
}

math::Vector3 Rigidbody::position() const {
  const btRigidBody* b = world_ != nullptr ? world_->state().BodyObject(*this) : nullptr;
  // Reads the pose from Bullet, which can differ from the transform during a step; without a
  // Bullet body the transform is the only source.
  return b ? FromBt(b->getWorldTransform().getOrigin()) : transform().position();
}

math::Quaternion Rigidbody::rotation() const {
  const btRigidBody* b = world_ != nullptr ? world_->state().BodyObject(*this) : nullptr;
  return b ? FromBt(b->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::MovePosition(const math::Vector3& value) {
  CheckVector(value, "MovePosition");
  // A separate flag marks the request, since any finite vector, zero included, is a valid target.
  // A second call before the step replaces the first.
  hasMovePosition_ = true;
  movePosition_ = value;
  if (world_ != nullptr) world_->state().Touch();
}

void Rigidbody::MoveRotation(const math::Quaternion& value) {
  if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z) || !std::isfinite(value.w))
    throw std::invalid_argument("Rigidbody.MoveRotation needs a finite rotation");
  hasMoveRotation_ = true;
  // Callers may pass any finite length: (0, 0, 0, 2) is stored as (0, 0, 0, 1).
  moveRotation_ = value.normalized();
  if (world_ != nullptr) world_->state().Touch();
}

void Rigidbody::AddForce(const math::Vector3& force, ForceMode mode) {
  CheckVector(force, "AddForce");
  // Checked after the vector, so a non-finite force throws even on a kinematic body.
  if (isKinematic_) return;
  btRigidBody* b = world_ != nullptr ? world_->state().BodyObject(*this) : nullptr;
  switch (mode) {
    // Continuous modes only add to a running sum, so several calls before a step combine; Bullet
    // is not touched here.
    case ForceMode::Force: force_ = force_ + force; break;
    case ForceMode::Acceleration: acceleration_ = acceleration_ + force; break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      // With mass 2, an impulse of (6, 0, 0) changes the velocity by (3, 0, 0). SetMass and
      // OnAfterDeserialize keep mass_ above 0 for this division.
      const math::Vector3 change = mode == ForceMode::Impulse ? force / mass_ : force;
      // The velocity is written directly, so frozen axes have to be zeroed by hand.
      const math::Vector3 factored = math::Vector3::Scale(change, Factor(constraints_, 0));
      if (b != nullptr) {
        b->setLinearVelocity(b->getLinearVelocity() + ToBt(factored));
        b->activate(true);
      } else {
        pendingVelocity_ = pendingVelocity_ + factored;
      }
      break;
    }
  }
}

void Rigidbody::AddTorque(const math::Vector3& torque, ForceMode mode) {
  CheckVector(torque, "AddTorque");
  if (isKinematic_) return;
  btRigidBody* b = world_ != nullptr ? world_->state().BodyObject(*this) : nullptr;
  switch (mode) {
    case ForceMode::Force: torque_ = torque_ + torque; break;
    case ForceMode::Acceleration: angularAcceleration_ = angularAcceleration_ + torque; break;
    case ForceMode::Impulse:
      // Turning an angular impulse into a velocity change takes the inertia, which only the Bullet
      // body holds, so this case has no pending form.
      if (b != nullptr) {
        b->applyTorqueImpulse(ToBt(torque));
        b->activate(true);
      }
      break;
    case ForceMode::VelocityChange: {
      const math::Vector3 factored = math::Vector3::Scale(torque, Factor(constraints_, 3));
      if (b != nullptr) {
        b->setAngularVelocity(b->getAngularVelocity() + ToBt(factored));
        b->activate(true);
      } else {
        pendingAngularVelocity_ = pendingAngularVelocity_ + factored;
      }
      break;
    }
  }
}

void Rigidbody::AddForceAtPosition(const math::Vector3& force, const math::Vector3& at, ForceMode mode) {
  CheckVector(force, "AddForceAtPosition");
  CheckVector(at, "AddForceAtPosition");
  if (isKinematic_) return;
  // Mass-free modes act as the force or impulse that would give the same change of velocity.
  math::Vector3 f = force;
  // The comma makes both assignments depend on the if. With mass 2, a velocity change of (0, 0, 3)
  // becomes an impulse of (0, 0, 6), which AddForce divides back to 3. The scaled form is needed
  // for the torque, where the lever arm must meet a real force or impulse.
  if (mode == ForceMode::Acceleration) f = force * mass_, mode = ForceMode::Force;
  if (mode == ForceMode::VelocityChange) f = force * mass_, mode = ForceMode::Impulse;
  AddForce(f, mode);
  // Uses the scaled f and the arm from the centre of mass. An arm of (1, 0, 0) and a force of (0,
  // 2, 0) give a torque of (0, 0, 2); a force through the centre gives none.
  AddTorque(math::Vector3::Cross(at - position(), f), mode);
}

void Rigidbody::Sleep() {
  btRigidBody* b = world_ != nullptr ? world_->state().BodyObject(*this) : nullptr;
  if (b == nullptr || isKinematic_) return;
  // Cleared first, or the body would carry on with its old motion when it wakes.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  // The forced call sets the state even where Bullet's ordinary setter would refuse, as for bodies
  // with deactivation disabled.
  b->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = world_ != nullptr ? world_->state().BodyObject(*this) : nullptr) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* b = world_ != nullptr ? world_->state().BodyObject(*this) : nullptr;
  return b != nullptr && !isKinematic_ && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::OnEnable() {
  // Set before AddBody; from here on the setters also sync to the world. OnDisable leaves it set,
  // so code that needs the Bullet body must still test the BodyObject result.
  world_ = &platform::engine::Engine::Current().GetService<PhysicsWorld>();
  world_->state().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world_ != nullptr) world_->state().RemoveBody(*this);
}

// Loading writes the members directly through Fields and bypasses the setters, so their checks are
// repeated here. A bad value is logged and replaced by the member's default instead of throwing,
// so the other fields still load.
void Rigidbody::OnAfterDeserialize() {
  auto report = [&](const char* field, const char* problem) {
    platform::core::Log::Error("Rigidbody on '" + gameObject().name() + "': " + field + " " + problem);
  };
  if (!std::isfinite(mass_) || mass_ <= 0) report("mass", "must be greater than 0; 1 is used"), mass_ = 1;
  if (!std::isfinite(drag_) || drag_ < 0) report("drag", "must be zero or more; 0 is used"), drag_ = 0;
  if (!std::isfinite(angularDrag_) || angularDrag_ < 0)
    report("angularDrag", "must be zero or more; 0.05 is used"), angularDrag_ = 0.05f;
  if (!std::isfinite(maxAngularVelocity_) || maxAngularVelocity_ < 0)
    report("maxAngularVelocity", "must be zero or more; 50 is used"), maxAngularVelocity_ = 50;
  constraints_ = constraints_ & RigidbodyConstraints::FreezeAll;
  if (world_ != nullptr) world_->state().Touch();
}

}  // namespace platform::physics
