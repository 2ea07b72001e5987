/*
 * Owns the backend that sounds are played on, the music and effects mixer groups, and the list of
 * sources that have joined. The constructor opens a device unless the engine is headless and falls
 * back to a null backend, so `backend_` is never null once it returns. From then on the update
 * hook drives Tick, which advances the backend and refreshes each source.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <utility>

#include "platform/audio/audio_source.h"
#include "platform/audio/null_backend.h"
#include "platform/audio/openal_backend.h"
#include "platform/core/log.h"

namespace platform::audio {

namespace {

std::shared_ptr<AudioMixerGroup> LoadGroup(const char* path) {
  using platform::engine::Resources;
  if (Resources::Exists(path, typeid(AudioMixerGroup)))
    if (auto group = Resources::Load<AudioMixerGroup>(path)) return group;
  auto group = std::make_shared<AudioMixerGroup>();
  // The stand-alone group still carries the path it was asked for, and callers never get null.
  group->SetPath(path);
  return group;
}

AudioSystem::DeviceOpener& Opener() {
  static AudioSystem::DeviceOpener opener = [](std::string* error) -> std::unique_ptr<AudioBackend> {
    return OpenALBackend::Open(error);
  };
  return opener;
}

}  // namespace

// Affects only systems constructed later; the previous opener is returned so that a caller can put
// it back.
AudioSystem::DeviceOpener AudioSystem::SetDeviceOpener(DeviceOpener opener) {
  if (!opener) throw std::invalid_argument("AudioSystem.SetDeviceOpener: an opener is required");
  return std::exchange(Opener(), std::move(opener));
}

AudioSystem::AudioSystem(platform::engine::Engine& engine) : engine_(engine) {
  AudioClip::RegisterLoader();
  if (!engine.options().headless) {
    std::string error;
    backend_ = Opener()(&error);
    if (!backend_) platform::core::Log::Warning("Audio: " + error + "; the game runs without sound.");
    else platform::core::Log::Info("Audio: playing on " + std::string(backend_->name()));
  }
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
  music_ = LoadGroup(kMusicGroupPath);
  effects_ = LoadGroup(kEffectsGroupPath);
  lastRealtime_ = engine.time().realtimeSinceStartup;
  hook_ = engine.AddHook(platform::engine::FrameStage::Update, [this] { Tick(); }, 1000);
}

AudioSystem::~AudioSystem() {
  // The hook captures `this`, so it goes before anything it uses.
  engine_.RemoveHook(hook_);
  for (AudioSource* source : sources_) source->ForgetVoices();
  sources_.clear();
}

AudioSystem& AudioSystem::Current() { return platform::engine::Engine::Current().GetService<AudioSystem>(); }

NullAudioBackend* AudioSystem::nullBackend() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

void AudioSystem::ReplaceBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) throw std::invalid_argument("AudioSystem.ReplaceBackend: a backend is required");
  // Voice ids belong to the backend that issued them, so they are stopped there before it is
  // destroyed.
  for (AudioSource* source : sources_) source->StopVoices();
  backend_ = std::move(backend);
}

void AudioSystem::Tick() {
  const double now = engine_.time().realtimeSinceStartup;
  // Advancing first lets voices that end within this step be dropped in the same tick; a clock
  // that stepped back counts as no time.
  backend_->Advance(std::max(0.0, now - lastRealtime_));
  lastRealtime_ = now;
  for (AudioSource* source : sources_) source->RefreshVoices();
}

void AudioSystem::Register(AudioSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

}  // namespace platform::audio
