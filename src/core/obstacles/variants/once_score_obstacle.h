#pragma once
/// `OnceScoreObstacle`: a score target that takes one hit and then stops handling contacts.

#include "core/obstacles/base/score_obstacle.h"

namespace game::obstacles {

/// A once-only score target: the first hit scores as on a plain target, then the target's
/// contacts stop (its completion follows a frame later). It takes no part in the combo.
class OnceScoreObstacle : public ScoreObstacle {
  TR_COMPONENT(OnceScoreObstacle, ScoreObstacle)

 public:
  bool HasCombo() const override { return false; }
  /// Destroys the target's object.
  void Destroy();

 protected:
  using ScoreObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;
};

}  // namespace game::obstacles
