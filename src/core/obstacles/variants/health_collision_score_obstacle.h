#pragma once
/// `HealthCollisionScoreObstacle`: a score target that also damages a boss or finish touching
/// it, and that ignores every contact for a while after it is enabled.

#include "core/obstacles/base/score_obstacle.h"

namespace game::obstacles {

/// A score target that damages what it touches. For `ignoreCollisionDelay` seconds of real time
/// after it is enabled it ignores every contact. A hit scores as on a plain target; when the
/// other object takes damage (a boss, a finish) it takes the target's score as damage and the
/// hit's record is published a second time.
class HealthCollisionScoreObstacle : public ScoreObstacle {
  TR_COMPONENT(HealthCollisionScoreObstacle, ScoreObstacle)

 public:
  void OnEnable() override;

  /// Seconds of real time after enabling during which contacts are ignored.
  float ignoreCollisionDelay = 2;

  static void Fields(platform::engine::FieldList<HealthCollisionScoreObstacle>& f) {
    f("ignoreCollisionDelay", &HealthCollisionScoreObstacle::ignoreCollisionDelay);
  }

 protected:
  using ScoreObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

  float enableTime = 0;
};

}  // namespace game::obstacles
