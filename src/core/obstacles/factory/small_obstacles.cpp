/*
 * Destruction is requested once per object even if more contacts follow, and the collector's mesh
 * is searched for on every call to Mesh, so callers should keep the result and check it for null.
 */
#include "core/obstacles/factory/small_obstacles.h"

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/render/renderer.h"

namespace game::obstacles {

void DestroyableObstacle::Collision(const CollisionWrapper&, CollisionType) {
  if (!gameObject().destroyRequested()) platform::engine::Destroy(gameObject());
}

platform::engine::Transform* PlayersCollectorObstacle::Mesh() const {
  if (auto* mesh = gameObject().GetComponentInChildren<platform::render::MeshRenderer>(true)) return &mesh->transform();
  platform::core::Log::Error("Ball collector \"" + gameObject().name() + "\" has no mesh renderer on it or under it.");
  return nullptr;
}

}  // namespace game::obstacles
