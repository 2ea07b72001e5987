#pragma once
/// `LevitateObstaclesSpawner`: floats mega-score and booster bubbles over the current room
/// during play, from the templates of the asset "Level/Spawner" and at the pace the
/// configuration sets.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/table/booster_base.h"
#include "core/table/levitate_booster_wrapper.h"
#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/math/math.h"
#include "platform/rx/observable.h"
#include "platform/rx/reactive_property.h"
#include "platform/rx/subject.h"

namespace game::obstacles {
class BaseFinishObstacle;
class LevitateScore;
}  // namespace game::obstacles

namespace game::level {

class PlayerBehaviour;
class RoomBehaviour;

/// One bubble template with its relative chance.
struct ObstacleWrapper {
  /// The bubble to make (a template whose root carries a `LevitateScore`).
  std::shared_ptr<platform::engine::Template> LevitateObstacleTemplate;
  float Weight = 0;
  /// The booster a booster bubble offers; handed to each bubble made from this entry.
  std::shared_ptr<BaseBooster> Booster;

  static void Fields(platform::engine::FieldList<ObstacleWrapper>& f) {
    f("LevitateObstacleTemplate", &ObstacleWrapper::LevitateObstacleTemplate);
    f("Weight", &ObstacleWrapper::Weight);
    f("Booster", &ObstacleWrapper::Booster);
  }
  /// The empty entry, meaning "none".
  bool IsNone() const { return !LevitateObstacleTemplate && Weight == 0 && !Booster; }
  friend bool operator==(const ObstacleWrapper&, const ObstacleWrapper&) = default;
};

/// The bubbles of one kind and how many may float at one time.
struct LevelSpawnWrapper {
  std::vector<::game::level::ObstacleWrapper> ObstacleWrapper;
  int MaxCount = 0;

  static void Fields(platform::engine::FieldList<LevelSpawnWrapper>& f) {
    f("ObstacleWrapper", &LevelSpawnWrapper::ObstacleWrapper);
    f("MaxCount", &LevelSpawnWrapper::MaxCount);
  }
};

/// What the spawner may make: resource "Level/Spawner".
class LevitateObstaclesSpawnerAsset : public platform::engine::DataAsset {
  TR_TYPE(LevitateObstaclesSpawnerAsset, platform::engine::DataAsset)

 public:
  static constexpr const char* kResourcePath = "Level/Spawner";

  LevelSpawnWrapper MegaScoreWrapper;
  LevelSpawnWrapper BoosterWrapper;

  static void Fields(platform::engine::FieldList<LevitateObstaclesSpawnerAsset>& f) {
    f("MegaScoreWrapper", &LevitateObstaclesSpawnerAsset::MegaScoreWrapper);
    f("BoosterWrapper", &LevitateObstaclesSpawnerAsset::BoosterWrapper);
  }
};

/// What the bubble spawner is started with.
struct SpawnerInitWrapper {
  std::function<RoomBehaviour*()> CurrentRoomFunc;  ///< the room the camera frames now
  platform::engine::Ref<game::obstacles::BaseFinishObstacle> FinishObstacle;
  /// The selected ball.
  platform::rx::ReadOnlyReactiveProperty<platform::engine::Ref<PlayerBehaviour>> SelectedPlayer{
      platform::rx::Observable<platform::engine::Ref<PlayerBehaviour>>()};
  std::function<std::vector<PlayerBehaviour*>()> Players;  ///< the level's balls now
  int FinishMaxScore = 0;
};

/// Floats bubbles over the current room; added by the level to its own object when play starts.
class LevitateObstaclesSpawner : public platform::engine::Behaviour {
  TR_COMPONENT(LevitateObstaclesSpawner, platform::engine::Behaviour)

 public:
  /// Shortest period the bubble timers run at, whatever the configuration says.
  static constexpr float kMinPeriod = 1.0f;
  /// Most draws of a free position before a tick gives up spawning.
  static constexpr int kMaxPositionDraws = 64;
  /// Share of the finish's maximum that must be knocked down, or held by the selected ball,
  /// before a launch-to-finish bubble is offered (as tenths).
  static constexpr int kLaunchShareTenths = 7;

  /// Loads the asset and starts the timers; nothing without the asset. Called once.
  void Init(SpawnerInitWrapper wrapper);
  /// Every booster bubble a ball takes.
  platform::rx::Observable<game::obstacles::LevitateBoosterWrapper> TakenBooster() const {
    return takenBooster.AsObservable();
  }

  /// The weighted choice among `candidates` for a draw `r` in 0..1: sorted by weight (equal
  /// weights in order), the first whose running sum reaches r x total; the first of the sorted
  /// list when rounding leaves none; none without candidates.
  static std::optional<ObstacleWrapper> ChooseWeighted(const std::vector<ObstacleWrapper>& candidates, float r);
  /// The entries of the booster kind that may be offered now, in order.
  std::vector<ObstacleWrapper> BoosterCandidates() const;
  /// The booster bubble to spawn now, or none.
  std::optional<ObstacleWrapper> ChooseBoosterBubble() const;
  /// A point of `room` (20 %..80 % of each side, z = -0.5) outside every ball's collider; none
  /// when `kMaxPositionDraws` draws all fell on a ball.
  std::optional<platform::math::Vector3> FreePosition(const RoomBehaviour& room) const;

  /// One tick of each timer (what the timers run).
  void TickMegaScore();
  void TickBooster();

  /// The live bubbles of a kind of the asset (empty for a kind that is not spawned).
  std::vector<game::obstacles::LevitateScore*> LiveBubbles(const LevelSpawnWrapper& kind) const;
  const std::shared_ptr<LevitateObstaclesSpawnerAsset>& SpawnerAsset() const { return spawnerAsset; }

 private:
  void Spawn(const ObstacleWrapper& entry, const LevelSpawnWrapper& kind, const platform::math::Vector3& position);
  bool IsOffered(const ObstacleWrapper& entry) const;

  SpawnerInitWrapper wrapper_;
  platform::rx::Subject<game::obstacles::LevitateBoosterWrapper> takenBooster;
  std::map<const LevelSpawnWrapper*, std::vector<platform::engine::Ref<game::obstacles::LevitateScore>>> obstacles;
  std::shared_ptr<LevitateObstaclesSpawnerAsset> spawnerAsset;
};

}  // namespace game::level
