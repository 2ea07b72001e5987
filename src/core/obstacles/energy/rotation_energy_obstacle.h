#pragma once
/// `RotationEnergyObstacle`: a wheel that a ball sets turning once it is charged; every
/// `energyEveryDegrees` of turning it charges itself (and so its children) in proportion to the
/// angle turned.

#include "core/obstacles/energy/base_rechargeable.h"
#include "platform/engine/ref.h"
#include "platform/math/quaternion.h"
#include "platform/physics/rigidbody.h"

namespace game::obstacles {

class RotationEnergyObstacle : public BaseRechargeable {
  TR_COMPONENT(RotationEnergyObstacle, BaseRechargeable)

 public:
  /// The energy of one report: a fixed amount.
  class RotationEnergy final : public IEnergy {
   public:
    explicit RotationEnergy(float energy) : energy_(energy) {}
    float Energy() const override { return energy_; }

   private:
    float energy_;
  };

  /// Holds the wheel still unless charged, and remembers where it stands.
  void Start() override;
  /// Measures the turn since the last step while the wheel is free.
  void FixedUpdate() override;
  /// Frees the wheel.
  void Activate() override;

  /// Degrees turned since the last report.
  float currentAngle() const { return currentAngle_; }

  platform::engine::Ref<platform::physics::Rigidbody> rigidbody;
  platform::engine::Ref<platform::engine::Transform> rotateTarget;
  float energyEveryDegrees = 0;

  static void Fields(platform::engine::FieldList<RotationEnergyObstacle>& f) {
    f("rigidbody", &RotationEnergyObstacle::rigidbody);
    f("rotateTarget", &RotationEnergyObstacle::rotateTarget);
    f("energyEveryDegrees", &RotationEnergyObstacle::energyEveryDegrees);
  }

 private:
  platform::math::Quaternion previousRotation_ = platform::math::Quaternion::identity();
  float currentAngle_ = 0;
};

}  // namespace game::obstacles
