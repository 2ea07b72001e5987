/*
 * Maps an axis to a direction, either a transform's own or the world's.
 */
#include "utils/helpers/axis.h"

#include <stdexcept>
#include <string>

namespace game::utils::AxisExtension {

using platform::math::Vector3;

namespace {
// Puts the number in the message, so a value of 7 cast to Axis reads "Unknown axis 7".
[[noreturn]] void Refuse(Axis axis) {
  throw std::invalid_argument("Unknown axis " + std::to_string(static_cast<int>(axis)));
}
}  // namespace

Vector3 GetDirection(Axis axis, const platform::engine::Transform& transform) {
  switch (axis) {
    case Axis::X: return transform.right();
    case Axis::Y: return transform.up();
    case Axis::Z: return transform.forward();
    case Axis::None: return Vector3::zero();
  }
  // Reached just by values outside the enum, as each named case returns; Refuse does not return,
  // so no result is needed here.
  Refuse(axis);
}

Vector3 GetDirection(Axis axis) {
  switch (axis) {
    case Axis::X: return Vector3::right();
    case Axis::Y: return Vector3::up();
    case Axis::Z: return Vector3::forward();
    case Axis::None: return Vector3::zero();
  }
  Refuse(axis);
}

}  // namespace game::utils::AxisExtension
