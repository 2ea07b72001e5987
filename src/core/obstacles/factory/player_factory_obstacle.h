#pragma once
/// `PlayerFactoryObstacle`: the ball factory. Each solid strike makes one clone ball where it
/// hit, at most one per `delayBetweenCollision` seconds of real time, `countPlayers` in all;
/// after the last one the factory takes no more contacts and completes.

#include <memory>

#include "core/table/ball_interface.h"
#include "core/obstacles/base/base_collision_obstacle.h"
#include "platform/engine/resources.h"

namespace game::obstacles {

class PlayerFactoryObstacle : public BaseCollisionTriggeredObstacle {
  TR_COMPONENT(PlayerFactoryObstacle, BaseCollisionTriggeredObstacle)

 public:
  /// Starts the interval clock.
  void Start() override;

  int CurrentPlayersCreated() const { return currentPlayersCreated; }
  /// Real time of the last ball made (or of the first frame).
  float LastCreate() const { return lastCreate; }

  /// The ball to make: a template whose root carries a `PlayerBehaviour`.
  std::shared_ptr<platform::engine::Template> playerPrefab;
  int countPlayers = 3;
  unsigned int startCloneScore = 1;
  /// Least real time between two balls made.
  float delayBetweenCollision = 0.15f;

  static void Fields(platform::engine::FieldList<PlayerFactoryObstacle>& f) {
    f("playerPrefab", &PlayerFactoryObstacle::playerPrefab);
    f("countPlayers", &PlayerFactoryObstacle::countPlayers);
    f("startCloneScore", &PlayerFactoryObstacle::startCloneScore);
    f("delayBetweenCollision", &PlayerFactoryObstacle::delayBetweenCollision);
  }

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

  int currentPlayersCreated = 0;
  float lastCreate = 0;

 private:
  /// The made ball, or nullptr (with a logged error) when the template cannot make one.
  IBall* MakeBall(const platform::math::Vector3& position);
  bool reportedBadPrefab_ = false;
};

}  // namespace game::obstacles
