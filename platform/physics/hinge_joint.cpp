/*
 * Keeps a hinge's settings and passes them to the physics world, which does the solving. Enabling
 * the component fetches the world and registers the joint; until then the setters only store
 * values. Changes to axis, anchor or connected body mark the joint dirty there, while spring and
 * limits are stored without that step. Angle and speed are read back from the world on demand.
 */
#include "platform/physics/hinge_joint.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_state.h"

namespace platform::physics {

namespace {
// Degrees per radian: a quarter turn, about 1.5708, becomes 90.
constexpr float kDegrees = 57.29577951308232f;
}  // namespace

HingeJoint::~HingeJoint() {
  // A hinge that never got a slot (slot_ starts at -1) has nothing to take out of the world.
  if (world_ != nullptr && slot_ >= 0) world_->state().RemoveJoint(*this);
}

void HingeJoint::SetupChanged() {
  if (world_ != nullptr) world_->state().MarkJointDirty(*this);
}

void HingeJoint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = platform::engine::Ref<Rigidbody>(body);
  SetupChanged();
}

void HingeJoint::SetAnchor(const math::Vector3& value) {
  if (!math::IsFinite(value)) throw std::invalid_argument("HingeJoint anchor must be a finite point");
  anchor_ = value;
  SetupChanged();
}

void HingeJoint::SetAxis(const math::Vector3& value) {
  // The squared length is compared, so an axis shorter than about 0.00001 counts as zero. Longer
  // ones are stored as given, not normalised.
  if (!math::IsFinite(value) || value.sqrMagnitude() < 1e-10f)
    throw std::invalid_argument("HingeJoint axis must be a finite, non-zero direction");
  axis_ = value;
  SetupChanged();
}

void HingeJoint::SetSpring(const JointSpring& value) {
  // The finite tests are needed beside the sign tests because NaN < 0 is false and would slip
  // through.
  if (!std::isfinite(value.spring) || value.spring < 0 || !std::isfinite(value.damper) || value.damper < 0 ||
      !std::isfinite(value.targetPosition))
    throw std::invalid_argument("HingeJoint spring needs a stiffness and damper of zero or more and a finite target");
  spring_ = value;
}

void HingeJoint::SetLimits(const JointLimits& value) {
  // Equal min and max are accepted.
  if (!std::isfinite(value.min) || !std::isfinite(value.max) || value.min > value.max)
    throw std::invalid_argument("HingeJoint limits need finite angles with min not above max, got " +
                                std::to_string(value.min) + " and " + std::to_string(value.max));
  limits_ = value;
}

float HingeJoint::angle() const {
  float a = 0, speed = 0;
  if (world_ != nullptr) world_->state().JointState(*this, a, speed);
  return a * kDegrees;
}

float HingeJoint::velocity() const {
  float a = 0, speed = 0;
  if (world_ != nullptr) world_->state().JointState(*this, a, speed);
  return speed * kDegrees;
}

void HingeJoint::OnEnable() {
  world_ = &platform::engine::Engine::Current().GetService<PhysicsWorld>();
  world_->state().AddJoint(*this);
}

void HingeJoint::OnDisable() {
  if (world_ != nullptr) world_->state().RemoveJoint(*this);
}

void HingeJoint::OnAfterDeserialize() {
  // Loading writes the fields directly, past the checks in the setters, so they are tested again
  // here. A bad value is logged and replaced instead of thrown.
  auto report = [&](const std::string& problem) {
    platform::core::Log::Error("HingeJoint on '" + gameObject().name() + "': " + problem);
  };
  if (!math::IsFinite(axis_) || axis_.sqrMagnitude() < 1e-10f) report("axis must be a non-zero direction; x is used"), axis_ = {1, 0, 0};
  if (!math::IsFinite(anchor_)) report("anchor must be a finite point; the origin is used"), anchor_ = {};
  // Written as !(x >= 0) so that NaN is caught along with negative numbers.
  if (!(spring_.spring >= 0) || !(spring_.damper >= 0) || !std::isfinite(spring_.targetPosition))
    report("spring needs a stiffness and damper of zero or more; the spring is switched off"), spring_ = {},
        useSpring_ = false;
  if (!(limits_.min <= limits_.max)) report("limits need min not above max; limits are switched off"), useLimits_ = false;
  SetupChanged();
}

}  // namespace platform::physics
