/*
 * Turns a room's height and the camera's distance into a vertical field of view. Fit gathers the
 * screen measures and writes the result to the camera, while the static FieldOfView holds the
 * arithmetic and depends on nothing but its arguments. The camera is looked up in Awake, so a Fit
 * before that only logs an error.
 */
#include "core/level/controller/camera_fitter.h"

#include <cmath>
#include <string>

#include "core/table/room_behaviour.h"
#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/scene_object.h"

namespace game::level {

namespace {
constexpr float kRadiansToDegrees = 57.29578f;
}

void CameraFitter::Awake() { camera_ = GetComponent<platform::render::Camera>(); }

bool CameraFitter::FieldOfView(float roomHeight, float distance, float screenHeight, float safeAreaTop,
                               float& degrees) {
  // The field of view divides by the distance: a camera standing in the room's plane (or a
  // broken distance) has no sensible one, so the caller keeps what it has.
  if (!std::isfinite(distance) || !(distance > 0)) return false;
  // Each pixel above the safe area adds 0.04 units: a room 10 high on a 2000 pixel screen with its
  // safe top at 1900 needs 10 + 1.85 + 4 = 15.85.
  const float height = roomHeight + static_cast<float>(BANNER_OFFSET) / 100.0f + 4.0f * (screenHeight - safeAreaTop) / 100.0f;
  // Half the height over the distance is the tangent of half the angle, hence the doubling; 15.85
  // seen from 10 gives about 76.8 degrees.
  degrees = 2.0f * std::atan(height * 0.5f / distance) * kRadiansToDegrees;
  return true;
}

void CameraFitter::Fit(RoomBehaviour* roomBehaviour, float distance) {
  if (roomBehaviour == nullptr) return;
  auto* camera = camera_.get();
  if (camera == nullptr) {
    platform::core::Log::Error("CameraFitter on \"" + gameObject().name() + "\" has no camera to fit.");
    return;
  }
  const float screenHeight = static_cast<float>(platform::engine::Screen::height());
  const float safeAreaTop = platform::engine::Screen::safeArea().yMax();
  float degrees = 0;
  if (!FieldOfView(roomBehaviour->Size().y, distance, screenHeight, safeAreaTop, degrees)) {
    platform::core::Log::Error("CameraFitter on \"" + gameObject().name() + "\": the camera distance " +
                               std::to_string(distance) + " is not above 0; the field of view stays " +
                               std::to_string(camera->fieldOfView) + ".");
    return;
  }
  camera->fieldOfView = degrees;
}

}  // namespace game::level
