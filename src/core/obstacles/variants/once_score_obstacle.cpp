/*
 * Scores through the plain target first and only then disposes the contacts, so the one hit still
 * counts in full.
 */
#include "core/obstacles/variants/once_score_obstacle.h"

#include "platform/engine/engine.h"

namespace game::obstacles {

void OnceScoreObstacle::Destroy() { platform::engine::Destroy(gameObject()); }

void OnceScoreObstacle::Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) {
  ScoreObstacle::Collision(collisionData, currentCollisionType);
  Dispose();
}

}  // namespace game::obstacles
