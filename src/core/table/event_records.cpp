/*
 * Builds contact and damage records that hold their own copy of the engine's contact, so they
 * don't depend on the caller's pointer. Bodies and transforms are held through engine references
 * instead of being copied.
 */
#include "core/table/event_records.h"

namespace game::obstacles {

CollisionWrapper::CollisionWrapper(std::optional<int> argument, platform::physics::Rigidbody* rigidbody,
                                   const platform::physics::Collision* collision, platform::engine::Transform* self,
                                   platform::engine::Transform* other, Points collisionPoints)
    : argument_(argument),
      rigidbody_(rigidbody),
      collision_(collision ? std::make_shared<const platform::physics::Collision>(*collision) : nullptr),
      this_(self),
      other_(other),
      collisionPoints_(std::move(collisionPoints)) {}

CollisionWrapper::CollisionWrapper(platform::physics::Rigidbody* rigidbody, const platform::physics::Collision* collision,
                                   platform::engine::Transform* self, platform::engine::Transform* other,
                                   Points collisionPoints)
    : CollisionWrapper(std::nullopt, rigidbody, collision, self, other, std::move(collisionPoints)) {}

// Copies the whole record first, which shares the stored contact instead of duplicating it, then
// overwrites the argument. Passing none therefore clears a number that `other` carried.
CollisionWrapper::CollisionWrapper(std::optional<int> argument, const CollisionWrapper& other) : CollisionWrapper(other) {
  argument_ = argument;
}

// Without a contact the pointer stays empty, and `Collision()` returns nullptr.
Damage::Damage(int value, platform::physics::Rigidbody* rigidbody, const platform::physics::Collision* collision)
    : value_(value),
      rigidbody_(rigidbody),
      collision_(collision ? std::make_shared<const platform::physics::Collision>(*collision) : nullptr) {}

}  // namespace game::obstacles
