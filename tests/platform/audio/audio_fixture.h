#pragma once
// A headless engine over this folder's test data, with its null audio backend at hand.

#include "support/test_data.h"
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"

namespace audio_test {

inline std::filesystem::path DataRoot() { return tablerun::testing::DataFolder("tests/platform/audio"); }

/// A tone clip made in memory: `seconds` of a 440 Hz sine at half level.
inline std::shared_ptr<platform::audio::AudioClip> Tone(double seconds, int rate = 8000) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.5f * static_cast<float>(std::sin(6.283185307179586 * 440.0 * static_cast<double>(i) / rate));
  return platform::audio::AudioClip::Create("tone", std::move(samples), 1, rate);
}

class AudioFixture : public ::testing::Test {
 protected:
  platform::engine::Engine engine{[] {
    platform::engine::EngineOptions o;
    o.assetsRoot = DataRoot();
    o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-audio-tests";
    return o;
  }()};

  platform::audio::NullAudioBackend& backend() {
    auto* null = engine.GetService<platform::audio::AudioSystem>().nullBackend();
    EXPECT_NE(null, nullptr);
    return *null;
  }

  /// A new object with an audio source that does not play by itself.
  platform::audio::AudioSource& MakeSource(const char* name = "Speaker") {
    auto* source = platform::engine::SceneObject::Create(name)->AddComponent<platform::audio::AudioSource>();
    source->SetPlayOnAwake(false);
    return *source;
  }

  /// Advances real (and game) time by `seconds` in one frame.
  void Advance(double seconds) {
    engine.SetNextFrameTime(seconds);
    engine.Frame();
  }
};

}  // namespace audio_test
