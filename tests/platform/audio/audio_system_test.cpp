// The audio device service: which backend an engine gets, the fallback when there is no sound
// device, and the real OpenAL Soft backend writing its mix to a WAV file.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "platform/core/log.h"

namespace {

using platform::audio::AudioBackend;
using platform::audio::AudioSource;
using platform::audio::AudioSystem;
using platform::core::LogCapture;
using platform::core::LogLevel;
using platform::engine::Engine;
using platform::engine::EngineOptions;

EngineOptions Options(bool headless) {
  EngineOptions o;
  o.headless = headless;
  o.assetsRoot = audio_test::DataRoot();
  o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-audio-tests";
  return o;
}

/// Swaps the device opener for one test.
struct OpenerScope {
  explicit OpenerScope(AudioSystem::DeviceOpener opener) : previous(AudioSystem::SetDeviceOpener(std::move(opener))) {}
  ~OpenerScope() { AudioSystem::SetDeviceOpener(std::move(previous)); }
  AudioSystem::DeviceOpener previous;
};

TEST(AudioSystemBackend, HeadlessEngineIsSilentWithoutTryingADevice) {
  bool tried = false;
  OpenerScope scope([&](std::string*) -> std::unique_ptr<AudioBackend> {
    tried = true;
    return nullptr;
  });
  LogCapture log;
  Engine engine(Options(true));
  EXPECT_NE(AudioSystem::Current().nullBackend(), nullptr);
  EXPECT_FALSE(tried);
  EXPECT_EQ(log.AtLeast(LogLevel::Warning).size(), 0u);
}

TEST(AudioSystemBackend, WindowWithoutADeviceRunsSilentlyAndSaysSoOnce) {
  OpenerScope scope([](std::string* error) -> std::unique_ptr<AudioBackend> {
    *error = "no audio device could be opened";
    return nullptr;
  });
  LogCapture log;
  Engine engine(Options(false));
  AudioSystem& audio = AudioSystem::Current();
  ASSERT_NE(audio.nullBackend(), nullptr);
  auto* source = platform::engine::SceneObject::Create("Speaker")->AddComponent<AudioSource>();
  source->PlayOneShot(audio_test::Tone(0.5));
  EXPECT_TRUE(source->isPlaying()) << "the game still keeps play state";
  engine.RunFrames(3);
  const auto lines = log.AtLeast(LogLevel::Warning);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].message.find("no audio device"), std::string::npos) << lines[0].message;
}

TEST(AudioSystemBackend, WindowUsesTheDeviceItOpens) {
  auto device = std::make_unique<platform::audio::NullAudioBackend>();  // stands in for a device
  AudioBackend* opened = device.get();
  OpenerScope scope([&device](std::string*) -> std::unique_ptr<AudioBackend> { return std::move(device); });
  Engine engine(Options(false));
  EXPECT_EQ(&AudioSystem::Current().backend(), opened);
}

// The one test in this program that opens OpenAL: its driver choice is read once per process.
TEST(OpenALBackend, PlayedClipReachesTheMix) {
  const auto dir = std::filesystem::temp_directory_path() / "tablerun-openal-wave";
  std::filesystem::create_directories(dir);
  const auto wav = dir / "mix.wav";
  const auto conf = dir / "alsoft.conf";
  std::filesystem::remove(wav);
  std::ofstream(conf) << "[general]\nfrequency = 44100\n[wave]\nfile = " << wav.string() << "\n";
  ::setenv("ALSOFT_DRIVERS", "wave", 1);
  ::setenv("ALSOFT_CONF", conf.c_str(), 1);

  std::string error;
  auto device = platform::audio::OpenALBackend::Open(&error);
  if (!device) GTEST_SKIP() << "OpenAL Soft cannot open its wave writer here: " << error;
  {
    Engine engine(Options(true));
    AudioSystem::Current().ReplaceBackend(std::move(device));
    std::vector<float> tone(44100 / 4);
    for (std::size_t i = 0; i < tone.size(); ++i)
      tone[i] = 0.8f * static_cast<float>(std::sin(6.283185307179586 * 441.0 * static_cast<double>(i) / 44100));
    auto* source = platform::engine::SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    source->PlayOneShot(platform::audio::AudioClip::Create("a", std::move(tone), 1, 44100));
    ASSERT_TRUE(source->isPlaying());
    // The wave writer mixes in real time; wait for the voice to end, with a generous limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source->isPlaying() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(source->isPlaying());
  }  // closing the device finishes the file

  auto mix = platform::audio::AudioClip::LoadWavFile(wav);
  std::filesystem::remove_all(dir);
  ASSERT_GT(mix->samples(), 0u);
  EXPECT_GT(mix->peak(), 0.2f) << "the clip produced samples";
  // The loud stretch carries the clip's pitch: about 882 sign changes a second.
  const auto& d = mix->data();
  const auto step = static_cast<std::size_t>(mix->channels());
  std::size_t first = 0;
  while (first < d.size() && std::fabs(d[first]) < 0.1f) first += step;
  const std::size_t span = static_cast<std::size_t>(mix->frequency()) / 10 * step;
  ASSERT_LT(first + span, d.size());
  int crossings = 0;
  for (std::size_t i = first + step; i < first + span; i += step)
    if ((d[i - step] < 0) != (d[i] < 0)) ++crossings;
  EXPECT_NEAR(crossings * 10, 882, 40);
}

}  // namespace
