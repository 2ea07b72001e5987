// Helpers over the engine's tweens, physics, renderers and UI.
#include "support/test_data.h"
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../../corlune/extensions/engine_fixture.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/tasks/cancellation.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "utils/helpers/behaviours.h"
#include "utils/helpers/camera_extensions.h"
#include "utils/helpers/particle_system_stopped_trigger.h"
#include "utils/helpers/resize_trail_by_scale.h"
#include "utils/helpers/rigidbody_extensions.h"
#include "utils/helpers/transform_extensions.h"
#include "utils/helpers/tween_extensions.h"

namespace {

using namespace game::utils;
using platform::engine::SceneObject;
using platform::engine::Transform;
using platform::math::Vector3;

class SceneHelpers : public ::testing::Test, public utils_test::EngineFixture {
 public:
  SceneHelpers() : EngineFixture(tablerun::testing::DataFolder("tests/src/utils/helpers")) {}

 protected:
  // The result is a reference to a transform that lives in the engine's scene, so tests may keep
  // it as long as the object is not destroyed.
  Transform& Make(const char* name, Vector3 position = {}) {
    Transform& t = SceneObject::Create(name)->transform();
    t.SetPosition(position);
    return t;
  }
  // Runs frames until `seconds` of the virtual clock have passed (frames of 1/60 s).
  void RunSeconds(double seconds) { engine.RunFrames(static_cast<int>(std::lround(seconds * 60))); }
};

TEST_F(SceneHelpers, MoveToTransformReachesAStillAimAtTheEnd) {
  Transform& mover = Make("mover");
  Transform& aim = Make("aim", {6, 0, 0});
  // The empty braces pass a default token, so nothing can cancel this move. The task advances with
  // the engine's frames, and 0.5 s takes 30 of them.
  auto task = TransformExtensions::DoMoveToTransform(&mover, &aim, 0.5f, {});
  RunSeconds(0.25);
  EXPECT_NEAR(mover.position().x, 3, 0.01f);  // halfway at half the time: linear
  RunSeconds(0.25);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_NEAR(mover.position().x, 6, 0.01f);
  task.Result();
}

TEST_F(SceneHelpers, MoveToTransformFollowsAMovingAim) {
  Transform& mover = Make("mover");
  Transform& aim = Make("aim", {4, 0, 0});
  auto task = TransformExtensions::DoMoveToTransform(&mover, &aim, 0.5f, {});
  RunSeconds(0.25);
  // The aim jumps when half the time is gone. Ending at y 8 shows that the move reads the aim's
  // position as it goes and does not keep the one it saw at the start.
  aim.SetPosition({4, 8, 0});
  engine.RunUntil([&] { return task.IsCompleted(); }, 60);
  EXPECT_NEAR(mover.position().y, 8, 0.01f);
  EXPECT_NEAR(mover.position().x, 4, 0.01f);
}

TEST_F(SceneHelpers, MoveToTransformCancelledStaysWhereItWas) {
  Transform& mover = Make("mover");
  Transform& aim = Make("aim", {6, 0, 0});
  platform::tasks::CancellationTokenSource cancel;
  auto task = TransformExtensions::DoMoveToTransform(&mover, &aim, 1.0f, cancel.Token());
  RunSeconds(0.5);
  cancel.Cancel();
  // Cancelling takes effect once the task gets a frame to run in, so one is run before the task is
  // checked.
  engine.Frame();
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_TRUE(task.IsCanceled());
  const float stoppedAt = mover.position().x;
  RunSeconds(0.5);
  // Exact equality is right here: after the cancel nothing may write the position again, so even a
  // tiny step would be a failure. The check below that x is under 6 rules out a jump to the aim.
  EXPECT_EQ(mover.position().x, stoppedAt);
  EXPECT_LT(stoppedAt, 6);
}

TEST_F(SceneHelpers, MoveToTransformWithoutAnAimCompletesAtOnce) {
  Transform& mover = Make("mover");
  // With no aim there is nothing to wait for, so the task is complete on return, before any frame
  // has run.
  auto task = TransformExtensions::DoMoveToTransform(&mover, nullptr, 1.0f, {});
  EXPECT_TRUE(task.IsCompleted());
  // A duration of zero must still land exactly on the aim. The move may take a few frames to
  // report its end, hence the limit of 5.
  auto instant = TransformExtensions::DoMoveToTransform(&mover, &Make("aim", {1, 1, 1}), 0.0f, {});
  engine.RunUntil([&] { return instant.IsCompleted(); }, 5);
  EXPECT_EQ(mover.position(), Vector3(1, 1, 1));
}

TEST_F(SceneHelpers, RaycastToFloorSeesOnlyThePlaneAndFloorLayers) {
  auto& cameraObject = *SceneObject::Create("camera");
  auto* camera = cameraObject.AddComponent<platform::render::Camera>();
  cameraObject.transform().SetPosition({0, 10, 0});
  cameraObject.transform().SetEulerAngles({90, 0, 0});  // looking straight down
  SceneObject* wall = SceneObject::Create("wall");
  // The wall stands between the camera at y 10 and the floor at y 0, so a ray that did not filter
  // by layer would hit it first.
  wall->transform().SetPosition({0, 5, 0});
  wall->AddComponent<platform::physics::BoxCollider>();
  wall->SetLayer(platform::engine::LayerMask::NameToLayer("Walls"));
  SceneObject* floor = SceneObject::Create("floor");
  // Centred on the origin and 1 high, the box has its top face at y 0.5, which is where the hit
  // point is expected.
  floor->AddComponent<platform::physics::BoxCollider>()->SetSize({10, 1, 10});
  floor->SetLayer(platform::engine::LayerMask::NameToLayer("Floor"));
  engine.Frame();

  platform::physics::RaycastHit hit;
  ASSERT_TRUE(CameraExtensions::RaycastToFloor(*camera, hit));
  EXPECT_EQ(hit.collider()->gameObject().name(), "floor");  // the wall is in the way, but not looked for
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);

  // The floor stays where it was and only its layer changes, so the miss below can come from
  // nothing but the layer filter.
  floor->SetLayer(0);
  engine.Frame();
  EXPECT_FALSE(CameraExtensions::RaycastToFloor(*camera, hit));
}

TEST_F(SceneHelpers, FreezeHoldsStillAndRelease) {
  SceneObject* ball = SceneObject::Create("ball");
  ball->AddComponent<platform::physics::SphereCollider>();
  auto* body = ball->AddComponent<platform::physics::Rigidbody>();
  engine.Frame();
  struct Case {
    bool freeze;
    bool kinematic, collisions;
  };
  // Both directions clear the velocity. Freezing also makes the body kinematic and turns its
  // collisions off, while releasing reverses those two.
  for (const Case& c : {Case{true, true, false}, Case{false, false, true}}) {
    // The first round leaves the body kinematic, so it is made dynamic again before it gets a
    // speed; otherwise the second round would not start from a moving body.
    body->SetIsKinematic(false);
    body->SetVelocity({3, 0, 0});
    RigidbodyExtensions::Freeze(*body, c.freeze);
    EXPECT_EQ(body->velocity(), Vector3::zero()) << c.freeze;
    EXPECT_EQ(body->isKinematic(), c.kinematic) << c.freeze;
    EXPECT_EQ(body->detectCollisions(), c.collisions) << c.freeze;
  }
}

TEST_F(SceneHelpers, HideCanvasesSkipsMissingObjects) {
  SceneObject* a = SceneObject::Create("a");
  auto* group = a->AddComponent<platform::ui::CanvasGroup>();
  SceneObject* plain = SceneObject::Create("plain");
  SceneObject* gone = SceneObject::Create("gone");
  gone->AddComponent<platform::ui::CanvasGroup>();
  platform::engine::Destroy(gone);
  // Besides one good object the list holds a null, an object without a CanvasGroup and a destroyed
  // one. Each must be passed over without stopping the work on the others.
  Behaviours::HideCanvases({a, nullptr, plain, gone});
  EXPECT_EQ(group->alpha(), 0);
  Behaviours::SetCanvasAlpha(group, 0.5f);
  EXPECT_EQ(group->alpha(), 0.5f);
  // A null group is accepted and ignored, so callers need no check of their own.
  Behaviours::SetCanvasAlpha(nullptr, 1);
  engine.Frame();
}

TEST_F(SceneHelpers, TrailWidthsFollowTheWorldScale) {
  Transform& parent = Make("parent");
  SceneObject* o = SceneObject::Create("trail", &parent);
  // The object is off while its widths and scale are set, so that ResizeTrailByScale first sees
  // them on activation. The world x scale of 2 at that moment is what later scales are measured
  // against.
  o->SetActive(false);
  auto* trail = o->AddComponent<platform::render::TrailRenderer>();
  trail->startWidth = 0.2f;
  trail->endWidth = 0.1f;
  o->transform().SetLocalScale({2, 1, 1});
  o->AddComponent<ResizeTrailByScale>();
  o->SetActive(true);
  // World x triples, so the widths go from 0.2 to 0.6 and from 0.1 to 0.3. The parent's y and z
  // grow by 5 to show that only x is followed.
  parent.SetLocalScale({3, 5, 5});  // world x: 2 -> 6
  engine.Frame();
  EXPECT_FLOAT_EQ(trail->startWidth, 0.6f);
  EXPECT_FLOAT_EQ(trail->endWidth, 0.3f);
}

TEST_F(SceneHelpers, TrailOfAZeroScaleObjectKeepsItsWidths) {
  SceneObject* o = SceneObject::Create("flat");
  o->SetActive(false);
  auto* trail = o->AddComponent<platform::render::TrailRenderer>();
  trail->startWidth = 0.2f;
  // A starting x scale of 0 leaves no ratio to work with, as 1 / 0 would make the width infinite.
  // The width must stay at 0.2 even after the scale becomes 1.
  o->transform().SetLocalScale({0, 1, 1});
  o->AddComponent<ResizeTrailByScale>();
  o->SetActive(true);
  o->transform().SetLocalScale({1, 1, 1});
  engine.Frame();
  EXPECT_EQ(trail->startWidth, 0.2f);
}

TEST_F(SceneHelpers, ParticleStopsArriveAsTheirObject) {
  SceneObject* o = SceneObject::Create("sparks");
  auto* system = o->AddComponent<platform::render::ParticleSystem>();
  std::vector<SceneObject*> stops;
  bool completed = false;
  platform::rx::Disposable sub = ObservableTriggerExtensions::OnParticleSystemStoppedAsObservable(system).Subscribe(
      [&](SceneObject* const& s) { stops.push_back(s); }, [&] { completed = true; });
  system->Play();
  // Clearing the live particles lets the system stop without waiting for them to fade, so two
  // frames are enough for the stop to be reported, and it must be reported once.
  system->Stop(true, platform::render::ParticleStopBehavior::StopEmittingAndClear);
  engine.RunFrames(2);
  EXPECT_EQ(stops, std::vector<SceneObject*>{o});
  // The observable works through a trigger component, which the call adds to the object on its
  // own.
  EXPECT_NE(o->GetComponent<ParticleSystemStoppedTrigger>(), nullptr);
  // The stream lives as long as its object: destroying the object completes it, so subscribers are
  // told that no more stops will come.
  platform::engine::Destroy(o);
  engine.Frame();
  EXPECT_TRUE(completed);

  bool missingCompleted = false;
  // A missing object gives a stream that completes during Subscribe, with no frame needed.
  ObservableTriggerExtensions::OnParticleSystemStoppedAsObservable(static_cast<SceneObject*>(nullptr))
      .Subscribe([](SceneObject* const&) {}, [&] { missingCompleted = true; });
  EXPECT_TRUE(missingCompleted);
}

TEST(CountText, ReadsThroughThePattern) {
  struct Case {
    const char* text;
    const char* pattern;
    float expected;
  };
  // The pattern is undone before the number is read: with "x{0}" the text "x7" loses its x and
  // gives 7. A text that lacks the prefix is still read as a plain number, and anything unreadable
  // gives 0. Doubled braces stand for literal ones, so "{{{0}}}" matches "{7}".
  const Case cases[] = {
      {"x7", "x{0}", 7},       {"7", "x{0}", 7},          {"12", "+{0}", 12},  {"+12", "+{0}", 12},
      {"abc", "{0}", 0},       {"", "", 0},               {"3.5", "", 3.5f},   {"7 coins", "{0} coins", 7},
      {"x-3", "x{0}", -3},     {"{7}", "{{{0}}}", 7},     {"x", "x{0}", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TweenExtensions::ReadCount(c.text, c.pattern), c.expected) << c.text;
  EXPECT_EQ(TweenExtensions::FormatCount("x{0}", 12), "x12");
  // An empty pattern writes the bare number, and the line after it shows that negative zero is
  // written without its sign.
  EXPECT_EQ(TweenExtensions::FormatCount("", 12.5f), "12.5");
  EXPECT_EQ(TweenExtensions::FormatCount("{{{0}}}", -0.0f), "{0}");
}

TEST_F(SceneHelpers, CounterCountsFromTheShownNumber) {
  auto* text = SceneObject::Create("score")->AddComponent<platform::render::TextMesh>();
  text->SetText("12");
  // The count starts from the 12 already shown, although that text lacks the plus sign of the
  // pattern.
  TweenExtensions::DoCounter(*text, 20, 1, "+{0}");
  RunSeconds(1.1);
  EXPECT_EQ(text->text(), "+20");

  text->SetText("not a number");
  TweenExtensions::DoCounter(*text, 10, 1, "");
  // One frame into a one-second count from 0 to 10 the value is above 0 but not above 1, so
  // rounding up shows 1.
  engine.Frame();
  EXPECT_EQ(text->text(), "1");  // counting up from 0, shown rounded up
  RunSeconds(1.1);
  EXPECT_EQ(text->text(), "10");
}

TEST_F(SceneHelpers, CounterReadsBackAPatternedText) {
  SceneObject* o = SceneObject::Create("multiplier", nullptr, platform::ui::RectTransform::StaticType());
  auto* text = o->AddComponent<platform::ui::Text>();
  text->SetText("x7");
  // Linear easing makes the values in between predictable. After the first frame the value is 7 -
  // 4 / 60, about 6.93, which rounds up to the "x7" expected first.
  auto tween = TweenExtensions::DoCounter(*text, 3, 1, "x{0}").SetEase(platform::tween::Ease::Linear);
  std::vector<std::string> shown;
  // Each update notes the text as shown at that moment, so the steps on the way can be checked as
  // well as the end.
  tween.OnUpdate([&] { shown.push_back(text->text()); });
  RunSeconds(1.1);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "x7");  // from 7 down, not from 0
  EXPECT_EQ(text->text(), "x3");
  // 7 - 4 x 0.95 = 3.2 shows as x4: the value is rounded up.
  EXPECT_NE(std::find(shown.begin(), shown.end(), "x4"), shown.end());
}

TEST_F(SceneHelpers, ScaleFromZero) {
  Transform& t = Make("pop");
  t.SetLocalScale({2, 3, 4});
  // The current scale is taken as the goal and replaced by zero within the call, so the object is
  // not seen at full size for a frame before it grows.
  TweenExtensions::DoScaleFromZero(t, 0.5f);
  EXPECT_EQ(t.localScale(), Vector3::zero());
  RunSeconds(0.6);
  EXPECT_EQ(t.localScale(), Vector3(2, 3, 4));
}

TEST_F(SceneHelpers, RelativeAnchoredPosition) {
  const auto& rectType = platform::ui::RectTransform::StaticType();
  auto* relative = platform::ui::AsRect(SceneObject::Create("relative", nullptr, rectType)->transform());
  auto* target = platform::ui::AsRect(SceneObject::Create("target", nullptr, rectType)->transform());
  // The sizes differ so that each one's share shows: 175 + 75 gives 250 across and -25 + 75 gives
  // 50 up.
  relative->SetSizeDelta({100, 100});
  target->SetSizeDelta({50, 50});
  target->SetPosition({200, 0, 0});
  // Target's bottom-left (175, -25) plus half of (100 + 50) on each axis.
  EXPECT_EQ(TransformExtensions::GetRelativeAnchoredPosition(*target, *relative), Vector3(250, 50, 0));
}

}  // namespace
