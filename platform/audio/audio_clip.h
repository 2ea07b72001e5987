#pragma once
/// `AudioClip`: a piece of sound held in memory as PCM samples, loaded from a `.wav` file or
/// synthesised at load from a `.json` description (see synthesis.h).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/resources.h"

namespace platform::audio {

/// A sound file or description that cannot become a clip; the message names the source and the fault.
class AudioFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// PCM sound in memory: interleaved float samples in [-1, 1], one or two channels.
class AudioClip : public platform::engine::Resource {
  TR_TYPE(AudioClip, platform::engine::Resource)

 public:
  static const char* ResourceTypeName() { return "AudioClip"; }

  /// An empty clip; use `Create` or the loaders to make one with sound in it.
  AudioClip();

  /// A clip made at run time from interleaved samples. Throws std::invalid_argument for a
  /// channel count other than 1 or 2, a rate outside 8000..192000 Hz, or a sample count that
  /// is not a whole number of frames.
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels, int frequency);

  /// Reads a RIFF/WAVE file held in memory: PCM 8, 16, 24 or 32 bit, or 32-bit float, mono or
  /// stereo (also in the extensible header form). Throws AudioFormatError naming `source`.
  static std::shared_ptr<AudioClip> FromWav(std::span<const std::uint8_t> bytes, std::string_view source);
  /// Reads a WAV file from disk; throws AudioFormatError when it cannot be read or parsed.
  static std::shared_ptr<AudioClip> LoadWavFile(const std::filesystem::path& file);

  /// The clip as a 16-bit PCM WAV file (tools and tests).
  std::vector<std::uint8_t> EncodeWav() const;

  /// Registers the `.wav` and `.json` loaders with `Resources` (done once, automatically when
  /// this header is used; calling again is harmless).
  static bool RegisterLoader();

  /// A process-unique number: backends key their device buffers by it.
  std::uint64_t id() const { return id_; }
  /// The clip's own name (the last part of its resource path, or the name given to `Create`).
  const std::string& clipName() const { return name_; }
  /// 1 (mono) or 2 (stereo interleaved left, right).
  int channels() const { return channels_; }
  /// Sample frames per second.
  int frequency() const { return frequency_; }
  /// Sample frames (one frame holds one sample per channel).
  std::size_t samples() const { return channels_ > 0 ? data_.size() / static_cast<std::size_t>(channels_) : 0; }
  /// Length in seconds at pitch 1.
  double length() const { return frequency_ > 0 ? static_cast<double>(samples()) / frequency_ : 0.0; }
  /// The interleaved samples.
  const std::vector<float>& data() const { return data_; }
  /// The largest absolute sample value (0 for silence).
  float peak() const;

 private:
  [[maybe_unused]] inline static const bool loaderRegistered_ = RegisterLoader();

  std::uint64_t id_;
  std::string name_;
  int channels_ = 1;
  int frequency_ = 44100;
  std::vector<float> data_;
};

}  // namespace platform::audio
