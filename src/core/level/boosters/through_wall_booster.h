#pragma once
/// `ThroughWallBooster`: a second after it is applied, the walls let the balls pass and take
/// the passable look until the booster is cancelled.

#include <memory>
#include <utility>
#include <vector>

#include "core/table/booster_base.h"
#include "platform/engine/ref.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/rx/disposable.h"

namespace game::level {

class LevelBehaviour;
class WallBehaviour;

/// Turns the level's walls into triggers with `wallMaterial`; `Cancel` makes them solid again
/// with their own materials.
class ThroughWallBooster : public BaseBooster {
  TR_TYPE(ThroughWallBooster, BaseBooster)

 public:
  /// Seconds of game time between `Apply` and the walls opening.
  static constexpr float kOpenDelay = 1.0f;
  using KeptMaterial = std::pair<platform::engine::Ref<platform::render::MeshRenderer>,
                                 std::shared_ptr<platform::render::Material>>;

  ~ThroughWallBooster() override;

  /// Finds the level's walls and keeps every distinct renderer's material.
  void Init(const meta::Booster& booster) override;
  /// Opens the walls after `kOpenDelay` seconds. Returns 0.
  float Apply() override;
  /// Stops a pending opening, makes the walls solid with their kept materials, then completes.
  void Cancel() override;

  /// Every distinct wall renderer with its material at `Init`.
  const std::vector<KeptMaterial>& Walls() const { return walls; }

  // ---- set on the asset ----
  std::shared_ptr<platform::render::Material> wallMaterial;

  static void Fields(platform::engine::FieldList<ThroughWallBooster>& f) {
    f("wallMaterial", &ThroughWallBooster::wallMaterial);
  }

 private:
  void OpenWalls();

  std::vector<platform::engine::Ref<WallBehaviour>> wallBehaviours;
  std::vector<KeptMaterial> walls;
  platform::engine::Ref<LevelBehaviour> level_;
  /// The pending opening; ended by `Cancel`, by the next `Apply` and with the level.
  platform::rx::Disposable timer_ = platform::rx::Disposable::Empty();
};

}  // namespace game::level
