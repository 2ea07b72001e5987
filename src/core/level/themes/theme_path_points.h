#pragma once
/// `MovePathTweenerPointsUpperParent`: keeps a path tweener's stops in place while the tweened
/// object moves, by lifting each stop's transform out of the moving object.

#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/ref.h"
#include "corlune/tweening/tweeners.h"

namespace game::level {

/// On creation moves every stop of `pathTweener` to its grandparent (the parent of its parent),
/// keeping its world position. A stop without a parent stays where it is.
class MovePathTweenerPointsUpperParent : public platform::engine::Behaviour {
  TR_COMPONENT(MovePathTweenerPointsUpperParent, platform::engine::Behaviour)

 public:
  void Awake() override;

  platform::engine::Ref<corlune::tweening::PathTweener> pathTweener;

  static void Fields(platform::engine::FieldList<MovePathTweenerPointsUpperParent>& f) {
    f("pathTweener", &MovePathTweenerPointsUpperParent::pathTweener);
  }
};

}  // namespace game::level
