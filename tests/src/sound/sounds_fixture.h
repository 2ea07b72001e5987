#pragma once
// A headless engine over this folder's sound table, with a fresh preference store per test.

#include "support/test_data.h"
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio_system.h"
#include "platform/audio/null_backend.h"
#include "platform/engine/engine.h"
#include "platform/storage/preferences.h"
#include "sound/sounds_manager.h"

namespace sound_test {

inline std::filesystem::path DataRoot() { return tablerun::testing::DataFolder("tests/src/sound"); }

inline std::filesystem::path TestFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  return std::filesystem::temp_directory_path() / "tablerun-sound-tests" / name;
}

/// A preference store in an emptied folder, so nothing of an earlier run leaks in.
inline std::shared_ptr<platform::storage::Preferences> FreshStore(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return std::make_shared<platform::storage::Preferences>(folder / "preferences.json");
}

class SoundsFixture : public ::testing::Test {
 protected:
  SoundsFixture() { platform::storage::Preferences::SetDefault(prefs_); }
  ~SoundsFixture() override {
    platform::storage::Preferences::SetDefault(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  platform::storage::Preferences& prefs() { return *prefs_; }

  platform::audio::NullAudioBackend& backend() {
    return *engine.GetService<platform::audio::AudioSystem>().nullBackend();
  }
  /// The names of the clips played so far, in order.
  std::vector<std::string> Played() {
    std::vector<std::string> names;
    for (const auto& p : backend().plays()) names.push_back(p.clip->clipName());
    return names;
  }
  /// Advances real time by `seconds` in one frame.
  void Advance(double seconds) {
    engine.SetNextFrameTime(seconds);
    engine.Frame();
  }

  std::filesystem::path folder_ = TestFolder();
  std::shared_ptr<platform::storage::Preferences> prefs_ = FreshStore(folder_);
  platform::engine::Engine engine{[] {
    platform::engine::EngineOptions o;
    o.assetsRoot = DataRoot();
    o.dataDirectory = TestFolder();
    return o;
  }()};
};

}  // namespace sound_test
