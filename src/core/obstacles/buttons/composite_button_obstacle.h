#pragma once
/// `CompositeButtonObstacle`: a group of wall buttons (its children). When every button counts
/// as pressed the group pays its reward, raises its completion, resets and plays its sound. The
/// level merges the completions of all groups into its wall-buttons stream.

#include <map>
#include <memory>
#include <vector>

#include "core/table/booster_base.h"
#include "core/obstacles/coins/coins_obstacle_spawner.h"
#include "core/obstacles/buttons/button_obstacle.h"
#include "core/obstacles/base/score_obstacle.h"
#include "meta/sound_settings.h"
#include "platform/engine/ref.h"
#include "platform/rx/subject.h"

namespace game::obstacles {

/// What a group pays when it completes.
enum class RewardType {
  Clone = 0,  ///< applies the group's clone booster
  Coins = 1,  ///< drops coins around the last pressed button's spawn collider
  Score = 2,  ///< reports the group's score on its hit stream
};

/// A group of buttons that completes when every button is pressed. Its hit stream (what
/// `Subscribe(IObserver<CollisionWrapper>)` hands out) carries only the Score reward's report.
class CompositeButtonObstacle : public ScoreObstacle, public virtual ICoinReward {
  TR_COMPONENT(CompositeButtonObstacle, ScoreObstacle)

 public:
  /// The completion sound's settings, under the resources.
  static constexpr const char* SOUND_SETTINGS_PATH = "Level/Settings/WallButtonSoundSettings";

  using ScoreObstacle::Subscribe;

  /// The group's own stream: the Score reward's reports.
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<CollisionWrapper>> observer) override;

  /// The score target's first frame, then the group is wired: its buttons found (inactive ones
  /// too) and set up, the coin spawner made and the sound settings loaded.
  void Start() override;

  /// The buttons of the group in the order found (empty before the first frame).
  const std::vector<platform::engine::Ref<IButtonObstacle>>& Obstacles() const { return obstacles; }
  /// Whether the button counts as pressed (false for a button not of the group).
  bool IsPressed(const IButtonObstacle* button) const;
  /// The completion sound's settings (nullptr when the asset is missing or before the first frame).
  const meta::SoundSettingsAsset* SoundSettings() const { return soundSettings.get(); }
  /// The spawner of the Coins reward (nullptr before the first frame).
  level::CoinsObstacleSpawner* Spawner() const { return spawner.get(); }

  RewardType rewardType = RewardType::Clone;
  int countCoins = 0;
  std::shared_ptr<level::BaseBooster> cloneBooster;
  bool isRepeated = false;

  static void Fields(platform::engine::FieldList<CompositeButtonObstacle>& f) {
    f("rewardType", &CompositeButtonObstacle::rewardType);
    f("countCoins", &CompositeButtonObstacle::countCoins);
    f("cloneBooster", &CompositeButtonObstacle::cloneBooster);
    f("isRepeated", &CompositeButtonObstacle::isRepeated);
  }

 protected:
  /// One press of `button`: toggles it and, when every button is pressed, completes the group.
  void Press(IButtonObstacle* button, platform::physics::Collider* coinsSpawn, const CollisionWrapper& contact);
  void PayReward(platform::physics::Collider* coinsSpawn, const CollisionWrapper& contact);
  void PlaySound() const;

  /// The group's own hit stream (the base's raw contact stream stays apart).
  platform::rx::Subject<CollisionWrapper> collisionSubject;
  std::map<const IButtonObstacle*, bool> completeButtons;
  std::vector<platform::engine::Ref<IButtonObstacle>> obstacles;
  std::unique_ptr<level::CoinsObstacleSpawner> spawner;
  std::shared_ptr<meta::SoundSettingsAsset> soundSettings;

 private:
  bool wired_ = false;
};

}  // namespace game::obstacles
