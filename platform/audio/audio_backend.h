#pragma once
/// The device side of audio: voices (one playing clip each) started, adjusted and stopped by
/// the audio system. Two backends: OpenAL Soft for the window build, and a null backend that
/// keeps play state and records every start for headless runs and tests.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace platform::audio {

/// Names one voice of a backend; 0 never names a voice.
using VoiceId = std::uint64_t;

/// What a voice sounds like right now: the product of its source, group and listener levels.
struct VoiceParams {
  float gain = 1.0f;   ///< linear, 0 and up
  float pitch = 1.0f;  ///< playback speed, above 0
  float pan = 0.0f;    ///< -1 left .. 1 right
  bool loop = false;
  friend bool operator==(const VoiceParams&, const VoiceParams&) = default;
};

/// Where a voice is in its life.
enum class VoiceState { Playing, Paused, Stopped };

/// A device that plays voices. Main thread only.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  /// A short name for logs ("OpenAL Soft", "null").
  virtual std::string_view name() const = 0;
  /// Starts `clip` at `offsetSeconds` into it; 0 when the device has no voice left.
  virtual VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params, double offsetSeconds) = 0;
  /// Changes a voice's levels (unknown voices are ignored).
  virtual void SetParams(VoiceId voice, const VoiceParams& params) = 0;
  /// Pauses or resumes a voice.
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  /// Moves a voice to a place in its clip.
  virtual void Seek(VoiceId voice, double seconds) = 0;
  /// Stops a voice and frees it; its id names nothing afterwards.
  virtual void Stop(VoiceId voice) = 0;
  /// Stopped for a finished, stopped or unknown voice.
  virtual VoiceState State(VoiceId voice) const = 0;
  /// Seconds into the clip (0 for an unknown voice).
  virtual double Position(VoiceId voice) const = 0;
  /// Once per frame with the real time that passed; a device that mixes on its own thread
  /// uses it only for housekeeping.
  virtual void Advance(double realSeconds) = 0;
};

}  // namespace platform::audio
