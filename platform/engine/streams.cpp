/*
 * Ties subscriptions to the life of scene objects through their Destroyed and Deactivated events.
 * The AddTo functions hang a disposal on such an event, or dispose at once when the moment has
 * passed. In the other direction, FromObjectEvent turns an event into a stream in which each
 * subscription adds handlers of its own and removes them when disposed.
 */
#include "platform/engine/streams.h"

#include <memory>

namespace platform::engine {

using platform::rx::Disposable;
using platform::rx::Observable;
using platform::rx::Unit;

// The result is the argument itself, so it lives no longer than that; the handler keeps its own
// copy.
const Disposable& AddTo(const Disposable& subscription, SceneObject& object) {
  if (object.destroyRequested()) {
    subscription.Dispose();
    return subscription;
  }
  auto& event = object.Destroyed();
  event.Add([subscription] { subscription.Dispose(); });
  return subscription;
}

// Only the check looks at the component. Afterwards the subscription follows its object, so
// removing just the component later does not end it.
const Disposable& AddTo(const Disposable& subscription, Component& component) {
  if (component.destroyRequested()) {
    subscription.Dispose();
    return subscription;
  }
  return AddTo(subscription, component.gameObject());
}

const Disposable& AddToUntilDeactivated(const Disposable& subscription, SceneObject& object) {
  if (object.destroyRequested() || !object.activeInHierarchy()) {
    subscription.Dispose();
    return subscription;
  }
  // One handler on each event; whichever fires first ends the subscription and removes both.
  auto removeDeactivated = std::make_shared<std::function<bool()>>();
  auto token = object.Deactivated().Add([subscription] { subscription.Dispose(); });
  *removeDeactivated = object.Deactivated().Remover(token);
  AddTo(subscription, object);
  AddTo(Disposable::Create([removeDeactivated] { (*removeDeactivated)(); }), object);
  return subscription;
}

namespace {

// Removes the handler from the object's event if the object is still there.
template <class EventGetter>
Observable<Unit> FromObjectEvent(SceneObject& object, EventGetter getter, bool completeOnDestroy, bool once) {
  // Subscribing may happen long after this call, so the object is held by a Ref and looked up
  // again each time.
  Ref<SceneObject> ref(&object);
  return platform::rx::Observable<Unit>::Create([ref, getter, completeOnDestroy, once](auto observer) -> Disposable {
    SceneObject* o = ref.get();
    if (o == nullptr) {
      if (once) observer->OnNext(Unit{});
      observer->OnCompleted();
      return Disposable::Empty();
    }
    // The object's events hold leases, so a chain never disposed is still freed with the object.
    auto lease = platform::rx::Lease(observer);
    auto& event = getter(*o);
    auto token = event.Add([lease, once] {
      (*lease)->OnNext(Unit{});
      if (once) (*lease)->OnCompleted();
    });
    auto remove = event.Remover(token);
    // Stays empty unless completeOnDestroy is set, hence the test before it is called.
    std::function<bool()> removeDestroyed;
    if (completeOnDestroy) {
      auto t2 = o->Destroyed().Add([lease] { (*lease)->OnCompleted(); });
      removeDestroyed = o->Destroyed().Remover(t2);
    }
    return Disposable::Create([remove, removeDestroyed] {
      remove();
      if (removeDestroyed) removeDestroyed();
    });
  });
}

}  // namespace

Observable<Unit> OnDestroyAsObservable(SceneObject& object) {
  // Destruction is the event itself here, so `once` completes the stream and no second handler is
  // needed.
  return FromObjectEvent(object, [](SceneObject& o) -> platform::core::Event<>& { return o.Destroyed(); }, false, true);
}

Observable<Unit> OnDeactivatedAsObservable(SceneObject& object) {
  return FromObjectEvent(object, [](SceneObject& o) -> platform::core::Event<>& { return o.Deactivated(); }, true, false);
}

}  // namespace platform::engine
