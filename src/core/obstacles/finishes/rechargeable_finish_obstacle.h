#pragma once
/// `RechargeableFinishObstacle`: a finish emptied by charging the table's generators, one point
/// each; ball hits do not lower it.

#include <vector>

#include "core/obstacles/finishes/finish_obstacle.h"
#include "core/obstacles/energy/generator_obstacle.h"
#include "platform/engine/ref.h"

namespace game::obstacles {

class RechargeableFinishObstacle : public BaseFinishObstacle {
  TR_COMPONENT(RechargeableFinishObstacle, BaseFinishObstacle)

 public:
  /// Level set-up: the score is the number of generators (the given one is not used); each
  /// generator's `Charged` takes one point off.
  void Init(int score) override;

  const std::vector<platform::engine::Ref<GeneratorObstacle>>& Generators() const { return generators; }

 protected:
  void ApplyScore(int count, IBall* player) override;

  std::vector<platform::engine::Ref<GeneratorObstacle>> generators;
};

}  // namespace game::obstacles
