#pragma once
/// `AudioSource`: a component that plays clips: its own clip (looping or not, with pause, stop
/// and a play position) and any number of overlapping one-shots.
///
/// How later changes combine with what is already playing: the source's own clip follows the
/// source's volume, pitch, pan, loop and mixer group as they change. A one-shot keeps the
/// volume (times its volume scale), pitch, pan and mixer group the source had when it started;
/// the source's mute, pause and stop, the group's volume and mute and the listener's volume act
/// on it while it plays. So a shared source can be re-set for the next sound without changing
/// the sounds still ringing on it.

#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/engine/component.h"

namespace platform::audio {

class AudioSystem;

/// Plays clips on its scene object.
class AudioSource : public platform::engine::Behaviour {
  TR_COMPONENT(AudioSource, platform::engine::Behaviour)

 public:
  /// Pitch is kept at or above this: a pitch of zero or below would never finish playing.
  static constexpr float kMinimumPitch = 0.01f;

  /// A source with no clip, volume 1, pitch 1, playing its clip when enabled.
  AudioSource();
  /// Stops whatever still sounds.
  ~AudioSource() override;

  /// The clip `Play` plays.
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  /// Changing the clip stops the source's own clip (one-shots go on).
  void SetClip(std::shared_ptr<AudioClip> clip);
  /// Linear level 0..1.
  float volume() const { return volume_; }
  /// Clamped to 0..1; NaN keeps the old value.
  void SetVolume(float value);
  /// Playback speed, at least kMinimumPitch.
  float pitch() const { return pitch_; }
  /// Values at or below zero become kMinimumPitch; NaN becomes 1.
  void SetPitch(float value);
  /// Whether the source's own clip starts over when it ends.
  bool loop() const { return loop_; }
  /// Takes effect at once on a playing clip.
  void SetLoop(bool value);
  /// Silences everything the source plays without stopping it.
  bool mute() const { return mute_; }
  /// Mutes or unmutes at once.
  void SetMute(bool value);
  /// Whether the source plays its clip when it is enabled.
  bool playOnAwake() const { return playOnAwake_; }
  /// See playOnAwake.
  void SetPlayOnAwake(bool value) { playOnAwake_ = value; }
  /// -1 (left) .. 1 (right).
  float panStereo() const { return panStereo_; }
  /// Clamped to -1..1.
  void SetPanStereo(float value);
  /// The bus the sound goes to; none goes straight to the listener.
  const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return outputAudioMixerGroup_; }
  /// Routes the source's own clip (and later one-shots) to another bus.
  void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);
  /// 0 (most important) .. 256. Kept for the game's settings; every voice is mixed alike.
  int priority() const { return priority_; }
  /// Clamped to 0..256.
  void SetPriority(int value);
  /// 0 (2D) .. 1 (3D). Kept for the game's settings; the game's sounds are all mixed in 2D.
  float spatialBlend() const { return spatialBlend_; }
  /// Clamped to 0..1.
  void SetSpatialBlend(float value);
  /// 0 .. 1.1. Kept for the game's settings; there are no reverb zones.
  float reverbZoneMix() const { return reverbZoneMix_; }
  /// Clamped to 0..1.1.
  void SetReverbZoneMix(float value);
  /// Kept for the game's settings; there are no effects to bypass.
  bool bypassEffects() const { return bypassEffects_; }
  /// See bypassEffects.
  void SetBypassEffects(bool value) { bypassEffects_ = value; }
  /// Kept for the game's settings; the listener has no effects.
  bool bypassListenerEffects() const { return bypassListenerEffects_; }
  /// See bypassListenerEffects.
  void SetBypassListenerEffects(bool value) { bypassListenerEffects_ = value; }
  /// Kept for the game's settings; there are no reverb zones.
  bool bypassReverbZones() const { return bypassReverbZones_; }
  /// See bypassReverbZones.
  void SetBypassReverbZones(bool value) { bypassReverbZones_ = value; }

  /// Plays the clip from the start (or from the place `SetTime` chose); a clip already playing
  /// starts over. Nothing without a clip.
  void Play();
  /// Plays `clip` once at the source's volume times `volumeScale`, overlapping whatever else
  /// the source plays. Nothing for a missing clip.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  /// Pauses everything the source plays now; sounds started later play.
  void Pause();
  /// Resumes what `Pause` paused. `Play` resumes too.
  void UnPause();
  /// Stops the clip and every one-shot.
  void Stop();
  /// True while the clip or a one-shot is sounding (paused sounds do not count).
  bool isPlaying() const;
  /// True while some sound of the source is paused.
  bool isPaused() const;
  /// Seconds into the source's own clip.
  float time() const;
  /// Moves the source's own clip to a place (clamped to the clip); before Play, where it starts.
  void SetTime(float seconds);

  /// The fields scenes and templates set.
  static void Fields(platform::engine::FieldList<AudioSource>& f) {
    f("clip", &AudioSource::clip_);
    f("volume", &AudioSource::volume_);
    f("pitch", &AudioSource::pitch_);
    f("loop", &AudioSource::loop_);
    f("mute", &AudioSource::mute_);
    f("playOnAwake", &AudioSource::playOnAwake_);
    f("panStereo", &AudioSource::panStereo_);
    f("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup_);
    f("priority", &AudioSource::priority_);
    f("spatialBlend", &AudioSource::spatialBlend_);
    f("reverbZoneMix", &AudioSource::reverbZoneMix_);
    f("bypassEffects", &AudioSource::bypassEffects_);
    f("bypassListenerEffects", &AudioSource::bypassListenerEffects_);
    f("bypassReverbZones", &AudioSource::bypassReverbZones_);
  }

  /// Brings values read from a scene into their ranges.
  void OnAfterDeserialize() override;
  /// Plays the clip when playOnAwake is set.
  void OnEnable() override;
  /// Stops everything, as a disabled source is silent.
  void OnDisable() override;
  /// Stops everything and leaves the audio system.
  void OnDestroy() override;

  // Used by AudioSystem.
  /// Drops voices that ended and sends the current levels of the others to the device.
  void RefreshVoices();
  /// Stops every voice on the device.
  void StopVoices();
  /// Forgets voices without touching the device (the device is going away).
  void ForgetVoices();

 private:
  struct Voice {
    VoiceId id = 0;
    bool oneShot = false;
    // A one-shot's levels as they were when it started.
    float level = 1.0f;
    float pitch = 1.0f;
    float pan = 0.0f;
    std::shared_ptr<AudioMixerGroup> group;
  };
  AudioSystem& System();
  bool CanPlay() const;
  VoiceParams ParamsOf(const Voice& voice) const;
  void PushLevels();
  Voice* MainVoice();
  const Voice* MainVoice() const;
  void StopMain();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  float panStereo_ = 0.0f;
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup_;
  int priority_ = 128;
  float spatialBlend_ = 0.0f;
  float reverbZoneMix_ = 1.0f;
  bool bypassEffects_ = false;
  bool bypassListenerEffects_ = false;
  bool bypassReverbZones_ = false;

  AudioSystem* system_ = nullptr;
  std::vector<Voice> voices_;
  double startOffset_ = 0;
};

}  // namespace platform::audio
