/*
 * Stores the new key list, then raises the one event that all SoundKeys assets share.
 */
#include "sound/sound_keys.h"

namespace game::sound {

platform::core::Event<>& SoundKeys::validate() {
  static platform::core::Event<> event;
  return event;
}

void SoundKeys::SetSoundKey(std::vector<std::string> keys) {
  // The list is replaced before the event, because listeners read it while they handle the event.
  _soundKey = std::move(keys);
  validate().Invoke();
}

}  // namespace game::sound
