#pragma once
/// The stream of a particle system's stops, as a trigger component on its object.

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"

namespace platform::render {
class ParticleSystem;
}

namespace game::utils {

/// Emits its own scene object each time the particle system on that object stops, while the
/// stream has subscribers; completes when the object is destroyed.
class ParticleSystemStoppedTrigger : public platform::engine::Behaviour {
  TR_COMPONENT(ParticleSystemStoppedTrigger, platform::engine::Behaviour)

 public:
  /// A trigger; added by OnParticleSystemStoppedAsObservable when an object has none.
  ParticleSystemStoppedTrigger() = default;
  ~ParticleSystemStoppedTrigger() override;

  /// The stops, each as this trigger's object.
  platform::rx::Observable<platform::engine::SceneObject*> ParticleSystemStopped();

  /// Watches the particle system on the object (added later ones are picked up at first use).
  void Awake() override;
  /// Completes the stream.
  void OnDestroy() override;

 private:
  void Watch();
  void Finish();

  platform::rx::Subject<platform::engine::SceneObject*> stopped_;
  platform::engine::Ref<platform::render::ParticleSystem> watched_;
  platform::core::ScopedEventToken stopToken_;
  platform::core::ScopedEventToken destroyedToken_;
};

namespace ObservableTriggerExtensions {

/// The stops of the particle system's object (see the scene object overload).
platform::rx::Observable<platform::engine::SceneObject*> OnParticleSystemStoppedAsObservable(
    platform::render::ParticleSystem* particleSystem);
/// The stops of the particle system on the object, through its ParticleSystemStoppedTrigger
/// (added when it has none). A missing object gives a stream that completes at once.
platform::rx::Observable<platform::engine::SceneObject*> OnParticleSystemStoppedAsObservable(
    platform::engine::SceneObject* object);

}  // namespace ObservableTriggerExtensions

}  // namespace game::utils
