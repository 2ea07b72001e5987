/*
 * Touches store only a direction flag; the physics step reads it and turns the object, so holding
 * a finger reverses the rotation.
 */
#include "core/level/flippers/touch_rotation.h"

#include "platform/engine/transform.h"

namespace game::level {

void RotationTouchable::Touch(bool isDown, bool /*isRightScreen*/) { isReverse = isDown; }

void RotationTouchable::FixedUpdate() {
  const float sign = isReverse ? -1.0f : 1.0f;
  transform().Rotate(game::utils::AxisExtension::GetDirection(axis) * (speed * 0.5f * sign),
                     platform::engine::Space::Self);
}

}  // namespace game::level
