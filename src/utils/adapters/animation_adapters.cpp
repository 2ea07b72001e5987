/*
 * Passes play and stop to another adapter, a legacy animation, a sequence player or a tween
 * component. The forwarder throws MissingAdapteeError when it has no target; the other adapters
 * ignore the call.
 */
#include "utils/adapters/animation_adapters.h"

#include "platform/core/log.h"

namespace game::utils {

// Refusing its own kind keeps two forwarders on one object from calling each other endlessly.
bool AnimationAdapterBehaviour::Accepts(IAnimationAdapter& candidate) const {
  return dynamic_cast<AnimationAdapterBehaviour*>(&candidate) == nullptr;
}
void AnimationAdapterBehaviour::Play() { Adaptee("AnimationAdapterBehaviour").Play(); }
void AnimationAdapterBehaviour::Stop() { Adaptee("AnimationAdapterBehaviour").Stop(); }

// ---- Animation players ------------------------------------------------------------------------

void AnimationAdapter::Awake() { animation_ = GetComponent<platform::anim::LegacyAnimation>(); }
void AnimationAdapter::Play() {
  if (auto* a = animation_.get()) a->Play();
}
void AnimationAdapter::Stop() {
  if (auto* a = animation_.get()) a->Stop();
}

void SequenceAdapter::Awake() { player_ = GetComponent<platform::anim::SequencePlayer>(); }
void SequenceAdapter::Play() {
  if (auto* p = player_.get()) p->Play();
}
void SequenceAdapter::Stop() {
  if (auto* p = player_.get()) p->Stop();
}
void SequenceAdapter::Refresh() {
  auto* p = player_.get();
  if (p == nullptr) return;
  // Evaluate must follow SetTime(0) to show the first frame, and the final Stop keeps the sequence
  // from playing on.
  p->Play();
  p->SetTime(0);
  p->Evaluate();
  p->Stop();
}

void TweenerAdapter::Play() {
  if (auto* t = GetAdaptee()) t->Animate();
}
void TweenerAdapter::Stop() {
  if (auto* t = GetAdaptee()) t->Stop(false);
}

}  // namespace game::utils
