#pragma once
// A fresh headless engine per test over the game's assets, with its own data directory and
// preference store, and the toast list cleared.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/plover.h"
#include "platform/storage/preferences.h"
#include "utils/messages_view.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_app.h"

namespace wrapper_test {

/// An engine made in SetUp; tests change the SDK's settings before they start the wrapper.
class WrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("tablerun-wrapper-") + std::to_string(::getpid()) + "-" + test->test_suite_name() +
                       "-" + test->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    platform::engine::EngineOptions options;  // the game's own assets
    options.dataDirectory = folder_ / "data";
    engine_ = std::make_unique<platform::engine::Engine>(options);
    platform::storage::Preferences::SetDefault(
        std::make_shared<platform::storage::Preferences>(folder_ / "prefs.json"));
    game::utils::MessagesView::ClearShownForTests();
  }
  void TearDown() override {
    engine_.reset();
    platform::storage::Preferences::SetDefault(nullptr);
    std::filesystem::remove_all(folder_);
  }

  /// Writes a file in the test's folder and returns its path.
  std::filesystem::path WriteFile(const std::string& name, const std::string& text) const {
    const auto path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  platform::engine::Engine& engine() { return *engine_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<platform::engine::Engine> engine_;
};

/// The wrapper started with an SDK that is ready at once.
class StartedWrapperTest : public WrapperTest {
 protected:
  void SetUp() override {
    WrapperTest::SetUp();
    platform::sdk::Plover::settings().readinessFrames = 0;
    game::wrapper::UniWrapperApp::Init();
    ASSERT_TRUE(game::wrapper::UniWrapper::IsInitialized());
  }
};

}  // namespace wrapper_test
