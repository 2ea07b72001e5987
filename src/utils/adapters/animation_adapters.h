#pragma once
/// Animation adapters over legacy animations, sequence players and tween components.

#include "corlune/tweening/tweeners.h"
#include "platform/anim/legacy_animation.h"
#include "platform/anim/sequence_player.h"
#include "utils/adapters/adapter_interfaces.h"
#include "utils/adapters/renew.h"

namespace game::utils {

/// Forwards play and stop to another animation adapter on the object (never to another forwarder).
class AnimationAdapterBehaviour : public BaseComponentAdapter<IAnimationAdapter>, public IAnimationAdapter {
  TR_COMPONENT(AnimationAdapterBehaviour, BaseComponentAdapter<IAnimationAdapter>)

 public:
  void Play() override;
  void Stop() override;

 protected:
  bool Accepts(IAnimationAdapter& candidate) const override;
};

/// Plays and stops the default clip of the object's legacy animation.
class AnimationAdapter : public platform::engine::Behaviour, public IAnimationAdapter {
  TR_COMPONENT(AnimationAdapter, platform::engine::Behaviour)

 public:
  void Awake() override;
  void Play() override;
  void Stop() override;

 private:
  platform::engine::Ref<platform::anim::LegacyAnimation> animation_;
};

/// Plays and stops the object's sequence player; Refresh shows its first frame and stops.
class SequenceAdapter : public platform::engine::Behaviour, public IAnimationAdapter, public game::observers::IRenew {
  TR_COMPONENT(SequenceAdapter, platform::engine::Behaviour)

 public:
  void Awake() override;
  void Play() override;
  void Stop() override;
  void Refresh() override;

 private:
  platform::engine::Ref<platform::anim::SequencePlayer> player_;
};

/// Plays a tween component with Animate() and stops it without a reset.
class TweenerAdapter : public BaseComponentAdapter<corlune::tweening::BaseTweenerBehaviour>, public IAnimationAdapter {
  TR_COMPONENT(TweenerAdapter, BaseComponentAdapter<corlune::tweening::BaseTweenerBehaviour>)

 public:
  void Play() override;
  void Stop() override;
};

}  // namespace game::utils
