// The level's wall-buttons stream: the completions of every button group in the level scene.

#include <string>

#include "../../level/controller/controller_fixture.h"
#include "button_group.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"

namespace buttons_level_test {
namespace {

using namespace controller_test;  // NOLINT: the level fixture's names
using buttons_test::ButtonGroup;
using buttons_test::ButtonPosition;
using buttons_test::MakeButtonGroup;
using game::obstacles::RewardType;

class WallButtonsLevelTest : public ControllerTest {
 protected:
  /// A body on the ball's layer that presses buttons (the level's own ball stays put).
  void MakePresser() {
    presser_ = engine::SceneObject::Create("Presser");
    presser_->SetLayer(9);
    presser_->transform().SetPosition(kAway);
    presser_->AddComponent<platform::physics::Rigidbody>()->SetUseGravity(false);
    presser_->AddComponent<platform::physics::SphereCollider>()->SetRadius(0.25f);
  }
  void Press(const Vector3& origin, int index) {
    presser_->transform().SetPosition(origin + ButtonPosition(index));
    Frames(2);
    presser_->transform().SetPosition(kAway);
    Frames(2);
  }

  static constexpr Vector3 kAway{0, 18, 0};
  engine::SceneObject* presser_ = nullptr;
};

// Two groups in the level: the stream hears each completion of either, and nothing before.
TEST_F(WallButtonsLevelTest, TheStreamHearsTheCompletionsOfEveryGroup) {
  LevelLayout layout;
  layout.rooms = {{"Room0", {0, 0, 0}, {40, 40, 4}}};
  layout.balls = {{"Player", {0, -15, 0}}};
  Load(layout);
  const Vector3 upper{0, 6, 0};
  const Vector3 lower{0, -6, 0};
  ButtonGroup repeatable = MakeButtonGroup(1, true, RewardType::Score, 0, upper);
  ButtonGroup once = MakeButtonGroup(2, false, RewardType::Score, 0, lower);
  MakePresser();
  Task<> init = SetUpLevel();
  ASSERT_TRUE(init.IsCompletedSuccessfully());

  int heard = 0;
  auto watch = level()->WallButtonsCollision().Subscribe([&](const platform::rx::Unit&) { ++heard; });
  Press(lower, 0);
  EXPECT_EQ(heard, 0) << "a half-pressed group has not completed";
  Press(upper, 0);
  EXPECT_EQ(heard, 1);
  Press(lower, 1);
  EXPECT_EQ(heard, 2);
  Press(upper, 0);
  Press(lower, 0);
  EXPECT_EQ(heard, 3) << "the once group is spent; the repeatable one completes again";
  Frames(3);
  EXPECT_EQ(heard, 3) << "the buttons' own completions do not reach the stream";
  watch.Dispose();
}

}  // namespace
}  // namespace buttons_level_test
