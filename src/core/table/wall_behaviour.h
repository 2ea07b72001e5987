#pragma once
/// `WallBehaviour`: a wall of the table, whose colliders a booster can turn into triggers.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace game::level {

/// A wall: its renderers (set by the designer) and every collider of its object, collected at
/// its first frame.
class WallBehaviour : public platform::engine::Behaviour {
  TR_COMPONENT(WallBehaviour, platform::engine::Behaviour)

 public:
  void Start() override;

  /// The renderers set on the wall (dead entries read as nullptr).
  std::vector<platform::render::MeshRenderer*> MeshRenderers() const;
  /// Sets every collected collider's trigger flag (the through-wall booster lets balls pass).
  void ChangeStateCollider(bool isTrigger);
  /// The colliders collected at the first frame.
  const std::vector<platform::engine::Ref<platform::physics::Collider>>& Colliders() const { return colliders_; }

  std::vector<platform::engine::Ref<platform::render::MeshRenderer>> meshRenderers;

  static void Fields(platform::engine::FieldList<WallBehaviour>& f) {
    f("meshRenderers", &WallBehaviour::meshRenderers);
  }

 private:
  void CollectColliders();
  std::vector<platform::engine::Ref<platform::physics::Collider>> colliders_;
  bool collected_ = false;
};

}  // namespace game::level
