/*
 * Lifts a path tweener's stops one level up the hierarchy, once, at creation.
 */
#include "core/level/themes/theme_path_points.h"

#include "platform/core/log.h"
#include "platform/engine/transform.h"

namespace game::level {

void MovePathTweenerPointsUpperParent::Awake() {
  if (!pathTweener) {
    platform::core::Log::Warning("MovePathTweenerPointsUpperParent on '" + gameObject().name() + "': no path tweener");
    return;
  }
  for (const auto& point : pathTweener->points) {
    platform::engine::Transform* stop = point.Transform();
    if (stop == nullptr || stop->parent() == nullptr) continue;
    // Passing true keeps the world position; a stop directly under a root object gets a null
    // parent here.
    stop->SetParent(stop->parent()->parent(), true);
  }
}

}  // namespace game::level
