/*
 * Pays a reward once all buttons of a group are marked as pressed. Start finds the buttons among
 * the children, gives each a mark in `completeButtons` and routes its contacts to Press. Press
 * flips the mark and, when none is left unset, pays, signals completion, refreshes the buttons and
 * clears the marks for another round.
 */
#include "core/obstacles/buttons/composite_button_obstacle.h"

#include <string>

#include "platform/core/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/streams.h"
#include "sound/sounds_manager.h"

namespace game::obstacles {

namespace engine = platform::engine;
namespace physics = platform::physics;
namespace rx = platform::rx;

// This stream carries only the group's score rewards, sent by PayReward, and not the single
// presses.
rx::Disposable CompositeButtonObstacle::Subscribe(std::shared_ptr<rx::IObserver<CollisionWrapper>> observer) {
  return collisionSubject.AsObservable().Subscribe(std::move(observer));
}

void CompositeButtonObstacle::Start() {
  ScoreObstacle::Start();
  // A second pass would subscribe to each button twice, and one contact would then flip its mark
  // on and off again.
  if (wired_) return;
  wired_ = true;

  spawner = std::make_unique<level::CoinsObstacleSpawner>();
  // Resource paths take "/" on every platform.
  soundSettings = engine::Resources::Load<meta::SoundSettingsAsset>(SOUND_SETTINGS_PATH);

  for (IButtonObstacle* button : gameObject().GetComponentsInChildren<IButtonObstacle>(true)) {
    obstacles.emplace_back(button);
    button->Init(isRepeated);
    completeButtons[button] = false;
    engine::Ref<IButtonObstacle> handle(button);
    const rx::Disposable presses = button->DetectCollision().Subscribe([this, handle](const CollisionWrapper& contact) {
      IButtonObstacle* pressed = handle.get();
      if (pressed == nullptr) return;
      Press(pressed, pressed->CoinsSpawnTransform(), contact);
    });
    // Ties the subscription to this component, because the callback uses a plain `this`.
    engine::AddTo(presses, *this);
  }
  if (obstacles.empty())
    platform::core::Log::Warning("CompositeButtonObstacle '" + gameObject().name() +
                                 "' has no buttons among its children: it never completes.");
}

bool CompositeButtonObstacle::IsPressed(const IButtonObstacle* button) const {
  auto it = completeButtons.find(button);
  return it != completeButtons.end() && it->second;
}

void CompositeButtonObstacle::Press(IButtonObstacle* button, physics::Collider* coinsSpawn,
                                    const CollisionWrapper& contact) {
  auto it = completeButtons.find(button);
  if (it == completeButtons.end()) return;
  // A toggle: pressing a repeating button again takes its mark back. With buttons A, B and C, the
  // presses A, B, A, C do not complete the group, and one more A does.
  it->second = !it->second;
  for (const auto& [each, pressed] : completeButtons)
    if (!pressed) return;

  PayReward(coinsSpawn, contact);
  complete.OnNext(CompleteWrapper{});
  for (const auto& each : obstacles)
    if (IButtonObstacle* b = each.get()) b->Refresh();
  // Cleared only after the reward and the signal, so completion subscribers still see every button
  // as pressed through IsPressed.
  for (auto& [each, pressed] : completeButtons) pressed = false;
  PlaySound();
}

void CompositeButtonObstacle::PayReward(physics::Collider* coinsSpawn, const CollisionWrapper& contact) {
  switch (rewardType) {
    case RewardType::Score:
      // Sends the group's current score with the contact of the last press, so the reward can be
      // placed where that press happened.
      collisionSubject.OnNext(CollisionWrapper(Score().Value(), contact));
      break;
    case RewardType::Coins: {
      engine::Component* around = coinsSpawn;
      if (around == nullptr) {
        platform::core::Log::Warning("CompositeButtonObstacle '" + gameObject().name() +
                                     "': the last pressed button has no CoinsSpawnTransform; coins drop around the group.");
        around = this;
      }
      if (spawner) spawner->CreateCoins(around, countCoins);
      break;
    }
    case RewardType::Clone:
      // A missing booster is logged and pays nothing, but Press still goes on to complete the
      // group.
      if (cloneBooster) {
        cloneBooster->Apply();
      } else {
        platform::core::Log::Error("CompositeButtonObstacle '" + gameObject().name() +
                                   "' pays a clone but has no cloneBooster.");
      }
      break;
  }
}

void CompositeButtonObstacle::PlaySound() const {
  // Without the settings asset the group works silently.
  if (!soundSettings) return;
  const meta::SoundSettings& settings = soundSettings->SoundSettings();
  sound::SoundsManager::PlayFirst(settings.SoundKey().Key(), true, meta::SoundSettingsExtensions::GetAudioSettings(&settings));
}

}  // namespace game::obstacles
