/*
 * Opens the level's walls after a delay and closes them again on Cancel. Init collects the walls
 * and their renderers' materials, Apply only starts a timer, and OpenWalls does the switch when it
 * fires. All of them share the two lists from Init, which therefore has to come first.
 */
#include "core/level/boosters/through_wall_booster.h"

#include <algorithm>

#include "core/level/controller/level_behaviour.h"
#include "core/table/wall_behaviour.h"
#include "platform/engine/engine.h"
#include "platform/engine/streams.h"
#include "platform/rx/time_sources.h"

namespace game::level {

namespace engine = platform::engine;

// The timer's callback holds a bare this, so it must not outlive the booster.
ThroughWallBooster::~ThroughWallBooster() { timer_.Dispose(); }

void ThroughWallBooster::Init(const meta::Booster& booster) {
  BaseBooster::Init(booster);
  // An opening still pending from before must not fire on the lists rebuilt below.
  timer_.Dispose();
  wallBehaviours.clear();
  walls.clear();
  for (WallBehaviour* wall : engine::FindObjectsOfType<WallBehaviour>()) {
    wallBehaviours.emplace_back(wall);
    for (platform::render::MeshRenderer* renderer : wall->MeshRenderers()) {
      if (renderer == nullptr) continue;
      // Walls may share a renderer; one entry for each is enough to swap its material and put it
      // back.
      const bool known = std::any_of(walls.begin(), walls.end(),
                                     [renderer](const KeptMaterial& kept) { return kept.first.get() == renderer; });
      if (!known) walls.emplace_back(engine::Ref<platform::render::MeshRenderer>(renderer), renderer->sharedMaterial());
    }
  }
  level_ = engine::Ref<LevelBehaviour>(engine::FindObjectOfType<LevelBehaviour>());
}

float ThroughWallBooster::Apply() {
  timer_.Dispose();
  timer_ = platform::rx::Timer(kOpenDelay).Subscribe([this](std::int64_t) { OpenWalls(); });
  // The opening belongs to the level it was applied in: it never reaches walls of a level that is gone.
  if (LevelBehaviour* level = level_.get()) engine::AddTo(timer_, *level);
  return 0;
}

void ThroughWallBooster::OpenWalls() {
  for (auto& ref : wallBehaviours)
    if (WallBehaviour* wall = ref.get()) wall->ChangeStateCollider(true);
  for (auto& [renderer, material] : walls)
    if (platform::render::MeshRenderer* alive = renderer.get()) alive->SetSharedMaterial(wallMaterial);
}

void ThroughWallBooster::Cancel() {
  // Has to stop the timer before closing: cancelled 0.4 s after Apply, the walls would otherwise
  // open 0.6 s later with nothing left to close them.
  timer_.Dispose();
  for (auto& ref : wallBehaviours)
    if (WallBehaviour* wall = ref.get()) wall->ChangeStateCollider(false);
  for (auto& [renderer, material] : walls)
    if (platform::render::MeshRenderer* alive = renderer.get()) alive->SetSharedMaterial(material);
  BaseBooster::Cancel();
}

}  // namespace game::level
