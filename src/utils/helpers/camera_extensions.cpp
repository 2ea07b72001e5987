#include "utils/helpers/camera_extensions.h"

#include "platform/engine/layers.h"
#include "platform/engine/transform.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace game::utils::CameraExtensions {

namespace {
// Built once, on first use, from the layer names of the running game.
const platform::engine::LayerMask& FloorMask() {
  static const platform::engine::LayerMask mask = platform::engine::LayerMask::GetMask({"Plane", "Floor"});
  return mask;
}
}  // namespace

bool RaycastToFloor(const platform::render::Camera& camera, platform::physics::RaycastHit& hit) {
  const platform::engine::Transform& t = camera.transform();
  return platform::physics::Physics::Raycast(t.position(), t.forward(), hit, platform::physics::Physics::Infinity(),
                                             FloorMask());
}

}  // namespace game::utils::CameraExtensions
