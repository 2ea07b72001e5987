#pragma once
/// The studio's camera helpers: the size of what a camera sees.

#include "platform/math/vector.h"

namespace platform::render {
class Camera;
}

namespace corlune::extensions::CameraExtensions {

/// The visible (width, height) of a perspective camera at `distance` in front of it:
/// height = 2 x distance x tan(fieldOfView / 2), width = height x aspect.
platform::math::Vector2 SizeByDistance(const platform::render::Camera& camera, float distance);
/// The visible (width, height) of an orthographic camera: height = 2 x orthographic size,
/// width = height x aspect.
platform::math::Vector2 Size(const platform::render::Camera& camera);

}  // namespace corlune::extensions::CameraExtensions
