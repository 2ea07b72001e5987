/*
 * Switches a body between held and simulated; velocity is cleared both ways, so a released body
 * starts from rest.
 */
#include "utils/helpers/rigidbody_extensions.h"

#include "platform/physics/rigidbody.h"

namespace game::utils::RigidbodyExtensions {

void Freeze(platform::physics::Rigidbody& body, bool isFreeze) {
  body.SetVelocity(platform::math::Vector3::zero());
  body.SetDetectCollisions(!isFreeze);
  body.SetIsKinematic(isFreeze);
}

}  // namespace game::utils::RigidbodyExtensions
