#pragma once
// A headless engine per test with helpers that place rechargeables and mechanisms, and a log
// that records the charge streams of several objects in the order their records arrive.

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/obstacles/energy/base_rechargeable.h"
#include "core/obstacles/energy/generator_obstacle.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "support/game_fixture.h"

namespace energy_test {

namespace engine = platform::engine;
namespace math = platform::math;
namespace rx = platform::rx;
using game::obstacles::BaseRechargeable;
using game::obstacles::Charge;
using game::obstacles::Charged;
using game::obstacles::GeneratorObstacle;

/// A fixed amount of energy.
class Offer final : public game::obstacles::IEnergy {
 public:
  explicit Offer(float amount) : amount_(amount) {}
  float Energy() const override { return amount_; }

 private:
  float amount_;
};

/// The charge streams of several objects, as lines in arrival order:
/// "NAME charge P" (with " path N" for a record that carries a cable path of N points) and
/// "NAME charged".
class ChargeLog {
 public:
  void Watch(BaseRechargeable& object, const std::string& name) {
    subscriptions_.push_back(game::obstacles::Observe<Charge>(object).Subscribe([this, name](const Charge& c) {
      std::string line = name + " charge " + Format(c.Progress());
      if (!c.CablePoints().empty()) line += " path " + std::to_string(c.CablePoints().size());
      lines.push_back(line);
      records.push_back(c);
    }));
    subscriptions_.push_back(game::obstacles::Observe<Charged>(object).Subscribe(
        [this, name](const Charged&) { lines.push_back(name + " charged"); }));
  }

  static std::string Format(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
  }

  std::vector<std::string> lines;
  std::vector<Charge> records;

 private:
  std::vector<rx::Disposable> subscriptions_;
};

class EnergyTest : public game_test::GameTest {
 protected:
  /// A generator at `position` with the given target, start energy and own energy.
  template <class T = GeneratorObstacle>
  T* MakeRechargeable(const std::string& name, float target, float energy, const math::Vector3& position = {},
                      float current = 0) {
    auto* object = engine::SceneObject::Create(name);
    object->transform().SetPosition(position);
    auto* r = object->AddComponent<T>();
    r->targetEnergy = target;
    r->currentEnergy = current;
    r->energy = energy;
    return r;
  }

  static void Link(BaseRechargeable& parent, std::initializer_list<BaseRechargeable*> children) {
    for (BaseRechargeable* c : children) parent.rechargeables.emplace_back(c);
  }
};

}  // namespace energy_test
