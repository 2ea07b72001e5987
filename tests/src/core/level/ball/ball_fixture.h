#pragma once
// A headless engine over the game's assets whose every frame is one physics step, with
// one-line builders for balls, finishes, floors and templates made in code.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/level/ball/ball.h"
#include "core/obstacles/finishes/finish_obstacle.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/json/json.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/text_mesh.h"

namespace ball_test {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;
namespace render = platform::render;
using game::level::PlayerBehaviour;
using game::obstacles::LockObstacle;

constexpr int kBallLayer = 9;
constexpr int kWallsLayer = 12;
constexpr int kLockLayer = 13;
constexpr int kFlipperLayer = 14;

/// A template made from a one-object scene document.
inline std::shared_ptr<engine::Template> MakeTemplate(const std::string& rootObjectJson) {
  auto made = std::make_shared<engine::Template>();
  made->document = platform::json::Parse("{\"objects\": [" + rootObjectJson + "]}", "test template");
  return made;
}

/// A world text template named `name`.
inline std::shared_ptr<engine::Template> TextTemplate(const std::string& name) {
  return MakeTemplate("{\"id\": 1, \"name\": \"" + name + "\", \"components\": [{\"type\": \"TextMesh\", \"fields\": {}}]}");
}

/// How many live objects of the loaded scenes carry this name (copies of a template included,
/// whatever the engine appends to their names).
inline int CountNamed(const std::string& name) {
  int count = 0;
  engine::ForEachObject(true, [&](engine::SceneObject& o) {
    count += o.name().rfind(name, 0) == 0 && (o.name().size() == name.size() || o.name()[name.size()] == '(');
    return true;
  });
  return count;
}

class BallTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  BallTest() {
    engine::Time::SetFixedDeltaTime(kFrame);
    physics::Physics::SetGravity({0, 0, 0});
    PlayerBehaviour::SharedScore().SetValue(0);
  }

  engine::Engine engine_{[] {
    engine::EngineOptions o;
    o.headlessFrameTime = kFrame;
    o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-ball-tests";
    return o;
  }()};

  void Frames(int count) { engine_.RunFrames(count); }
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

  /// A ball with a body, a sphere collider and a score text, woken once its fields are set.
  PlayerBehaviour* MakeBall(const std::string& name, const math::Vector3& position, float radius = 0.25f,
                            bool withText = true) {
    engine::SceneObject* object = engine::SceneObject::Create(name);
    object->SetActive(false);
    object->SetLayer(kBallLayer);
    object->SetTag(PlayerBehaviour::PLAYER_TAG);
    object->transform().SetPosition(position);
    auto* body = object->AddComponent<physics::Rigidbody>();
    body->SetUseGravity(false);
    auto* sphere = object->AddComponent<physics::SphereCollider>();
    sphere->SetRadius(radius);
    auto* ball = object->AddComponent<PlayerBehaviour>();
    ball->rigidbody = body;
    ball->collider = sphere;
    if (withText) {
      engine::SceneObject* text = engine::SceneObject::Create(name + " score", &object->transform());
      ball->scoreCounter = text->AddComponent<render::TextMesh>();
    }
    object->SetActive(true);
    return ball;
  }

  /// A static finish box on the layer "Lock" holding `score`.
  LockObstacle* MakeFinish(const std::string& name, const math::Vector3& position, int score,
                           const math::Vector3& size = {2, 2, 2}, bool trigger = false) {
    engine::SceneObject* object = engine::SceneObject::Create(name);
    object->SetLayer(kLockLayer);
    object->transform().SetPosition(position);
    auto* box = object->AddComponent<physics::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    auto* finish = object->AddComponent<LockObstacle>();
    finish->Init(score);
    return finish;
  }

  /// A static box on a layer.
  physics::BoxCollider* MakeBox(const std::string& name, const math::Vector3& position, const math::Vector3& size,
                                int layer) {
    engine::SceneObject* object = engine::SceneObject::Create(name);
    object->SetLayer(layer);
    object->transform().SetPosition(position);
    auto* box = object->AddComponent<physics::BoxCollider>();
    box->SetSize(size);
    return box;
  }

  render::Camera* MakeCamera(const math::Vector3& position) {
    engine::SceneObject* object = engine::SceneObject::Create("Camera");
    object->transform().SetPosition(position);
    return object->AddComponent<render::Camera>();
  }
};

}  // namespace ball_test
