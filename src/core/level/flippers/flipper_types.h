#pragma once
/// The flipper controls: the plain spring control `TouchFlipperType`, and the aiming controls
/// that also push a ball resting on the flipper when a press begins: `CustomAnglesFlipperType`
/// (by the ball's place along the flipper), `DeterministicFlipperType` (a turned direction that
/// snaps onto an aim point) and `SectorsFlipperType` (towards the aim point of the ball's sector).

#include <functional>
#include <string>
#include <vector>

#include "meta/content_records.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/engine/layers.h"
#include "platform/haptics/haptics.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/colliders.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"

namespace game::level {

class FlipperBehaviour;
class FlipperAimPointBehaviour;

/// The spring control (configuration value 0) and the base of the aiming controls.
class TouchFlipperType {
 public:
  /// Stiffness of both hinge springs.
  static constexpr float SPRING = 10000;
  /// Damper of both hinge springs.
  static constexpr float DAMPER = 45;

  /// What every control is built from.
  class TouchFlipperArgs {
   public:
    TouchFlipperArgs(level::FlipperBehaviour* flipperBehaviour, float springUpPosition,
                     platform::physics::HingeJoint* joint, platform::haptics::HapticTypes hapticType,
                     platform::physics::Collider* collider, meta::Settings settings)
        : flipperBehaviour_(flipperBehaviour),
          springUpPosition_(springUpPosition),
          joint_(joint),
          hapticType_(hapticType),
          collider_(collider),
          settings_(std::move(settings)) {}

    level::FlipperBehaviour* FlipperBehaviour() const { return flipperBehaviour_.get(); }  ///< the flipper driven
    float SpringUpPosition() const { return springUpPosition_; }  ///< hinge target while pressed, degrees
    platform::physics::HingeJoint* Joint() const { return joint_.get(); }  ///< the flipper's hinge
    platform::haptics::HapticTypes HapticType() const { return hapticType_; }  ///< played on a contact after a press
    platform::physics::Collider* Collider() const { return collider_.get(); }  ///< the flipper's own collider
    const meta::Settings& Settings() const { return settings_; }  ///< impulse and angle tuning

   private:
    platform::engine::Ref<level::FlipperBehaviour> flipperBehaviour_;
    float springUpPosition_;
    platform::engine::Ref<platform::physics::HingeJoint> joint_;
    platform::haptics::HapticTypes hapticType_;
    platform::engine::Ref<platform::physics::Collider> collider_;
    meta::Settings settings_;
  };

  /// Builds the springs, fixes the side from the hinge axis and publishes the flipper on the
  /// shared contact stream at each contact with an object tagged "Player", for as long as the
  /// flipper object lives.
  explicit TouchFlipperType(const TouchFlipperArgs& args);
  virtual ~TouchFlipperType() = default;
  TouchFlipperType(const TouchFlipperType&) = delete;
  TouchFlipperType& operator=(const TouchFlipperType&) = delete;

  /// Swings the flipper up (press) or lets it fall back (release). A press arms a haptic for
  /// the first contact of any flipper that follows, played only when that contact is on another
  /// flipper; a release disarms the latest press's haptic.
  virtual void Touch(bool isDown);

  /// The flipper's side: the hinge axis has x > 0 or y > 0.
  bool IsRight() const { return isRight_; }
  /// The shared contact stream of all flippers: the contacted flipper at each ball contact.
  static platform::rx::Observable<level::FlipperBehaviour*> ConnectFlipper();
  /// True when the contact's other object carries the tag "Player".
  static bool HasPlayer(const platform::physics::Collision& collision);

  /// The spring set while pressed: (SPRING, DAMPER, `SpringUpPosition`).
  const platform::physics::JointSpring& UpSpring() const { return upSpring; }
  /// The spring set while released: (SPRING, DAMPER, 0).
  const platform::physics::JointSpring& DownSpring() const { return downSpring; }

  /// Where flipper haptics go: the game's haptic entry point unless replaced. Desktops report no
  /// haptic support, so tests put a recorder here to see the haptic rule at work; an empty
  /// function restores the entry point.
  using HapticPlayer = std::function<void(platform::haptics::HapticTypes)>;
  static void SetHapticPlayer(HapticPlayer player);

 protected:
  static platform::rx::Subject<level::FlipperBehaviour*>& collisionEnter();
  static void PlayHaptic(platform::haptics::HapticTypes type);
  /// Ties a subscription to the flipper object and to this control, whichever ends first.
  void Own(const platform::rx::Disposable& subscription);

  platform::engine::Ref<level::FlipperBehaviour> flipperBehaviour;
  platform::engine::Ref<platform::physics::HingeJoint> joint;
  meta::Settings settings;
  platform::physics::JointSpring upSpring;
  platform::physics::JointSpring downSpring;
  platform::haptics::HapticTypes hapticType;
  platform::rx::Disposable collisionEnterDisposable;

 private:
  bool isRight_ = false;
  platform::rx::CompositeDisposable owned_;
};

/// Aiming control, configuration value 1: the push turns with the ball's place along the box
/// collider of the flipper; its strength depends only on the side.
class CustomAnglesFlipperType : public TouchFlipperType {
 public:
  /// Also remembers the ball (an object on the "Player" layer) while it touches the flipper.
  explicit CustomAnglesFlipperType(const TouchFlipperArgs& args);

  /// The spring swing; on a press with a ball resting on the flipper, the ball's velocity is
  /// zeroed and the push added once as a continuous force (a zero push leaves it alone).
  void Touch(bool isDown) override;
  /// The push for a ball at `playerPos`. `hasEditor` only adds diagnostics. A control whose
  /// collider is of the wrong kind, missing or of zero width pushes nothing (logged once).
  virtual platform::math::Vector3 GetImpulseVector(const platform::math::Vector3& playerPos, bool hasEditor);

  /// The ball touching the flipper now, or nullptr.
  platform::engine::Transform* Player() const { return playerReference.get(); }

 protected:
  /// Logs why this control cannot push, the first time only.
  void ReportCannotPush(const std::string& why);
  /// Lerp(`MinImpulseFlipper`, `MaxImpulseFlipper`, t).
  float Strength(float t) const;

  platform::engine::Ref<platform::engine::Transform> playerReference;
  platform::engine::LayerMask playerMask;
  platform::engine::Ref<platform::physics::BoxCollider> collider;

 private:
  bool reported_ = false;
};

/// Aiming control, configuration value 3: the up-facing push, turned about the world's y axis by
/// up to `MaxAngleFlipper` with the ball's place along the mesh collider, snapping onto the first
/// aim point within `AngleFindPoint` of it.
class DeterministicFlipperType : public CustomAnglesFlipperType {
 public:
  /// Takes every aim point of the loaded scenes, in the engine's order.
  explicit DeterministicFlipperType(const TouchFlipperArgs& args);
  platform::math::Vector3 GetImpulseVector(const platform::math::Vector3& playerPos, bool hasEditor) override;

 protected:
  /// The aim-point rule: towards the first aim point within `AngleFindPoint` of `impulse`
  /// (scaled by `ImpulseToPoint`), else `impulse` itself.
  platform::math::Vector3 ApplyAimPoints(const platform::math::Vector3& playerPos,
                                         const platform::math::Vector3& impulse, bool hasEditor) const;

  std::vector<platform::engine::Ref<FlipperAimPointBehaviour>> points;
  platform::engine::Ref<platform::physics::MeshCollider> meshCollider;
};

/// Aiming control, configuration value 4 (the default): towards the aim point of the sector
/// around `mainPoint` in which the ball lies, else away from the main point.
class SectorsFlipperType : public CustomAnglesFlipperType {
 public:
  /// Sorts the sector points by world x, largest first (ties keep their order) and takes every
  /// aim point of the loaded scenes.
  SectorsFlipperType(const TouchFlipperArgs& args, platform::engine::Transform* mainPoint,
                     const std::vector<platform::engine::Transform*>& sectorsPoints);
  platform::math::Vector3 GetImpulseVector(const platform::math::Vector3& playerPos, bool hasEditor) override;

  /// The sector points as sorted at construction (those still existing).
  std::vector<platform::engine::Transform*> SectorsPoints() const;

 protected:
  platform::engine::Ref<platform::engine::Transform> mainPoint;
  std::vector<platform::engine::Ref<platform::engine::Transform>> sectorsPoints;
  platform::engine::Ref<platform::physics::MeshCollider> meshCollider;
  std::vector<platform::engine::Ref<FlipperAimPointBehaviour>> aimPoints;
};

}  // namespace game::level
