/*
 * Turning is summed step by step in FixedUpdate and handed to Charge once the sum reaches the
 * threshold. Start makes an uncharged body kinematic, which stops the measuring, and Activate
 * releases it.
 */
#include "core/obstacles/energy/rotation_energy_obstacle.h"

#include <cmath>

#include "platform/engine/transform.h"

namespace game::obstacles {

namespace {
platform::engine::Transform& Measured(const platform::engine::Ref<platform::engine::Transform>& target,
                                      platform::engine::Transform& fallback) {
  platform::engine::Transform* t = target.get();
  return t != nullptr ? *t : fallback;
}
}  // namespace

void RotationEnergyObstacle::Start() {
  if (auto* body = rigidbody.get(); body != nullptr && !IsCharged()) body->SetIsKinematic(true);
  previousRotation_ = Measured(rotateTarget, transform()).localRotation();
}

void RotationEnergyObstacle::FixedUpdate() {
  platform::physics::Rigidbody* body = rigidbody.get();
  if (body == nullptr || body->isKinematic()) return;
  const platform::math::Quaternion now = Measured(rotateTarget, transform()).localRotation();
  // Absolute angles are added, so rocking back and forth counts as turning.
  currentAngle_ += std::fabs(platform::math::Quaternion::Angle(previousRotation_, now));
  previousRotation_ = now;
  // A wheel that has not turned has nothing to report, even with no threshold set.
  if (currentAngle_ > 0 && currentAngle_ >= energyEveryDegrees) {
    // The whole sum is reported, not just the threshold: 90 degrees at an Energy() of 10 gives
    // 2.5.
    const RotationEnergy report(currentAngle_ / 360.0f * Energy());
    // Cleared before Charge, so code run by it sees a fresh count.
    currentAngle_ = 0;
    Charge(report);
  }
}

void RotationEnergyObstacle::Activate() {
  if (auto* body = rigidbody.get()) body->SetIsKinematic(false);
}

}  // namespace game::obstacles
