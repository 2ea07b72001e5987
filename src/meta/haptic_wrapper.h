#pragma once
/// The single entry point for haptic feedback, honouring the player's vibration switch.

#include "platform/haptics/haptics.h"

namespace game::meta {

/// Flippers, effect observers and screens ask for haptics only through this.
class HapticWrapper {
 public:
  HapticWrapper() = delete;

  /// Plays `type` when the vibration switch is on and the device supports haptics; otherwise
  /// nothing. Never falls back to a plain vibration or a controller rumble. Returns at once.
  static void Haptic(platform::haptics::HapticTypes type);
};

}  // namespace game::meta
