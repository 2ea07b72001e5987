#pragma once
/// Holding a physics body still, and letting it go again.

namespace platform::physics {
class Rigidbody;
}

namespace game::utils::RigidbodyExtensions {

/// Stops the body (velocity zero), then gives it collisions when released and takes them away
/// when frozen, then makes it kinematic when frozen and dynamic when released, in this order.
void Freeze(platform::physics::Rigidbody& body, bool isFreeze);

}  // namespace game::utils::RigidbodyExtensions
