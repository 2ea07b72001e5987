#pragma once
/// `AudioSettings`: how one clip plays (mixer group, volume, pitch, pan, ...) and how long it
/// must rest before it may play again.

#include <memory>

#include "platform/audio/mixer.h"
#include "platform/engine/field_traits.h"

namespace game::sound {

/// A mixer group of the engine, or none.
using MixerGroupPtr = std::shared_ptr<platform::audio::AudioMixerGroup>;

/// Per-play settings of a clip, copied onto an audio source before it plays.
class AudioSettings {
 public:
  /// Which value `SetValueByType` sets.
  enum class SetupValue { Pitch = 0, Volume = 1 };

  /// Priority 128, volume 1, pitch 1, reverb zone mix 1; everything else 0, false or none.
  AudioSettings() = default;
  /// Every value but `DelayNextPlay`, which stays 0.
  AudioSettings(MixerGroupPtr audioMixerGroup, bool bypassEffect, bool bypassListenerEffect, bool bypassReverbZones,
                int priority, float volume, float pitch, float stereoPan, float spatialBlend, float reverbZoneMix);
  /// The defaults, sent to a mixer group.
  explicit AudioSettings(MixerGroupPtr audioMixerGroup);
  /// The defaults with a pitch or a volume.
  AudioSettings(float value, SetupValue valueType);
  /// The defaults sent to a mixer group, with a pitch or a volume.
  AudioSettings(MixerGroupPtr audioMixerGroup, float value, SetupValue valueType);

  /// The mixer group the sound goes to; none goes straight to the listener.
  const MixerGroupPtr& AudioMixerGroup() const { return audioMixerGroup_; }
  void SetAudioMixerGroup(MixerGroupPtr value) { audioMixerGroup_ = std::move(value); }
  /// Whether the source's effects are skipped.
  bool BypassEffect() const { return bypassEffect_; }
  void SetBypassEffect(bool value) { bypassEffect_ = value; }
  /// Whether the listener's effects are skipped.
  bool BypassListenerEffect() const { return bypassListenerEffect_; }
  void SetBypassListenerEffect(bool value) { bypassListenerEffect_ = value; }
  /// Whether reverb zones are skipped.
  bool BypassReverbZones() const { return bypassReverbZones_; }
  void SetBypassReverbZones(bool value) { bypassReverbZones_ = value; }
  /// 0 (most important) .. 256.
  int Priority() const { return priority_; }
  void SetPriority(int value) { priority_ = value; }
  /// Least real time in seconds between two plays of the clip entry these settings belong to;
  /// 0 or less: no limit. Only an entry's own settings limit it, never settings for one play.
  float DelayNextPlay() const { return delayNextPlay_; }
  void SetDelayNextPlay(float value) { delayNextPlay_ = value; }
  /// Linear level 0..1.
  float Volume() const { return volume_; }
  void SetVolume(float value) { volume_ = value; }
  /// Playback speed; the source keeps it above zero.
  float Pitch() const { return pitch_; }
  void SetPitch(float value) { pitch_ = value; }
  /// -1 (left) .. 1 (right).
  float StereoPan() const { return stereoPan_; }
  void SetStereoPan(float value) { stereoPan_ = value; }
  /// 0 (2D) .. 1 (3D).
  float SpatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float value) { spatialBlend_ = value; }
  /// How much reaches reverb zones, 0 .. 1.1.
  float ReverbZoneMix() const { return reverbZoneMix_; }
  void SetReverbZoneMix(float value) { reverbZoneMix_ = value; }

  /// Sets the volume (Volume) or the pitch (Pitch); throws std::out_of_range naming
  /// "valueType" for any other value.
  void SetValueByType(float value, SetupValue valueType);

  static void Fields(platform::engine::FieldList<AudioSettings>& f) {
    f("audioMixerGroup", &AudioSettings::audioMixerGroup_);
    f("bypassEffect", &AudioSettings::bypassEffect_);
    f("bypassListenerEffect", &AudioSettings::bypassListenerEffect_);
    f("bypassReverbZones", &AudioSettings::bypassReverbZones_);
    f("priority", &AudioSettings::priority_);
    f("delayNextPlay", &AudioSettings::delayNextPlay_);
    f("volume", &AudioSettings::volume_);
    f("pitch", &AudioSettings::pitch_);
    f("stereoPan", &AudioSettings::stereoPan_);
    f("spatialBlend", &AudioSettings::spatialBlend_);
    f("reverbZoneMix", &AudioSettings::reverbZoneMix_);
  }

 private:
  MixerGroupPtr audioMixerGroup_;
  bool bypassEffect_ = false;
  bool bypassListenerEffect_ = false;
  bool bypassReverbZones_ = false;
  int priority_ = 128;
  float delayNextPlay_ = 0.0f;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  float stereoPan_ = 0.0f;
  float spatialBlend_ = 0.0f;
  float reverbZoneMix_ = 1.0f;
};

}  // namespace game::sound
