#pragma once
/// Tying subscriptions to a scene object's life, and setting a reactive property silently.

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/disposable.h"
#include "platform/rx/reactive_property.h"

namespace game::utils {

/// When a subscription tied to an object ends.
enum class DisposableTypes {
  Destroy = 0,  ///< when the object is destroyed
  Disable = 1,  ///< the first time the object is disabled (or destroyed)
};

namespace ReactiveExtensions {

/// Ties `disposable` to the component's object. A missing or destroyed component disposes it
/// at once. Returns the same disposable.
const platform::rx::Disposable& AddTo(const platform::rx::Disposable& disposable, platform::engine::Component* component,
                                      DisposableTypes disposableType);
/// Ties `disposable` to the object: with Destroy it ends when the object is destroyed; with
/// Disable the first time the object stops being active in the hierarchy, and also when it is
/// destroyed. An object that is disabled now but later enabled again keeps the subscription
/// until its next disabling; enabling does not subscribe anew. A missing or destroyed object
/// disposes it at once (whatever the type). Any other type throws std::out_of_range naming "disposableType" and the
/// value, and leaves the disposable neither tied nor disposed. Returns the same disposable.
const platform::rx::Disposable& AddTo(const platform::rx::Disposable& disposable, platform::engine::SceneObject* object,
                                      DisposableTypes disposableType);

}  // namespace ReactiveExtensions

namespace ReactivePropertyExtensions {

/// Stores `value` as the property's current value without notifying its subscribers; a later
/// ordinary set compares with it.
template <class T>
void SetValueSilence(platform::rx::ReactiveProperty<T>& property, T value) {
  property.SetValueSilently(std::move(value));
}

}  // namespace ReactivePropertyExtensions

}  // namespace game::utils
