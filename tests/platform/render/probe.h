#pragma once
// Shared bits of the renderer tests: a headless engine over the test data, and a behaviour that
// counts visibility callbacks.

#include "support/test_data.h"
#include <filesystem>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"

namespace rendertest {

inline std::filesystem::path DataRoot() { return tablerun::testing::DataFolder("tests/platform/render"); }

inline platform::engine::EngineOptions Options() {
  platform::engine::EngineOptions o;
  o.assetsRoot = DataRoot();
  o.screenWidth = 1080;
  o.screenHeight = 1920;
  return o;
}

/// Counts became-visible and became-invisible calls on its object.
class VisibilityProbe : public platform::engine::Behaviour {
  TR_COMPONENT(VisibilityProbe, platform::engine::Behaviour)
 public:
  int becameVisible = 0;
  int becameInvisible = 0;
  void OnBecameVisible() override { ++becameVisible; }
  void OnBecameInvisible() override { ++becameInvisible; }
};

/// A camera at `position` looking along +Z.
inline platform::render::Camera* MakeCamera(platform::math::Vector3 position, const char* tag = "MainCamera") {
  auto* o = platform::engine::SceneObject::Create("Camera");
  o->transform().SetPosition(position);
  o->SetTag(tag);
  return o->AddComponent<platform::render::Camera>();
}

}  // namespace rendertest
