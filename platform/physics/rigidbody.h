#pragma once
/// `Rigidbody`: makes an object and the colliders under it move by physics (or by code, when
/// kinematic), with forces, velocities, constraints and sleep.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/math/math.h"

namespace platform::physics {

class PhysicsWorld;

/// How `AddForce` and friends apply their vector.
enum class ForceMode {
  Force = 0,           ///< continuous force (newtons) over the next step; mass matters
  Acceleration = 1,    ///< continuous acceleration over the next step; mass does not matter
  Impulse = 2,         ///< instant impulse; velocity changes by impulse / mass
  VelocityChange = 3,  ///< instant velocity change; mass does not matter
};

/// Axes a body may not move or turn along (world axes). Combine with `|`.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 0,
  FreezePositionY = 1 << 1,
  FreezePositionZ = 1 << 2,
  FreezeRotationX = 1 << 3,
  FreezeRotationY = 1 << 4,
  FreezeRotationZ = 1 << 5,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & static_cast<int>(RigidbodyConstraints::FreezeAll));
}
/// True when every flag of `flags` is set in `set`.
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (static_cast<int>(set) & static_cast<int>(flags)) == static_cast<int>(flags);
}

/// A physics body. Its object's transform follows the simulation (dynamic) or drives it
/// (kinematic: moved by `MovePosition`/`MoveRotation` or by setting the transform, and still
/// pushing dynamic bodies). Setting a dynamic body's transform between steps teleports it.
/// The centre of mass is the object's origin. Angular values are in radians per second.
class Rigidbody final : public platform::engine::Behaviour {
  TR_COMPONENT(Rigidbody, platform::engine::Behaviour)

 public:
  Rigidbody();
  ~Rigidbody() override;

  /// Mass, greater than 0 (1 by default). Throws std::invalid_argument otherwise.
  float mass() const { return mass_; }
  void SetMass(float value);
  /// Linear drag: each step the velocity shrinks by the factor 1 / (1 + drag × step).
  float drag() const { return drag_; }
  void SetDrag(float value);
  /// The same for the angular velocity (0.05 by default).
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float value);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool value);
  /// A kinematic body is moved by code and is not affected by forces or contacts.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool value);
  /// Off: the body takes no part in contacts or triggers (it still moves).
  bool detectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool value);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints value);
  /// Cap on the angular speed, radians per second (50 by default).
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float value);

  /// Linear velocity in world space.
  math::Vector3 velocity() const;
  void SetVelocity(const math::Vector3& value);
  /// Angular velocity in world space, radians per second.
  math::Vector3 angularVelocity() const;
  void SetAngularVelocity(const math::Vector3& value);
  /// The body's simulated pose (the transform's between steps).
  math::Vector3 position() const;
  math::Quaternion rotation() const;

  /// Kinematic bodies: move to this position over the next step (pushing what is in the way).
  /// Dynamic bodies: teleport there at the next step.
  void MovePosition(const math::Vector3& position);
  /// As MovePosition, for the rotation.
  void MoveRotation(const math::Quaternion& rotation);

  /// Adds a force (or acceleration, impulse, velocity change) through the centre of mass.
  /// Instant modes act at once; continuous ones during the next step. No effect on kinematic bodies.
  void AddForce(const math::Vector3& force, ForceMode mode = ForceMode::Force);
  /// As AddForce, for turning: torque (or angular acceleration, angular impulse, angular velocity change).
  void AddTorque(const math::Vector3& torque, ForceMode mode = ForceMode::Force);
  /// A force applied at a world point: also turns the body.
  void AddForceAtPosition(const math::Vector3& force, const math::Vector3& position, ForceMode mode = ForceMode::Force);

  /// Puts the body to sleep until something touches or moves it.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnAfterDeserialize() override;

  static void Fields(platform::engine::FieldList<Rigidbody>& f) {
    f("mass", &Rigidbody::mass_);
    f("drag", &Rigidbody::drag_);
    f("angularDrag", &Rigidbody::angularDrag_);
    f("useGravity", &Rigidbody::useGravity_);
    f("isKinematic", &Rigidbody::isKinematic_);
    f("detectCollisions", &Rigidbody::detectCollisions_);
    f("constraints", &Rigidbody::constraints_);
    f("maxAngularVelocity", &Rigidbody::maxAngularVelocity_);
  }

 private:
  friend class PhysicsWorld;
  friend class WorldState;

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool detectCollisions_ = true;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  float maxAngularVelocity_ = 50;

  // Kept while the body is not in a world, handed over when it joins one.
  math::Vector3 pendingVelocity_;
  math::Vector3 pendingAngularVelocity_;
  // Continuous forces gathered for the next step.
  math::Vector3 force_;
  math::Vector3 torque_;
  math::Vector3 acceleration_;
  math::Vector3 angularAcceleration_;
  // Pending moves for the next step.
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  math::Vector3 movePosition_;
  math::Quaternion moveRotation_;
  bool sleepRequested_ = false;

  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;
};

}  // namespace platform::physics
