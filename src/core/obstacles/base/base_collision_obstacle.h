#pragma once
/// The two bases of the table's contact obstacles: `BaseCollisionObstacle` turns the engine's
/// solid contacts into filtered events and owns the completion stream;
/// `BaseCollisionTriggeredObstacle` adds trigger contacts and the contact-kind filter.

#include <memory>

#include "core/table/event_records.h"
#include "core/table/obstacle_interfaces.h"
#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/layers.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"

namespace game::obstacles {

/// Base of every contact obstacle. Every accepted contact is published raw on
/// `DetectCollision()` before the obstacle's own handler runs. Disposing stops contacts at once;
/// one `CompleteWrapper` follows on the next frame. Destroying the object publishes none.
class BaseCollisionObstacle : public platform::engine::Behaviour,
                              public virtual platform::rx::IDisposable,
                              public virtual platform::rx::IObservable<CompleteWrapper>,
                              public virtual platform::rx::IObservable<CollisionWrapper>,
                              public IInitialized {
  TR_COMPONENT(BaseCollisionObstacle, platform::engine::Behaviour)

 public:
  /// The ball's layer: the one layer an obstacle reacts to unless its settings say otherwise.
  static constexpr int kDefaultBallLayer = 9;

  ~BaseCollisionObstacle() override;

  /// The raw contact stream: one record per accepted contact.
  virtual platform::rx::Observable<CollisionWrapper> DetectCollision() const;

  /// Creation set-up: contact subscriptions and the completion watch. Derived types call it first.
  void Awake() override;
  /// Level set-up: puts the blocker (when there is one) on this obstacle.
  void Init() override;
  /// The obstacle's hit stream for its effect observers; the raw stream here.
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<CollisionWrapper>> observer) override;
  /// The completion stream.
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<CompleteWrapper>> observer) final;
  /// Stops contact handling at once; the completion follows one frame later.
  void Dispose() override;
  bool IsDisposed() const { return isDisposed_; }

  /// Streams over the two Subscribe operations, for operators.
  platform::rx::Observable<CollisionWrapper> CollisionStream() { return Observe<CollisionWrapper>(*this); }
  platform::rx::Observable<CompleteWrapper> CompleteStream() { return Observe<CompleteWrapper>(*this); }

  /// The blocker that holds this obstacle until broken: the one given in code, else the one
  /// set in the scene (a component that implements `IBlocker`); nullptr when there is none.
  IBlocker* Blocker() const;
  /// Gives the obstacle a blocker that it owns (a plain strategy object).
  void SetBlocker(std::shared_ptr<IBlocker> value) { ownedBlocker_ = std::move(value); }

  /// True when the object's layer is in `collisionLayers`.
  bool IsValidLayer(const platform::engine::SceneObject& object) const;
  /// True when there is no blocker or it has been broken.
  template <class T>
  bool IsNotBlocked(const T&) const {
    return IsNotBlocked();
  }
  bool IsNotBlocked() const;

  /// Layers of the bodies the obstacle reacts to (the ball's layer by default).
  platform::engine::LayerMask collisionLayers = platform::engine::LayerMask::Layer(kDefaultBallLayer);
  /// A blocker set in the scene: a component implementing `IBlocker`.
  platform::engine::Ref<IBlocker> blocker;

  static void Fields(platform::engine::FieldList<BaseCollisionObstacle>& f) {
    f("collisionLayers", &BaseCollisionObstacle::collisionLayers);
    f("blocker", &BaseCollisionObstacle::blocker);
  }

 protected:
  /// What the obstacle does with a solid contact on a valid layer.
  virtual void Collision(const platform::physics::Collision& contact, CollisionType kind) = 0;
  /// The record of one contact: no argument, the body, the contact (nullptr for triggers), both
  /// transforms and the contact points.
  virtual CollisionWrapper GetWrapper(const platform::physics::Collision* contact, platform::physics::Rigidbody* body);
  /// Solid contact enter: hands a contact on a valid layer to `Collision`.
  void CollisionEnter(const platform::physics::Collision& contact);

  platform::rx::Subject<CollisionWrapper> collisionSubject;
  platform::rx::Subject<CompleteWrapper> complete;
  /// Every contact subscription of the obstacle; disposing it stops contact handling.
  platform::rx::CompositeDisposable collisionDisposable;

 private:
  void WatchCompletion();
  bool isDisposed_ = false;
  bool completionSent_ = false;
  bool setUp_ = false;
  std::shared_ptr<IBlocker> ownedBlocker_;
  platform::rx::Disposable completionWatch_;
};

/// A contact obstacle that also takes trigger contacts, filtered by its `collisionType`.
/// A derived obstacle overrides `Collision(const CollisionWrapper&, CollisionType)` and, since
/// that name is overloaded (and `Subscribe` too, when it adds streams), writes
/// `using BaseCollisionTriggeredObstacle::Collision;` (and `using BaseCollisionObstacle::Subscribe;`).
class BaseCollisionTriggeredObstacle : public BaseCollisionObstacle {
  TR_COMPONENT(BaseCollisionTriggeredObstacle, BaseCollisionObstacle)

 public:
  /// Whether contacts are handled at all (true here).
  virtual bool HasCollision() const { return true; }

  void Awake() override;

  /// The contact kinds this obstacle reacts to; none by default.
  CollisionType collisionType = CollisionType::None;

  static void Fields(platform::engine::FieldList<BaseCollisionTriggeredObstacle>& f) {
    f("collisionType", &BaseCollisionTriggeredObstacle::collisionType);
  }

 protected:
  void Collision(const platform::physics::Collision& contact, CollisionType kind) final;
  /// What the obstacle does with an accepted contact, after the raw record was published.
  virtual void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) = 0;
  /// A trigger contact of `kind` with `other`.
  void Trigger(platform::physics::Collider& other, CollisionType kind);

 private:
  void Accept(const platform::physics::Collision* contact, platform::physics::Rigidbody* body,
              const platform::engine::SceneObject* touching, CollisionType kind);
  bool triggersSetUp_ = false;
};

}  // namespace game::obstacles
