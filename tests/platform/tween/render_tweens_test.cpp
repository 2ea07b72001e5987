// Tweens of render targets: sprite tints, material colours and named floats, camera lenses.

#include <gtest/gtest.h>

#include <memory>

#include "fixture.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/tween/render_tweens.h"

using namespace platform::tween;
using platform::engine::Destroy;
using platform::engine::SceneObject;
using platform::math::Color;
using platform::render::Camera;
using platform::render::Material;
using platform::render::MeshRenderer;
using platform::render::SpriteRenderer;

namespace {

// Adds nothing to the shared fixture; each case gets its own engine and a clock at zero, so the
// times passed to RunTo count from the start of that case.
class RenderTweens : public test::TweenFixture {};

TEST_F(RenderTweens, SpriteTintAndFade) {
  auto* tinted = SceneObject::Create("tinted")->AddComponent<SpriteRenderer>();
  auto* faded = SceneObject::Create("faded")->AddComponent<SpriteRenderer>();
  faded->color = Color(1, 0, 0, 1);
  DOColor(*tinted, Color(0, 0, 0, 0), 1).SetEase(Ease::Linear);
  DOFade(*faded, 0, 1).SetEase(Ease::Linear);
  // `tinted` was given no colour, so 0.5 in every channel relies on a new sprite renderer starting
  // opaque white.
  RunTo(0.5);
  EXPECT_EQ(tinted->color, Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(faded->color, Color(1, 0, 0, 0.5f)) << "a fade keeps the colour";
}

TEST_F(RenderTweens, SharedMaterialChangesEveryRendererUsingIt) {
  auto shared = std::make_shared<Material>(Color::white());
  auto* first = SceneObject::Create("first")->AddComponent<MeshRenderer>();
  auto* second = SceneObject::Create("second")->AddComponent<MeshRenderer>();
  first->SetSharedMaterial(shared);
  second->SetSharedMaterial(shared);
  DOFloat(*shared, "_Fill", 0.8f, 1).SetEase(Ease::Linear);  // not there yet: starts from 0
  DOColor(first->material(), Color::black(), 1);             // this renderer's own copy only
  // Half of the way from 0 to 0.8 is 0.4, and reading it through `second` shows that both
  // renderers hold the same material object.
  RunTo(0.5);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Fill"), 0.4f);
  EXPECT_FLOAT_EQ(second->sharedMaterial()->GetFloat("_Fill"), 0.4f);
  RunTo(1);
  // The black tween has no ease set, so it is checked only at its end. White on `second` proves
  // that material() split off a copy.
  EXPECT_EQ(first->material().color, Color::black());
  EXPECT_EQ(second->sharedMaterial()->color, Color::white());
}

TEST_F(RenderTweens, CameraLensAndDeathWithTheComponent) {
  auto* camera = SceneObject::Create("camera")->AddComponent<Camera>();
  camera->fieldOfView = 60;
  Tween zoom = DOFieldOfView(*camera, 30, 1).SetEase(Ease::Linear);
  RunTo(0.5);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 45);
  // Only the component is destroyed, not its object. One more frame lets the tween notice, and the
  // dangling `camera` must not be read after this.
  Destroy(camera);
  RunTo(0.625);
  EXPECT_FALSE(zoom.IsActive());
}

}  // namespace
