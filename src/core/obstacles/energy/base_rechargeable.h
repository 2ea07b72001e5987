#pragma once
/// `BaseRechargeable`: a contact obstacle that takes energy up to a target and, once charged,
/// passes the energy that reaches it on to its children along its cables.

#include <memory>
#include <vector>

#include "core/obstacles/base/base_collision_obstacle.h"
#include "core/obstacles/energy/cable_factory.h"
#include "core/table/energy_records.h"
#include "platform/engine/ref.h"
#include "platform/rx/subject.h"

namespace game::obstacles {

/// A rechargeable obstacle. A ball touching it activates it when `CanCollisionActivate` holds
/// (by default: when it is charged).
class BaseRechargeable : public BaseCollisionTriggeredObstacle, public IRechargeable, public IEnergy {
  TR_COMPONENT(BaseRechargeable, BaseCollisionTriggeredObstacle)

 public:
  using BaseCollisionObstacle::Subscribe;

  float TargetEnergy() const final { return targetEnergy; }
  float CurrentEnergy() const final { return currentEnergy; }
  /// Charged: a target of 0 or less, or the current energy at the target.
  bool IsCharged() const final { return targetEnergy <= 0 || targetEnergy <= currentEnergy; }
  /// Charged and with energy of its own to offer.
  bool IsCanCharge() const override { return energy > 0 && IsCharged(); }
  float Energy() const final { return energy; }

  /// One charge step with `energy`: fills this object, raises `Charged` the first time it is
  /// found charged and, when it can charge, passes the same energy to each child in order.
  void Charge(const IEnergy& energy) final;

  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<obstacles::Charge>> observer) final;
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<Charged>> observer) final;

  /// Authoring: has the cable factory draw one cable to each child, in order.
  void CreateConnections();

  /// What the object does when activated.
  virtual void Activate() = 0;

  float targetEnergy = 0;
  float currentEnergy = 0;
  float energy = 0;
  std::vector<platform::engine::Ref<BaseRechargeable>> rechargeables;
  std::shared_ptr<ICableFactory> cableFactory;

  static void Fields(platform::engine::FieldList<BaseRechargeable>& f) {
    f("cableFactory", &BaseRechargeable::cableFactory);
    f("TargetEnergy", &BaseRechargeable::targetEnergy);
    f("CurrentEnergy", &BaseRechargeable::currentEnergy);
    f("Energy", &BaseRechargeable::energy);
    f("Rechargeables", &BaseRechargeable::rechargeables);
  }

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  /// Whether a ball's contact activates the object: when it is charged.
  virtual bool CanCollisionActivate(const CollisionWrapper& contact);
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

  platform::rx::Subject<obstacles::Charge> charge;
  platform::rx::Subject<Charged> charged;
};

}  // namespace game::obstacles
