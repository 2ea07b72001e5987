/*
 * Ends a one-time button's contacts at its first handled press; a repeating one returns early and
 * keeps its subscription and collider.
 */
#include "core/obstacles/buttons/button_obstacle.h"

namespace game::obstacles {

void ButtonObstacle::Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) {
  (void)collisionData;
  (void)currentCollisionType;
  if (isRepeat) return;
  collisionDisposable.Dispose();
  if (auto* own = GetComponent<platform::physics::Collider>()) own->SetEnabled(false);
}

}  // namespace game::obstacles
