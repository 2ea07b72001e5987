#pragma once
/// Command-line options of the `tablerun` executable.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tablerun {

struct Options {
  bool headless = false;
  std::optional<int> frames;  ///< stop after this many frames
  std::filesystem::path dataDirectory;
  std::string scene = "Demo";
  std::string setting;  ///< table setting (theme) forced on a lone level scene; empty: the standard one
  std::filesystem::path remoteConfig;
  std::filesystem::path screenshot;  ///< write the last frame here (PNG), then quit
  std::string showAd;                ///< "interstitial" or "rewarded": show a simulated advertisement
  std::filesystem::path font;        ///< the default font file, instead of DejaVu Sans
  bool help = false;
};

/// Parses argv; throws std::invalid_argument with a message meant for the user.
Options ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace tablerun
