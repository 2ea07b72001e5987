#pragma once
/// `HingeJoint`: lets a body turn about one axis, relative to another body or to the world,
/// with an optional spring towards a target angle and optional angle limits.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/math.h"

namespace platform::physics {

class PhysicsWorld;
class Rigidbody;

/// The hinge's spring: it turns the hinge towards `targetPosition`.
struct JointSpring {
  float spring = 0;          ///< stiffness: torque per radian away from the target
  float damper = 0;          ///< torque per radian per second of hinge speed
  float targetPosition = 0;  ///< target angle in degrees

  friend bool operator==(const JointSpring&, const JointSpring&) = default;
  static void Fields(platform::engine::FieldList<JointSpring>& f) {
    f("spring", &JointSpring::spring);
    f("damper", &JointSpring::damper);
    f("targetPosition", &JointSpring::targetPosition);
  }
};

/// The range of angles a hinge may take, in degrees.
struct JointLimits {
  float min = 0;  ///< lowest angle, degrees
  float max = 0;  ///< highest angle, degrees

  friend bool operator==(const JointLimits&, const JointLimits&) = default;
  static void Fields(platform::engine::FieldList<JointLimits>& f) {
    f("min", &JointLimits::min);
    f("max", &JointLimits::max);
  }
};

/// A hinge on the body of its own object (which needs a `Rigidbody`). The angle is measured from
/// the pose the two sides had when the hinge was set up; positive angles turn the body about
/// `axis` the way `Quaternion::AngleAxis` does. Spring and limits may change at any time (the
/// flippers switch springs on every press); changing the axis, anchor or connected body sets the
/// hinge up again from the current pose.
class HingeJoint final : public platform::engine::Behaviour {
  TR_COMPONENT(HingeJoint, platform::engine::Behaviour)

 public:
  ~HingeJoint() override;

  /// The body the hinge is attached to; none means the world.
  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody* body);
  /// Pivot in the object's local space.
  const math::Vector3& anchor() const { return anchor_; }
  void SetAnchor(const math::Vector3& value);
  /// Turning axis in the object's local space (x by default); must not be zero.
  const math::Vector3& axis() const { return axis_; }
  void SetAxis(const math::Vector3& value);

  bool useSpring() const { return useSpring_; }
  void SetUseSpring(bool value) { useSpring_ = value; }
  const JointSpring& spring() const { return spring_; }
  /// Throws std::invalid_argument for a negative stiffness or damper.
  void SetSpring(const JointSpring& value);

  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool value) { useLimits_ = value; }
  const JointLimits& limits() const { return limits_; }
  /// Throws std::invalid_argument when min is above max.
  void SetLimits(const JointLimits& value);

  /// Current angle in degrees (0 while the hinge is not set up).
  float angle() const;
  /// Current turning speed in degrees per second.
  float velocity() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnAfterDeserialize() override;

  static void Fields(platform::engine::FieldList<HingeJoint>& f) {
    f("connectedBody", &HingeJoint::connectedBody_);
    f("anchor", &HingeJoint::anchor_);
    f("axis", &HingeJoint::axis_);
    f("useSpring", &HingeJoint::useSpring_);
    f("spring", &HingeJoint::spring_);
    f("useLimits", &HingeJoint::useLimits_);
    f("limits", &HingeJoint::limits_);
  }

 private:
  friend class PhysicsWorld;
  friend class WorldState;
  void SetupChanged();

  platform::engine::Ref<Rigidbody> connectedBody_;
  math::Vector3 anchor_;
  math::Vector3 axis_{1, 0, 0};
  bool useSpring_ = false;
  JointSpring spring_;
  bool useLimits_ = false;
  JointLimits limits_;

  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;
};

}  // namespace platform::physics
