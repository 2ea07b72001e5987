#pragma once
/// The finish: the lock holding the score the player must knock down. `BaseFinishObstacle` is
/// the base of every finish object; `LockObstacle` is the ordinary one.

#include <memory>

#include "core/table/ball_interface.h"
#include "core/table/level_records.h"
#include "core/table/event_records.h"
#include "core/table/obstacle_interfaces.h"
#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/ref.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/render/camera.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/reactive_property.h"
#include "platform/rx/subject.h"
#include "platform/tasks/task.h"

namespace game::obstacles {

/// A score against its maximum: a finish's (remaining, full) score, a boss's health.
class ScoreWrapper {
 public:
  ScoreWrapper() = default;
  ScoreWrapper(int current, int max) : current_(current), max_(max) {}
  int Current() const { return current_; }
  int Max() const { return max_; }
  friend bool operator==(const ScoreWrapper&, const ScoreWrapper&) = default;

 private:
  int current_ = 0;
  int max_ = 0;
};

/// Base of the finish objects: the reactive remaining score, the damage the ball deals, the
/// completion and the first step of the win sequence.
class BaseFinishObstacle : public platform::engine::Behaviour,
                           public IHeathObstacle,
                           public virtual platform::rx::IObservable<CollisionWrapper>,
                           public virtual platform::rx::IObservable<level::ScoreData>,
                           public virtual platform::rx::IObservable<ScoreWrapper>,
                           public virtual platform::rx::IObservable<CompleteWrapper> {
  TR_COMPONENT(BaseFinishObstacle, platform::engine::Behaviour)

 public:
  /// The name of the physics layer of finish objects and bosses.
  static constexpr const char* LOCK_TAG = "Lock";
  /// How long the win sequence shakes the camera, and how far.
  static constexpr float kShakeDuration = 0.5f;
  static constexpr float kShakeStrength = 0.7f;

  BaseFinishObstacle();
  ~BaseFinishObstacle() override;

  void OnAfterDeserialize() override;
  void Update() override;
  void OnCollisionEnter(const platform::physics::Collision& collision) override;
  void OnTriggerEnter(platform::physics::Collider& other) override;

  /// The remaining score.
  platform::rx::ReactiveProperty<int>& Score() final { return scoreReactive_; }
  /// The finish's own contacts while it is not complete (solid contacts and trigger entries).
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<CollisionWrapper>> observer) final;
  /// Every remaining score (the current one first) as (previous handed out, value).
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<level::ScoreData>> observer) final;
  /// Every remaining score (the current one first) against the score given to `Init`.
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<ScoreWrapper>> observer) final;
  /// The completion.
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<CompleteWrapper>> observer) override;

  platform::rx::Observable<CollisionWrapper> CollisionStream() { return Observe<CollisionWrapper>(*this); }
  platform::rx::Observable<level::ScoreData> ScoreDataStream() { return Observe<level::ScoreData>(*this); }
  platform::rx::Observable<ScoreWrapper> ScoreWrapperStream() { return Observe<ScoreWrapper>(*this); }
  platform::rx::Observable<CompleteWrapper> CompleteStream() { return Observe<CompleteWrapper>(*this); }

  /// True when the remaining score is 0.
  virtual bool IsComplete() const;
  /// Level set-up: stores the level's score silently and wires the completion; nothing for 0.
  virtual void Init(int score);
  /// Takes a hit unless complete.
  void Collision(const Damage& damage) override;
  /// Announces the remaining score again (play start: the displays count up to it).
  void Animate();
  /// The first step of the win sequence: waits for the score display and the pause, then
  /// starts the camera shake and returns.
  platform::tasks::Task<> WaitAnimation();

  /// The score given to `Init`.
  int MaxScore() const { return maxScore_; }
  /// Seconds of camera shake left (0 when none runs).
  float ShakeTimeLeft() const { return shakeTime_; }

  // --- set on the finish by the level's designer ---
  int startScore = 100;        ///< the remaining score the finish starts with
  float delayAnimation = 0;    ///< pause of the win sequence before the camera shake
  bool hasShake = true;        ///< whether the win sequence shakes the camera

  static void Fields(platform::engine::FieldList<BaseFinishObstacle>& f) {
    f("scoreReactive", &BaseFinishObstacle::startScore);
    f("delayAnimation", &BaseFinishObstacle::delayAnimation);
    f("hasShake", &BaseFinishObstacle::hasShake);
  }

 protected:
  /// How a hit lowers the score; `player` is the ball that hit, or nullptr.
  virtual void ApplyScore(int count, IBall* player) = 0;

  platform::rx::Subject<CompleteWrapper> complete;

 private:
  void PublishContact(const CollisionWrapper& record);

  platform::rx::ReactiveProperty<int> scoreReactive_{100};
  platform::rx::Subject<CollisionWrapper> contacts_;
  int previousScore_ = 0;
  int maxScore_ = 0;
  platform::rx::Disposable completionWatch_;
  // The win sequence's shake: once started it writes the camera every frame while the finish lives.
  bool shakeStarted_ = false;
  float shakeTime_ = 0;
  platform::engine::Ref<platform::engine::Transform> shakeCamera_;
  platform::math::Vector3 shakeOrigin_;
};

/// The ordinary finish: a hit takes its damage off the remaining score, never below 0.
class LockObstacle : public BaseFinishObstacle {
  TR_COMPONENT(LockObstacle, BaseFinishObstacle)

 protected:
  void ApplyScore(int count, IBall* player) override;
};

}  // namespace game::obstacles
