#pragma once
/// `Axis`: one of the three axes (or none), and the directions it stands for.

#include "platform/engine/transform.h"
#include "platform/math/vector.h"

namespace game::utils {

/// An axis the obstacles move or turn along.
enum class Axis { X = 0, Y = 1, Z = 2, None = 3 };

namespace AxisExtension {

/// The transform's right, up or forward vector for X, Y or Z; zero for None. Any other value
/// throws std::invalid_argument.
platform::math::Vector3 GetDirection(Axis axis, const platform::engine::Transform& transform);
/// The world's right (1, 0, 0), up (0, 1, 0) or forward (0, 0, 1); zero for None. Any other
/// value throws std::invalid_argument.
platform::math::Vector3 GetDirection(Axis axis);

}  // namespace AxisExtension

}  // namespace game::utils
