#pragma once
// A fresh headless engine per test over this folder's test data, with its own data directory.

#include "support/test_data.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace sdk_test {

inline std::filesystem::path DataRoot() { return tablerun::testing::DataFolder("tests/platform/sdk"); }

/// An engine made in SetUp (after the test may have changed the options) and a data folder
/// removed afterwards.
class SdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string("tablerun-sdk-") + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    platform::engine::EngineOptions options;
    options.assetsRoot = DataRoot();
    options.dataDirectory = folder_ / "data";
    engine_ = std::make_unique<platform::engine::Engine>(options);
  }
  void TearDown() override {
    engine_.reset();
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

}  // namespace sdk_test
