#pragma once
// Button groups on a plain table: groups of buttons over a floor, and a stand-in ball that
// presses a button by entering it and leaving again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../obstacle_fixture.h"
#include "button_group.h"
#include "core/level/boosters/clone_booster.h"
#include "core/obstacles/buttons/button_obstacle.h"
#include "core/obstacles/buttons/composite_button_obstacle.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_backend.h"
#include "platform/engine/layers.h"

namespace buttons_test {

using namespace obstacles_test;  // NOLINT: the obstacle fixture's names
using game::obstacles::ButtonObstacle;
using game::obstacles::CompositeButtonObstacle;
using game::obstacles::RewardType;

/// A clone booster that counts its applications instead of copying balls.
class CountingCloneBooster final : public game::level::CloneBooster {
 public:
  float Apply() override {
    ++applies;
    return 0;
  }
  int applies = 0;
};

class ButtonsTest : public ObstacleTest {
 protected:
  using Group = ButtonGroup;

  /// A group of `count` buttons over a floor; the group's first frame has run when it returns.
  Group MakeGroup(int count, bool repeated, RewardType reward, int score = 0) {
    if (!floor_) {
      floor_ = engine::SceneObject::Create("Floor");
      floor_->SetLayer(engine::LayerMask::NameToLayer("Floor"));
      floor_->transform().SetPosition({0, 0, 1});
      floor_->AddComponent<physics::BoxCollider>()->SetSize({80, 80, 0.5f});
    }
    Group group = MakeButtonGroup(count, repeated, reward, score);
    Frames(1);
    return group;
  }

  /// Presses button `index` once: the ball enters it and leaves again.
  void Press(int index) {
    if (ball_ == nullptr) ball_ = MakeBall(kAway);
    ball_->transform().SetPosition(ButtonPosition(index));
    Frames(2);
    ball_->transform().SetPosition(kAway);
    Frames(2);
  }
  /// Presses the buttons named by letters: "ABA" is button 0, 1, 0.
  void PressAll(const std::string& sequence) {
    for (char c : sequence) Press(c - 'A');
  }

  /// The letters of the buttons that count as pressed, in button order.
  static std::string Pressed(const Group& group) {
    std::string out;
    for (std::size_t i = 0; i < group.buttons.size(); ++i)
      if (group.composite->IsPressed(group.buttons[i])) out += static_cast<char>('A' + i);
    return out;
  }

  platform::audio::NullAudioBackend& audio() { return *eng().GetService<platform::audio::AudioSystem>().nullBackend(); }

  FakeBall* ball() const { return ball_; }

  static constexpr math::Vector3 kAway{0, 30, 0};

 private:
  FakeBall* ball_ = nullptr;
  engine::SceneObject* floor_ = nullptr;
};

}  // namespace buttons_test
