/*
 * Drives one animator through a single name, which Play takes as a state and Fill as a float
 * parameter.
 */
#include "core/observers/animator_adapter.h"

#include "platform/core/log.h"

namespace game::observers {

void AnimatorAdapter::Awake() {
  if (!animator.assigned()) animator = GetComponent<platform::anim::Animator>();
}

void AnimatorAdapter::Play() {
  auto* a = animator.get();
  if (a == nullptr || propertyName.empty()) return;
  // Stop works by disabling the animator, so it has to be enabled again before a state can run.
  a->SetEnabled(true);
  a->Play(propertyName);
}

void AnimatorAdapter::Stop() {
  if (auto* a = animator.get()) a->SetEnabled(false);
}

platform::tasks::Task<> AnimatorAdapter::Fill(float percents) {
  if (auto* a = animator.get()) {
    a->SetFloat(propertyName, percents);
  } else {
    platform::core::Log::Warning("AnimatorAdapter on '" + name() + "': no animator to fill");
  }
  co_return;
}

}  // namespace game::observers
