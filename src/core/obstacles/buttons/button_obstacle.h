#pragma once
/// `ButtonObstacle`: a wall button. A group (`CompositeButtonObstacle`) listens to its raw
/// contacts; a button that does not repeat takes one press and then switches itself off.

#include "core/obstacles/base/base_collision_obstacle.h"
#include "platform/engine/ref.h"
#include "platform/physics/collider.h"
#include "platform/rx/observable.h"

namespace game::obstacles {

/// A button of a group.
class IButtonObstacle {
 public:
  virtual ~IButtonObstacle() = default;
  /// Every accepted contact of the button.
  virtual platform::rx::Observable<CollisionWrapper> DetectCollision() const = 0;
  /// Where the group drops its coins when this button is pressed last (nullptr when unset).
  virtual platform::physics::Collider* CoinsSpawnTransform() const = 0;
  /// Tells the button whether it may be pressed again and again.
  virtual void Init(bool isCanRepeat) = 0;
  /// Called after each completion of the group.
  virtual void Refresh() = 0;
};

/// A wall button: a contact obstacle whose raw contacts press it.
class ButtonObstacle : public BaseCollisionTriggeredObstacle, public IButtonObstacle {
  TR_COMPONENT(ButtonObstacle, BaseCollisionTriggeredObstacle)

 public:
  using BaseCollisionTriggeredObstacle::Init;

  platform::rx::Observable<CollisionWrapper> DetectCollision() const override {
    return BaseCollisionTriggeredObstacle::DetectCollision();
  }
  platform::physics::Collider* CoinsSpawnTransform() const override { return coinsSpawnTransform.get(); }
  void Init(bool isCanRepeat) override { isRepeat = isCanRepeat; }
  void Refresh() override {}

  bool IsRepeat() const { return isRepeat; }

  /// Where coins are dropped.
  platform::engine::Ref<platform::physics::Collider> coinsSpawnTransform;

  static void Fields(platform::engine::FieldList<ButtonObstacle>& f) {
    f("CoinsSpawnTransform", &ButtonObstacle::coinsSpawnTransform);
  }

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  /// A press: a button that does not repeat stops taking contacts (its completion follows one
  /// frame later) and turns its collider off.
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

  bool isRepeat = false;
};

}  // namespace game::obstacles
