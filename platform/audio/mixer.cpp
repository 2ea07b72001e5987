/*
 * Reduces a bus to one finite gain; a NaN volume gives silence.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

float AudioMixerGroup::gain() const {
  if (mute || !std::isfinite(volume)) return 0.0f;
  return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace platform::audio
