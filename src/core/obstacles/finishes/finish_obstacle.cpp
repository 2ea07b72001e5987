/*
 * Keeps a finish's remaining score in one reactive property and derives its score streams and its
 * completion from it. Damage enters through Collision, which passes it to the subclass's
 * ApplyScore; the new value then reaches the subscribers and the watch set up by Init. Physics
 * contacts take a separate path: they are only published as records and do not lower the score
 * themselves. WaitAnimation prepares the camera shake, and Update carries it out frame by frame.
 */
#include "core/obstacles/finishes/finish_obstacle.h"

#include <algorithm>

#include "core/table/ball_interface.h"
#include "core/observers/observers.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/math/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/tasks/waits.h"
#include "utils/helpers/reactive_extensions.h"

namespace game::obstacles {

BaseFinishObstacle::BaseFinishObstacle() = default;

// The watch's callbacks hold a raw this, so it is cut before the members they use are destroyed.
BaseFinishObstacle::~BaseFinishObstacle() { completionWatch_.Dispose(); }

void BaseFinishObstacle::OnAfterDeserialize() { scoreReactive_.SetValueSilently(startScore); }

// Only exactly 0 counts, so an ApplyScore must stop at 0: a negative score would never complete
// the finish.
bool BaseFinishObstacle::IsComplete() const { return scoreReactive_.Value() == 0; }

void BaseFinishObstacle::Init(int score) {
  // A score of 0 leaves the deserialized score in place and sets up no completion watch.
  if (score == 0) return;
  // Stored before the watch subscribes, since a subscriber receives the current value first and an
  // old 0 would complete the finish at once.
  utils::ReactivePropertyExtensions::SetValueSilence(scoreReactive_, score);
  maxScore_ = score;
  // The first complete value announces 0 once more and ends the score's stream; the end of the
  // stream is the completion. All of it runs inside the hit that empties the finish.
  completionWatch_.Dispose();
  // Announcing 0 again re-enters this same callback, so the flag is raised first and stops the
  // second pass. It is created per watch, which lets a later Init start afresh.
  auto done = std::make_shared<bool>(false);
  completionWatch_ = scoreReactive_.AsObservable().Subscribe(
      [this, done](const int&) {
        if (*done || !IsComplete()) return;
        *done = true;
        scoreReactive_.SetValueAndForceNotify(0);
        scoreReactive_.Dispose();
      },
      [this] { complete.OnNext(CompleteWrapper{}); });
  utils::ReactiveExtensions::AddTo(completionWatch_, this, utils::DisposableTypes::Destroy);
  // A score subscriber that joins after Init(100) first gets (100, 100); if it is the only one, a
  // hit of 30 then gives it (100, 70).
  previousScore_ = score;
}

void BaseFinishObstacle::Collision(const Damage& damage) {
  if (IsComplete()) return;
  IBall* player = nullptr;
  // The player stays null when the damage has no body or the body carries no IBall.
  if (auto* body = damage.Rigidbody()) player = body->GetComponent<IBall>();
  ApplyScore(damage.Value(), player);
}

// The value is unchanged, so the notification has to be forced.
void BaseFinishObstacle::Animate() { scoreReactive_.SetValueAndForceNotify(scoreReactive_.Value()); }

platform::rx::Disposable BaseFinishObstacle::Subscribe(
    std::shared_ptr<platform::rx::IObserver<CollisionWrapper>> observer) {
  return contacts_.AsObservable().Subscribe(std::move(observer));
}

platform::rx::Disposable BaseFinishObstacle::Subscribe(
    std::shared_ptr<platform::rx::IObserver<level::ScoreData>> observer) {
  return scoreReactive_.AsObservable().Subscribe(
      [this, observer](const int& value) {
        const level::ScoreData data(previousScore_, value);
        previousScore_ = value;
        observer->OnNext(data);
      },
      [observer](std::exception_ptr error) { observer->OnError(error); }, [observer] { observer->OnCompleted(); });
}

platform::rx::Disposable BaseFinishObstacle::Subscribe(std::shared_ptr<platform::rx::IObserver<ScoreWrapper>> observer) {
  // The maximum is read at each delivery, so it is 0 until Init has stored a score.
  return scoreReactive_.AsObservable().Subscribe(
      [this, observer](const int& value) { observer->OnNext(ScoreWrapper(value, maxScore_)); });
}

platform::rx::Disposable BaseFinishObstacle::Subscribe(
    std::shared_ptr<platform::rx::IObserver<CompleteWrapper>> observer) {
  return complete.AsObservable().Subscribe(std::move(observer));
}

void BaseFinishObstacle::PublishContact(const CollisionWrapper& record) {
  if (IsComplete() || record.Rigidbody() == nullptr) return;
  contacts_.OnNext(record);
}

void BaseFinishObstacle::OnCollisionEnter(const platform::physics::Collision& collision) {
  // PublishContact tests this as well; testing it here avoids collecting contact points for a
  // record that would be dropped.
  if (IsComplete()) return;
  PublishContact(CollisionWrapper(collision.rigidbody(), &collision, &transform(), collision.transform(),
                                  level::CollisionExtensions::GetCollisionPoints(collision)));
}

void BaseFinishObstacle::OnTriggerEnter(platform::physics::Collider& other) {
  if (IsComplete()) return;
  // A trigger entry has no Collision object, so the record carries null and no points. A collider
  // without an attached body is dropped by PublishContact.
  PublishContact(CollisionWrapper(other.attachedRigidbody(), nullptr, &transform(), &other.transform(), {}));
}

platform::tasks::Task<> BaseFinishObstacle::WaitAnimation() {
  const auto token = GetCancellationTokenOnDestroy();
  // The token and the delay are copied before the first wait, so resuming after the counter reads
  // no member of the finish.
  const float delay = delayAnimation;
  if (auto* display = GetComponent<observers::TextScoreDataObserver>()) {
    const platform::tween::Tween counter = display->Tweener();
    platform::tasks::Task<> counting = counter.AwaitCompletion();
    co_await counting;
  }
  platform::tasks::Task<> pause = platform::tasks::Delay(delay, platform::tasks::TimeKind::Scaled, token);
  co_await pause;
  auto* camera = platform::engine::FindObjectOfType<platform::render::Camera>();
  shakeCamera_ = camera != nullptr ? &camera->transform() : nullptr;
  shakeOrigin_ = camera != nullptr ? camera->transform().position() : platform::math::Vector3{};
  shakeStarted_ = hasShake;
  shakeTime_ = shakeStarted_ ? kShakeDuration : 0.0f;
}

void BaseFinishObstacle::Update() {
  if (!shakeStarted_) return;
  auto* camera = shakeCamera_.get();
  if (camera == nullptr) return;
  // The remembered world position is written as a local one: the level camera has no parent.
  if (shakeTime_ > 0) {
    // Each offset is taken from the remembered origin, not from the camera's present position, so
    // the jitter cannot add up to a drift.
    camera->SetLocalPosition(shakeOrigin_ + platform::math::Random::insideUnitSphere() * kShakeStrength);
    shakeTime_ -= platform::engine::Time::deltaTime();
  } else {
    shakeTime_ = 0;
    camera->SetLocalPosition(shakeOrigin_);
  }
}

void LockObstacle::ApplyScore(int count, IBall*) {
  // A hit of 50 on a remaining 30 gives 0, not -20, which is the value IsComplete looks for.
  Score().SetValue(std::max(Score().Value() - count, 0));
}

}  // namespace game::obstacles
