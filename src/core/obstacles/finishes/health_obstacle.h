#pragma once
/// `HealthObstacle`: a boss. Its health is its share of the finish's score; a bosses finish
/// drains as its bosses lose health.

#include <memory>

#include "core/table/level_records.h"
#include "core/table/event_records.h"
#include "core/obstacles/finishes/finish_obstacle.h"
#include "core/table/obstacle_interfaces.h"
#include "platform/engine/component.h"
#include "platform/rx/observable.h"
#include "platform/rx/reactive_property.h"
#include "platform/rx/subject.h"

namespace game::obstacles {

/// A boss: takes damage down to 0 health, then completes and ignores further hits.
class HealthObstacle : public platform::engine::Behaviour,
                       public IHeathObstacle,
                       public IInitialized,
                       public virtual platform::rx::IObservable<CollisionWrapper>,
                       public virtual platform::rx::IObservable<level::ScoreData>,
                       public virtual platform::rx::IObservable<ScoreWrapper>,
                       public virtual platform::rx::IObservable<CompleteWrapper> {
  TR_COMPONENT(HealthObstacle, platform::engine::Behaviour)

 public:
  void OnAfterDeserialize() override;

  /// Takes the damage off the health (never below 0) and publishes the hit, the change and,
  /// at 0, the completion. Nothing once complete.
  void Collision(const Damage& damage) final;
  /// The health.
  platform::rx::ReactiveProperty<int>& Score() final { return health_; }
  /// Level set-up: the current health becomes the start health and is announced.
  void Init() final;

  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<CollisionWrapper>> observer) final;
  /// (health, health) at once, then every change as (previous, current).
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<level::ScoreData>> observer) final;
  /// (health, start health) at once, then after every change.
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<ScoreWrapper>> observer) final;
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<CompleteWrapper>> observer) final;

  platform::rx::Observable<CollisionWrapper> CollisionStream() { return Observe<CollisionWrapper>(*this); }
  platform::rx::Observable<level::ScoreData> ScoreDataStream() { return Observe<level::ScoreData>(*this); }
  platform::rx::Observable<ScoreWrapper> ScoreWrapperStream() { return Observe<ScoreWrapper>(*this); }
  platform::rx::Observable<CompleteWrapper> CompleteStream() { return Observe<CompleteWrapper>(*this); }

  int StartHealth() const { return startHealth_; }
  bool IsComplete() const { return isComplete_; }

  /// The health the boss starts with (a bosses finish overwrites it with its share).
  int health = 100;

  static void Fields(platform::engine::FieldList<HealthObstacle>& f) { f("health", &HealthObstacle::health); }

 private:
  platform::rx::ReactiveProperty<int> health_{100};
  int startHealth_ = 0;
  bool isComplete_ = false;
  platform::rx::Subject<CollisionWrapper> collision_;
  platform::rx::Subject<level::ScoreData> score_;
  platform::rx::Subject<ScoreWrapper> scoreWrapper_;
  platform::rx::Subject<CompleteWrapper> complete_;
};

}  // namespace game::obstacles
