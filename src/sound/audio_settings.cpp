/*
 * Builds the playback settings and changes one of them by name. Each constructor starts from the
 * defaults set in the class and overwrites only what it is given. The two that take a single value
 * pass it through SetValueByType, so choosing between pitch and volume is done in one place.
 */
#include "sound/audio_settings.h"

#include <stdexcept>
#include <string>

namespace game::sound {

AudioSettings::AudioSettings(MixerGroupPtr audioMixerGroup, bool bypassEffect, bool bypassListenerEffect,
                             bool bypassReverbZones, int priority, float volume, float pitch, float stereoPan,
                             float spatialBlend, float reverbZoneMix)
    : audioMixerGroup_(std::move(audioMixerGroup)),
      bypassEffect_(bypassEffect),
      bypassListenerEffect_(bypassListenerEffect),
      bypassReverbZones_(bypassReverbZones),
      priority_(priority),
      volume_(volume),
      pitch_(pitch),
      stereoPan_(stereoPan),
      spatialBlend_(spatialBlend),
      reverbZoneMix_(reverbZoneMix) {}

AudioSettings::AudioSettings(MixerGroupPtr audioMixerGroup) : audioMixerGroup_(std::move(audioMixerGroup)) {}

// With 0.5 and Volume, the volume becomes 0.5 and the pitch keeps its default of 1. An unknown
// type throws from here, so no object is made.
AudioSettings::AudioSettings(float value, SetupValue valueType) { SetValueByType(value, valueType); }

AudioSettings::AudioSettings(MixerGroupPtr audioMixerGroup, float value, SetupValue valueType)
    : audioMixerGroup_(std::move(audioMixerGroup)) {
  SetValueByType(value, valueType);
}

// Stores the value as given, with no range check.
void AudioSettings::SetValueByType(float value, SetupValue valueType) {
  switch (valueType) {
    case SetupValue::Volume: volume_ = value; return;
    case SetupValue::Pitch: pitch_ = value; return;
  }
  // Reached only by a number cast to the enum: 2, for example, gives "valueType: 2 is neither
  // Pitch (0) nor Volume (1)".
  throw std::out_of_range("valueType: " + std::to_string(static_cast<int>(valueType)) +
                          " is neither Pitch (0) nor Volume (1)");
}

}  // namespace game::sound
