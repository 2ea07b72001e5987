#pragma once
/// `RotationTouchable`: a table object that keeps turning one way while no finger is down and
/// the other way while one is.

#include "core/level/flippers/touchable.h"
#include "platform/engine/component.h"
#include "utils/helpers/axis.h"

namespace game::level {

/// Turns its own transform every physics step by `speed` × 0.5 degrees about `axis`, reversed
/// while a finger is down. It turns from its creation on, with or without a dispatcher.
class RotationTouchable : public platform::engine::Behaviour, public ITouchable {
  TR_COMPONENT(RotationTouchable, platform::engine::Behaviour)

 public:
  /// Remembers whether a finger is down; the side does not matter.
  void Touch(bool isDown, bool isRightScreen) override;
  void FixedUpdate() override;

  /// A finger is down.
  bool IsReverse() const { return isReverse; }

  float speed = 0;                          ///< degrees per physics step before halving
  game::utils::Axis axis = game::utils::Axis::Z;  ///< the turning axis (None: no turning)

  static void Fields(platform::engine::FieldList<RotationTouchable>& f) {
    f("speed", &RotationTouchable::speed);
    f("axis", &RotationTouchable::axis);
  }

 private:
  bool isReverse = false;
};

}  // namespace game::level
