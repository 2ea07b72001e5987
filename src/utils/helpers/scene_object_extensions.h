#pragma once
/// Component look-ups on a scene object and its children.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

namespace game::utils::SceneObjectExtensions {

/// The object's component of type T, adding one when it has none.
template <class T>
T* GetOrAddComponent(platform::engine::SceneObject& object) {
  if (T* existing = object.GetComponent<T>()) return existing;
  return object.AddComponent<T>();
}

/// The component of type T on the object itself, else the first one on its children (active
/// ones only, depth first); nullptr when there is none.
template <class T>
T* GetOrChildGetComponent(const platform::engine::SceneObject& object) {
  if (T* own = object.GetComponent<T>()) return own;
  for (const auto& child : object.children())
    if (T* found = child->GetComponentInChildren<T>(false)) return found;
  return nullptr;
}
/// The same starting at a component's object.
template <class T>
T* GetOrChildGetComponent(const platform::engine::Component& component) {
  return GetOrChildGetComponent<T>(component.gameObject());
}

/// The components of type T on the object itself, then those on its active children (depth
/// first); each one once.
template <class T>
std::vector<T*> GetOrChildGetComponents(const platform::engine::SceneObject& object) {
  std::vector<T*> out = object.GetComponents<T>();
  for (const auto& child : object.children())
    for (T* found : child->GetComponentsInChildren<T>(false)) out.push_back(found);
  return out;
}
/// The same starting at a component's object.
template <class T>
std::vector<T*> GetOrChildGetComponents(const platform::engine::Component& component) {
  return GetOrChildGetComponents<T>(component.gameObject());
}

}  // namespace game::utils::SceneObjectExtensions
