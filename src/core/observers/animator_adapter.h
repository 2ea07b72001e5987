#pragma once
/// `AnimatorAdapter`: plays animator states by name and fills an animator float parameter.

#include <string>

#include "platform/anim/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "utils/adapters/adapter_interfaces.h"

namespace game::observers {

/// Plays animator states by name and fills an animator float parameter.
class AnimatorAdapter : public platform::engine::Behaviour,
                        public game::utils::IAnimationAdapter,
                        public game::utils::IFill {
  TR_COMPONENT(AnimatorAdapter, platform::engine::Behaviour)

 public:
  void Awake() override;
  /// Enables the animator and plays the state propertyName (nothing when it is empty).
  void Play() override;
  void Stop() override;
  /// Sets the float parameter propertyName; without an animator it warns and completes.
  platform::tasks::Task<> Fill(float percents) override;

  platform::engine::Ref<platform::anim::Animator> animator;  ///< the own object's when not set
  std::string propertyName;                                  ///< It can be animation or parameter
  static void Fields(platform::engine::FieldList<AnimatorAdapter>& f) {
    f("animator", &AnimatorAdapter::animator);
    f("propertyName", &AnimatorAdapter::propertyName);
  }
};

}  // namespace game::observers
