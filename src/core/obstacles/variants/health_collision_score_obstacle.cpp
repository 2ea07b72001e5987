/*
 * Lets a plain target's hit also hurt what it touched: after the scoring, an IHeathObstacle on the
 * other object takes the target's score as damage, and the record goes out again.
 */
#include "core/obstacles/variants/health_collision_score_obstacle.h"

#include <cstdlib>
#include <limits>

#include "platform/engine/time.h"

namespace game::obstacles {

void HealthCollisionScoreObstacle::OnEnable() { enableTime = platform::engine::Time::realtimeSinceStartup(); }

void HealthCollisionScoreObstacle::Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) {
  if (platform::engine::Time::realtimeSinceStartup() - enableTime < ignoreCollisionDelay) return;
  ScoreObstacle::Collision(collisionData, currentCollisionType);
  platform::engine::Transform* other = collisionData.Other();
  if (other == nullptr) return;
  IHeathObstacle* health = other->GetComponent<IHeathObstacle>();
  if (health == nullptr) return;
  const int score = Score().Value();
  // Damage is the score's magnitude, so a score of -50 deals 50. The lowest int has no positive
  // counterpart and std::abs would overflow on it, hence the largest int.
  const int damage = score == std::numeric_limits<int>::lowest() ? std::numeric_limits<int>::max() : std::abs(score);
  // A trigger contact has no contact record; the touching body is the record's own.
  health->Collision(Damage(damage, collisionData.Rigidbody(), collisionData.Collision()));
  hitSubject.OnNext(collisionData);
}

}  // namespace game::obstacles
