#pragma once
/// Makes the colliders of several child objects report their contacts as the object's own.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/physics/collider.h"
#include "platform/rx/disposable.h"

namespace game::utils {

/// At its first frame, subscribes to the contact-enter stream of every listed collider's object and
/// hands each contact to its own object's contact streams, so whoever listens to this object's
/// contact-enter stream also hears the listed colliders. A listed collider on the object itself
/// already reports there and is skipped (forwarding it would feed the stream into itself); a
/// missing entry is skipped too. Each forwarding ends when the listed collider's object goes.
class CompositeCollisionAdapter : public platform::engine::Behaviour {
  TR_COMPONENT(CompositeCollisionAdapter, platform::engine::Behaviour)

 public:
  void Start() override;
  void OnDestroy() override;

  std::vector<platform::engine::Ref<platform::physics::Collider>> colliders;
  static void Fields(platform::engine::FieldList<CompositeCollisionAdapter>& f) {
    f("colliders", &CompositeCollisionAdapter::colliders);
  }

 private:
  platform::rx::CompositeDisposable subscriptions_;
};

}  // namespace game::utils
