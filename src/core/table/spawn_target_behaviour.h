#pragma once
/// `SpawnTargetBehaviour`: the point of a room where a lost ball is put back.

#include "platform/engine/component.h"

namespace game::level {

/// A marker without data: its position is where a lost ball comes back into its room, and where
/// the launch-to-finish booster aims in the finish room.
class SpawnTargetBehaviour : public platform::engine::Behaviour {
  TR_COMPONENT(SpawnTargetBehaviour, platform::engine::Behaviour)
};

}  // namespace game::level
