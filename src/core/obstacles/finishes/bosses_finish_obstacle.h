#pragma once
/// `BossesFinishObstacle`: a finish whose score is shared out among the bosses of the table; it
/// drains as they lose health and completes when all are at 0.

#include <vector>

#include "core/obstacles/finishes/finish_obstacle.h"
#include "core/obstacles/finishes/health_obstacle.h"
#include "platform/engine/ref.h"

namespace game::obstacles {

class BossesFinishObstacle : public BaseFinishObstacle {
  TR_COMPONENT(BossesFinishObstacle, BaseFinishObstacle)

 public:
  /// Shares the score among the bosses on the "Lock" layer (integer division) and follows their
  /// health; the remaining score becomes the sum of the shares. With no boss the finish keeps
  /// the whole score (logged as an error): nothing could drain it.
  void Init(int score) override;
  /// A hit on the finish itself costs every boss the full damage.
  void Collision(const Damage& damage) override;

  const std::vector<platform::engine::Ref<HealthObstacle>>& Bosses() const { return bosses; }

 protected:
  void ApplyScore(int count, IBall* player) override;

  std::vector<platform::engine::Ref<HealthObstacle>> bosses;
};

}  // namespace game::obstacles
