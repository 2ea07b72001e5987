#pragma once
/// Small records of the level runtime: a contact point, a score change, and the function that
/// turns an engine contact into contact points. The small level components (rooms, spawn
/// targets, walls) are included too, so one header serves the level's code.

#include <vector>

#include "platform/math/vector.h"
#include "platform/physics/collision.h"

namespace game::level {

/// One point of a contact: where it is and its normal.
struct CollisionPoint {
  platform::math::Vector3 Point;
  platform::math::Vector3 Normal;

  CollisionPoint() = default;
  CollisionPoint(const platform::math::Vector3& point, const platform::math::Vector3& normal)
      : Point(point), Normal(normal) {}
  // NOLINTNEXTLINE: an engine contact point converts implicitly, as the game's code expects
  CollisionPoint(const platform::physics::ContactPoint& contact) : Point(contact.point), Normal(contact.normal) {}

  friend bool operator==(const CollisionPoint&, const CollisionPoint&) = default;
};

/// The change of a score: the value before and the value now.
struct ScoreData {
  int Previous = 0;
  int Current = 0;

  ScoreData() = default;
  ScoreData(int previous, int current) : Previous(previous), Current(current) {}

  friend bool operator==(const ScoreData&, const ScoreData&) = default;
};

namespace CollisionExtensions {
/// One point per contact of the record, in contact order; empty (never absent) without a record.
std::vector<CollisionPoint> GetCollisionPoints(const platform::physics::Collision* collision);
inline std::vector<CollisionPoint> GetCollisionPoints(const platform::physics::Collision& collision) {
  return GetCollisionPoints(&collision);
}
}  // namespace CollisionExtensions

}  // namespace game::level

#include "core/table/room_behaviour.h"
#include "core/table/spawn_target_behaviour.h"
#include "core/table/wall_behaviour.h"
