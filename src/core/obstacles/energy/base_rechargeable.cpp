/*
 * Fills a rechargeable from offered energy, announces progress and completion on two streams, and
 * hands the offer on to its children. Charge drives all of it and calls itself down the tree of
 * children, while contacts only decide whether Activate runs. Cables affect just the path reported
 * to listeners, so charging works without a cable factory.
 */
#include "core/obstacles/energy/base_rechargeable.h"

#include <algorithm>

#include "platform/engine/transform.h"

namespace game::obstacles {

namespace rx = platform::rx;

// A full object skips the filling but still passes the offer on. With a target of 10, 8 stored and
// 5 offered, it stops at 10 and the children are still offered the whole 5. The links must not
// lead back to this object, since nothing ends such a recursion.
void BaseRechargeable::Charge(const IEnergy& offered) {
  const float amount = offered.Energy();
  if (!IsCharged() && amount > 0) {
    currentEnergy = std::clamp(currentEnergy + amount, 0.0f, targetEnergy);
    charge.OnNext(obstacles::Charge(ChargeProgress(currentEnergy, targetEnergy)));
  }
  if (IsCharged()) {
    // A completed stream takes no more values, so only the first raise reaches anyone.
    charged.OnNext(Charged{});
    charged.OnCompleted();
  }
  if (!IsCanCharge()) return;
  for (const auto& childRef : rechargeables) {
    BaseRechargeable* child = childRef.get();
    if (child == nullptr) continue;
    std::vector<platform::math::Vector3> path;
    if (cableFactory) path = cableFactory->GetRopePath(child->transform());
    const float progress = ChargeProgress(currentEnergy, targetEnergy);
    child->Charge(offered);
    charge.OnNext(obstacles::Charge(std::move(path), progress));
    // Runs on every pass that finds the child charged, not just the first.
    if (child->IsCharged()) child->Activate();
  }
}

rx::Disposable BaseRechargeable::Subscribe(std::shared_ptr<rx::IObserver<obstacles::Charge>> observer) {
  return charge.AsObservable().Subscribe(std::move(observer));
}

rx::Disposable BaseRechargeable::Subscribe(std::shared_ptr<rx::IObserver<Charged>> observer) {
  return charged.AsObservable().Subscribe(std::move(observer));
}

void BaseRechargeable::CreateConnections() {
  if (!cableFactory) return;
  std::vector<platform::engine::Transform*> targets;
  for (const auto& childRef : rechargeables) {
    if (BaseRechargeable* child = childRef.get()) targets.push_back(&child->transform());
    else platform::core::Log::Warning(gameObject().name() + ": a child of this rechargeable is missing; it gets no cable.");
  }
  cableFactory->CreateRope(transform(), targets);
}

bool BaseRechargeable::CanCollisionActivate(const CollisionWrapper&) { return IsCharged(); }

void BaseRechargeable::Collision(const CollisionWrapper& collisionData, CollisionType) {
  if (CanCollisionActivate(collisionData)) Activate();
}

}  // namespace game::obstacles
