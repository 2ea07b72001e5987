/*
 * Keeps a list of the enabled animation players and advances each of them once a frame. A player
 * adds itself in OnEnable and leaves in OnDisable; the Update hook runs Step, which walks a copy
 * of the list. The entries are Refs, so a destroyed player reads as null and is dropped at the end
 * of the step.
 */
#include "platform/anim/animation_service.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/engine/time.h"

namespace platform::anim {

void AnimatedBehaviour::OnEnable() { engine::Engine::Current().GetService<AnimationService>().Add(*this); }

void AnimatedBehaviour::OnDisable() {
  if (auto* s = engine::Engine::Current().TryGetService<AnimationService>()) s->Remove(*this);
}

AnimationService::AnimationService(engine::Engine& engine) : engine_(engine) {
  hook_ = engine_.AddHook(engine::FrameStage::Update, [this] { Step(); }, -50);
}

AnimationService::~AnimationService() { engine_.RemoveHook(hook_); }

void AnimationService::Add(AnimatedBehaviour& player) {
  // A second Add of the same player is ignored; otherwise it would advance twice a frame.
  for (const auto& p : players_)
    if (p.get() == &player) return;
  players_.emplace_back(&player);
}

void AnimationService::Remove(AnimatedBehaviour& player) {
  std::erase_if(players_, [&](const engine::Ref<AnimatedBehaviour>& p) { return !p.alive() || p.get() == &player; });
}

void AnimationService::Step() {
  const float dt = engine::Time::deltaTime();
  const float unscaled = engine::Time::unscaledDeltaTime();
  // Snapshot: a player's stopped handler may start or stop others.
  const std::vector<engine::Ref<AnimatedBehaviour>> snapshot = players_;
  for (const auto& ref : snapshot) {
    AnimatedBehaviour* p = ref.get();
    // An earlier player in this pass may have destroyed or disabled this one.
    if (p == nullptr || !p->isActiveAndEnabled()) continue;
    // A player that throws is logged, and the rest still advance.
    try {
      p->Advance(dt, unscaled);
    } catch (const std::exception& e) {
      core::Log::Error(p->GetType().name + " on '" + p->name() + "' failed: " + e.what());
    }
  }
  std::erase_if(players_, [](const engine::Ref<AnimatedBehaviour>& p) { return !p.alive(); });
}

}  // namespace platform::anim
