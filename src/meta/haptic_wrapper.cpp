/*
 * Gates each haptic on the stored switch first, then on the device's own support.
 */
#include "meta/haptic_wrapper.h"

#include "meta/prefs_storage.h"

namespace game::meta {

void HapticWrapper::Haptic(platform::haptics::HapticTypes type) {
  if (!PrefsStorage::HasVibration() || !platform::haptics::Haptics::IsSupported()) return;
  platform::haptics::Haptics::Play(type);
}

}  // namespace game::meta
