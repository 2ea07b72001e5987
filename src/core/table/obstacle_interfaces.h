#pragma once
/// The interfaces through which the level sets obstacles up and starts them, and through which
/// the ball scores or damages them.

#include <memory>

#include "core/table/event_records.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/reactive_property.h"

namespace game::obstacles {

/// Level set-up hook, called once the level has been set up.
class IInitialized {
 public:
  virtual ~IInitialized() = default;
  virtual void Init() = 0;
};

/// Start-of-play hook: takes the level's finish score and camera.
class IStartInitialized {
 public:
  virtual ~IStartInitialized() = default;
  virtual void Init(const InitializedWrapper& wrapper) = 0;
};

/// Holds a score as a read-write reactive integer.
class IScore {
 public:
  virtual ~IScore() = default;
  virtual platform::rx::ReactiveProperty<int>& Score() = 0;
};

/// A damageable object (finishes, bosses).
class IHeathObstacle : public virtual IScore {
 public:
  virtual void Collision(const Damage& damage) = 0;
};

/// The receiver of a score target's points (the ball).
class IScoreRenderer : public virtual IScore {
 public:
  /// Adds to the score, publishing the change to subscribers or silently.
  virtual void UpdateScore(int addScore, bool isWithNotify) = 0;
  /// Redraws the score text.
  virtual void RenderScore() = 0;
};

/// Holds still or lets go (the ball, mechanism rewards).
class IFreeze {
 public:
  virtual ~IFreeze() = default;
  virtual void Freeze(bool isFreeze) = 0;
};

/// Marks an obstacle that pays coins itself, so the level's chance-coin rule leaves it out.
class ICoinReward : public virtual platform::rx::IObservable<CollisionWrapper> {};

/// A lock on a table object that must be broken before the object takes contacts again.
/// Completes (publishes one `CompleteWrapper`) when it is broken.
class IBlocker : public virtual platform::rx::IObservable<CompleteWrapper>, public virtual platform::rx::IDisposable {
 public:
  /// True once the blocker has been broken or disposed.
  virtual bool IsDisposed() const = 0;
  /// Puts the lock on the target.
  virtual void Init(const BlockerData& data) = 0;
};

/// A stream over an interface's Subscribe, for operators. The source must outlive the
/// subscriptions or be an engine object (a destroyed one yields an empty stream).
template <class T>
platform::rx::Observable<T> Observe(platform::rx::IObservable<T>& source) {
  platform::engine::Ref<platform::rx::IObservable<T>> ref(&source);
  if (ref.assigned()) {
    return platform::rx::Observable<T>::Create([ref](std::shared_ptr<platform::rx::IObserver<T>> observer) {
      auto* target = ref.get();
      if (target == nullptr) {
        observer->OnCompleted();
        return platform::rx::Disposable::Empty();
      }
      return target->Subscribe(std::move(observer));
    });
  }
  platform::rx::IObservable<T>* raw = &source;
  return platform::rx::Observable<T>::Create(
      [raw](std::shared_ptr<platform::rx::IObserver<T>> observer) { return raw->Subscribe(std::move(observer)); });
}

}  // namespace game::obstacles
