#pragma once
// A fresh headless engine per test, over the repository's assets (layer names and all) or over a
// test's own data folder.

#include <filesystem>
#include <utility>

#include "platform/engine/engine.h"

namespace utils_test {

struct EngineFixture {
  explicit EngineFixture(std::filesystem::path assetsRoot = {}) : engine(Options(std::move(assetsRoot))) {}

  static platform::engine::EngineOptions Options(std::filesystem::path assetsRoot) {
    platform::engine::EngineOptions o;
    o.assetsRoot = std::move(assetsRoot);
    o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-utils-tests";
    return o;
  }

  platform::engine::Engine engine;
};

}  // namespace utils_test
