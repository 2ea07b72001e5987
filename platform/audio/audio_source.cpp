/*
 * Plays clips by starting voices on the audio system's backend and keeping their ids in a list
 * with at most one main voice, the source's own clip, beside any number of one-shots. A source
 * joins the system on its first playback, and until then the calls that touch the device do
 * nothing. Setters push new levels at once, while RefreshVoices, run by the system's tick, drops
 * ended voices and picks up changes made in mixer groups or the listener.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"

namespace platform::audio {

namespace {

// std::clamp returns NaN unchanged, hence the fallback. Setters pass the current value;
// OnAfterDeserialize passes a constant, since there the stored value may itself be NaN.
float Clamp(float value, float min, float max, float fallback) {
  return std::isnan(value) ? fallback : std::clamp(value, min, max);
}

float ClampPitch(float value) { return std::isnan(value) ? 1.0f : std::max(value, AudioSource::kMinimumPitch); }

float GroupGain(const std::shared_ptr<AudioMixerGroup>& group) { return group ? group->gain() : 1.0f; }

}  // namespace

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
  if (system_ != nullptr) {
    StopVoices();
    system_->Unregister(*this);
  }
}

// Registration waits for the first playback, and `system_` being set means that the system lists
// this source and must be told when it goes.
AudioSystem& AudioSource::System() {
  if (system_ == nullptr) {
    system_ = &AudioSystem::Current();
    system_->Register(*this);
  }
  return *system_;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  StopMain();
  clip_ = std::move(clip);
  // A start place chosen for the old clip has no meaning in the new one.
  startOffset_ = 0;
}

void AudioSource::SetVolume(float value) {
  volume_ = Clamp(value, 0.0f, 1.0f, volume_);
  PushLevels();
}

void AudioSource::SetPitch(float value) {
  pitch_ = ClampPitch(value);
  PushLevels();
}

void AudioSource::SetLoop(bool value) {
  loop_ = value;
  PushLevels();
}

void AudioSource::SetMute(bool value) {
  mute_ = value;
  PushLevels();
}

void AudioSource::SetPanStereo(float value) {
  panStereo_ = Clamp(value, -1.0f, 1.0f, panStereo_);
  PushLevels();
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
  outputAudioMixerGroup_ = std::move(group);
  PushLevels();
}

void AudioSource::SetPriority(int value) { priority_ = std::clamp(value, 0, 256); }
void AudioSource::SetSpatialBlend(float value) { spatialBlend_ = Clamp(value, 0.0f, 1.0f, spatialBlend_); }
void AudioSource::SetReverbZoneMix(float value) { reverbZoneMix_ = Clamp(value, 0.0f, 1.1f, reverbZoneMix_); }

void AudioSource::OnAfterDeserialize() {
  volume_ = Clamp(volume_, 0.0f, 1.0f, 1.0f);
  pitch_ = ClampPitch(pitch_);
  panStereo_ = Clamp(panStereo_, -1.0f, 1.0f, 0.0f);
  priority_ = std::clamp(priority_, 0, 256);
  spatialBlend_ = Clamp(spatialBlend_, 0.0f, 1.0f, 0.0f);
  reverbZoneMix_ = Clamp(reverbZoneMix_, 0.0f, 1.1f, 1.0f);
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (system_ != nullptr) {
    StopVoices();
    system_->Unregister(*this);
    // Clearing the pointer makes the destructor skip its own stop and unregister.
    system_ = nullptr;
  }
}

// A one-shot takes its stored levels, the main voice the source's current ones. The group's gain
// and the listener's volume are read afresh on each call, so they also reach one-shots already
// sounding: level 0.8, group 0.5 and listener 0.5 give 0.2.
VoiceParams AudioSource::ParamsOf(const Voice& voice) const {
  VoiceParams p;
  const float level = voice.oneShot ? voice.level : volume_;
  const auto& group = voice.oneShot ? voice.group : outputAudioMixerGroup_;
  p.gain = mute_ ? 0.0f : level * GroupGain(group) * AudioListener::volume();
  p.pitch = voice.oneShot ? voice.pitch : pitch_;
  p.pan = voice.oneShot ? voice.pan : panStereo_;
  p.loop = !voice.oneShot && loop_;
  return p;
}

void AudioSource::PushLevels() {
  if (system_ == nullptr) return;
  for (const Voice& v : voices_) system_->backend().SetParams(v.id, ParamsOf(v));
}

AudioSource::Voice* AudioSource::MainVoice() {
  for (Voice& v : voices_)
    if (!v.oneShot) return &v;
  return nullptr;
}

const AudioSource::Voice* AudioSource::MainVoice() const {
  for (const Voice& v : voices_)
    if (!v.oneShot) return &v;
  return nullptr;
}

void AudioSource::StopMain() {
  if (system_ == nullptr) return;
  for (auto it = voices_.begin(); it != voices_.end(); ++it) {
    if (!it->oneShot) {
      system_->backend().Stop(it->id);
      voices_.erase(it);
      // The erase invalidates the iterator, and there is only one main voice, so the loop ends
      // here.
      return;
    }
  }
}

bool AudioSource::CanPlay() const {
  if (isActiveAndEnabled()) return true;
  platform::core::Log::Warning("AudioSource on '" + name() + "' cannot play while it is disabled or inactive.");
  return false;
}

void AudioSource::Play() {
  if (!clip_ || !CanPlay()) return;
  AudioSystem& system = System();
  StopMain();
  UnPause();  // playing the source's clip resumes whatever a pause held
  Voice voice;
  voice.oneShot = false;
  voice.id = system.backend().Start(clip_, ParamsOf(voice), startOffset_);
  // The chosen start is used up by one Play, even if the backend starts nothing, which it reports
  // as id 0; the next Play begins at 0.
  startOffset_ = 0;
  if (voice.id == 0) return;
  voices_.push_back(std::move(voice));
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip || !CanPlay()) return;
  AudioSystem& system = System();
  Voice voice;
  voice.oneShot = true;
  // The product may exceed 1: volume 0.5 with scale 3 stores 1.5. A NaN scale counts as 1.
  voice.level = volume_ * Clamp(volumeScale, 0.0f, 4.0f, 1.0f);
  voice.pitch = pitch_;
  voice.pan = panStereo_;
  voice.group = outputAudioMixerGroup_;
  voice.id = system.backend().Start(clip, ParamsOf(voice), 0.0);
  if (voice.id == 0) return;
  voices_.push_back(std::move(voice));
}

void AudioSource::Pause() {
  if (system_ == nullptr) return;
  for (const Voice& v : voices_) system_->backend().SetPaused(v.id, true);
}

void AudioSource::UnPause() {
  if (system_ == nullptr) return;
  for (const Voice& v : voices_) system_->backend().SetPaused(v.id, false);
}

bool AudioSource::isPaused() const {
  if (system_ == nullptr) return false;
  for (const Voice& v : voices_)
    if (system_->backend().State(v.id) == VoiceState::Paused) return true;
  return false;
}

void AudioSource::Stop() {
  startOffset_ = 0;
  StopVoices();
}

bool AudioSource::isPlaying() const {
  if (system_ == nullptr) return false;
  for (const Voice& v : voices_)
    if (system_->backend().State(v.id) == VoiceState::Playing) return true;
  return false;
}

float AudioSource::time() const {
  const Voice* main = MainVoice();
  if (main == nullptr || system_ == nullptr) return static_cast<float>(startOffset_);
  return static_cast<float>(system_->backend().Position(main->id));
}

void AudioSource::SetTime(float seconds) {
  const double length = clip_ ? clip_->length() : 0.0;
  // Without a clip the length is 0, so the place becomes 0; with a 2-second clip, a request for 5
  // becomes 2.
  const double t = std::isnan(seconds) ? 0.0 : std::clamp(static_cast<double>(seconds), 0.0, length);
  if (Voice* main = MainVoice(); main != nullptr && system_ != nullptr) system_->backend().Seek(main->id, t);
  else startOffset_ = t;
}

void AudioSource::RefreshVoices() {
  if (system_ == nullptr) return;
  AudioBackend& backend = system_->backend();
  // Ended voices go first, so the loop below addresses only those the backend still reports as
  // playing or paused.
  std::erase_if(voices_, [&](const Voice& v) { return backend.State(v.id) == VoiceState::Stopped; });
  for (const Voice& v : voices_) backend.SetParams(v.id, ParamsOf(v));
}

void AudioSource::StopVoices() {
  if (system_ != nullptr)
    for (const Voice& v : voices_) system_->backend().Stop(v.id);
  voices_.clear();
}

// With `system_` null, the destructor will not reach for a system that is gone, and a later Play
// registers with the current one.
void AudioSource::ForgetVoices() {
  voices_.clear();
  system_ = nullptr;
}

}  // namespace platform::audio
