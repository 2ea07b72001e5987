#pragma once
/// `ScoreMultiplierBooster`: multiplies the score of the level's targets for the booster's
/// duration, with an effect in front of the camera.

#include <memory>
#include <vector>

#include "core/table/booster_base.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/render/camera.h"

namespace game::obstacles {
class ScoreObstacle;
}

namespace game::level {

/// Multiplies the targets cached at `Init` by `multiplier`; `Cancel` puts back the scores they
/// had at `Init`.
class ScoreMultiplierBooster : public BaseBooster {
  TR_TYPE(ScoreMultiplierBooster, BaseBooster)

 public:
  /// A boosted target with its score when it was cached.
  struct ScoreObstacleWrapper {
    platform::engine::Ref<obstacles::ScoreObstacle> ScoreObstacle;
    int OldValue = 0;
  };

  /// Finds the camera and caches the level's targets (coins and targets without score left out).
  void Init(const meta::Booster& booster) override;
  /// Multiplies every cached target's score (truncated towards zero) and shows the effect. Returns 0.
  float Apply() override;
  /// Puts every cached target back to its cached score, then completes.
  void Cancel() override;

  const std::vector<ScoreObstacleWrapper>& CachedScoreObstacles() const { return cachedScoreObstacles; }

  // ---- set on the asset ----
  float multiplier = 2;
  std::shared_ptr<platform::engine::Template> particle;

  static void Fields(platform::engine::FieldList<ScoreMultiplierBooster>& f) {
    f("multiplier", &ScoreMultiplierBooster::multiplier);
    f("particle", &ScoreMultiplierBooster::particle);
  }

 private:
  platform::engine::Ref<platform::render::Camera> camera;
  std::vector<ScoreObstacleWrapper> cachedScoreObstacles;
};

}  // namespace game::level
