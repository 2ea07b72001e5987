#pragma once
/// `AudioMixerGroup`: a named bus that sources send their sound to, with its own volume and
/// mute. The game has two, "Mixer/Music" and "Mixer/Effects", authored as data assets.

#include <string>

#include "platform/engine/field_traits.h"
#include "platform/engine/resources.h"

namespace platform::audio {

/// A bus with a volume and a mute switch. Sources refer to one by resource path
/// ({"asset": "Mixer/Effects"}); changing the group changes everything playing through it.
class AudioMixerGroup : public platform::engine::DataAsset {
  TR_TYPE(AudioMixerGroup, platform::engine::DataAsset)

 public:
  /// Linear gain of the bus, 0..1 (values outside are clamped when mixing).
  float volume = 1.0f;
  /// Silences the bus without losing its volume.
  bool mute = false;

  /// The gain a sound sent to this group gets: 0 when muted, else the clamped volume.
  float gain() const;

  /// The fields the group's asset sets.
  static void Fields(platform::engine::FieldList<AudioMixerGroup>& f) {
    f("volume", &AudioMixerGroup::volume);
    f("mute", &AudioMixerGroup::mute);
  }
};

/// Resource path of the music bus.
inline constexpr const char* kMusicGroupPath = "Mixer/Music";
/// Resource path of the sound-effects bus.
inline constexpr const char* kEffectsGroupPath = "Mixer/Effects";

}  // namespace platform::audio
