#pragma once
/// Small components of the demo scene: something that turns and something that spawns.

#include "platform/engine/engine.h"
#include "platform/engine/field_traits.h"

namespace tablerun::demo {

/// Turns its object about an axis at a steady rate.
class DemoSpinner : public platform::engine::Behaviour {
  TR_COMPONENT(DemoSpinner, platform::engine::Behaviour)
 public:
  platform::math::Vector3 axis{0, 1, 0};
  float degreesPerSecond = 90;
  static void Fields(platform::engine::FieldList<DemoSpinner>& f) {
    f("axis", &DemoSpinner::axis);
    f("degreesPerSecond", &DemoSpinner::degreesPerSecond);
  }
  void Update() override;
};

/// Instantiates a template at a fixed interval and lets each copy live for a while.
class DemoSpawner : public platform::engine::Behaviour {
  TR_COMPONENT(DemoSpawner, platform::engine::Behaviour)
 public:
  std::shared_ptr<platform::engine::Template> spawn;
  float interval = 0.5f;
  float lifetime = 2.0f;
  static void Fields(platform::engine::FieldList<DemoSpawner>& f) {
    f("spawn", &DemoSpawner::spawn);
    f("interval", &DemoSpawner::interval);
    f("lifetime", &DemoSpawner::lifetime);
  }
  void Update() override;

  static int spawned;

 private:
  float untilNext_ = 0;
};

}  // namespace tablerun::demo
