#include "sound/audio_source_settings.h"

namespace game::sound {

AudioSourceSettings::AudioSourceSettings()
    : validateToken_(SoundKeys::validate(), [this] { RebuildFromKeys(); }) {}

void AudioSourceSettings::RebuildFromKeys() {
  if (!_soundKey) return;
  const std::vector<std::string>& list = _soundKey->SoundKey();
  if (list.empty()) {
    sounds.Clear();
    return;
  }
  // Clips are moved, not copied, so kept entries keep their identity and repeat delays.
  SoundsTypelDictionary rebuilt;
  for (const std::string& key : list) {
    if (key.empty() || rebuilt.ContainsKey(key)) continue;
    Audio* kept = sounds.TryGetValue(key);
    rebuilt.Set(key, kept != nullptr ? std::move(*kept) : Audio());
  }
  sounds = std::move(rebuilt);
}

}  // namespace game::sound
