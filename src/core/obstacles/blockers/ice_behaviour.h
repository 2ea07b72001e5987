#pragma once
/// `IceBehaviour`: the block of ice around a locked object. Each counted strike of the ball
/// knocks off a share of its pieces; the last one shatters it and completes it.

#include <memory>
#include <vector>

#include "core/obstacles/base/base_collision_obstacle.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/math/curve.h"
#include "platform/physics/rigidbody.h"

namespace game::obstacles {

/// The ice. Strikes closer together than `collisionDelay` seconds of real time count once. With
/// n strikes needed and p pieces, each strike releases p / n pieces (whole numbers) in order,
/// and the last one releases all that are left.
class IceBehaviour : public BaseCollisionTriggeredObstacle {
  TR_COMPONENT(IceBehaviour, BaseCollisionTriggeredObstacle)

 public:
  using BaseCollisionObstacle::Init;

  /// Sets the strikes needed (at least 1).
  void Init(int destroyCount);

  int CurrentCollisionCount() const { return currentCollisionCount; }
  int DestroyCount() const { return cacheDestroyCount; }
  bool IsBroken() const { return currentCollisionCount >= cacheDestroyCount; }

  void Awake() override;

  float collisionDelay = 0;
  float impulse = 0;
  float destroyDelayFrom = 1;
  float destroyDelayTo = 1;
  float hideDuration = 0;
  int startDestroyCount = 0;
  std::shared_ptr<platform::engine::Template> collisionParticle;
  platform::math::AnimationCurve scaleCurve;
  std::vector<platform::engine::Ref<platform::physics::Rigidbody>> parts;

  static void Fields(platform::engine::FieldList<IceBehaviour>& f) {
    f("collisionDelay", &IceBehaviour::collisionDelay);
    f("impulse", &IceBehaviour::impulse);
    f("destroyDelayFrom", &IceBehaviour::destroyDelayFrom);
    f("destroyDelayTo", &IceBehaviour::destroyDelayTo);
    f("hideDuration", &IceBehaviour::hideDuration);
    f("startDestroyCount", &IceBehaviour::startDestroyCount);
    f("collisionParticle", &IceBehaviour::collisionParticle);
    f("scaleCurve", &IceBehaviour::scaleCurve);
    f("parts", &IceBehaviour::parts);
  }

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  /// A strike.
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

 private:
  void Release(platform::physics::Rigidbody& piece);

  int currentCollisionCount = 0;
  int cacheDestroyCount = 1;
  float previousCollisionTime = 0;
};

}  // namespace game::obstacles
