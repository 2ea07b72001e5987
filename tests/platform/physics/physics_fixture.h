#pragma once
// A headless engine with a physics world, helpers that build bodies and colliders in one line,
// and a behaviour that writes every contact event it receives into a journal.

#include "support/test_data.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/physics.h"

namespace physics_test {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;

inline std::filesystem::path DataRoot() { return tablerun::testing::DataFolder("tests/platform/physics"); }

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

/// Writes "<own object> <event> <other object>" for every contact event it receives.
class ContactLog : public engine::Behaviour {
  TR_COMPONENT(ContactLog, platform::engine::Behaviour)

 public:
  void OnCollisionEnter(const physics::Collision& c) override { Add("collision-enter", c.gameObject()); }
  void OnCollisionStay(const physics::Collision& c) override { Add("collision-stay", c.gameObject()); }
  void OnCollisionExit(const physics::Collision& c) override { Add("collision-exit", c.gameObject()); }
  void OnTriggerEnter(physics::Collider& other) override { Add("trigger-enter", &other.gameObject()); }
  void OnTriggerStay(physics::Collider& other) override { Add("trigger-stay", &other.gameObject()); }
  void OnTriggerExit(physics::Collider& other) override { Add("trigger-exit", &other.gameObject()); }

 private:
  void Add(const char* what, engine::SceneObject* other) {
    Journal().push_back(gameObject().name() + " " + what + " " + (other ? other->name() : std::string("?")));
  }
};

/// Keeps the first and the latest collision it received (for points, normals and impulses).
class ContactKeeper : public engine::Behaviour {
  TR_COMPONENT(ContactKeeper, platform::engine::Behaviour)

 public:
  void OnCollisionEnter(const physics::Collision& c) override {
    entered = c;
    ++enters;
  }
  void OnCollisionStay(const physics::Collision& c) override { stayed = c; }
  physics::Collision entered, stayed;
  int enters = 0;
};

/// The journal without the stay events, which only show that a contact lasted.
inline std::vector<std::string> Transitions() {
  std::vector<std::string> out;
  for (const auto& line : Journal())
    if (line.find("-stay") == std::string::npos) out.push_back(line);
  return out;
}

inline int Count(const std::string& line) {
  int n = 0;
  for (const auto& l : Journal()) n += l == line;
  return n;
}

/// Runs a function in every FixedUpdate (before the physics step).
class Driver : public engine::Behaviour {
  TR_COMPONENT(Driver, platform::engine::Behaviour)

 public:
  std::function<void()> fixed;
  void FixedUpdate() override {
    if (fixed) fixed();
  }
};

inline engine::SceneObject* Object(const std::string& name, const math::Vector3& position, int layer = 0) {
  engine::SceneObject* o = engine::SceneObject::Create(name);
  o->transform().SetPosition(position);
  o->SetLayer(layer);
  return o;
}

/// A static box.
inline physics::BoxCollider* Box(const std::string& name, const math::Vector3& position, const math::Vector3& size,
                                 int layer = 0) {
  auto* box = Object(name, position, layer)->AddComponent<physics::BoxCollider>();
  box->SetSize(size);
  return box;
}

/// A dynamic sphere body.
inline physics::Rigidbody* Ball(const std::string& name, const math::Vector3& position, float radius = 0.25f,
                                int layer = 0) {
  engine::SceneObject* o = Object(name, position, layer);
  auto* body = o->AddComponent<physics::Rigidbody>();
  o->AddComponent<physics::SphereCollider>()->SetRadius(radius);
  return body;
}

template <class T>
T* Add(engine::SceneObject* object) {
  return object->AddComponent<T>();
}

/// Frames of the running engine; with the fixture's step length each frame is one step.
inline void Steps(int count) { engine::Engine::Current().RunFrames(count); }

/// A headless engine whose every frame is exactly one fixed step of 1/60 s.
class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    Journal().clear();
    engine::Time::SetFixedDeltaTime(kFrame);
  }

  // The frame is the step as a float exactly, so no frame ever falls short of a step.
  static constexpr float kFrame = 1.0f / 60.0f;

  engine::Engine engine{[] {
    engine::EngineOptions o;
    o.headlessFrameTime = kFrame;
    o.assetsRoot = DataRoot();
    o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-physics-tests";
    return o;
  }()};

  physics::PhysicsWorld& world() { return engine.GetService<physics::PhysicsWorld>(); }
};

}  // namespace physics_test
