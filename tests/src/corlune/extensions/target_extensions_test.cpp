// The studio helpers over cameras, renderers, UI graphics and rects, and sequence players.
#include <gtest/gtest.h>

#include <memory>

#include "engine_fixture.h"
#include "platform/anim/clip.h"
#include "platform/anim/sequence_player.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "corlune/extensions/camera_extensions.h"
#include "corlune/extensions/color_extensions.h"
#include "corlune/extensions/sequence_player_extensions.h"
#include "corlune/extensions/transform_extensions.h"

namespace {

namespace CamE = corlune::extensions::CameraExtensions;
namespace CX = corlune::extensions::ColorExtensions;
namespace SPE = corlune::extensions::SequencePlayerExtensions;
namespace TE = corlune::extensions::TransformExtensions;
using platform::anim::AnimationClip;
using platform::anim::SequencePlayer;
using platform::anim::SequenceWrapMode;
using platform::engine::SceneObject;
using platform::math::Color;
using platform::math::Vector2;

class TargetExtensions : public ::testing::Test, public utils_test::EngineFixture {
 protected:
  // The player starts without a clip; a test either sets one on it or passes one to PlayAsync.
  SequencePlayer* MakePlayer(SequenceWrapMode mode) {
    auto* player = SceneObject::Create("player")->AddComponent<SequencePlayer>();
    player->wrapMode = mode;
    return player;
  }
  // Only the length is filled in, because these tests depend on how long a clip lasts and not on
  // what it animates.
  static std::shared_ptr<AnimationClip> Clip(float seconds) {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = seconds;
    return clip;
  }
};

TEST_F(TargetExtensions, CameraSizes) {
  auto* camera = SceneObject::Create("camera")->AddComponent<platform::render::Camera>();
  camera->fieldOfView = 60;
  camera->SetAspect(0.5f);
  // The visible height at distance 10 is 2 * 10 * tan(30°) = 11.547, with half of the 60 degree
  // field of view. The width is that times the aspect of 0.5, so 5.774.
  const Vector2 size = CamE::SizeByDistance(*camera, 10);
  EXPECT_NEAR(size.y, 11.547f, 1e-3f);
  EXPECT_NEAR(size.x, 5.774f, 1e-3f);
  // orthographicSize is half the height: 4 gives a height of 8 and, at aspect 0.5, a width of 4.
  camera->orthographicSize = 4;
  EXPECT_EQ(CamE::Size(*camera), Vector2(4, 8));
}

TEST_F(TargetExtensions, SetAlphaKeepsTheColour) {
  auto* sprite = SceneObject::Create("sprite")->AddComponent<platform::render::SpriteRenderer>();
  sprite->color = Color(0.2f, 0.4f, 0.6f, 1);
  CX::SetAlpha(*sprite, 0.25f);
  EXPECT_EQ(sprite->color, Color(0.2f, 0.4f, 0.6f, 0.25f));
  // Created with a RectTransform from the start, as a UI graphic needs one in place of the plain
  // transform.
  SceneObject* ui = SceneObject::Create("image", nullptr, platform::ui::RectTransform::StaticType());
  auto* image = ui->AddComponent<platform::ui::Image>();
  image->SetColor(Color(1, 0, 0, 1));
  CX::SetAlpha(*image, 0);
  EXPECT_EQ(image->color(), Color(1, 0, 0, 0));
}

TEST_F(TargetExtensions, AnchoredPositionFamily) {
  SceneObject* o = SceneObject::Create("rect", nullptr, platform::ui::RectTransform::StaticType());
  auto& rect = *platform::ui::AsRect(o->transform());
  rect.SetAnchoredPosition({5, 6});
  // Set replaces one axis and Offset adds to it, each leaving the other alone: (5, 6) becomes (1,
  // 6), then (1, 10). The second pair leads to (1, -2) and then (3, -2).
  TE::SetPositionX(rect, 1);
  TE::OffsetPositionY(rect, 4);
  EXPECT_EQ(rect.anchoredPosition(), Vector2(1, 10));
  TE::SetPositionY(rect, -2);
  TE::OffsetPositionX(rect, 2);
  EXPECT_EQ(rect.anchoredPosition(), Vector2(3, -2));
}

TEST_F(TargetExtensions, PlayAsyncWaitsForTheEndOfTheSequence) {
  SequencePlayer* player = MakePlayer(SequenceWrapMode::None);
  auto task = SPE::PlayAsync(player, Clip(0.5f));
  EXPECT_TRUE(player->isPlaying());
  // 15 frames fall short of the clip's 0.5 s, so the task must still be open; the next 30 carry it
  // past the end.
  engine.RunFrames(15);
  EXPECT_FALSE(task.IsCompleted());
  EXPECT_TRUE(engine.RunUntil([&] { return task.IsCompleted(); }, 30));
  task.Result();
}

TEST_F(TargetExtensions, PlayAsyncOfAHoldingSequenceWaitsUntilStopped) {
  SequencePlayer* player = MakePlayer(SequenceWrapMode::Hold);
  player->clip = Clip(0.25f);
  auto task = SPE::PlayAsync(player);
  // Far more frames than the 0.25 s clip needs. A holding player stays on its last frame and
  // counts as playing, so only Stop ends the wait.
  engine.RunFrames(60);
  EXPECT_FALSE(task.IsCompleted());
  player->Stop();
  EXPECT_TRUE(engine.RunUntil([&] { return task.IsCompleted(); }, 3));
}

TEST_F(TargetExtensions, PlayAsyncWithoutIgnoringLoopsEndsAfterOnePass) {
  for (SequenceWrapMode mode : {SequenceWrapMode::Hold, SequenceWrapMode::Loop}) {
    SequencePlayer* player = MakePlayer(mode);
    // With false, the task ends after the clip's length even though Hold and Loop never stop by
    // themselves.
    auto task = SPE::PlayAsync(player, Clip(0.25f), false);
    EXPECT_TRUE(engine.RunUntil([&] { return task.IsCompleted(); }, 30)) << static_cast<int>(mode);
    EXPECT_TRUE(player->isPlaying());  // the sequence itself goes on
  }
}

TEST_F(TargetExtensions, PlayAsyncWithNothingToPlayCompletesAtOnce) {
  // A missing player or clip gives a finished task and not an error, so callers can wait on it
  // without a check.
  EXPECT_TRUE(SPE::PlayAsync(nullptr).IsCompleted());
  SequencePlayer* player = MakePlayer(SequenceWrapMode::None);
  EXPECT_TRUE(SPE::PlayAsync(player).IsCompleted());  // no clip of its own
  auto task = SPE::PlayAsync(player, Clip(5));
  // Destroying the player in the middle of a 5 s clip must release the waiter within a few frames,
  // or it would wait for an end that never comes.
  platform::engine::Destroy(&player->gameObject());
  EXPECT_TRUE(engine.RunUntil([&] { return task.IsCompleted(); }, 3));
}

}  // namespace
