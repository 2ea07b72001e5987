/*
 * Runs a boss's health from set-up to completion. Each hit lowers health_ and is then announced on
 * separate subjects in a fixed order: contact, change, health against start health, and
 * completion. Those subjects are fed by Collision, and the health-against-start one by Init too,
 * so a value written directly through Score() is not announced on them.
 */
#include "core/obstacles/finishes/health_obstacle.h"

#include <algorithm>

#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"
#include "utils/helpers/reactive_extensions.h"

namespace game::obstacles {

void HealthObstacle::OnAfterDeserialize() { utils::ReactivePropertyExtensions::SetValueSilence(health_, health); }

void HealthObstacle::Collision(const Damage& damage) {
  if (isComplete_) return;
  const int previous = health_.Value();
  health_.SetValue(std::max(previous - damage.Value(), 0));
  platform::physics::Rigidbody* body = damage.Rigidbody();
  // A hit without a body is still published, with a null transform.
  collision_.OnNext(CollisionWrapper(body, damage.Collision(), &transform(), body != nullptr ? &body->transform() : nullptr,
                                     level::CollisionExtensions::GetCollisionPoints(damage.Collision())));
  score_.OnNext(level::ScoreData(previous, health_.Value()));
  scoreWrapper_.OnNext(ScoreWrapper(health_.Value(), startHealth_));
  // A subscriber above may deal damage itself and finish the boss in a nested call, so the flag is
  // tested again. It is raised before the announcement so that hits made from there are ignored.
  if (health_.Value() <= 0 && !isComplete_) {
    isComplete_ = true;
    complete_.OnNext(CompleteWrapper{});
  }
}

void HealthObstacle::Init() {
  // Reads health_, which takes over the health field only in OnAfterDeserialize.
  startHealth_ = health_.Value();
  scoreWrapper_.OnNext(ScoreWrapper(health_.Value(), startHealth_));
}

platform::rx::Disposable HealthObstacle::Subscribe(std::shared_ptr<platform::rx::IObserver<CollisionWrapper>> observer) {
  return collision_.AsObservable().Subscribe(std::move(observer));
}

platform::rx::Disposable HealthObstacle::Subscribe(std::shared_ptr<platform::rx::IObserver<level::ScoreData>> observer) {
  // Sent before the observer is moved into the subscription, which leaves this pointer empty.
  observer->OnNext(level::ScoreData(health_.Value(), health_.Value()));
  return score_.AsObservable().Subscribe(std::move(observer));
}

platform::rx::Disposable HealthObstacle::Subscribe(std::shared_ptr<platform::rx::IObserver<ScoreWrapper>> observer) {
  observer->OnNext(ScoreWrapper(health_.Value(), startHealth_));
  return scoreWrapper_.AsObservable().Subscribe(std::move(observer));
}

platform::rx::Disposable HealthObstacle::Subscribe(std::shared_ptr<platform::rx::IObserver<CompleteWrapper>> observer) {
  // Nothing is replayed: whoever subscribes after the completion must ask IsComplete().
  return complete_.AsObservable().Subscribe(std::move(observer));
}

}  // namespace game::obstacles
