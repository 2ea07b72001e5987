#pragma once
/// The floating bubbles: `LevitateScore` drifts across the table and scores once;
/// `MegaScore` is worth a fifth of the finish and is followed by an interstitial;
/// `LevitateBoosterObstacle` offers a booster to the ball that takes it.

#include <memory>

#include "core/table/booster_base.h"
#include "core/obstacles/finishes/finish_obstacle.h"
#include "core/table/levitate_booster_wrapper.h"
#include "core/obstacles/variants/once_score_obstacle.h"
#include "platform/math/vector.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/texture.h"

namespace game::obstacles {

/// A bubble that drifts at a constant speed in the table's plane, bouncing off what it hits,
/// and scores once. It shows no combo and redraws the ball's score at once.
class LevitateScore : public OnceScoreObstacle {
  TR_COMPONENT(LevitateScore, OnceScoreObstacle)

 public:
  /// First frame: a random drift direction, turned at each solid contact.
  void Start() override;
  /// Each physics step: the body moves along the drift direction (still once the bubble was taken).
  void FixedUpdate() override;

  const platform::math::Vector3& Direction() const { return direction; }

  /// Units per second of the drift.
  float speed = 0;
  /// The bubble's own body (its object's body when not set).
  platform::engine::Ref<platform::physics::Rigidbody> rigidbody;

  static void Fields(platform::engine::FieldList<LevitateScore>& f) {
    f("speed", &LevitateScore::speed);
    f("rigidbody", &LevitateScore::rigidbody);
  }

 protected:
  platform::math::Vector3 direction;

 private:
  platform::physics::Rigidbody* Body();
  static platform::math::Vector3 RandomDirection();
  bool bodyReported_ = false;
};

/// The mega-score bubble: worth a fifth of the finish's score; an interstitial follows its hit.
class MegaScore : public LevitateScore, public virtual platform::rx::IObservable<ScoreWrapper> {
  TR_COMPONENT(MegaScore, LevitateScore)

 public:
  static constexpr float FINISH_SCORE_PART = 0.2f;
  /// Game seconds between the hit and the interstitial.
  static constexpr float AD_DELAY = 1.0f;

  using LevitateScore::Init;
  using ScoreObstacle::Subscribe;
  /// Takes its score from the finish: a fifth of it, truncated toward zero.
  void Init(const InitializedWrapper& wrapper);
  /// Every value v of the score, the current one first, as (v, v).
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<ScoreWrapper>> observer) override;
  platform::rx::Observable<ScoreWrapper> ScoreWrapperStream() { return Observe<ScoreWrapper>(*this); }

 protected:
  using LevitateScore::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;
};

/// The booster bubble: the ball that takes it gets the booster it offers.
class LevitateBoosterObstacle : public LevitateScore {
  TR_COMPONENT(LevitateBoosterObstacle, LevitateScore)

 public:
  /// The booster offered, with the bubble's icon, once a ball takes the bubble.
  platform::rx::Observable<LevitateBoosterWrapper> Taken() const { return taken.AsObservable(); }
  const std::shared_ptr<level::BaseBooster>& Booster() const { return booster_; }
  void SetBooster(std::shared_ptr<level::BaseBooster> value) { booster_ = std::move(value); }

  /// The picture of the booster shown on the bubble.
  std::shared_ptr<platform::render::Sprite> icon;

  static void Fields(platform::engine::FieldList<LevitateBoosterObstacle>& f) {
    f("icon", &LevitateBoosterObstacle::icon);
  }

 protected:
  using LevitateScore::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

  platform::rx::Subject<LevitateBoosterWrapper> taken;

 private:
  std::shared_ptr<level::BaseBooster> booster_;
  bool isTaken_ = false;
};

}  // namespace game::obstacles
