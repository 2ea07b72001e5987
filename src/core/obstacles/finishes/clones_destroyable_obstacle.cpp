/*
 * ApplyScore splits on the kind of ball. A clone lowers the score, shrinks into the point and is
 * destroyed, while the main ball leaves the score alone, raises WrongCollision and plays a
 * sequence in and back out before it is released. Both are frozen first, so that the tweens alone
 * move them.
 */
#include "core/obstacles/finishes/clones_destroyable_obstacle.h"

#include <algorithm>

#include "core/table/ball_interface.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tween.h"

namespace game::obstacles {

namespace engine = platform::engine;
namespace tween = platform::tween;

// The main ball is therefore also ignored during the first PLAYERS_DELAY seconds.
void ClonesDestroyableObstacle::Start() { lastPlayerCollision = engine::Time::realtimeSinceStartup(); }

platform::rx::Disposable ClonesDestroyableObstacle::Subscribe(
    std::shared_ptr<platform::rx::IObserver<WrongCollision>> observer) {
  return wrongCollision.AsObservable().Subscribe(std::move(observer));
}

platform::math::Vector3 ClonesDestroyableObstacle::PointPosition() const {
  if (const engine::Transform* point = playersPoint.get()) return point->position();
  platform::core::Log::Error("ClonesDestroyableObstacle on '" + name() +
                             "': no playersPoint; the balls are drawn to the finish itself.");
  return transform().position();
}

void ClonesDestroyableObstacle::ApplyScore(int count, IBall* player) {
  if (player == nullptr) return;
  const float duration = std::max(moveCloneDuration, 0.0f);
  engine::Transform& ball = player->AsBehaviour().transform();
  if (player->IsClone()) {
    // Floored at zero: a clone worth 8 on a remaining score of 5 leaves 0.
    Score().SetValue(std::max(Score().Value() - count, 0));
    player->Freeze(true);
    tween::DOMove(ball, PointPosition(), duration).SetLink(gameObject());
    // The tween is linked to the finish, not to the clone, so the callback must check that the
    // clone still exists.
    engine::Ref<engine::SceneObject> clone(&player->AsBehaviour().gameObject());
    tween::DOScale(ball, 0.0f, duration).SetLink(gameObject()).OnComplete([clone] {
      if (engine::SceneObject* object = clone.get()) engine::Destroy(object);
    });
    return;
  }
  if (engine::Time::realtimeSinceStartup() - lastPlayerCollision <= PLAYERS_DELAY) return;
  wrongCollision.OnNext(WrongCollision{});
  // Saved before the tweens start, because the second half returns the ball to exactly these
  // values.
  const platform::math::Vector3 position = ball.position();
  const platform::math::Vector3 scale = ball.localScale();
  player->Freeze(true);
  // The default 0.5 seconds become 0.25 in and 0.25 back.
  const float half = duration / 2;
  engine::Ref<IBall> ref(player);
  engine::Ref<ClonesDestroyableObstacle> self(this);
  tween::Sequence::Create()
      .Append(tween::DOMove(ball, PointPosition(), half))
      .Join(tween::DOScale(ball, 0.0f, half))
      .Append(tween::DOMove(ball, position, half))
      .Join(tween::DOScale(ball, scale, half))
      .SetLink(gameObject())
      .OnComplete([ref, self] {
        // Ball and finish are checked separately, as either may be gone by now. The delay is
        // counted from this moment, the end of the bounce, not from the hit.
        if (IBall* me = ref.get()) me->Freeze(false);
        if (ClonesDestroyableObstacle* finish = self.get())
          finish->lastPlayerCollision = engine::Time::realtimeSinceStartup();
      });
}

}  // namespace game::obstacles
