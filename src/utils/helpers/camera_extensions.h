#pragma once
/// The game's camera helper (the studio's camera extensions are separate): where the camera
/// looks at the table floor.

namespace platform::render {
class Camera;
}
namespace platform::physics {
struct RaycastHit;
}

namespace game::utils::CameraExtensions {

/// Casts a ray from the camera's position along its forward vector, without distance limit,
/// against the layers "Plane" and "Floor"; true when it hit, with the hit in `hit`.
bool RaycastToFloor(const platform::render::Camera& camera, platform::physics::RaycastHit& hit);

}  // namespace game::utils::CameraExtensions
