#pragma once
/// Reactive and task tie-ins of scene objects: subscriptions that end with an object, and
/// streams of an object's destruction and deactivation.

#include "platform/engine/scene_object.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"

namespace platform::engine {

/// Disposes `subscription` when `object` is destroyed (at once if it already is). Returns it.
const platform::rx::Disposable& AddTo(const platform::rx::Disposable& subscription, SceneObject& object);
/// The same for a component's object.
const platform::rx::Disposable& AddTo(const platform::rx::Disposable& subscription, Component& component);
/// Disposes `subscription` when `object` stops being active in the hierarchy, or is destroyed.
const platform::rx::Disposable& AddToUntilDeactivated(const platform::rx::Disposable& subscription, SceneObject& object);

/// One value and completion when the object is destroyed; completes at once for a dead object.
platform::rx::Observable<platform::rx::Unit> OnDestroyAsObservable(SceneObject& object);
/// A value each time the object stops being active in the hierarchy; completes when destroyed.
platform::rx::Observable<platform::rx::Unit> OnDeactivatedAsObservable(SceneObject& object);

}  // namespace platform::engine
