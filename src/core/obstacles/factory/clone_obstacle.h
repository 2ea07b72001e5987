#pragma once
/// `CloneObstacle`: a table object that applies the clone booster when the ball touches it. The
/// level merges the raw contact streams of all clone obstacles into its clone-hit stream.

#include <memory>

#include "core/table/booster_base.h"
#include "core/obstacles/base/base_collision_obstacle.h"

namespace game::obstacles {

class CloneObstacle : public BaseCollisionTriggeredObstacle {
  TR_COMPONENT(CloneObstacle, BaseCollisionTriggeredObstacle)

 public:
  /// The clone booster asset to apply (e.g. "Boosters/clone").
  std::shared_ptr<level::BaseBooster> booster;

  static void Fields(platform::engine::FieldList<CloneObstacle>& f) { f("booster", &CloneObstacle::booster); }

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

 private:
  bool reportedMissing_ = false;
};

}  // namespace game::obstacles
