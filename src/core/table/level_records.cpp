/*
 * Converts engine contacts to plain points, reads a room's dimensions from its box, and switches a
 * wall's colliders between solid and trigger. A room without a box reports default values.
 */
#include "core/table/level_records.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

namespace game::level {

std::vector<CollisionPoint> CollisionExtensions::GetCollisionPoints(const platform::physics::Collision* collision) {
  std::vector<CollisionPoint> points;
  if (collision == nullptr) return points;
  points.reserve(collision->contacts().size());
  for (const auto& contact : collision->contacts()) points.emplace_back(contact);
  return points;
}

platform::math::Vector3 RoomBehaviour::Size() const {
  auto* box = roomSize.get();
  return box ? box->size() : platform::math::Vector3{};
}

platform::math::Vector3 RoomBehaviour::Offset() const {
  auto* box = roomSize.get();
  return box ? box->center() : platform::math::Vector3{};
}

platform::math::Bounds RoomBehaviour::Bounds() const {
  auto* box = roomSize.get();
  return box ? box->bounds() : platform::math::Bounds{};
}

void WallBehaviour::Start() { CollectColliders(); }

void WallBehaviour::CollectColliders() {
  // Cleared first because `Start` collects again after an early `ChangeStateCollider`, which would
  // otherwise leave duplicates.
  colliders_.clear();
  for (auto* collider : GetComponents<platform::physics::Collider>()) colliders_.emplace_back(collider);
  collected_ = true;
}

// Null entries are not filtered out, so the result keeps the list's length and order.
std::vector<platform::render::MeshRenderer*> WallBehaviour::MeshRenderers() const {
  std::vector<platform::render::MeshRenderer*> out;
  out.reserve(meshRenderers.size());
  for (const auto& renderer : meshRenderers) out.push_back(renderer.get());
  return out;
}

void WallBehaviour::ChangeStateCollider(bool isTrigger) {
  // A booster may reach the wall before its first frame: collect then.
  if (!collected_) CollectColliders();
  // Only the collected colliders are switched, and those that no longer resolve are skipped. One
  // added later is missed until `CollectColliders` runs again.
  for (const auto& collider : colliders_)
    if (auto* c = collider.get()) c->SetIsTrigger(isTrigger);
}

}  // namespace game::level
