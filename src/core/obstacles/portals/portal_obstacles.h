#pragma once
/// Portals: trigger obstacles that come in linked pairs. A ball that enters one is drawn into
/// its centre and shrinks away, comes out at the linked portal, grows back and is released.
/// `PortalCollisionObstacle` is the plain portal; `DelayedWithImpulsePortalObstacle` keeps the
/// ball hidden for a while and pushes it out; `DelayedWithSectorPortalObstacle` draws the push
/// at random between two vectors. `DrawPortalGizmos` is a placing aid with no effect in play.

#include <memory>
#include <vector>

#include "core/table/ball_interface.h"
#include "core/obstacles/base/base_collision_obstacle.h"
#include "platform/engine/ref.h"
#include "platform/math/vector.h"
#include "platform/physics/rigidbody.h"
#include "platform/rx/subject.h"
#include "platform/tasks/task.h"
#include "utils/helpers/axis.h"

namespace game::obstacles {

/// One portal of a pair. The entry portal links itself at level set-up to the first free
/// portal tagged "PortalExit" that comes later under the same parent; from then on the pair
/// works both ways. Index 0 is published on the entry's stream when a ball is taken in, index 1
/// (last) on the other portal's stream when the ball is out.
class PortalCollisionObstacle : public BaseCollisionTriggeredObstacle,
                                public virtual platform::rx::IObservable<MultipleCollision> {
  TR_COMPONENT(PortalCollisionObstacle, BaseCollisionTriggeredObstacle)

 public:
  static constexpr const char* PORTAL_EXIT_TAG = "PortalExit";
  /// Seconds a ball takes to be drawn in, and to grow back at the exit.
  static constexpr float kMoveDuration = 0.2f;

  using BaseCollisionObstacle::Subscribe;

  /// Level set-up: finds the level and links an entry portal to its exit.
  void Init() override;
  /// True while the linked portal exists and is not carrying a ball.
  bool HasCollision() const override;
  /// The entry/exit records of this portal.
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<MultipleCollision>> observer) override;
  platform::rx::Observable<MultipleCollision> MultipleStream() { return Observe<MultipleCollision>(*this); }

  /// The linked portal, or nullptr (unlinked, or gone).
  PortalCollisionObstacle* Portal() const { return portalReference.get(); }
  bool IsLock() const { return isLock; }
  bool IsLinked() const { return isLinked; }
  /// True when `candidate` may be this portal's exit: same parent, later among its siblings,
  /// not linked yet.
  bool IsExitPortal(const PortalCollisionObstacle& candidate) const;

  /// Base portal: the least time the pair stays locked after the ball is out; delayed portals:
  /// the time the ball stays hidden.
  float delay = 1;
  /// Also carry every other real ball of the level (clones stay behind).
  bool takeAllPlayers = false;
  /// The ball keeps the depth it entered with instead of taking the exit portal's.
  bool canMoveByZ = true;
  /// Wait before the ball grows back at the exit.
  float delayToExit = 0.8f;

  static void Fields(platform::engine::FieldList<PortalCollisionObstacle>& f) {
    f("delay", &PortalCollisionObstacle::delay);
    f("takeAllPlayers", &PortalCollisionObstacle::takeAllPlayers);
    f("canMoveByZ", &PortalCollisionObstacle::canMoveByZ);
    f("delayToExit", &PortalCollisionObstacle::delayToExit);
  }

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  /// Starts carrying the ball to the linked portal and returns at once.
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;
  /// Holds the pair locked once the ball is out: base portal until a body has left the exit's
  /// trigger volume and `delay` has passed.
  virtual platform::tasks::Task<> WaitExitPortal(platform::engine::Ref<PortalCollisionObstacle> exitPortal,
                                                 platform::engine::Ref<platform::physics::Rigidbody> body);
  /// The wait while the ball is inside: none for the base portal.
  virtual platform::tasks::Task<> OnExitPortal();
  /// Each step of the exit growth: the base portal holds the ball still at the aim point.
  virtual void OnUpdateScaleExit(platform::physics::Rigidbody* body, const platform::math::Vector3& aimPos);

  platform::rx::Subject<MultipleCollision> multipleCollision;
  platform::engine::Ref<PortalCollisionObstacle> portalReference;
  bool isLock = false;
  bool isLinked = false;
  platform::engine::Ref<ILevelBalls> levelBalls;

 private:
  struct Companion {
    platform::engine::Ref<IBall> ball;
    platform::math::Vector3 scale;
  };

  static platform::tasks::Task<> Carry(platform::engine::Ref<PortalCollisionObstacle> self,
                                       platform::engine::Ref<platform::physics::Rigidbody> body);
  static platform::tasks::Task<> CarryBody(platform::engine::Ref<PortalCollisionObstacle> self,
                                           platform::engine::Ref<platform::physics::Rigidbody> body,
                                           platform::math::Vector3 startPosition, platform::math::Vector3 startScale,
                                           const std::vector<Companion>& companions, bool& finished);
  /// Draws the body into this portal's centre while it shrinks to nothing.
  platform::tasks::Task<> MoveInPlayer(platform::engine::Ref<platform::physics::Rigidbody> body);
  /// Puts the body at the aim point, grows it back to `startScale` and releases it.
  platform::tasks::Task<> MoveOutPlayer(platform::engine::Ref<platform::physics::Rigidbody> body,
                                        platform::math::Vector3 aimPos, platform::math::Vector3 startScale);
  bool initialised_ = false;
};

/// A portal that keeps the ball hidden for `delay` seconds and then pushes it out of the exit
/// with (axis direction + `impulse`) * `force`. Its observers see only contacts that start a
/// carry: contacts while it is busy are dropped before they reach its own stream.
class DelayedWithImpulsePortalObstacle : public PortalCollisionObstacle {
  TR_COMPONENT(DelayedWithImpulsePortalObstacle, PortalCollisionObstacle)

 public:
  using PortalCollisionObstacle::Subscribe;

  /// The grow-back wait is always 0 for these portals.
  void OnEnable() override;
  /// Its own contact stream (only contacts that start a carry).
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<CollisionWrapper>> observer) override;

  float Delay() const { return delay; }
  /// The push given to the ball at the exit.
  virtual platform::math::Vector3 GetPortalDirection() const;

  /// Which of the portal's own axes the push runs along (None: no axis part).
  utils::Axis axis = utils::Axis::None;
  platform::math::Vector3 impulse;
  float force = 0;
  platform::physics::ForceMode forceMode = platform::physics::ForceMode::Force;
  /// Wait after the push before the pair unlocks.
  float delayAfterExit = 0.1f;

  static void Fields(platform::engine::FieldList<DelayedWithImpulsePortalObstacle>& f) {
    f("axis", &DelayedWithImpulsePortalObstacle::axis);
    f("impulse", &DelayedWithImpulsePortalObstacle::impulse);
    f("force", &DelayedWithImpulsePortalObstacle::force);
    f("forceMode", &DelayedWithImpulsePortalObstacle::forceMode);
    f("delayAfterExit", &DelayedWithImpulsePortalObstacle::delayAfterExit);
  }

 protected:
  using PortalCollisionObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;
  platform::tasks::Task<> WaitExitPortal(platform::engine::Ref<PortalCollisionObstacle> exitPortal,
                                         platform::engine::Ref<platform::physics::Rigidbody> body) override;
  platform::tasks::Task<> OnExitPortal() override;
  void OnUpdateScaleExit(platform::physics::Rigidbody* body, const platform::math::Vector3& aimPos) override;

  /// The axis direction (zero for None) in the portal's own frame.
  platform::math::Vector3 AxisDirection() const;

  platform::rx::Subject<CollisionWrapper> ownCollisions;
};

/// A delayed portal whose push is drawn anew each time: every component uniformly between the
/// same components of `impulse` and `secondImpulse` (both included).
class DelayedWithSectorPortalObstacle : public DelayedWithImpulsePortalObstacle {
  TR_COMPONENT(DelayedWithSectorPortalObstacle, DelayedWithImpulsePortalObstacle)

 public:
  platform::math::Vector3 GetPortalDirection() const override;
  /// The pushes at the two ends of the range.
  platform::math::Vector3 GetStartDirection() const;
  platform::math::Vector3 GetEndDirection() const;

  platform::math::Vector3 secondImpulse;

  static void Fields(platform::engine::FieldList<DelayedWithSectorPortalObstacle>& f) {
    f("secondImpulse", &DelayedWithSectorPortalObstacle::secondImpulse);
  }
};

/// Placing aid for delayed portals: finds the portal on its object. It draws nothing in a game.
class DrawPortalGizmos : public platform::engine::Behaviour {
  TR_COMPONENT(DrawPortalGizmos, platform::engine::Behaviour)

 public:
  void OnEnable() override;
  DelayedWithImpulsePortalObstacle* Portal() const { return portal_.get(); }

 private:
  platform::engine::Ref<DelayedWithImpulsePortalObstacle> portal_;
};

}  // namespace game::obstacles
