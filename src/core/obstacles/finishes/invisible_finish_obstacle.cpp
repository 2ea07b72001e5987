/*
 * Turns the ball's running score into progress on a finish that is not hit directly.
 * FollowBallScore feeds each value of that score into Collision as damage, and ApplyScore works
 * out what is left from the full target and updates the counter text. Separately, CameraFollowX
 * moves the text block sideways with the camera once play starts.
 */
#include "core/obstacles/finishes/invisible_finish_obstacle.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/table/ball_interface.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/rigidbody.h"
#include "utils/helpers/reactive_extensions.h"
#include "utils/helpers/tween_extensions.h"
#include "wrapper/localization_manager.h"
#include "wrapper/uni_wrapper.h"

namespace game::obstacles {

namespace engine = platform::engine;

void CameraFollowX::Begin(engine::Transform* block, platform::render::Camera* camera) {
  block_ = block;
  camera_ = camera;
  // Without a block the follower stays off; a missing camera only makes Update return early.
  running_ = block != nullptr;
  if (block != nullptr) startOffset_ = block->position().x;
}

void CameraFollowX::Update() {
  if (!running_) return;
  engine::Transform* block = block_.get();
  platform::render::Camera* camera = camera_.get();
  if (block == nullptr || camera == nullptr) return;
  platform::math::Vector3 position = block->position();
  // startOffset_ is the block's own world x at Begin. A block that began at 2 with the camera now
  // at 5 is put at 7, while its y and z stay as they are.
  position.x = camera->transform().position().x + startOffset_;
  block->SetPosition(position);
}

namespace finish_helpers {

bool FollowBallScore(BaseFinishObstacle& finish) {
  auto* ball = engine::FindObjectOfType<IBall>();
  if (ball == nullptr) {
    platform::core::Log::Error("'" + finish.name() + "': no ball (PlayerBehaviour) to follow; the finish keeps its score.");
    return false;
  }
  engine::Ref<BaseFinishObstacle> self(&finish);
  engine::Ref<platform::physics::Rigidbody> body(ball->AsBehaviour().GetComponent<platform::physics::Rigidbody>());
  utils::ReactiveExtensions::AddTo(ball->Score().AsObservable().Subscribe([self, body](const int& value) {
    // The damage is the ball's whole score, not its latest gain. A finish fed this way must
    // subtract it from MaxScore(), because taking it off the remaining score would count earlier
    // points again.
    if (BaseFinishObstacle* me = self.get()) me->Collision(Damage(value, body.get(), nullptr));
  }),
                                   &finish, utils::DisposableTypes::Destroy);
  return true;
}

std::string LocalizedUpper(const std::string& key) {
  std::string text = key;
  if (wrapper::ILocalizationManager* manager = wrapper::UniWrapper::LocalizationManager()) {
    text = manager->GetLocalizedString(key);
  } else {
    platform::core::Log::Warning("No localisation yet; the key '" + key + "' is shown as it stands.");
  }
  // The cast matters: toupper is undefined for negative values, which a plain char can hold.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace finish_helpers

void InvisibleFinishObstacle::Init(int score) {
  // Has to come first: the ball's current score arrives while subscribing, and with MaxScore()
  // still 0 the remainder would come out as 0.
  BaseFinishObstacle::Init(score);
  finish_helpers::FollowBallScore(*this);
  if (auto* text = maxScoreText.get()) {
    // Read after the ball's current score was taken off, so a target of 100 with a ball already at
    // 20 shows 80.
    text->SetText(std::to_string(Score().Value()) + " " + finish_helpers::LocalizedUpper("to_win"));
    text->SetEnabled(true);
  } else {
    platform::core::Log::Error("InvisibleFinishObstacle on '" + name() + "': no maxScoreText.");
  }
  if (auto* text = currentScoreText.get()) {
    text->SetText("0");
    text->SetEnabled(true);
  } else {
    platform::core::Log::Error("InvisibleFinishObstacle on '" + name() + "': no currentScoreText.");
  }
}

void InvisibleFinishObstacle::Init(const InitializedWrapper& wrapper) {
  platform::render::Camera* camera = wrapper.Camera();
  if (camera == nullptr) camera = engine::FindObjectOfType<platform::render::Camera>();
  follow_.Begin(scoreBlock.get(), camera);
}

void InvisibleFinishObstacle::Update() {
  // This override replaces the base Update, so without the call the camera shake would not run.
  BaseFinishObstacle::Update();
  follow_.Update();
}

void InvisibleFinishObstacle::ApplyScore(int count, IBall*) {
  // With a target of 100, a ball score of 30 leaves 70 and the text counts to 30. A score of 130
  // leaves 0 and the text stops at 100.
  const int remaining = std::max(MaxScore() - count, 0);
  Score().SetValue(remaining);
  if (auto* text = currentScoreText.get())
    utils::TweenExtensions::DoCounter(*text, static_cast<float>(MaxScore() - remaining), 0.5f);
}

}  // namespace game::obstacles
