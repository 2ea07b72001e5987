#pragma once
/// The OpenAL Soft backend: one device and context for the process, one AL buffer per clip,
/// one AL source per voice.

#include <map>
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"

namespace platform::audio {

/// Plays voices on the default OpenAL device. Make it with `Open`.
class OpenALBackend final : public AudioBackend {
 public:
  /// Opens the default device; nullptr with the reason in `error` when there is none (no sound
  /// card, no server). `ALSOFT_DRIVERS` and `ALSOFT_CONF` choose the device as usual.
  static std::unique_ptr<OpenALBackend> Open(std::string* error);
  ~OpenALBackend() override;
  OpenALBackend(const OpenALBackend&) = delete;
  OpenALBackend& operator=(const OpenALBackend&) = delete;

  std::string_view name() const override { return "OpenAL Soft"; }
  /// The device's own name, as OpenAL reports it.
  const std::string& deviceName() const { return deviceName_; }

  VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params, double offsetSeconds) override;
  void SetParams(VoiceId voice, const VoiceParams& params) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void Seek(VoiceId voice, double seconds) override;
  void Stop(VoiceId voice) override;
  VoiceState State(VoiceId voice) const override;
  double Position(VoiceId voice) const override;
  void Advance(double realSeconds) override;

 private:
  struct Device;
  explicit OpenALBackend(std::unique_ptr<Device> device);
  unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
  void Apply(unsigned source, const VoiceParams& params, int channels);

  struct Buffer {
    unsigned name = 0;
    std::weak_ptr<const AudioClip> clip;
  };
  struct Voice {
    unsigned source = 0;
    std::shared_ptr<const AudioClip> clip;  // keeps the buffer's clip alive while it plays
  };

  std::unique_ptr<Device> device_;
  std::string deviceName_;
  std::map<std::uint64_t, Buffer> buffers_;  // by clip id
  std::map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
  bool warnedNoVoice_ = false;
};

}  // namespace platform::audio
