/*
 * Turns the command line into an Options value in one pass from left to right, and holds the help
 * text to go with it. An option that takes a value consumes the argument after it; a repeated
 * option overwrites the earlier one. Bad input throws, so the caller never gets a half-filled
 * result. Conflicts between options are left to the caller. The help text is written by hand, so a
 * new option needs both a branch in the parser and a line there.
 */
#include "options.h"

#include <stdexcept>

namespace tablerun {

std::string Usage() {
  return "usage: tablerun [--headless] [--frames N] [--scene NAME] [--data-dir DIR]\n"
         "                [--remote-config FILE] [--screenshot FILE] [--font FILE]\n"
         "                [--show-ad interstitial|rewarded] [--setting NAME]\n"
         "  --headless        run without a window or sound device\n"
         "  --frames N        stop after N frames\n"
         "  --scene NAME      the scene to play (a file under assets/Scenes/)\n"
         "  --setting NAME    the table setting (theme) a level scene played alone takes\n"
         "  --data-dir DIR    where progress and preferences are kept\n"
         "  --remote-config   a local JSON file standing in for the remote configuration\n"
         "  --screenshot FILE render the frames (30 unless --frames says) and write the last to a PNG\n"
         "  --font FILE       the default font (.ttf); also $TABLERUN_FONT\n"
         "  --show-ad KIND    once the SDK is ready, show a simulated interstitial or rewarded advertisement\n";
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advances the loop's own index, so the value is not read again as an option. It must be
    // called once per option.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      const std::string& v = value();
      std::size_t used = 0;
      int n = -1;
      try {
        n = std::stoi(v, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      // Both tests are needed. "12x" stops after 2 of 3 characters; a number too large for int
      // throws and resets the count to 0. An empty string also has length 0, so only n, still -1,
      // rejects it.
      if (used != v.size() || n < 0) throw std::invalid_argument("--frames takes a whole number, got '" + v + "'");
      o.frames = n;
    } else if (a == "--data-dir") {
      o.dataDirectory = value();
    } else if (a == "--scene") {
      o.scene = value();
    } else if (a == "--setting") {
      o.setting = value();
    } else if (a == "--remote-config") {
      o.remoteConfig = value();
    } else if (a == "--screenshot") {
      o.screenshot = value();
    } else if (a == "--show-ad") {
      o.showAd = value();
      if (o.showAd != "interstitial" && o.showAd != "rewarded")
        throw std::invalid_argument("--show-ad takes interstitial or rewarded, got '" + o.showAd + "'");
    } else if (a == "--font") {
      o.font = value();
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      throw std::invalid_argument("unknown option '" + a + "'");
    }
  }
  return o;
}

}  // namespace tablerun
