#pragma once
/// `SpeedUpCollisionObstacle`: the speed strip, a score target that pushes a ball moving along
/// it; `SpeedUpBuilder`, its placing aid.

#include <memory>

#include "core/obstacles/base/score_obstacle.h"
#include "platform/engine/resources.h"
#include "utils/helpers/axis.h"

namespace game::obstacles {

/// A speed strip. A ball moving with the strip's axis scores like on a score target and is
/// pushed along the axis for the physics step; a ball moving against it is left alone. A hidden
/// strip scores nothing but still pushes.
class SpeedUpCollisionObstacle : public ScoreObstacle {
  TR_COMPONENT(SpeedUpCollisionObstacle, ScoreObstacle)

 public:
  using ScoreObstacle::Subscribe;

  /// The strip's own stream: one record per push, carrying the strip's score.
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<CollisionWrapper>> observer) override;

  bool isHide = false;
  utils::Axis axis = utils::Axis::X;
  float impulse = 0;

  static void Fields(platform::engine::FieldList<SpeedUpCollisionObstacle>& f) {
    f("isHide", &SpeedUpCollisionObstacle::isHide);
    f("axis", &SpeedUpCollisionObstacle::axis);
    f("impulse", &SpeedUpCollisionObstacle::impulse);
  }

 protected:
  using ScoreObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

 private:
  platform::rx::Subject<CollisionWrapper> collisionSubject;
};

/// Placing aid for rows of speed strips; it does nothing in a game.
class SpeedUpBuilder : public platform::engine::Behaviour {
  TR_COMPONENT(SpeedUpBuilder, platform::engine::Behaviour)

 public:
  /// The row is laid out by hand in this build: nothing to check or rebuild.
  void Validate() {}
  void Rebuild() {}

  float distance = 0;
  std::shared_ptr<platform::engine::Template> prefab;

  static void Fields(platform::engine::FieldList<SpeedUpBuilder>& f) {
    f("distance", &SpeedUpBuilder::distance);
    f("prefab", &SpeedUpBuilder::prefab);
  }
};

}  // namespace game::obstacles
