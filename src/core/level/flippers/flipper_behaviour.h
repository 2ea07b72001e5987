#pragma once
/// `FlipperBehaviour`: a flipper of the table, turning on its hinge joint when the player
/// presses; and `FlipperAimPointBehaviour`, the marker of the aiming controls' aim points.

#include <memory>
#include <optional>
#include <vector>

#include "core/level/flippers/flipper_types.h"
#include "core/level/flippers/touchable.h"
#include "meta/sound_settings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/hinge_joint.h"
#include "platform/rx/observable.h"

namespace game::level {

/// A flipper. From its first frame it waits for the content, then takes the control that the
/// configuration's `core_ball_physics_type` names (0 spring, 1 custom angles, 3 deterministic,
/// 4 sectors; any other value: none, and the flipper never moves). The fields are set on the
/// scene object.
class FlipperBehaviour : public platform::engine::Behaviour, public ITouchable {
  TR_COMPONENT(FlipperBehaviour, platform::engine::Behaviour)

 public:
  FlipperBehaviour();
  ~FlipperBehaviour() override;

  /// Ignored while the object is inactive or has no control. With `core_flippers_type` 1 a
  /// press moves only the flippers of its screen half; releases always pass.
  void Touch(bool isDown, bool isRightScreen) override;

  float SpringUpPosition() const { return springUpPosition; }
  platform::engine::Transform* MainPoint() const { return mainPoint.get(); }
  /// The sector points that still exist, in their authored order.
  std::vector<platform::engine::Transform*> SectorsPoints() const;
  /// The control's side; false while the flipper has no control.
  bool IsRight() const;
  /// The shared contact stream of all flippers; none while this flipper has no control.
  std::optional<platform::rx::Observable<FlipperBehaviour*>> ConnectFlipper() const;
  /// The push the control would give a ball at `playerPos` (aiming controls), else zero.
  platform::math::Vector3 GetImpulseVector(const platform::math::Vector3& playerPos, bool hasEditor) const;
  /// The control, or nullptr until start-up chose one (or when none fits the configuration).
  TouchFlipperType* FlipperType() const { return touchFlipperType.get(); }

  void Start() override;
  void Update() override;

  // Set on the scene object.
  platform::haptics::HapticTypes launchHaptic = platform::haptics::HapticTypes::LightImpact;
  float springUpPosition = 0;                                         ///< hinge target while pressed, degrees
  platform::engine::Ref<platform::physics::HingeJoint> hingeJoint;    ///< the joint the flipper turns on
  platform::engine::Ref<platform::engine::Transform> mainPoint;       ///< sectors control: sector centre
  meta::SoundSettings soundSettings;                                  ///< sound of a ball contact
  std::vector<platform::engine::Ref<platform::engine::Transform>> sectorsPoints;  ///< sectors control: boundaries

  static void Fields(platform::engine::FieldList<FlipperBehaviour>& f) {
    f("launchHaptic", &FlipperBehaviour::launchHaptic);
    f("springUpPosition", &FlipperBehaviour::springUpPosition);
    f("hingeJoint", &FlipperBehaviour::hingeJoint);
    f("mainPoint", &FlipperBehaviour::mainPoint);
    f("soundSettings", &FlipperBehaviour::soundSettings);
    f("sectorsPoints", &FlipperBehaviour::sectorsPoints);
  }

 private:
  /// One look at the content; true once start-up is over (with or without a control).
  bool TryStartUp();
  void PlayContactSound(const platform::physics::Collision& collision) const;

  std::unique_ptr<TouchFlipperType> touchFlipperType;
  bool startUpDone_ = false;
};

/// Marks an aim point of the deterministic and sectors controls; its position is what counts.
class FlipperAimPointBehaviour : public platform::engine::Behaviour {
  TR_COMPONENT(FlipperAimPointBehaviour, platform::engine::Behaviour)
};

}  // namespace game::level
