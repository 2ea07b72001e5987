/*
 * Looks up a body's ball component, with a null body giving null.
 */
#include "core/table/ball_interface.h"

#include "platform/physics/rigidbody.h"

namespace game::obstacles {

IBall* BallOf(platform::physics::Rigidbody* body) { return body != nullptr ? body->GetComponent<IBall>() : nullptr; }

}  // namespace game::obstacles
