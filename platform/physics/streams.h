#pragma once
/// Per-object reactive streams of contact events: each value arrives when the matching
/// `OnCollision...` / `OnTrigger...` hook would run on a behaviour of that object (its own
/// colliders, and the colliders of its body's children). The streams complete when the object
/// is destroyed.

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

namespace platform::physics {

/// The hidden behaviour that feeds an object's contact streams; added on first use.
class ContactStreams final : public platform::engine::Behaviour {
  TR_COMPONENT(ContactStreams, platform::engine::Behaviour)

 public:
  /// The object's streams, adding the behaviour when it has none yet.
  static ContactStreams& Of(platform::engine::SceneObject& object);

  platform::rx::Observable<Collision> collisionEnter() const { return collisionEnter_.AsObservable(); }
  platform::rx::Observable<Collision> collisionStay() const { return collisionStay_.AsObservable(); }
  platform::rx::Observable<Collision> collisionExit() const { return collisionExit_.AsObservable(); }
  platform::rx::Observable<Collider*> triggerEnter() const { return triggerEnter_.AsObservable(); }
  platform::rx::Observable<Collider*> triggerStay() const { return triggerStay_.AsObservable(); }
  platform::rx::Observable<Collider*> triggerExit() const { return triggerExit_.AsObservable(); }

  void OnCollisionEnter(const Collision& collision) override { collisionEnter_.OnNext(collision); }
  void OnCollisionStay(const Collision& collision) override { collisionStay_.OnNext(collision); }
  void OnCollisionExit(const Collision& collision) override { collisionExit_.OnNext(collision); }
  void OnTriggerEnter(Collider& other) override { triggerEnter_.OnNext(&other); }
  void OnTriggerStay(Collider& other) override { triggerStay_.OnNext(&other); }
  void OnTriggerExit(Collider& other) override { triggerExit_.OnNext(&other); }
  void OnDestroy() override;

 private:
  platform::rx::Subject<Collision> collisionEnter_, collisionStay_, collisionExit_;
  platform::rx::Subject<Collider*> triggerEnter_, triggerStay_, triggerExit_;
};

/// Collision enter / stay / exit on the component's object.
platform::rx::Observable<Collision> OnCollisionEnterAsObservable(platform::engine::Component& component);
platform::rx::Observable<Collision> OnCollisionStayAsObservable(platform::engine::Component& component);
platform::rx::Observable<Collision> OnCollisionExitAsObservable(platform::engine::Component& component);
/// Trigger enter / stay / exit on the component's object; the value is the other collider
/// (valid while the value is handled).
platform::rx::Observable<Collider*> OnTriggerEnterAsObservable(platform::engine::Component& component);
platform::rx::Observable<Collider*> OnTriggerStayAsObservable(platform::engine::Component& component);
platform::rx::Observable<Collider*> OnTriggerExitAsObservable(platform::engine::Component& component);

}  // namespace platform::physics
