// Shows the simulated advertisement in a real window and writes a screenshot of it, then checks
// that the panel's card is where it should be. Run under a virtual X server by the test suite.
// usage: sdk_ad_screenshot OUT.png [rewarded|interstitial]

#include <cstdio>
#include <exception>
#include <string>

#include "platform/render/image_io.h"
#include "platform/render/render_service.h"
#include "platform/sdk/ad_panel.h"
#include "platform/sdk/plover.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUT.png [rewarded|interstitial]\n", argv[0]);
    return 2;
  }
  const bool rewarded = argc < 3 || std::string(argv[2]) != "interstitial";
  try {
    platform::engine::EngineOptions options;
    options.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-sdk-screenshot";
    platform::engine::Engine engine(options);
    auto& renderer = engine.GetService<platform::render::RenderService>();
    try {
      renderer.OpenWindow(platform::render::WindowOptions{"Plover advertisement", 540, 960});
    } catch (const std::exception& e) {
      std::fprintf(stderr, "no window: %s\n", e.what());
      return 77;
    }
    platform::sdk::Plover::settings().readinessFrames = 0;
    platform::sdk::PloverConfig config;
    config.appKey = "tablrun";
    platform::sdk::Plover::init(config);
    platform::sdk::UseAdPanel();
    if (rewarded) {
      platform::sdk::Plover::showRewarded("ad_rewarded_get_coins", [](bool) {});
    } else {
      platform::sdk::Plover::showInterstitial("ad_interstitial_level_end", [] {});
    }
    engine.RunFrames(20);
    renderer.CaptureNextFrame();
    engine.Frame();
    auto shot = renderer.TakeCapture();
    if (!shot) {
      std::fprintf(stderr, "the renderer gave no picture\n");
      return 1;
    }
    platform::render::WritePng(argv[1], *shot);
    // The card is centred on the screen; a spot left of centre is clear of its texts.
    const auto p = shot->At(shot->width / 2 - shot->width / 4, shot->height / 2);
    std::printf("%s: %dx%d, card spot %02X%02X%02X\n", argv[1], shot->width, shot->height, p[0], p[1], p[2]);
    const bool orange = p[0] > 200 && p[1] > 110 && p[1] < 170 && p[2] < 70;
    return orange ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
