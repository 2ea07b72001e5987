#pragma once
/// `SpeedUpBooster`: makes every ball lighter for the booster's duration, with an effect on each.

#include <memory>
#include <utility>
#include <vector>

#include "core/table/booster_base.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"

namespace game::level {

class PlayerBehaviour;

/// Multiplies each ball's mass by `massDivider`, hides its trails and shows the effects on it;
/// `Cancel` gives every ball kept at `Apply` its own mass back.
class SpeedUpBooster : public BaseBooster {
  TR_TYPE(SpeedUpBooster, BaseBooster)

 public:
  using KeptMass = std::pair<platform::engine::Ref<PlayerBehaviour>, float>;

  float Apply() override;
  void Cancel() override;

  /// Each ball's mass before the last application, in the order the balls were found.
  const std::vector<KeptMass>& PlayersMass() const { return playersMass; }
  /// The effect instances made by the last application.
  const std::vector<platform::engine::Ref<platform::engine::SceneObject>>& Lights() const { return lights; }

  // ---- set on the asset ----
  float massDivider = 0.5f;
  std::vector<std::shared_ptr<platform::engine::Template>> speedUpEffects;

  static void Fields(platform::engine::FieldList<SpeedUpBooster>& f) {
    f("massDivider", &SpeedUpBooster::massDivider);
    f("speedUpEffects", &SpeedUpBooster::speedUpEffects);
  }

 private:
  std::vector<platform::engine::Ref<platform::engine::SceneObject>> lights;
  std::vector<KeptMass> playersMass;
};

}  // namespace game::level
