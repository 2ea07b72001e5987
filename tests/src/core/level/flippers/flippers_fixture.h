#pragma once
// A headless table for the flipper tests: one fixed step per frame, the table's gravity along
// -z only (so a ball rests against a flipper's face without a floor), the SDK wrapper started,
// the content loaded with chosen flipper tuning, and helpers that build flippers, balls and
// touches in one line.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "core/level/flippers/flipper_behaviour.h"
#include "core/level/flippers/flipper_types.h"
#include "core/level/flippers/touch_behaviour.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/haptics/haptics.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "corlune/json/json_wrapper.h"

namespace flippers_test {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;
using game::level::FlipperBehaviour;
using game::level::TouchFlipperType;
using math::Vector2;
using math::Vector3;
using platform::tasks::Task;

inline constexpr int kPlayerLayer = 9;
inline constexpr int kFlipperLayer = 14;

/// Flipper tuning as the content settings text gives it.
inline game::meta::Settings Tuning(float minImpulse, float maxImpulse, float maxAngle = 30, float angleFindPoint = 20,
                                   float impulseToPoint = 50) {
  const std::string text = "{\"minImpulseFlipper\": " + std::to_string(minImpulse) +
                           ", \"maxImpulseFlipper\": " + std::to_string(maxImpulse) +
                           ", \"maxAngleFlipper\": " + std::to_string(maxAngle) +
                           ", \"angleFindPoint\": " + std::to_string(angleFindPoint) +
                           ", \"impulseToPoint\": " + std::to_string(impulseToPoint) + "}";
  std::optional<game::meta::Settings> settings = corlune::json::wrappers::Json::FromJson<game::meta::Settings>(text);
  if (!settings) throw std::runtime_error("bad tuning text: " + text);
  return *settings;
}

/// How a test flipper's collider is made.
enum class Shape { Box, Mesh, None, FlatBox };

/// What one test flipper is.
struct FlipperRig {
  std::string name = "flipper";
  Vector3 pivot;                    ///< world position of the hinge
  Vector3 axis{0, -1, 0};           ///< hinge axis: -y swings a bar along +x towards +z (a left flipper)
  float length = 2;                 ///< the bar runs from the pivot along +x (negative: along -x)
  float springUp = 40;              ///< hinge target while pressed
  Shape shape = Shape::Box;
  float tiltZ = 0;                  ///< degrees the whole flipper is turned about z before its hinge is set up
};

/// A box-shaped mesh (8 corners, 12 triangles) of the given size around the centre.
inline std::shared_ptr<physics::MeshShape> BoxMesh(const Vector3& centre, const Vector3& size) {
  std::vector<Vector3> v;
  for (int i = 0; i < 8; ++i) {
    v.push_back(centre + Vector3((i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                                 (i & 4 ? 0.5f : -0.5f) * size.z));
  }
  std::vector<int> t = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                        2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  return std::make_shared<physics::MeshShape>(std::move(v), std::move(t));
}

/// The engine, preferences, SDK wrapper and content of one test.
class TableTest : public game_test::GameTest {
 protected:
  static constexpr int kWidth = 1080;
  static constexpr int kHeight = 1920;

  void SetUp() override {
    StartGame({.gravity = {0, 0, -12}, .screenWidth = kWidth, .screenHeight = kHeight});
    content().settings = Tuning(600, 1100);
    haptics_.clear();
    TouchFlipperType::SetHapticPlayer([this](platform::haptics::HapticTypes type) { haptics_.push_back(type); });
  }

  void TearDown() override {
    TouchFlipperType::SetHapticPlayer({});
    GameTest::TearDown();
  }

  const std::vector<platform::haptics::HapticTypes>& haptics() const { return haptics_; }

  engine::Engine& engine() { return eng(); }

  /// A flipper on the "Flipper" layer: a weightless bar on a sprung hinge, with the collider
  /// chosen. Its control is chosen in its first frame.
  FlipperBehaviour* MakeFlipper(const FlipperRig& rig) {
    engine::SceneObject* o = engine::SceneObject::Create(rig.name);
    o->transform().SetPosition(rig.pivot);
    o->transform().SetRotation(math::Quaternion::AngleAxis(rig.tiltZ, {0, 0, 1}));
    o->SetLayer(kFlipperLayer);
    auto* body = o->AddComponent<physics::Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(5);
    const float half = rig.length * 0.5f;
    const Vector3 centre(half, 0, 0);
    const Vector3 size(std::fabs(rig.length), 0.5f, 0.3f);
    switch (rig.shape) {
      case Shape::Box:
      case Shape::FlatBox: {
        auto* box = o->AddComponent<physics::BoxCollider>();
        box->SetCenter(centre);
        box->SetSize(rig.shape == Shape::Box ? size : Vector3(0, size.y, size.z));
        break;
      }
      case Shape::Mesh: {
        auto* mesh = o->AddComponent<physics::MeshCollider>();
        mesh->SetConvex(true);
        mesh->SetMesh(BoxMesh(centre, size));
        break;
      }
      case Shape::None: break;
    }
    auto* hinge = o->AddComponent<physics::HingeJoint>();
    hinge->SetAxis(rig.axis);
    hinge->SetUseSpring(true);
    hinge->SetSpring({TouchFlipperType::SPRING, TouchFlipperType::DAMPER, 0});
    auto* flipper = o->AddComponent<FlipperBehaviour>();
    flipper->hingeJoint = hinge;
    flipper->springUpPosition = rig.springUp;
    return flipper;
  }

  /// A ball as the game makes it: tag "Player", layer "Player", a sphere body.
  physics::Rigidbody* MakeBall(const Vector3& at, float radius = 0.25f) {
    engine::SceneObject* o = engine::SceneObject::Create("ball");
    o->transform().SetPosition(at);
    o->SetTag("Player");
    o->SetLayer(kPlayerLayer);
    auto* body = o->AddComponent<physics::Rigidbody>();
    o->AddComponent<physics::SphereCollider>()->SetRadius(radius);
    return body;
  }

  /// The dispatcher on an object of the scene, initialised as the level runtime does.
  game::level::LevelTouchBehaviour* MakeDispatcher() {
    auto* touch = engine::SceneObject::Create("level")->AddComponent<game::level::LevelTouchBehaviour>();
    touch->Init();
    return touch;
  }

  /// Where a finger on that half of the screen goes down.
  static Vector2 Half(bool right) { return {right ? kWidth * 0.75f : kWidth * 0.25f, kHeight * 0.3f}; }

  /// A finger going down or up, applied in the next frame.
  static void Finger(int id, platform::input::PointerPhase phase, Vector2 at) {
    platform::input::Input::FeedPointer(id, phase, at);
  }

 private:
  std::vector<platform::haptics::HapticTypes> haptics_;
};

}  // namespace flippers_test
