/*
 * Subscribes once, in Start, to the contact-enter streams of the listed colliders' objects and
 * re-emits each contact on this object's own streams until either side goes away.
 */
#include "utils/adapters/composite_collision_adapter.h"

#include "platform/physics/streams.h"

namespace game::utils {

void CompositeCollisionAdapter::Start() {
  auto* own = &platform::physics::ContactStreams::Of(gameObject());
  // The callbacks hold this reference instead of the raw pointer, so a contact that arrives once
  // the streams are gone is dropped.
  platform::engine::Ref<platform::physics::ContactStreams> target(own);
  for (const auto& entry : colliders) {
    auto* collider = entry.get();
    if (collider == nullptr || &collider->gameObject() == &gameObject()) continue;
    // The listed object's stream completes when it is destroyed, which ends this forwarding.
    auto& source = platform::physics::ContactStreams::Of(collider->gameObject());
    subscriptions_.Add(source.collisionEnter().Subscribe([target](const platform::physics::Collision& contact) {
      if (auto* streams = target.get()) streams->OnCollisionEnter(contact);
    }));
  }
}

void CompositeCollisionAdapter::OnDestroy() { subscriptions_.Dispose(); }

}  // namespace game::utils
