/*
 * Tests the adapters for sequences, image and material fills, and composite collisions in a real
 * engine that is stepped by hand. Each test builds its objects in code, starts something through
 * an adapter and advances in small fixed frames, because tweens and physics progress only while
 * frames run. Fills return a task, which is checked both midway and after the end. The collision
 * test instead listens to the contact stream of one object while balls drop onto several
 * colliders.
 */
#include "support/test_data.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/anim/sequence_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/physics.h"
#include "platform/physics/streams.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "utils/adapters/adapters.h"
#include "utils/adapters/composite_collision_adapter.h"

namespace {

namespace engine = platform::engine;
namespace physics = platform::physics;
using engine::SceneObject;

class AdapterSceneTest : public ::testing::Test {
 protected:
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.assetsRoot = tablerun::testing::DataFolder("tests/src/utils/adapters");
    o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-adapter-tests";
    return o;
  }
  // Splits the time into equal frames. Adding 0.5 before the cast rounds to the nearest count:
  // 0.12 / 0.02 may come out just below 6 in floating point, and plain truncation would then run 5
  // frames and stop short.
  void Advance(double seconds, double step = 0.02) {
    const int frames = static_cast<int>(seconds / step + 0.5);
    for (int i = 0; i < frames; ++i) {
      engine.SetNextFrameTime(step);
      engine.Frame();
    }
  }
  engine::Engine engine{Options()};
};

TEST_F(AdapterSceneTest, SequenceRefreshPutsTheFirstFrameBackAndStops) {
  SceneObject* obj = SceneObject::Create("slider");
  auto* player = obj->AddComponent<platform::anim::SequencePlayer>();
  player->clip = engine::Resources::Load<platform::anim::AnimationClip>("Adapters/Slide");
  ASSERT_TRUE(player->clip);
  auto* adapter = obj->AddComponent<game::utils::SequenceAdapter>();
  adapter->Play();
  Advance(0.5);
  ASSERT_NEAR(obj->transform().localPosition().x, 1.0f, 0.1f);
  adapter->Refresh();
  // Read without a frame in between, so Refresh() itself must apply the first frame of the clip.
  EXPECT_FLOAT_EQ(obj->transform().localPosition().x, 0.0f);
  EXPECT_FALSE(player->isPlaying());
  // More frames show that the sequence is really stopped; a player that was only rewound would
  // move the object away from 0 again.
  Advance(0.2);
  EXPECT_FLOAT_EQ(obj->transform().localPosition().x, 0.0f);
  // Without a player the calls do nothing.
  auto* bare = SceneObject::Create("bare")->AddComponent<game::utils::SequenceAdapter>();
  bare->Play();
  bare->Refresh();
}

TEST_F(AdapterSceneTest, ImageFillRunsOverItsDurationAndEndsOnTheValue) {
  SceneObject* obj = SceneObject::Create("bar");
  auto* image = obj->AddComponent<platform::ui::Image>();
  auto* fill = obj->AddComponent<game::utils::ImageAdapter>();
  fill->fillDuration = 0.2f;
  auto task = fill->Fill(0.25f);
  Advance(0.1);
  EXPECT_FALSE(task.IsCompleted());
  // The image starts out full, so halfway the amount must lie strictly between 1 and the target of
  // 0.25. A fill that jumped to either end would fail here.
  EXPECT_LT(image->fillAmount(), 1.0f);
  EXPECT_GT(image->fillAmount(), 0.25f);
  // Brings the total to 0.22 s, one frame more than the 0.2 s duration, so rounding in the summed
  // frame times cannot leave the task unfinished.
  Advance(0.12);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);

  // With no image to fill there is nothing to wait for, so the task comes back already completed
  // and a caller awaiting it is not held up.
  auto lonely = SceneObject::Create("no image")->AddComponent<game::utils::ImageAdapter>()->Fill(0.5f);
  EXPECT_TRUE(lonely.IsCompletedSuccessfully());
}

TEST_F(AdapterSceneTest, MeshFillTweensTheNamedMaterialFloat) {
  SceneObject* obj = SceneObject::Create("gauge");
  auto* renderer = obj->AddComponent<platform::render::MeshRenderer>();
  // The fill writes to the shared material. A clone keeps the default material, which other
  // renderers may use, unchanged; the check for 0 on the default further down relies on this.
  renderer->SetSharedMaterial(platform::render::Material::Default()->Clone());
  auto* fill = obj->AddComponent<game::utils::MeshAdapter>();
  fill->fill.Property = "_Progress";
  fill->fill.Duration = 0.2f;
  auto task = fill->Fill(0.8f);
  Advance(0.1);
  const float midway = renderer->sharedMaterial()->GetFloat("_Progress");
  EXPECT_GT(midway, 0.0f);
  EXPECT_LT(midway, 0.8f);
  Advance(0.12);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_FLOAT_EQ(renderer->sharedMaterial()->GetFloat("_Progress"), 0.8f);
  EXPECT_FLOAT_EQ(platform::render::Material::Default()->GetFloat("_Progress"), 0.0f);

  SceneObject* plain = SceneObject::Create("no material");
  plain->AddComponent<platform::render::MeshRenderer>()->SetSharedMaterial(nullptr);
  auto none = plain->AddComponent<game::utils::MeshAdapter>()->Fill(1.0f);
  EXPECT_TRUE(none.IsCompletedSuccessfully());
}

// A static target built from two parts: contacts on either part, and on the target's own
// collider, reach the target's contact stream exactly once each.
TEST_F(AdapterSceneTest, CompositeCollisionReportsListedPartsAsTheOwnObject) {
  SceneObject* target = SceneObject::Create("target");
  target->transform().SetPosition({0, 0, 0});
  auto* own = target->AddComponent<physics::BoxCollider>();
  own->SetSize({1, 0.2f, 1});
  SceneObject* left = SceneObject::Create("left");
  left->transform().SetParent(&target->transform());
  left->transform().SetPosition({-3, 0, 0});
  auto* leftBox = left->AddComponent<physics::BoxCollider>();
  leftBox->SetSize({1, 0.2f, 1});
  SceneObject* right = SceneObject::Create("right");
  right->transform().SetParent(&target->transform());
  right->transform().SetPosition({3, 0, 0});
  auto* rightBox = right->AddComponent<physics::BoxCollider>();
  rightBox->SetSize({1, 0.2f, 1});

  auto* composite = target->AddComponent<game::utils::CompositeCollisionAdapter>();
  // The null entry must be skipped. The target's own collider is listed although its contacts
  // reach the stream anyway, so forwarding it as well would report "on-own" twice.
  composite->colliders = {leftBox, own, nullptr, rightBox};

  std::vector<std::string> heard;
  // The handler writes to `heard` by reference, so the subscription is disposed of at the end,
  // while the vector still exists.
  auto subscription = physics::ContactStreams::Of(*target).collisionEnter().Subscribe(
      [&heard](const physics::Collision& c) { heard.push_back(c.gameObject() ? c.gameObject()->name() : "?"); });

  // Drops a ball of radius 0.25 from height 1. The boxes reach up to 0.1, so it falls 0.65 before
  // it touches. The parts lie 3 apart and are 1 wide, so each ball can land on only one of them.
  auto drop = [](const char* name, float x) {
    SceneObject* ball = SceneObject::Create(name);
    ball->transform().SetPosition({x, 1, 0});
    ball->AddComponent<physics::Rigidbody>();
    ball->AddComponent<physics::SphereCollider>()->SetRadius(0.25f);
  };
  drop("on-left", -3);
  drop("on-own", 0);
  Advance(1.0);
  // The order in which the two balls land is not part of the check, so the names are sorted.
  // Comparing whole lists still catches a contact that is reported twice.
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"on-left", "on-own"}));

  // A destroyed part stops forwarding; the other parts still report.
  engine::Destroy(left);
  // Lets the destruction take effect. The list is cleared only afterwards, so contacts heard in
  // the meantime do not count.
  Advance(0.1);
  heard.clear();
  drop("on-right", 3);
  Advance(1.0);
  EXPECT_EQ(heard, (std::vector<std::string>{"on-right"}));
  subscription.Dispose();
}

}  // namespace
