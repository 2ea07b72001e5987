#pragma once
/// `RaycastHit` and `QueryTriggerInteraction`: what ray casts return and how they treat triggers.

#include "platform/engine/ref.h"
#include "platform/math/math.h"

namespace platform::engine {
class Transform;
}

namespace platform::physics {

class Collider;
class Rigidbody;

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal = 0,  ///< as `Physics::queriesHitTriggers()` says
  Ignore = 1,     ///< never
  Collide = 2,    ///< always
};

/// Where a ray met a collider.
struct RaycastHit {
  math::Vector3 point;   ///< world position of the hit
  math::Vector3 normal;  ///< surface normal at the hit, facing the ray's origin side
  float distance = 0;    ///< from the ray's origin to the point
  platform::engine::Ref<Collider> colliderRef;  ///< the collider hit

  /// The collider hit, or nullptr once it is destroyed.
  Collider* collider() const { return colliderRef.get(); }
  /// Its body, or nullptr for a static collider.
  Rigidbody* rigidbody() const;
  /// Its body's transform when it has a body, else its own.
  platform::engine::Transform* transform() const;
};

}  // namespace platform::physics
