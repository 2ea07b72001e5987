/*
 * Answers who and what was on the other side of a collision, from references that may have gone
 * null since the event.
 */
#include "platform/physics/collision.h"

#include <stdexcept>
#include <string>

#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace platform::physics {

platform::engine::Transform* Collision::transform() const {
  // The body wins over the collider, so this may belong to a different object than gameObject(),
  // which goes by the collider alone.
  if (Rigidbody* body = rigidbody()) return &body->transform();
  if (Collider* other = collider()) return &other->transform();
  return nullptr;
}

platform::engine::SceneObject* Collision::gameObject() const {
  Collider* other = collider();
  return other ? &other->gameObject() : nullptr;
}

const ContactPoint& Collision::GetContact(int index) const {
  if (index < 0 || index >= contactCount())
    throw std::out_of_range("Collision::GetContact(" + std::to_string(index) + "): the collision has " +
                            std::to_string(contactCount()) + " contacts");
  return contacts_[static_cast<std::size_t>(index)];
}

}  // namespace platform::physics
