/*
 * Checks camera shake components that publish their own parameters on one class-wide stream, and
 * the score animation that writes a signed number on a text and lifts it while game time stands
 * still.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/observers/observers.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/render/text_mesh.h"
#include "../../corlune/tweening/tween_fixture.h"

namespace {

using game::observers::CameraShakeObserver;
using game::observers::ShakeParameters;
using game::observers::TextCollisionObserver;
using platform::engine::SceneObject;

class ObserversTest : public ::testing::Test, public tweening_test::TweenFixture {};

TEST_F(ObserversTest, EveryShakeObserverPublishesOnTheSharedStream) {
  std::vector<float> strengths;
  auto subscription = CameraShakeObserver::Shake().Subscribe([&](const ShakeParameters& p) { strengths.push_back(p.Strength); });
  auto* a = SceneObject::Create("a")->AddComponent<CameraShakeObserver>();
  auto* b = SceneObject::Create("b")->AddComponent<CameraShakeObserver>();
  b->parameters.Strength = 0.5f;
  a->Publish();
  b->Publish();
  EXPECT_EQ(strengths, (std::vector<float>{0.1f, 0.5f}));
  // The stream belongs to the class, not to an observer, so the lambda holding a reference to the
  // local vector must be detached before the test returns.
  subscription.Dispose();
}

TEST_F(ObserversTest, ShowAnimationWritesTheSignedScoreAndRisesInUnscaledTime) {
  struct Case {
    int score;
    const char* text;
    platform::math::Color color;
  };
  for (const Case& c : {Case{12, "+12", platform::math::Color::white()}, Case{-3, "-3", platform::math::Color::red()}}) {
    SceneObject* obj = SceneObject::Create("score");
    auto* text = obj->AddComponent<platform::render::TextMesh>();
    // At scale 0 only a tween on unscaled time can finish its 0.3 duration within the 0.4 advanced
    // below.
    platform::engine::Time::SetTimeScale(0);
    const auto tween = TextCollisionObserver::ShowAnimation(*text, c.score, 2.5f, 0.3f);
    EXPECT_EQ(text->text(), c.text);
    EXPECT_EQ(text->color(), c.color);
    Advance(0.4);
    platform::engine::Time::SetTimeScale(1);
    EXPECT_FALSE(tween.IsActive());
    // The rise is the third argument times the fourth: 2.5 * 0.3 = 0.75.
    EXPECT_NEAR(obj->transform().position().y, 0.75f, 1e-3f);
  }
}

}  // namespace
