/*
 * Changes the mass of every ball found at the moment of Apply and undoes it in Cancel. Apply
 * records the masses and the effect instances it makes, and Cancel works from those two lists
 * alone, so a ball that appears in between is left as it is.
 */
#include "core/level/boosters/speed_up_booster.h"

#include "core/level/ball/ball.h"
#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"

namespace game::level {

namespace engine = platform::engine;

namespace {

// Switches the object that carries each trail, so whatever else sits on that object goes on or off
// with it.
void SetTrailsActive(PlayerBehaviour& ball, bool active) {
  for (platform::render::TrailRenderer* trail : ball.TrailRenderers())
    if (trail != nullptr) trail->gameObject().SetActive(active);
}

}  // namespace

float SpeedUpBooster::Apply() {
  const std::vector<PlayerBehaviour*> balls = engine::FindObjectsOfType<PlayerBehaviour>();
  playersMass.clear();
  for (PlayerBehaviour* ball : balls) {
    platform::physics::Rigidbody* body = ball->Rigidbody();
    playersMass.emplace_back(engine::Ref<PlayerBehaviour>(ball), body != nullptr ? body->mass() : 0.0f);
  }
  // Effects of an earlier application that was never cancelled stay where they are.
  lights.clear();
  for (PlayerBehaviour* ball : balls) {
    // With a mass of 2 and the default factor 0.5 the ball weighs 1; the kept entry still says 2.
    if (platform::physics::Rigidbody* body = ball->Rigidbody()) body->SetMass(body->mass() * massDivider);
    SetTrailsActive(*ball, false);
    for (const auto& effect : speedUpEffects) {
      if (!effect) continue;
      if (engine::SceneObject* made = engine::Instantiate(*effect, &ball->transform())) lights.emplace_back(made);
    }
  }
  return 0;
}

void SpeedUpBooster::Cancel() {
  // A ball destroyed since `Apply` (a clone that left) is skipped; the others are still restored.
  for (const auto& [ref, mass] : playersMass) {
    PlayerBehaviour* ball = ref.get();
    if (ball == nullptr) continue;
    // Writes the kept mass instead of dividing by the factor, so no rounding creeps in and a
    // factor of 0 can be undone too.
    if (platform::physics::Rigidbody* body = ball->Rigidbody()) body->SetMass(mass);
    SetTrailsActive(*ball, true);
  }
  for (auto& light : lights)
    if (engine::SceneObject* object = light.get()) engine::Destroy(object);
  lights.clear();
  BaseBooster::Cancel();
}

}  // namespace game::level
