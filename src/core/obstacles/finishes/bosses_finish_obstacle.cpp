/*
 * Init gives each boss an equal share of the score and subscribes to its score changes, and every
 * drop is then taken off the finish through ApplyScore. A hit on the finish goes to the bosses, so
 * its own score moves only by way of theirs.
 */
#include "core/obstacles/finishes/bosses_finish_obstacle.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/scene_object.h"
#include "utils/helpers/reactive_extensions.h"

namespace game::obstacles {

void BossesFinishObstacle::Init(int score) {
  BaseFinishObstacle::Init(score);
  // A repeated Init must not count the same boss twice in the division.
  bosses.clear();
  const int lockLayer = platform::engine::LayerMask::NameToLayer(LOCK_TAG);
  for (HealthObstacle* boss : platform::engine::FindObjectsOfType<HealthObstacle>()) {
    if (boss->gameObject().layer() == lockLayer) bosses.emplace_back(boss);
  }
  if (bosses.empty()) {
    platform::core::Log::Error("BossesFinishObstacle on '" + name() +
                               "': no boss (HealthObstacle) on the layer \"Lock\"; the finish keeps its whole score.");
    return;
  }
  const int count = static_cast<int>(bosses.size());
  platform::engine::Ref<BossesFinishObstacle> self(this);
  for (const auto& ref : bosses) {
    HealthObstacle* boss = ref.get();
    boss->Score().SetValue(score / count);
    utils::ReactiveExtensions::AddTo(boss->ScoreDataStream().Subscribe([self](const level::ScoreData& data) {
      // A boss going from 33 to 30 takes 3 off the finish.
      if (BossesFinishObstacle* me = self.get()) me->ApplyScore(data.Previous - data.Current, nullptr);
    }),
                                     this, utils::DisposableTypes::Destroy);
  }
  // The remainder is dropped so that the shares add up exactly: 100 among 3 bosses gives 33 each
  // and 99 here.
  Score().SetValue(score - score % count);
}

void BossesFinishObstacle::Collision(const Damage& damage) {
  for (const auto& ref : bosses)
    if (HealthObstacle* boss = ref.get()) boss->Collision(damage);
}

void BossesFinishObstacle::ApplyScore(int count, IBall*) {
  Score().SetValue(std::max(Score().Value() - count, 0));
}

}  // namespace game::obstacles
