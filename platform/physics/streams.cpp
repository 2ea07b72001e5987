/*
 * Turns contact hooks into observable streams, one set per object. The free functions find or
 * create the ContactStreams behaviour on the component's object and hand out one of its streams.
 * Destroying the behaviour completes all six.
 */
#include "platform/physics/streams.h"

namespace platform::physics {

// Looks before adding, so callers asking about the same object share one set of subjects. Merely
// asking for a stream can therefore add a component, which also makes the object count as a
// contact receiver.
ContactStreams& ContactStreams::Of(platform::engine::SceneObject& object) {
  if (auto* existing = object.GetComponent<ContactStreams>()) return *existing;
  return *object.AddComponent<ContactStreams>();
}

// Tells subscribers that no more values will come, so they can finish.
void ContactStreams::OnDestroy() {
  collisionEnter_.OnCompleted();
  collisionStay_.OnCompleted();
  collisionExit_.OnCompleted();
  triggerEnter_.OnCompleted();
  triggerStay_.OnCompleted();
  triggerExit_.OnCompleted();
}

platform::rx::Observable<Collision> OnCollisionEnterAsObservable(platform::engine::Component& component) {
  return ContactStreams::Of(component.gameObject()).collisionEnter();
}
platform::rx::Observable<Collision> OnCollisionStayAsObservable(platform::engine::Component& component) {
  return ContactStreams::Of(component.gameObject()).collisionStay();
}
platform::rx::Observable<Collision> OnCollisionExitAsObservable(platform::engine::Component& component) {
  return ContactStreams::Of(component.gameObject()).collisionExit();
}
platform::rx::Observable<Collider*> OnTriggerEnterAsObservable(platform::engine::Component& component) {
  return ContactStreams::Of(component.gameObject()).triggerEnter();
}
platform::rx::Observable<Collider*> OnTriggerStayAsObservable(platform::engine::Component& component) {
  return ContactStreams::Of(component.gameObject()).triggerStay();
}
platform::rx::Observable<Collider*> OnTriggerExitAsObservable(platform::engine::Component& component) {
  return ContactStreams::Of(component.gameObject()).triggerExit();
}

}  // namespace platform::physics
