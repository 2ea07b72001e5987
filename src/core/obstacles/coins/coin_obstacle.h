#pragma once
/// `CoinObstacle`: a coin on the table. Touched by the ball it flies into it and then pays its
/// coins (1, or 5 for a big coin) instead of score.

#include "core/obstacles/base/score_obstacle.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/colliders.h"
#include "platform/tasks/task.h"

namespace game::obstacles {

/// A coin. Its own hit stream (what `Subscribe(IObserver<CollisionWrapper>)` hands out) carries
/// 0 when the ball touches it and the coin's value once it has reached the ball; the raw contact
/// stream carries the coin's value with every accepted contact. The ball's score is never touched.
class CoinObstacle : public ScoreObstacle, public virtual ICoinReward {
  TR_COMPONENT(CoinObstacle, ScoreObstacle)

 public:
  static constexpr int SMALL_SCORE = 1;
  static constexpr int BIG_SCORE = 5;
  /// Seconds the coin takes to fly into the ball.
  static constexpr float MOVE_DURATION = 0.5f;

  using ScoreObstacle::Init;
  using ScoreObstacle::Subscribe;

  bool IsBig() const { return isBig; }
  /// Sets the look and the value: 5 and the big model, or 1 and the small one.
  void SetIsBig(bool value);
  /// Widens (or narrows) the coin's pick-up sphere by the factor.
  void Init(float radiusCoefficient);
  /// The coin's own stream.
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<CollisionWrapper>> observer) override;

  bool HasCombo() const override { return false; }
  /// The coin is on its way into the ball.
  bool IsMove() const { return isMove; }
  platform::physics::SphereCollider* Collider() const { return collider_.get(); }

  void Awake() override;

  bool isBig = false;
  platform::engine::Ref<platform::engine::SceneObject> smallCoin;
  platform::engine::Ref<platform::engine::SceneObject> bigCoin;

  static void Fields(platform::engine::FieldList<CoinObstacle>& f) {
    f("isBig", &CoinObstacle::isBig);
    f("smallCoin", &CoinObstacle::smallCoin);
    f("bigCoin", &CoinObstacle::bigCoin);
  }

 protected:
  using ScoreObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

  platform::rx::Subject<CollisionWrapper> coinSubject;
  bool isMove = false;

 private:
  void Refresh();
  platform::tasks::Task<> Take(CollisionWrapper record);
  platform::engine::Ref<platform::physics::SphereCollider> collider_;
};

}  // namespace game::obstacles
