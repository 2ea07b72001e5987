/*
 * Scales the scores of a level's targets and later puts them back. Init caches the targets with
 * their scores, and both Apply and Cancel walk that cache, so Init has to run first. Targets
 * destroyed in between are skipped. With no level found, the cache stays empty and Apply can still
 * show its effect.
 */
#include "core/level/boosters/score_multiplier_booster.h"

#include "core/level/controller/level_behaviour.h"
#include "core/obstacles/coins/coin_obstacle.h"
#include "core/obstacles/base/score_obstacle.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/physics/raycast_hit.h"
#include "utils/helpers/camera_extensions.h"

namespace game::level {

namespace engine = platform::engine;

void ScoreMultiplierBooster::Init(const meta::Booster& booster) {
  BaseBooster::Init(booster);
  camera = engine::Ref<platform::render::Camera>(engine::FindObjectOfType<platform::render::Camera>());
  // Targets of an earlier level are gone with it: the cache holds this level's targets only.
  cachedScoreObstacles.clear();
  const LevelBehaviour* level = engine::FindObjectOfType<LevelBehaviour>();
  if (level == nullptr) return;
  for (obstacles::ScoreObstacle* target : level->ScoreObstacles()) {
    if (target == nullptr || dynamic_cast<const obstacles::CoinObstacle*>(target) != nullptr) continue;
    const int score = target->Score().Value();
    // A score of 0 would stay 0 under any multiplier, so such a target needs no entry.
    if (score > 0) cachedScoreObstacles.push_back({engine::Ref<obstacles::ScoreObstacle>(target), score});
  }
}

float ScoreMultiplierBooster::Apply() {
  float distance = 0;
  platform::render::Camera* view = camera.get();
  if (view != nullptr) {
    platform::physics::RaycastHit hit;
    if (utils::CameraExtensions::RaycastToFloor(*view, hit)) distance = hit.distance;
  }
  for (auto& cached : cachedScoreObstacles) {
    obstacles::ScoreObstacle* target = cached.ScoreObstacle.get();
    if (target == nullptr) continue;
    // Works from the current score, not the cached one; the cast drops the fraction, so 5 with a
    // multiplier of 1.5 gives 7.
    target->Score().SetValue(static_cast<int>(multiplier * static_cast<float>(target->Score().Value())));
  }
  if (particle && view != nullptr) {
    const engine::Transform& eye = view->transform();
    // Places the effect 80 % of the way to the floor: 8 units ahead for a hit at 10. Without a hit
    // the distance is 0, which puts it at the camera.
    engine::Instantiate(*particle, eye.position() + eye.forward() * distance * 0.8f,
                        platform::math::Quaternion::identity());
  }
  return 0;
}

void ScoreMultiplierBooster::Cancel() {
  for (auto& cached : cachedScoreObstacles)
    if (obstacles::ScoreObstacle* target = cached.ScoreObstacle.get()) target->Score().SetValue(cached.OldValue);
  BaseBooster::Cancel();
}

}  // namespace game::level
