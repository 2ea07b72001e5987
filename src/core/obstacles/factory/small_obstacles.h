#pragma once
/// Small contact obstacles with one rule each: `DestroyableObstacle` destroys its own object
/// when touched, `EmptyObstacle` does nothing itself (its effect observers react to its
/// contacts), and `PlayersCollectorObstacle` is the pot the win screens fill with balls.

#include "core/obstacles/base/base_collision_obstacle.h"
#include "platform/engine/transform.h"
#include "utils/helpers/min_max_value.h"

namespace game::obstacles {

/// Destroys its own object at its first accepted contact.
class DestroyableObstacle : public BaseCollisionTriggeredObstacle {
  TR_COMPONENT(DestroyableObstacle, BaseCollisionTriggeredObstacle)

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;
};

/// Takes contacts and does nothing with them; its streams are all it offers.
class EmptyObstacle : public BaseCollisionTriggeredObstacle {
  TR_COMPONENT(EmptyObstacle, BaseCollisionTriggeredObstacle)

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  void Collision(const CollisionWrapper&, CollisionType) override {}
};

/// The ball collector: the win screens' gift pot, with the pitch and volume ranges of its sounds.
class PlayersCollectorObstacle : public BaseCollisionTriggeredObstacle {
  TR_COMPONENT(PlayersCollectorObstacle, BaseCollisionTriggeredObstacle)

 public:
  const utils::MinMaxValue& Pitch() const { return pitch; }
  const utils::MinMaxValue& Volume() const { return volume; }
  /// The transform of the first mesh renderer on the collector's object or under it (inactive
  /// ones included); nullptr, with a logged error, when there is none.
  platform::engine::Transform* Mesh() const;

  utils::MinMaxValue pitch{0, 0};
  utils::MinMaxValue volume{1, 1};

  static void Fields(platform::engine::FieldList<PlayersCollectorObstacle>& f) {
    f("pitch", &PlayersCollectorObstacle::pitch);
    f("volume", &PlayersCollectorObstacle::volume);
  }

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  void Collision(const CollisionWrapper&, CollisionType) override {}
};

}  // namespace game::obstacles
