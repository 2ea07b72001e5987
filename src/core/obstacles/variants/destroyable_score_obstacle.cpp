/*
 * Breaks a score target in steps: each ball hit pays out the current score, takes off an equal
 * share and shrinks the target, until the last share destroys it. Collision filters for balls and
 * starts a Hit coroutine per contact; these queue behind currentTweener, so hits are handled one
 * shrink at a time. Start must run first, as it records the score from which the shares are
 * computed.
 */
#include "core/obstacles/variants/destroyable_score_obstacle.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/table/ball_interface.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/streams.h"
#include "platform/tasks/cancellation.h"
#include "platform/tween/transform_tweens.h"

namespace game::obstacles {

namespace {

// Drops the fraction, so 33.3 gives 33. Casting NaN or an out-of-range double to int is undefined,
// so NaN becomes 0 and the rest is clamped.
int Truncated(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::lowest())) return std::numeric_limits<int>::lowest();
  return static_cast<int>(value);
}

}  // namespace

int DestroyableScoreObstacle::Divider() const { return countDivider >= 1 ? countDivider : 1; }

void DestroyableScoreObstacle::Start() {
  ScoreObstacle::Start();
  if (countDivider < 1 && !dividerReported_) {
    dividerReported_ = true;
    platform::core::Log::Error("DestroyableScoreObstacle '" + gameObject().name() + "': countDivider is " +
                               std::to_string(countDivider) + "; it breaks at its first hit.");
  }
  previousScore = startScore = Score().Value();
  // A booster that raises the targets' scores raises the part each hit takes off too.
  platform::engine::AddTo(Score().Subscribe([this](const int& value) {
    // A rise from 100 to 200 sets the multiplier to 2. The drop caused by a hit fails this test
    // and leaves it unchanged; the check for a positive previousScore avoids dividing by zero.
    if (previousScore > 0 && value > previousScore)
      scoreMultiplier = static_cast<float>(value) / static_cast<float>(previousScore);
  }),
                          *this);
}

void DestroyableScoreObstacle::Collision(const CollisionWrapper& collisionData, CollisionType) {
  platform::engine::Transform* other = collisionData.Other();
  if (other == nullptr || other->GetComponent<IBall>() == nullptr) return;
  Hit(collisionData).Forget();
}

// The record is taken by value because the coroutine can still be waiting after the caller's
// reference has ended.
platform::tasks::Task<> DestroyableScoreObstacle::Hit(CollisionWrapper record) {
  const platform::tasks::CancellationToken token = GetCancellationTokenOnDestroy();
  platform::engine::Ref<DestroyableScoreObstacle> self(this);
  try {
    // One shrink at a time: a hit during a shrink waits for it.
    while (self && self->currentTweener.IsActive()) {
      platform::tasks::Task<> running = self->currentTweener.AwaitCompletion();
      co_await running;
      if (token.IsCancellationRequested()) co_return;
    }
  } catch (const platform::tasks::OperationCanceledError&) {
    co_return;
  }
  DestroyableScoreObstacle* me = self.get();
  // The last hit's shrink has begun: the target is breaking and takes no more hits.
  if (me == nullptr || me->destroyRequested() || me->collisionDisposable.IsDisposed()) co_return;
  // The ball is looked up again, since it may have vanished while this hit waited its turn.
  platform::engine::Transform* other = record.Other();
  IBall* ball = other != nullptr ? other->GetComponent<IBall>() : nullptr;
  if (ball == nullptr) co_return;

  me->hitSubject.OnNext(me->GetWrapper(record.Collision(), record.Rigidbody()));
  const int divider = me->Divider();
  me->currentCountDividers += 1;
  const double whole = static_cast<double>(me->scoreMultiplier) * me->startScore;
  // With a start score of 100, multiplier 1 and divider 3, the cut is 33.3 and 33 comes off: the
  // score goes 100, 67, 34, 1.
  const double cut = whole / divider;
  const int score = me->Score().Value();
  // The ball receives the score from before the cut, so this comes ahead of SetValue.
  ball->UpdateScore(score, true);
  me->Score().SetValue(std::max(score - Truncated(cut), 0));
  me->previousScore = Truncated(whole);

  const bool isLast = me->currentCountDividers >= divider;
  // At divider 4 each hit takes 0.25 off every axis: a target at scale 1 goes to 0.75, 0.5, 0.25
  // and 0.
  const platform::math::Vector3 step = platform::math::Vector3(1, 1, 1) / static_cast<float>(divider);
  platform::tween::Tween shrink =
      platform::tween::DOScale(me->transform(), me->transform().localScale() - step, SCALE_DURATION)
          .SetLink(me->gameObject());
  if (me->scaleAnimation.length() > 0) shrink.SetEase(me->scaleAnimation);
  if (isLast) {
    shrink.OnStart([self] {
      if (DestroyableScoreObstacle* target = self.get()) target->collisionDisposable.Dispose();
    });
    shrink.OnComplete([self] {
      if (DestroyableScoreObstacle* target = self.get()) platform::engine::Destroy(target->gameObject());
    });
  }
  // Stored before the wait, so that a hit arriving meanwhile finds it active and queues.
  me->currentTweener = shrink;
  platform::tasks::Task<> wait = shrink.AwaitCompletion();
  co_await wait;
  if (DestroyableScoreObstacle* after = self.get()) {
    // A queued hit may have resumed first and stored its own shrink, which must not be cleared.
    if (after->currentTweener == shrink) after->currentTweener = platform::tween::Tween();
  }
}

}  // namespace game::obstacles
