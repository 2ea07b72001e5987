#pragma once
/// `LevitateObstaclesSpawner`: floats booster bubbles over the table during play. Filled in
/// later with the bubbles; for now it keeps what it is started with and publishes nothing.

#include <functional>
#include <vector>

#include "core/obstacles/levitate_booster_wrapper.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/rx/observable.h"
#include "platform/rx/reactive_property.h"
#include "platform/rx/subject.h"

namespace game::obstacles {
class BaseFinishObstacle;
}

namespace game::level {

class PlayerBehaviour;
class RoomBehaviour;

/// What the bubble spawner is started with.
struct SpawnerInitWrapper {
  std::function<RoomBehaviour*()> CurrentRoomFunc;  ///< the room the camera frames now
  platform::engine::Ref<obstacles::BaseFinishObstacle> Finish;
  /// The selected ball.
  platform::rx::ReadOnlyReactiveProperty<platform::engine::Ref<PlayerBehaviour>> Player{
      platform::rx::Observable<platform::engine::Ref<PlayerBehaviour>>()};
  std::function<std::vector<PlayerBehaviour*>()> Players;  ///< the level's balls now
  int FinishMaxScore = 0;
};

/// Floats booster bubbles; added by the level to its own object when play starts.
class LevitateObstaclesSpawner : public platform::engine::Behaviour {
  TR_COMPONENT(LevitateObstaclesSpawner, platform::engine::Behaviour)

 public:
  void Init(SpawnerInitWrapper wrapper) { wrapper_ = std::move(wrapper); }
  /// Every bubble a ball takes.
  platform::rx::Observable<obstacles::LevitateBoosterWrapper> TakenBooster() const {
    return takenBooster_.AsObservable();
  }

 private:
  SpawnerInitWrapper wrapper_;
  platform::rx::Subject<obstacles::LevitateBoosterWrapper> takenBooster_;
};

}  // namespace game::level
