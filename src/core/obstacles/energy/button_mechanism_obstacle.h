#pragma once
/// `ButtonMechanismObstacle`: a switch on the table. A ball coming from the right side toggles
/// it once it is charged; it reports its new state to the mechanisms of its group.

#include <memory>

#include "core/obstacles/energy/base_rechargeable.h"
#include "platform/anim/animator.h"
#include "platform/engine/ref.h"
#include "platform/rx/subject.h"

namespace game::obstacles {

class ButtonMechanismObstacle : public BaseRechargeable, public IActivateMechanism {
  TR_COMPONENT(ButtonMechanismObstacle, BaseRechargeable)

 public:
  /// The animator parameter that shows the switch pressed.
  static constexpr const char* kIsPressed = "IsPressed";

  using BaseRechargeable::Subscribe;

  bool IsOnce() const override { return isOnce; }
  /// Shows `data`'s state on the animator (a used once-only switch no longer changes).
  void Activate(const ActivateData& data) override;
  /// The switch's state stream.
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<ActivateData>> observer) override;

  /// Toggles the switch, reports the new state, charges itself and, when once-only, stops
  /// taking contacts.
  void Activate() override;

  /// Shows the start state.
  void Start() override;

  bool isPressed() const { return isPressed_; }

  /// Whether a ball at `ballPosition` comes from the side that flips the switch now.
  bool IsFromActivatingSide(const platform::math::Vector3& ballPosition) const;

  platform::engine::Ref<platform::anim::Animator> animator;
  float activateAngle = 0;
  bool isOnce = false;

  static void Fields(platform::engine::FieldList<ButtonMechanismObstacle>& f) {
    f("isPressed", &ButtonMechanismObstacle::isPressed_);
    f("animator", &ButtonMechanismObstacle::animator);
    f("activateAngle", &ButtonMechanismObstacle::activateAngle);
    f("IsOnce", &ButtonMechanismObstacle::isOnce);
  }

 protected:
  bool CanCollisionActivate(const CollisionWrapper& contact) override;

 private:
  platform::rx::Subject<ActivateData> activate;
  bool isPressed_ = false;
};

}  // namespace game::obstacles
