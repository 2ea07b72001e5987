#pragma once
/// The plain records that obstacles publish and take: the contact kinds, one contact with a
/// ball, completion, damage, the start data of a level's objects, a blocker's target and one
/// step of a multi-part contact.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/table/level_records.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace game::obstacles {

/// The contact kinds an obstacle reacts to, as flags.
enum class CollisionType : int {
  None = 0,
  Collision = 1,     ///< a solid contact starts
  TriggerEnter = 2,  ///< a body enters a trigger volume
  TriggerStay = 4,   ///< a body stays inside a trigger volume (each physics step)
  TriggerExit = 8,   ///< a body leaves a trigger volume
};
constexpr CollisionType operator|(CollisionType a, CollisionType b) {
  return static_cast<CollisionType>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr CollisionType operator&(CollisionType a, CollisionType b) {
  return static_cast<CollisionType>(static_cast<int>(a) & static_cast<int>(b));
}
/// True when `set` holds every flag of `kind` (and `kind` is not empty).
constexpr bool HasFlag(CollisionType set, CollisionType kind) {
  return static_cast<int>(kind) != 0 && (static_cast<int>(set) & static_cast<int>(kind)) == static_cast<int>(kind);
}

/// One contact between an obstacle and a ball. The contact record is absent for trigger
/// contacts; the contact points are never absent (empty when there are none).
class CollisionWrapper {
 public:
  using Points = std::vector<level::CollisionPoint>;

  CollisionWrapper() = default;
  CollisionWrapper(std::optional<int> argument, platform::physics::Rigidbody* rigidbody,
                   const platform::physics::Collision* collision, platform::engine::Transform* self,
                   platform::engine::Transform* other, Points collisionPoints);
  CollisionWrapper(platform::physics::Rigidbody* rigidbody, const platform::physics::Collision* collision,
                   platform::engine::Transform* self, platform::engine::Transform* other, Points collisionPoints);
  /// A copy of `other` with only the argument replaced (present or absent).
  CollisionWrapper(std::optional<int> argument, const CollisionWrapper& other);

  /// The number the obstacle attached (a score, a gate's change), or none.
  const std::optional<int>& Argument() const { return argument_; }
  /// The ball's body (nullptr once it is gone).
  platform::physics::Rigidbody* Rigidbody() const { return rigidbody_.get(); }
  /// The engine's contact record; nullptr for trigger contacts.
  const platform::physics::Collision* Collision() const { return collision_.get(); }
  /// The obstacle's transform.
  platform::engine::Transform* This() const { return this_.get(); }
  /// The ball's transform.
  platform::engine::Transform* Other() const { return other_.get(); }
  /// The contact points in the contact's order.
  const Points& CollisionPoints() const { return collisionPoints_; }

 private:
  std::optional<int> argument_;
  platform::engine::Ref<platform::physics::Rigidbody> rigidbody_;
  std::shared_ptr<const platform::physics::Collision> collision_;
  platform::engine::Ref<platform::engine::Transform> this_;
  platform::engine::Ref<platform::engine::Transform> other_;
  Points collisionPoints_;
};

/// A completion without data.
struct CompleteWrapper {
  friend bool operator==(const CompleteWrapper&, const CompleteWrapper&) = default;
};

/// A hit on a damageable object: the damage (for a ball, the score it spends), the hitting
/// ball's body and the contact (may be absent).
class Damage {
 public:
  Damage() = default;
  Damage(int value, platform::physics::Rigidbody* rigidbody, const platform::physics::Collision* collision);

  int Value() const { return value_; }
  platform::physics::Rigidbody* Rigidbody() const { return rigidbody_.get(); }
  const platform::physics::Collision* Collision() const { return collision_.get(); }

 private:
  int value_ = 0;
  platform::engine::Ref<platform::physics::Rigidbody> rigidbody_;
  std::shared_ptr<const platform::physics::Collision> collision_;
};

/// The start data handed to a level's objects when play starts.
class InitializedWrapper {
 public:
  InitializedWrapper() = default;
  InitializedWrapper(int finishScore, platform::render::Camera* camera) : finishScore_(finishScore), camera_(camera) {}

  int FinishScore() const { return finishScore_; }
  /// The level camera (nullptr when there is none or it is gone).
  platform::render::Camera* Camera() const { return camera_.get(); }

 private:
  int finishScore_ = 0;
  platform::engine::Ref<platform::render::Camera> camera_;
};

/// What a blocker locks: the transform of the locked object.
class BlockerData {
 public:
  BlockerData() = default;
  explicit BlockerData(platform::engine::Transform* targetTransform) : targetTransform_(targetTransform) {}
  platform::engine::Transform* TargetTransform() const { return targetTransform_.get(); }

 private:
  platform::engine::Ref<platform::engine::Transform> targetTransform_;
};

/// One step of a multi-part contact (an ordered multi-target's hit, a portal's entry and exit).
struct MultipleCollision {
  int Index = 0;
  bool IsLast = false;

  MultipleCollision() = default;
  MultipleCollision(int index, bool isLast) : Index(index), IsLast(isLast) {}
  friend bool operator==(const MultipleCollision&, const MultipleCollision&) = default;
};

}  // namespace game::obstacles
