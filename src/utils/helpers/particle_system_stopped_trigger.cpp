/*
 * Turns a particle system's stop event into a stream that carries the scene object. The free
 * functions find or add the trigger on an object, and the trigger hooks the event in Awake or when
 * the stream is requested, whichever finds a system first. The object's destroy event and
 * OnDestroy both lead to Finish, which ends the stream.
 */
#include "utils/helpers/particle_system_stopped_trigger.h"

#include "platform/render/particle_system.h"

namespace game::utils {

using platform::engine::SceneObject;
using platform::rx::Observable;

ParticleSystemStoppedTrigger::~ParticleSystemStoppedTrigger() = default;

void ParticleSystemStoppedTrigger::Awake() { Watch(); }

void ParticleSystemStoppedTrigger::Watch() {
  // A live system is hooked only once, however often the stream is requested. If it has gone, the
  // next call looks for another and replaces the token.
  if (watched_.alive()) return;
  auto* system = GetComponent<platform::render::ParticleSystem>();
  if (system == nullptr) return;
  watched_ = system;
  stopToken_ = platform::core::ScopedEventToken(system->onStopped(), [this](platform::render::ParticleSystem&) {
    // Only while someone listens: a stop nobody hears is not kept for later subscribers anyway.
    if (stopped_.HasObservers()) stopped_.OnNext(&gameObject());
  });
}

Observable<SceneObject*> ParticleSystemStoppedTrigger::ParticleSystemStopped() {
  Watch();
  // The object's own destroy event also reaches a trigger that never woke (on an inactive
  // object), which OnDestroy would not.
  if (!destroyedToken_.Active() && !destroyRequested())
    destroyedToken_ = platform::core::ScopedEventToken(gameObject().Destroyed(), [this] { Finish(); });
  // A request made once destruction has begun gets a stream that is already completed, so its
  // subscriber is not left waiting.
  if (destroyRequested()) Finish();
  return stopped_.AsObservable();
}

void ParticleSystemStoppedTrigger::OnDestroy() { Finish(); }

// Can run more than once, since the destroy event and OnDestroy both call it.
void ParticleSystemStoppedTrigger::Finish() {
  stopToken_.Reset();
  stopped_.OnCompleted();
}

namespace ObservableTriggerExtensions {

Observable<SceneObject*> OnParticleSystemStoppedAsObservable(platform::render::ParticleSystem* particleSystem) {
  if (particleSystem == nullptr || particleSystem->destroyRequested()) return Observable<SceneObject*>::Empty();
  return OnParticleSystemStoppedAsObservable(&particleSystem->gameObject());
}

Observable<SceneObject*> OnParticleSystemStoppedAsObservable(SceneObject* object) {
  if (object == nullptr || object->destroyRequested()) return Observable<SceneObject*>::Empty();
  auto* trigger = object->GetComponent<ParticleSystemStoppedTrigger>();
  if (trigger == nullptr) trigger = object->AddComponent<ParticleSystemStoppedTrigger>();
  return trigger->ParticleSystemStopped();
}

}  // namespace ObservableTriggerExtensions

}  // namespace game::utils
