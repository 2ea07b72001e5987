#pragma once
/// `DestroyableScoreObstacle`: a score target that loses part of its score and shrinks with
/// each hit, and breaks after a set number of hits.

#include "core/obstacles/base/score_obstacle.h"
#include "platform/math/curve.h"
#include "platform/tasks/task.h"
#include "platform/tween/tween.h"

namespace game::obstacles {

/// A target that takes `countDivider` hits. Each hit gives the ball the current score, then the
/// score drops by its start value (times the booster factor) ÷ `countDivider` and the target
/// shrinks by that part of its size; the last hit breaks it. No combo.
class DestroyableScoreObstacle : public ScoreObstacle {
  TR_COMPONENT(DestroyableScoreObstacle, ScoreObstacle)

 public:
  /// Seconds each shrink lasts.
  static constexpr float SCALE_DURATION = 0.2f;

  bool HasCombo() const override { return false; }
  /// First frame: the plain target's, then the start score is noted and score rises (boosters)
  /// are followed.
  void Start() override;

  /// Hits so far.
  int CurrentCountDividers() const { return currentCountDividers; }
  /// The factor a booster raised the score by (1 until one does).
  float ScoreMultiplier() const { return scoreMultiplier; }
  /// The number of hits the target takes (at least 1).
  int Divider() const;

  /// Hits until the target breaks.
  int countDivider = 2;
  /// The ease of each shrink.
  platform::math::AnimationCurve scaleAnimation = platform::math::AnimationCurve::Constant(0, 1, 1);

  static void Fields(platform::engine::FieldList<DestroyableScoreObstacle>& f) {
    f("countDivider", &DestroyableScoreObstacle::countDivider);
    f("scaleAnimation", &DestroyableScoreObstacle::scaleAnimation);
  }

 protected:
  using ScoreObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

  platform::tween::Tween currentTweener;
  int currentCountDividers = 0;
  int previousScore = 0;
  int startScore = 0;
  float scoreMultiplier = 1;

 private:
  platform::tasks::Task<> Hit(CollisionWrapper record);
  bool dividerReported_ = false;
};

}  // namespace game::obstacles
