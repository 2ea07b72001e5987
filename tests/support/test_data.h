#pragma once
/// Where a test suite finds the data files kept beside its sources.

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace tablerun::testing {

/// The checkout the tests were configured from: CTest hands it over as TABLERUN_SOURCE_DIR, so the
/// compiled test code holds no absolute path of its own (and a compiler cache serves every checkout).
inline std::filesystem::path SourceDir() {
  const char* dir = std::getenv("TABLERUN_SOURCE_DIR");
  return dir != nullptr && *dir != '\0' ? std::filesystem::path(dir) : std::filesystem::current_path();
}

/// The `data` folder of a test folder, named from the checkout's root ("tests/platform/engine").
inline std::filesystem::path DataFolder(std::string_view testFolder) { return SourceDir() / testFolder / "data"; }

/// The game's own assets, as CTest hands them over (TABLERUN_ASSETS).
inline std::filesystem::path BuildAssets() {
  const char* dir = std::getenv("TABLERUN_ASSETS");
  return dir != nullptr && *dir != '\0' ? std::filesystem::path(dir) : SourceDir() / "assets";
}

}  // namespace tablerun::testing
