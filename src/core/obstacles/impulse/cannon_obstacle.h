#pragma once
/// `CannonObstacle`: swallows the ball, announces the shot and fires the ball off in a random
/// direction within its sector; `DrawCannonDirection`, its placing aid.

#include <memory>

#include "core/table/ball_interface.h"
#include "core/obstacles/base/base_collision_obstacle.h"
#include "platform/engine/ref.h"
#include "platform/math/vector.h"
#include "platform/physics/rigidbody.h"
#include "platform/rx/subject.h"
#include "platform/tasks/task.h"

namespace game::obstacles {

/// Announced before a cannon shot: seconds until the shot and the shot's direction (not
/// normalised).
class StartImpulse {
 public:
  StartImpulse() = default;
  StartImpulse(float delay, const platform::math::Vector3& direction) : delay_(delay), direction_(direction) {}

  float Delay() const { return delay_; }
  const platform::math::Vector3& Direction() const { return direction_; }

 private:
  float delay_ = 0;
  platform::math::Vector3 direction_;
};

/// The cannon's firing sector: angles in degrees about the cannon's z axis.
struct SectorWrapper {
  float Start = 0;
  float End = 0;

  static void Fields(platform::engine::FieldList<SectorWrapper>& f) {
    f("Start", &SectorWrapper::Start);
    f("End", &SectorWrapper::End);
  }
};

/// A cannon. It takes no ball for `lockDuration` seconds of real time after its first frame and
/// after each shot; a ball it takes is held frozen and invisible for `enterDuration` +
/// `exitDelay` seconds, then fired. Several balls may be on their way through at once.
class CannonObstacle : public BaseCollisionTriggeredObstacle, public virtual platform::rx::IObservable<StartImpulse> {
  TR_COMPONENT(CannonObstacle, BaseCollisionTriggeredObstacle)

 public:
  using BaseCollisionObstacle::Subscribe;

  /// The shot announcements.
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<StartImpulse>> observer) override;
  platform::rx::Observable<StartImpulse> StartImpulseStream() { return Observe<StartImpulse>(*this); }

  /// The shot for the sector's start and end angles.
  platform::math::Vector3 GetStartDirection() const { return GetDirection(sector.Start); }
  platform::math::Vector3 GetEndDirection() const { return GetDirection(sector.End); }
  /// The shot for an angle: the world up vector turned by the cannon's rotation plus `angle`
  /// degrees about z, times `impulse`.
  platform::math::Vector3 GetDirection(float angle) const;
  /// A shot drawn at random: each component uniformly between the start and end shots'.
  platform::math::Vector3 GetRandomDirection() const;

  /// Real time of the last shot (or of the first frame).
  float LastEnter() const { return lastEnter; }

  void Start() override;

  SectorWrapper sector;
  float impulse = 0;
  platform::physics::ForceMode forceMode = platform::physics::ForceMode::Impulse;
  float exitDelay = 0;
  float enterDuration = 0;
  float lockDuration = 1;

  static void Fields(platform::engine::FieldList<CannonObstacle>& f) {
    f("sector", &CannonObstacle::sector);
    f("impulse", &CannonObstacle::impulse);
    f("forceMode", &CannonObstacle::forceMode);
    f("exitDelay", &CannonObstacle::exitDelay);
    f("enterDuration", &CannonObstacle::enterDuration);
    f("lockDuration", &CannonObstacle::lockDuration);
  }

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

 private:
  platform::tasks::Task<> Shoot(platform::engine::Ref<IBall> ballRef);

  platform::rx::Subject<StartImpulse> startImpulse;
  float lastEnter = 0;
};

/// Placing aid for cannons: finds the cannon on its object. It draws nothing in a game.
class DrawCannonDirection : public platform::engine::Behaviour {
  TR_COMPONENT(DrawCannonDirection, platform::engine::Behaviour)

 public:
  void OnEnable() override;
  CannonObstacle* Cannon() const { return cannon_.get(); }

 private:
  platform::engine::Ref<CannonObstacle> cannon_;
};

}  // namespace game::obstacles
