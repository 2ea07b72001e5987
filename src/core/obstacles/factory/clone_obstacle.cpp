/*
 * Contacts apply the booster; without one, only the first contact logs an error, so repeated hits
 * do not flood the log.
 */
#include "core/obstacles/factory/clone_obstacle.h"

#include "core/table/booster_base.h"
#include "platform/core/log.h"

namespace game::obstacles {

void CloneObstacle::Collision(const CollisionWrapper&, CollisionType) {
  if (booster) {
    booster->Apply();
    return;
  }
  if (reportedMissing_) return;
  reportedMissing_ = true;
  platform::core::Log::Error("Clone obstacle \"" + gameObject().name() + "\" has no clone booster (booster) set.");
}

}  // namespace game::obstacles
