/*
 * Holds the master volume and the count of enabled listeners in process-wide variables shared by
 * all instances; OnEnable and OnDisable keep the count, and the warning flag is never reset.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace platform::audio {

namespace {
float gVolume = 1.0f;
int gEnabled = 0;
bool gWarned = false;
}  // namespace

float AudioListener::volume() { return gVolume; }

void AudioListener::SetVolume(float value) {
  // std::clamp would let NaN through, and it would then spoil the gain of every unmuted voice.
  if (std::isnan(value)) {
    platform::core::Log::Error("AudioListener.SetVolume: NaN refused; the volume stays " + std::to_string(gVolume));
    return;
  }
  gVolume = std::clamp(value, 0.0f, 1.0f);
}

int AudioListener::enabledCount() { return gEnabled; }

void AudioListener::OnEnable() {
  ++gEnabled;
  if (gEnabled > 1 && !gWarned) {
    gWarned = true;
    platform::core::Log::Warning("There are " + std::to_string(gEnabled) +
                                 " audio listeners enabled; the game expects exactly one.");
  }
}

void AudioListener::OnDisable() { gEnabled = std::max(0, gEnabled - 1); }

}  // namespace platform::audio
