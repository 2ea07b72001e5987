#pragma once
/// The animation players' frame step: every enabled player advances once a frame in the
/// `FrameStage::Update` hooks (order -50), after all Update calls and task continuations of the
/// frame and before LateUpdate, so game code that starts a sequence in Update sees its first
/// frame applied in the same frame.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"

namespace platform::anim {

/// Base of the animation players: a behaviour the service advances each frame while enabled.
class AnimatedBehaviour : public engine::Behaviour {
  TR_COMPONENT(AnimatedBehaviour, engine::Behaviour)

 public:
  /// Advances by the frame's scaled and unscaled time.
  virtual void Advance(float deltaTime, float unscaledDeltaTime) = 0;

  void OnEnable() override;
  void OnDisable() override;
};

/// The per-engine list of players and the hook that advances them.
class AnimationService : public engine::EngineService {
 public:
  explicit AnimationService(engine::Engine& engine);
  ~AnimationService() override;
  AnimationService(const AnimationService&) = delete;
  AnimationService& operator=(const AnimationService&) = delete;

  void Add(AnimatedBehaviour& player);
  void Remove(AnimatedBehaviour& player);
  /// Advances every enabled player (the hook calls it once a frame).
  void Step();

 private:
  engine::Engine& engine_;
  engine::HookToken hook_;
  std::vector<engine::Ref<AnimatedBehaviour>> players_;
};

}  // namespace platform::anim
