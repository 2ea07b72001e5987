#pragma once
/// `RoomBehaviour`: one room of the table, the volume the camera frames.

#include "core/table/spawn_target_behaviour.h"
#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/math/bounds.h"
#include "platform/physics/colliders.h"

namespace game::level {

/// One room of the table: its volume (a box collider set by the level's designer), whether the
/// camera entering it asks for an advertisement, and the spawn target that lies inside it.
class RoomBehaviour : public platform::engine::Behaviour {
  TR_COMPONENT(RoomBehaviour, platform::engine::Behaviour)

 public:
  /// The room's box; may be unassigned in a malformed scene (then the sizes read as zero).
  platform::physics::BoxCollider* RoomSize() const { return roomSize.get(); }
  bool HasAdOnEnter() const { return hasAdOnEnter; }

  /// The spawn target inside the room; set by the level when it takes up its rooms.
  SpawnTargetBehaviour* GetSpawnTargetBehaviour() const { return spawnTargetBehaviour_.get(); }
  void SetSpawnTargetBehaviour(SpawnTargetBehaviour* value) { spawnTargetBehaviour_ = value; }

  /// The box's size, its centre, and its world bounds (zero when the box is missing).
  platform::math::Vector3 Size() const;
  platform::math::Vector3 Offset() const;
  platform::math::Bounds Bounds() const;

  platform::engine::Ref<platform::physics::BoxCollider> roomSize;
  bool hasAdOnEnter = false;

  static void Fields(platform::engine::FieldList<RoomBehaviour>& f) {
    f("roomSize", &RoomBehaviour::roomSize);
    f("HasAdOnEnter", &RoomBehaviour::hasAdOnEnter);
  }

 private:
  platform::engine::Ref<SpawnTargetBehaviour> spawnTargetBehaviour_;
};

}  // namespace game::level
