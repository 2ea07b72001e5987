#pragma once
/// `Component` (a piece of a scene object) and `Behaviour` (a component with an enabled flag
/// and the lifecycle hooks the frame loop calls).

#include <string>

#include "platform/engine/object.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/reflect.h"
#include "platform/engine/ref.h"
#include "platform/tasks/cancellation.h"

namespace platform::physics {
class Collision;
class Collider;
}  // namespace platform::physics

namespace platform::engine {

class SceneObject;
class Transform;

/// Attached to exactly one scene object, which owns it.
class Component : public Object {
 public:
  ~Component() override;

  static const TypeInfo& StaticType();
  const TypeInfo& GetType() const override { return StaticType(); }

  /// Called after a scene, template or copy wrote this component's fields.
  virtual void OnAfterDeserialize() {}

  SceneObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  /// Look-ups on the owning object, as on SceneObject.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  /// Cancelled when this component (or its object) is destroyed.
  platform::tasks::CancellationToken GetCancellationTokenOnDestroy();

  /// True once Awake ran (the object was active at least once).
  bool awoken() const { return awoken_; }
  /// True once Start ran.
  bool started() const { return started_; }
  /// True between Destroy and the end of the frame, and after.
  bool destroyRequested() const { return destroyRequested_; }

 protected:
  Component() = default;

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Lifecycle;

  SceneObject* owner_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable yet
  bool destroyRequested_ = false;
  bool inStartQueue_ = false;
  std::unique_ptr<platform::tasks::CancellationTokenSource> destroySource_;
};

/// A component with an enabled flag and the lifecycle hooks. Hooks run in the order:
/// Awake, OnEnable, Start (before the first fixed step or update), then each frame FixedUpdate,
/// Update, LateUpdate; OnDisable when disabled or deactivated; OnDestroy at the end of the frame
/// in which it was destroyed (after OnDisable), only if Awake ran.
class Behaviour : public Component {
 public:
  ~Behaviour() override;
  static const TypeInfo& StaticType();
  const TypeInfo& GetType() const override { return StaticType(); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  /// Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  virtual void OnCollisionEnter(const platform::physics::Collision&) {}
  virtual void OnCollisionStay(const platform::physics::Collision&) {}
  virtual void OnCollisionExit(const platform::physics::Collision&) {}
  virtual void OnTriggerEnter(platform::physics::Collider&) {}
  virtual void OnTriggerStay(platform::physics::Collider&) {}
  virtual void OnTriggerExit(platform::physics::Collider&) {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}

 protected:
  Behaviour() = default;

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Lifecycle;
  bool enabled_ = true;
  std::size_t registryIndex_ = static_cast<std::size_t>(-1);
};

}  // namespace platform::engine
