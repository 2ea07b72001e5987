/*
 * Turns objects and spawns short-lived copies, both paced by frame time.
 */
#include "scenes/demo/demo_components.h"

namespace tablerun::demo {

using platform::engine::Time;

int DemoSpawner::spawned = 0;

void DemoSpinner::Update() { transform().Rotate(axis, degreesPerSecond * Time::deltaTime()); }

void DemoSpawner::Update() {
  if (!spawn || interval <= 0) return;
  untilNext_ -= Time::deltaTime();
  // A long frame catches up: with interval 0.5 and untilNext_ 0, a 1.2 s step spawns three copies.
  while (untilNext_ <= 0) {
    untilNext_ += interval;
    if (auto* copy = platform::engine::Instantiate(*spawn, &transform())) {
      ++spawned;
      platform::engine::Destroy(copy, lifetime);
    }
  }
}

}  // namespace tablerun::demo
