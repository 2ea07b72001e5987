#pragma once
/// Copying a clip's settings onto an audio source.

#include "platform/audio/audio_source.h"
#include "sound/audio_settings.h"

namespace game::sound {

/// Copies `settings` onto `source`: mixer group, the three bypass flags, priority, volume,
/// pitch, stereo pan, spatial blend and reverb zone mix, in that order. Nothing when either is
/// missing. The source keeps the values in its own ranges (a pitch of 0 or less becomes its
/// smallest pitch).
void ApplySettings(platform::audio::AudioSource* source, const AudioSettings* settings);

}  // namespace game::sound
