#pragma once
/// `CameraFitter`: sets the level camera's vertical field of view so that one room fills the
/// screen, leaving room for the banner and the unsafe top of the screen.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/camera.h"

namespace game::level {

class RoomBehaviour;

/// Sits on the level camera; the level calls `Fit` each time the camera moves to a room.
class CameraFitter : public platform::engine::Behaviour {
  TR_COMPONENT(CameraFitter, platform::engine::Behaviour)

 public:
  /// Height kept for the advertisement banner, in hundredths of a world unit.
  static constexpr int BANNER_OFFSET = 185;

  void Awake() override;

  /// Fits the field of view to the room seen from `distance`; nothing without a room. A
  /// distance that is not above 0 (or not finite) leaves the field of view as it is, with a
  /// logged error.
  void Fit(RoomBehaviour* roomBehaviour, float distance);

  /// The vertical field of view, in degrees, that shows `roomHeight` from `distance` on a screen
  /// `screenHeight` pixels high whose safe area ends `safeAreaTop` pixels above the bottom.
  /// False (and `degrees` untouched) for a distance that is not above 0 or not finite.
  static bool FieldOfView(float roomHeight, float distance, float screenHeight, float safeAreaTop, float& degrees);

  /// The camera on this object (found when the object is created).
  platform::render::Camera* Camera() const { return camera_.get(); }

 private:
  platform::engine::Ref<platform::render::Camera> camera_;
};

}  // namespace game::level
