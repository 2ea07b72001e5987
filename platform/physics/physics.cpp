/*
 * Gives game code static calls that forward to the physics world of the current engine, and works
 * out which body or transform a ray hit belongs to. Nothing is stored here: settings such as
 * gravity live in the world, and each call looks it up afresh. The overloads taking a ray split it
 * into origin and direction and end in the same world queries as the others.
 */
#include "platform/physics/physics.h"

#include "platform/engine/transform.h"

namespace platform::physics {

using platform::engine::Engine;
using platform::engine::LayerMask;

Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider();
  // Null has two causes here: the hit has no collider to give, or the collider has no body
  // attached.
  return c ? c->attachedRigidbody() : nullptr;
}

platform::engine::Transform* RaycastHit::transform() const {
  // The body comes first, so a hit on a collider whose body sits on another object yields that
  // body's transform, not the collider's own.
  if (Rigidbody* body = rigidbody()) return &body->transform();
  if (Collider* c = collider()) return &c->transform();
  return nullptr;
}

// The lookup is not cached, so calls follow whichever engine is current; an engine must therefore
// be current before any function of this class is used.
PhysicsWorld& Physics::World() { return Engine::Current().GetService<PhysicsWorld>(); }

bool Physics::Raycast(const math::Vector3& origin, const math::Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, QueryTriggerInteraction triggers) {
  return World().Raycast(origin, direction, maxDistance, mask, triggers, &hit);
}

bool Physics::Raycast(const math::Vector3& origin, const math::Vector3& direction, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  // The null pointer says that the caller wants only the yes or no answer and no hit details.
  return World().Raycast(origin, direction, maxDistance, mask, triggers, nullptr);
}

bool Physics::Raycast(const math::Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  return World().Raycast(ray.origin, ray.direction, maxDistance, mask, triggers, &hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const math::Vector3& origin, const math::Vector3& direction,
                                            float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  return World().RaycastAll(origin, direction, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const math::Ray& ray, float maxDistance, LayerMask mask,
                                            QueryTriggerInteraction triggers) {
  return World().RaycastAll(ray.origin, ray.direction, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const math::Vector3& position, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
  // The result holds plain pointers, which do not keep the colliders alive; use them at once
  // instead of storing them.
  return World().OverlapSphere(position, radius, mask, triggers);
}

math::Vector3 Physics::gravity() { return World().gravity(); }
void Physics::SetGravity(const math::Vector3& value) { World().SetGravity(value); }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { World().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return World().GetIgnoreLayerCollision(a, b); }
bool Physics::queriesHitTriggers() { return World().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool value) { World().SetQueriesHitTriggers(value); }

}  // namespace platform::physics
