#pragma once
/// `AudioSystem`: the engine's audio device service. Headless engines get the null backend; the
/// window build opens OpenAL's default device and falls back to the null backend, with one
/// logged line, when there is none. Each frame it advances the backend and brings every
/// playing voice up to date with its source, mixer group and listener.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/mixer.h"
#include "platform/engine/engine.h"

namespace platform::audio {

class AudioSource;
class NullAudioBackend;

/// The audio device of one engine. Reach it with `AudioSystem::Current()` or
/// `engine.GetService<AudioSystem>()`.
class AudioSystem final : public platform::engine::EngineService {
 public:
  /// Picks the backend for the engine and joins its frame loop.
  explicit AudioSystem(platform::engine::Engine& engine);
  /// Leaves the frame loop; sources still holding voices forget them.
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// The running engine's audio system, made on first use.
  static AudioSystem& Current();

  /// Opens the sound device of a window build; nullptr with the reason in `error` when there
  /// is none.
  using DeviceOpener = std::function<std::unique_ptr<AudioBackend>(std::string* error)>;
  /// Replaces how window builds open their device (tests); returns the previous opener. The
  /// default opens OpenAL's default device.
  static DeviceOpener SetDeviceOpener(DeviceOpener opener);

  /// The device in use.
  AudioBackend& backend() { return *backend_; }
  /// The null backend when it is the one in use (headless, or no device), else nullptr.
  NullAudioBackend* nullBackend();
  /// Swaps the device (tools and tests); every voice playing on the old one ends.
  void ReplaceBackend(std::unique_ptr<AudioBackend> backend);

  /// The music bus ("Mixer/Music" when the build has it, else one made here).
  const std::shared_ptr<AudioMixerGroup>& musicGroup() const { return music_; }
  /// The sound-effects bus ("Mixer/Effects" when the build has it, else one made here).
  const std::shared_ptr<AudioMixerGroup>& effectsGroup() const { return effects_; }

  /// Advances the device by the real time since the last call and refreshes every voice.
  /// The frame loop calls it once per frame.
  void Tick();

  /// A source joins when it first plays...
  void Register(AudioSource& source);
  /// ...and leaves when it is destroyed.
  void Unregister(AudioSource& source);

 private:
  platform::engine::Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  std::shared_ptr<AudioMixerGroup> music_;
  std::shared_ptr<AudioMixerGroup> effects_;
  std::vector<AudioSource*> sources_;
  platform::engine::HookToken hook_;
  double lastRealtime_ = 0;
};

}  // namespace platform::audio
