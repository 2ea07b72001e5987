/*
 * Makes the number of generators on the table the score of the finish. Init collects them, passes
 * their count to the base as the score and subscribes to each one; every Charged event then takes
 * one off, and the base announces completion at 0. With three generators the score runs 3, 2, 1,
 * 0.
 */
#include "core/obstacles/finishes/rechargeable_finish_obstacle.h"

#include <algorithm>

#include "core/table/energy_records.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "utils/helpers/reactive_extensions.h"

namespace game::obstacles {

void RechargeableFinishObstacle::Init(int) {
  generators.clear();
  for (GeneratorObstacle* generator : platform::engine::FindObjectsOfType<GeneratorObstacle>())
    generators.emplace_back(generator);
  if (generators.empty()) {
    platform::core::Log::Error("RechargeableFinishObstacle on '" + name() +
                               "': the table has no generator (GeneratorObstacle); the level cannot be won by it.");
  }
  // The count replaces the score passed in, and is stored before subscribing so that a charge
  // lowers it instead of being overwritten.
  BaseFinishObstacle::Init(static_cast<int>(generators.size()));
  platform::engine::Ref<RechargeableFinishObstacle> self(this);
  for (const auto& ref : generators) {
    GeneratorObstacle* generator = ref.get();
    utils::ReactiveExtensions::AddTo(Observe<Charged>(*generator).Subscribe([self](const Charged&) {
      if (RechargeableFinishObstacle* me = self.get()) me->Score().SetValue(std::max(me->Score().Value() - 1, 0));
    }),
                                     this, utils::DisposableTypes::Destroy);
  }
}

// Empty on purpose: damage does not move this score, only charging does.
void RechargeableFinishObstacle::ApplyScore(int, IBall*) {}

}  // namespace game::obstacles
