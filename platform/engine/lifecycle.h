#pragma once
/// Internal: the lifecycle rules in one place (activation, enabling, destruction).

#include "platform/engine/scene_object.h"

namespace platform::engine {

class Lifecycle {
 public:
  /// After `root`'s active-in-hierarchy may have become true: Awake (once) and OnEnable, object
  /// by object in pre-order, component by component.
  static void Activate(SceneObject& root);
  /// After `root`'s active-in-hierarchy may have become false: OnDisable where OnEnable ran.
  static void Deactivate(SceneObject& root);
  /// Awake/OnEnable for one component just attached to an active object.
  static void ActivateComponent(Component& component);
  static void EnableBehaviour(Behaviour& behaviour);
  static void DisableBehaviour(Behaviour& behaviour);
  /// Marks the subtree destroyed: handles dead, tokens cancelled, finds skip it.
  static void MarkDestroyed(SceneObject& root);
  static void MarkDestroyed(Component& component);
  /// OnDisable then OnDestroy over the subtree, then frees it.
  static void Finish(SceneObject& root);
  static void Finish(Component& component);
  /// Adds a built component to an object without running any hook.
  static void AttachRaw(SceneObject& object, std::unique_ptr<Component> component);
  /// Takes an object out of its parent or scene, handing over ownership.
  static std::unique_ptr<SceneObject> Detach(SceneObject& object);
  /// Places an unowned object under a parent (or at a scene's root) at a sibling index (-1: last).
  static void Attach(std::unique_ptr<SceneObject> object, Scene* scene, SceneObject* parent, int index = -1);
  /// For readers that build objects before they are placed anywhere.
  static std::unique_ptr<SceneObject> NewDetached(std::string name);
  static void SetActiveRaw(SceneObject& object, bool active);
  static void SetEnabledRaw(Behaviour& behaviour, bool enabled);
  static void AddChildRaw(SceneObject& parent, std::unique_ptr<SceneObject> child);
};

}  // namespace platform::engine
