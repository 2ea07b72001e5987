/*
 * Lets a hatch move and freeze its reward through one interface, whether that is a single themed
 * object or a set of coins. References are checked for null before use, so an empty one is passed
 * over. `Init` subscribes to the theme's replacement, so later `SetParent` and `Freeze` calls
 * reach the object that took the first one's place.
 */
#include "core/obstacles/buttons/obstacle_reward.h"

#include "platform/core/log.h"
#include "platform/engine/component.h"
#include "utils/helpers/scene_object_extensions.h"

namespace game::obstacles {

namespace engine = platform::engine;

namespace {

// Every freezable component of the object and of its active children, each once.
void FreezeAll(const engine::SceneObject& object, bool isFreeze) {
  for (IFreeze* part : utils::SceneObjectExtensions::GetOrChildGetComponents<IFreeze>(object)) part->Freeze(isFreeze);
}

}  // namespace

void ObstacleReward::Init() {
  // Drops an earlier subscription, so a repeated call never leaves two running.
  updateObservable.Dispose();
  level::IThemeReplaceable* handler = obstacle.get();
  if (handler == nullptr) {
    platform::core::Log::Error("ObstacleReward has no obstacle: the hatch holds nothing.");
    return;
  }
  // The callback captures `this`, so the subscription must end before the reward does; the
  // destructor sees to it through `Dispose`.
  updateObservable = handler->Replacements().First().Subscribe([this](level::IThemeReplaceable* const& replacement) {
    if (replacement != nullptr) obstacle = replacement;
  });
}

void ObstacleReward::SetParent(engine::Transform& parent) {
  if (level::IThemeReplaceable* handler = obstacle.get()) handler->AsBehaviour().transform().SetParent(&parent);
}

void ObstacleReward::Dispose() { updateObservable.Dispose(); }

void ObstacleReward::Freeze(bool isFreeze) {
  if (level::IThemeReplaceable* handler = obstacle.get()) FreezeAll(handler->AsBehaviour().gameObject(), isFreeze);
}

void CoinsObstacleReward::SetParent(engine::Transform& parent) {
  for (const auto& coin : coinObstacles)
    if (CoinObstacle* c = coin.get()) c->transform().SetParent(&parent);
}

void CoinsObstacleReward::Freeze(bool isFreeze) {
  for (const auto& coin : coinObstacles)
    if (CoinObstacle* c = coin.get()) FreezeAll(c->gameObject(), isFreeze);
}

}  // namespace game::obstacles
