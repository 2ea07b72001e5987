#pragma once
/// `Collision` and `ContactPoint`: what a collision event tells the behaviours of each side.

#include <vector>

#include "platform/engine/ref.h"
#include "platform/math/math.h"

namespace platform::engine {
class SceneObject;
class Transform;
}  // namespace platform::engine

namespace platform::physics {

class Collider;
class Rigidbody;
class WorldState;

/// One point where two colliders touch, seen from the side receiving the event.
struct ContactPoint {
  math::Vector3 point;     ///< world position of the contact
  math::Vector3 normal;    ///< unit normal pointing from the other collider toward this one
  float separation = 0;    ///< distance between the surfaces; negative while they overlap
  platform::engine::Ref<Collider> thisCollider;   ///< the receiving side's collider
  platform::engine::Ref<Collider> otherCollider;  ///< the collider it touches
};

/// A collision event as one side sees it: the other collider and its body, the contact points,
/// the relative velocity before the step and the impulse that resolved it. A value: copies may
/// be kept, and their colliders read as nullptr once destroyed.
class Collision {
 public:
  Collision() = default;

  /// The other collider (nullptr once it is destroyed).
  Collider* collider() const { return collider_.get(); }
  /// The other collider's body, or nullptr for a static collider.
  Rigidbody* rigidbody() const { return rigidbody_.get(); }
  /// The other side's transform: its body's when it has one, else its collider's.
  platform::engine::Transform* transform() const;
  /// The other collider's object.
  platform::engine::SceneObject* gameObject() const;

  int contactCount() const { return static_cast<int>(contacts_.size()); }
  /// Contact `index` (0 to contactCount() - 1); throws std::out_of_range otherwise.
  const ContactPoint& GetContact(int index) const;
  const std::vector<ContactPoint>& contacts() const { return contacts_; }

  /// Velocity of the other side minus this side's, as they were before the step: it points
  /// along the contact normal for a head-on hit.
  const math::Vector3& relativeVelocity() const { return relativeVelocity_; }
  /// The impulse the contact gave this side during the step (zero for an exit).
  const math::Vector3& impulse() const { return impulse_; }

 private:
  friend class WorldState;
  platform::engine::Ref<Collider> collider_;
  platform::engine::Ref<Rigidbody> rigidbody_;
  std::vector<ContactPoint> contacts_;
  math::Vector3 relativeVelocity_;
  math::Vector3 impulse_;
};

}  // namespace platform::physics
