/*
 * Turns the engine's contact callbacks into obstacle events and a single completion. A contact
 * passes the blocker check when it arrives and the layer check afterwards; the triggered type also
 * filters by kind, then publishes the record and runs the handler. All contact subscriptions live
 * in collisionDisposable, and the per-frame watch sends the completion once it finds that group
 * disposed. Awake makes these subscriptions, so an override must call the base version.
 */
#include "core/obstacles/base/base_collision_obstacle.h"

#include "platform/engine/streams.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/streams.h"
#include "platform/rx/time_sources.h"

namespace game::obstacles {

namespace physics = platform::physics;
namespace rx = platform::rx;

BaseCollisionObstacle::~BaseCollisionObstacle() = default;

rx::Observable<CollisionWrapper> BaseCollisionObstacle::DetectCollision() const { return collisionSubject.AsObservable(); }

void BaseCollisionObstacle::Awake() {
  // A repeated Awake would otherwise subscribe again and deliver each contact twice.
  if (setUp_) return;
  setUp_ = true;
  // The blocker is asked at every contact, so breaking it opens the obstacle without a new
  // subscription.
  collisionDisposable.Add(physics::OnCollisionEnterAsObservable(*this)
                              .Where([this](const physics::Collision& contact) { return IsNotBlocked(contact); })
                              .Subscribe([this](const physics::Collision& contact) { CollisionEnter(contact); }));
  // Destroying the object ends contact handling with it.
  platform::engine::AddTo(rx::Disposable::Create([this] { collisionDisposable.Dispose(); }), *this);
  WatchCompletion();
}

void BaseCollisionObstacle::WatchCompletion() {
  // The watch belongs to the object, not to the contact group: it outlives a disposed group
  // by one frame, and a destroyed object takes it along without a completion.
  completionWatch_ = rx::EveryUpdate().Subscribe([this](const std::int64_t&) {
    // Watches the group and not isDisposed_, so a derived type that disposes the group directly
    // also completes. Destruction disposes the group too, hence the destroyRequested check.
    if (completionSent_ || destroyRequested() || !collisionDisposable.IsDisposed()) return;
    // Set before OnNext, so the completion cannot be sent twice even if a subscriber calls back
    // into the obstacle.
    completionSent_ = true;
    completionWatch_.Dispose();
    complete.OnNext(CompleteWrapper{});
  });
  platform::engine::AddTo(completionWatch_, *this);
}

void BaseCollisionObstacle::Init() {
  if (auto* lock = Blocker()) lock->Init(BlockerData(&transform()));
}

rx::Disposable BaseCollisionObstacle::Subscribe(std::shared_ptr<rx::IObserver<CollisionWrapper>> observer) {
  return collisionSubject.AsObservable().Subscribe(std::move(observer));
}

rx::Disposable BaseCollisionObstacle::Subscribe(std::shared_ptr<rx::IObserver<CompleteWrapper>> observer) {
  return complete.AsObservable().Subscribe(std::move(observer));
}

void BaseCollisionObstacle::Dispose() {
  collisionDisposable.Dispose();
  isDisposed_ = true;
}

IBlocker* BaseCollisionObstacle::Blocker() const {
  // A blocker given in code hides the one set in the scene.
  if (ownedBlocker_) return ownedBlocker_.get();
  return blocker.get();
}

bool BaseCollisionObstacle::IsNotBlocked() const {
  auto* lock = Blocker();
  return lock == nullptr || lock->IsDisposed();
}

bool BaseCollisionObstacle::IsValidLayer(const platform::engine::SceneObject& object) const {
  return collisionLayers.Contains(object.layer());
}

CollisionWrapper BaseCollisionObstacle::GetWrapper(const physics::Collision* contact, physics::Rigidbody* body) {
  platform::engine::Transform* other = nullptr;
  // The body comes first because a collider may sit on a child of the object that carries the
  // body. A trigger contact without a body has neither source, so the other transform stays null.
  if (body != nullptr) {
    other = &body->transform();
  } else if (contact != nullptr) {
    other = contact->transform();
  }
  return CollisionWrapper(body, contact, &transform(), other, level::CollisionExtensions::GetCollisionPoints(contact));
}

void BaseCollisionObstacle::CollisionEnter(const physics::Collision& contact) {
  auto* touching = contact.gameObject();
  // Nothing is published on this path; the Collision implementation has to put the record on
  // collisionSubject itself, as Accept does.
  if (touching != nullptr && IsValidLayer(*touching)) Collision(contact, CollisionType::Collision);
}

void BaseCollisionTriggeredObstacle::Awake() {
  BaseCollisionObstacle::Awake();
  // Needs its own flag, since setUp_ is already true once the base Awake has returned.
  if (triggersSetUp_) return;
  triggersSetUp_ = true;
  auto subscribe = [this](rx::Observable<physics::Collider*> stream, CollisionType kind) {
    // Joining the base's group lets one Dispose stop solid and trigger contacts together.
    collisionDisposable.Add(stream.Where([this](physics::Collider* other) { return IsNotBlocked(other); })
                                .Subscribe([this, kind](physics::Collider* other) {
                                  if (other != nullptr) Trigger(*other, kind);
                                }));
  };
  subscribe(physics::OnTriggerEnterAsObservable(*this), CollisionType::TriggerEnter);
  subscribe(physics::OnTriggerStayAsObservable(*this), CollisionType::TriggerStay);
  subscribe(physics::OnTriggerExitAsObservable(*this), CollisionType::TriggerExit);
}

void BaseCollisionTriggeredObstacle::Collision(const physics::Collision& contact, CollisionType kind) {
  Accept(&contact, contact.rigidbody(), contact.gameObject(), kind);
}

void BaseCollisionTriggeredObstacle::Trigger(physics::Collider& other, CollisionType kind) {
  // The layer is tested on the collider's own object, while the record names the body's transform
  // when there is one.
  Accept(nullptr, other.attachedRigidbody(), &other.gameObject(), kind);
}

void BaseCollisionTriggeredObstacle::Accept(const physics::Collision* contact, physics::Rigidbody* body,
                                            const platform::engine::SceneObject* touching, CollisionType kind) {
  if (!HasCollision()) return;
  // With collisionType set to TriggerEnter alone, solid, stay and exit contacts end here and are
  // not published either.
  if (!HasFlag(collisionType, kind)) return;
  if (touching == nullptr || !IsValidLayer(*touching)) return;
  CollisionWrapper record = GetWrapper(contact, body);
  // Subscribers have the record before the handler runs, so a handler that disposes the obstacle
  // does not cost them this hit.
  collisionSubject.OnNext(record);
  Collision(record, kind);
}

}  // namespace game::obstacles
