#pragma once
/// Tweens of physics bodies: moves and turns through `MovePosition` / `MoveRotation`, so a
/// kinematic body pushes what it meets on the way. These run on the physics-step lane unless
/// told otherwise, giving the body one target per step; each dies with its body.

#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"

namespace platform::tween {

/// Moves the body to the world position `end`. With `snapping` each coordinate is rounded.
Tween DOMove(physics::Rigidbody& body, const math::Vector3& end, float duration, bool snapping = false);
/// Moves one world coordinate of the body, leaving the other two as they are at each step.
Tween DOMoveX(physics::Rigidbody& body, float end, float duration, bool snapping = false);
Tween DOMoveY(physics::Rigidbody& body, float end, float duration, bool snapping = false);
Tween DOMoveZ(physics::Rigidbody& body, float end, float duration, bool snapping = false);
/// Turns the body the shortest way to the world Euler angles `end` (degrees).
Tween DORotate(physics::Rigidbody& body, const math::Vector3& end, float duration);

}  // namespace platform::tween
