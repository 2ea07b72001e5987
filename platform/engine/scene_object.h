#pragma once
/// `SceneObject`: a named node of a scene with a transform, an ordered component list and children.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace platform::engine {

class Scene;
class Transform;

/// A node of a scene. The scene owns its root objects; an object owns its children and components.
/// Create objects with `SceneObject::Create`, never with `new`.
class SceneObject final : public Object {
 public:
  ~SceneObject() override;

  static const TypeInfo& StaticType();
  const TypeInfo& GetType() const override { return StaticType(); }

  /// A new active object at the root of the active scene, or under `parent` (local origin).
  static SceneObject* Create(std::string name = "New Object", Transform* parent = nullptr);
  /// A new object with a transform of the given type (a RectTransform for UI).
  static SceneObject* Create(std::string name, Transform* parent, const TypeInfo& transformType);

  const std::string& name() const { return name_; }
  void SetName(std::string value) { name_ = std::move(value); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string value) { tag_ = std::move(value); }
  bool CompareTag(std::string_view value) const { return tag_ == value; }
  /// Physics and rendering layer, 0 to 31.
  int layer() const { return layer_; }
  void SetLayer(int value);
  /// Increases whenever any object's layer is set, so systems that filter by layer (physics)
  /// can skip checking every object while nothing changed.
  static std::uint64_t layerChangeCount();
  /// Increases whenever a component is added to or removed from any object, so systems that
  /// remember what an object carries (physics event receivers) know when to look again.
  static std::uint64_t componentChangeCount();

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activating runs Awake (first time) and OnEnable down the subtree; deactivating, OnDisable.
  void SetActive(bool value);

  Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }
  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// True from Destroy on; such objects are skipped by every look-up.
  bool destroyRequested() const { return destroyRequested_; }

  /// Adds a component; on an active object it gets Awake and OnEnable at once, Start next frame.
  template <class T>
  T* AddComponent() {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    AttachComponent(std::move(owned));
    return raw;
  }
  /// Adds a component by registered type; nullptr when the type cannot be created.
  Component* AddComponent(const TypeInfo& type);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroyRequested())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroyRequested())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  bool TryGetComponent(const TypeInfo& type, Component** out) const;
  Component* GetComponent(const TypeInfo& type) const;

  /// Self first, then the children depth first in sibling order. Inactive objects are skipped
  /// unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Walk(includeInactive, [&](const SceneObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    Walk(includeInactive, [&](const SceneObject& o) {
      for (T* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  /// Self first, then each parent up to the root.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
      if (!includeInactive && !o->activeInHierarchy_) continue;
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
      if (!includeInactive && !o->activeInHierarchy_) continue;
      for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }

  /// Cancelled when the object is destroyed.
  platform::tasks::CancellationToken DestroyToken();
  /// Raised once, at the moment the object is destroyed (handles already dead).
  platform::core::Event<>& Destroyed();
  /// Raised whenever the object stops being active in the hierarchy (itself or a parent deactivated).
  platform::core::Event<>& Deactivated();

  /// Visits self and descendants depth first (pre-order) while `visit` returns true.
  template <class F>
  bool Walk(bool includeInactive, F&& visit) const {
    if (destroyRequested_) return true;
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visit(*this)) return false;
    for (const auto& child : children_)
      if (!child->Walk(includeInactive, visit)) return false;
    return true;
  }

 private:
  friend class Transform;
  friend class Scene;
  friend class SceneManager;
  friend class Engine;
  friend class Lifecycle;
  struct Token {};

 public:
  SceneObject(Token, std::string name);  // use Create

 private:
  void AttachComponent(std::unique_ptr<Component> component);
  void RefreshActiveInHierarchy();
  void SetSceneRecursive(Scene* scene);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true once placed in a scene with active parents
  bool destroyRequested_ = false;
  Scene* scene_ = nullptr;
  SceneObject* parent_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;  // components_[0] is the transform
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::unique_ptr<platform::tasks::CancellationTokenSource> destroySource_;
  std::unique_ptr<platform::core::Event<>> destroyed_;
  std::unique_ptr<platform::core::Event<>> deactivated_;
};

template <class T>
T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const { return owner_->GetComponentInChildren<T>(includeInactive); }
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const { return owner_->GetComponentInParent<T>(includeInactive); }
template <class T>
std::vector<T*> Component::GetComponents() const { return owner_->GetComponents<T>(); }
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return owner_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace platform::engine
