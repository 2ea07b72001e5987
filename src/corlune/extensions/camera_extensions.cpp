/*
 * Computes the width and height a camera sees from its projection settings and aspect.
 */
#include "corlune/extensions/camera_extensions.h"

#include <cmath>

#include "platform/math/mathf.h"
#include "platform/render/camera.h"

namespace corlune::extensions::CameraExtensions {

platform::math::Vector2 SizeByDistance(const platform::render::Camera& camera, float distance) {
  // Half the angle, in radians, gives half the height: 90 degrees at distance 5 gives 2 x 5 x
  // tan(45°) = 10.
  const float height = 2.0f * distance * std::tan(camera.fieldOfView * 0.5f * (platform::math::Mathf::PI / 180.0f));
  return {height * camera.aspect(), height};
}

platform::math::Vector2 Size(const platform::render::Camera& camera) {
  // `orthographicSize` is half the height, so distance plays no part.
  const float height = 2.0f * camera.orthographicSize;
  return {height * camera.aspect(), height};
}

}  // namespace corlune::extensions::CameraExtensions
