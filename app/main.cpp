// tablerun: the game's executable. Plays the chosen scene in a window (or headless with
// --headless, printing a short report of what ran); --screenshot writes the last frame to a PNG.

#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/level/themes/theme_override.h"
#include "scenes/demo/demo_components.h"
#include "options.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/render/image_io.h"
#include "platform/render/render_service.h"
#include "platform/sdk/ad_panel.h"
#include "platform/sdk/plover.h"
#include "platform/storage/preferences.h"
#include "platform/text/font.h"
#include "wrapper/ads_manager.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_app.h"

using namespace platform::engine;

namespace {

// Counts objects and their components in one walk, keyed by type name. The map is sorted, so the
// component lines keep the same order from run to run and two reports can be compared directly.
void PrintReport(const tablerun::Options& options) {
  std::map<std::string, int> byType;
  int objects = 0;
  ForEachObject(true, [&](SceneObject& o) {
    ++objects;
    for (const auto& c : o.components()) ++byType[c->GetType().name];
    return true;
  });
  std::printf("tablerun: scene '%s', %lld frames, %.2f s of game time\n", options.scene.c_str(),
              static_cast<long long>(Time::frameCount()), static_cast<double>(Time::time()));
  std::printf("  %d objects alive, %d spawned by the demo\n", objects, tablerun::demo::DemoSpawner::spawned);
  for (const auto& [type, count] : byType) std::printf("  %-20s %d\n", type.c_str(), count);
}

// Returns the process exit status: 2 for options that contradict each other, 1 when start-up or
// saving the picture fails, 0 otherwise. The order matters: the engine is built before its
// services are fetched, and the preferences, SDK wrapper and theme are set up before the scene
// load that may rely on them. Exceptions not caught here reach main.
int Run(const tablerun::Options& options) {
  if (options.headless && !options.screenshot.empty()) {
    platform::core::Log::Error("--screenshot needs the window renderer; drop --headless (use xvfb-run without a display)");
    return 2;
  }
  if (!options.font.empty()) platform::text::Font::SetDefaultFontPath(options.font);

  EngineOptions eo;
  // The window runs on the wall clock; headless keeps the virtual clock for repeatable runs.
  eo.headless = options.headless;
  eo.dataDirectory = options.dataDirectory;
  Engine engine(eo);

  std::filesystem::path dataDir = Application::persistentDataPath();
  // With an error code the call reports a failure instead of throwing, so the message can name the
  // folder. A folder that already exists is not an error.
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    platform::core::Log::Error("Cannot create the data folder " + dataDir.string() + ": " + ec.message());
    return 1;
  }
  platform::storage::Preferences::SetDefault(std::make_shared<platform::storage::Preferences>(dataDir / "preferences.json"));

  auto& renderer = engine.GetService<platform::render::RenderService>();
  if (!options.headless) {
    // Caught here rather than in main so that the message can add how to run without a display.
    try {
      renderer.OpenWindow(platform::render::WindowOptions{});
    } catch (const std::exception& e) {
      platform::core::Log::Error(std::string("No window: ") + e.what() +
                                 " (run with --headless, or under xvfb-run on a machine without a display)");
      return 1;
    }
  }

  // What the application-load hook does, before the first scene: start the SDK wrapper.
  if (!options.remoteConfig.empty()) platform::sdk::Plover::SetRemoteConfigFile(options.remoteConfig);
  if (!options.headless) platform::sdk::UseAdPanel();
  game::wrapper::UniWrapperApp::Init();

  // A theme for a level scene played alone, applied when its level sets itself up.
  if (!options.setting.empty())
    game::level::ThemeOverride::Set(game::level::ThemeOverride::FromResourcesPaths(options.setting));
  if (engine.scenes().LoadScene(options.scene) == nullptr) return 1;

  if (!options.showAd.empty()) {
    // The SDK becomes ready a frame or so after start-up.
    if (!engine.RunUntil([] { return game::wrapper::UniWrapper::IsInitialized(); }, 600)) {
      platform::core::Log::Error("The SDK wrapper did not become ready; no advertisement shown");
      return 1;
    }
    auto* ads = game::wrapper::UniWrapper::AdsManager();
    // ParseOptions admits only two kinds, so the else branch is always an interstitial.
    if (options.showAd == "rewarded") ads->ShowRewardedVideo(game::wrapper::UniWrapperApp::AD_REWARDED_SKIP_LEVEL);
    else ads->ShowInterstitial(game::wrapper::UniWrapperApp::AD_INTERSTITIAL_LEVEL_END);
  }

  if (options.headless) {
    // An explicit --frames 0 counts as a value and is not replaced by 600; the report is still
    // printed.
    engine.RunFrames(options.frames.value_or(600));
    PrintReport(options);
    return 0;
  }

  // In the window: until closed, or for the frames asked for (30 by default for a screenshot).
  std::optional<int> frames = options.frames;
  // A screenshot needs a known last frame; without a limit the loop below would never ask for a
  // capture.
  if (!frames && !options.screenshot.empty()) frames = 30;
  for (int i = 0; !Application::quitRequested() && (!frames || i < *frames); ++i) {
    // The capture is requested just before the last frame runs: with 30 frames, when i is 29. If a
    // quit request ends the loop earlier, no request is made and the missing image is reported
    // below.
    if (!options.screenshot.empty() && frames && i == *frames - 1) renderer.CaptureNextFrame();
    engine.Frame();
  }
  if (!options.screenshot.empty()) {
    auto image = renderer.TakeCapture();
    if (!image) {
      platform::core::Log::Error("No frame was captured for " + options.screenshot.string() +
                                 (frames && *frames == 0 ? " (--frames 0 renders nothing)" : ""));
      return 1;
    }
    try {
      platform::render::WritePng(options.screenshot, *image);
    } catch (const std::exception& e) {
      platform::core::Log::Error(e.what());
      return 1;
    }
    std::printf("tablerun: wrote %s (%dx%d)\n", options.screenshot.string().c_str(), image->width, image->height);
  }
  return 0;
}

}  // namespace

// Two separate try blocks keep the cases apart: a bad command line prints its message with the
// usage text and exits with 2, while a failure during the run is only logged and exits with 1.
int main(int argc, char** argv) {
  tablerun::Options options;
  try {
    options = tablerun::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tablerun: %s\n%s", e.what(), tablerun::Usage().c_str());
    return 2;
  }
  // Looked at only after the whole line has parsed, so --help followed by an unknown option still
  // ends in the error above.
  if (options.help) {
    std::printf("%s", tablerun::Usage().c_str());
    return 0;
  }
  try {
    return Run(options);
  } catch (const std::exception& e) {
    platform::core::Log::Error(e.what());
    return 1;
  }
}
