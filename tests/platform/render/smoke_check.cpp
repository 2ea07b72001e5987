// Checks a screenshot: that it shows something (not one flat colour) and that a given spot has
// a given colour. Used by the window smoke test.
// usage: render_smoke_check FILE --color RRGGBB --at FX FY   (FX, FY: fractions from the top-left)

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>

#include "platform/render/image_io.h"

int main(int argc, char** argv) {
  if (argc != 7 || std::string(argv[2]) != "--color" || std::string(argv[4]) != "--at") {
    std::fprintf(stderr, "usage: %s FILE --color RRGGBB --at FX FY\n", argv[0]);
    return 2;
  }
  try {
    const platform::render::Image img = platform::render::ReadImage(argv[1]);
    const unsigned long rgb = std::strtoul(argv[3], nullptr, 16);
    const int want[3] = {static_cast<int>((rgb >> 16) & 255), static_cast<int>((rgb >> 8) & 255), static_cast<int>(rgb & 255)};
    const int cx = static_cast<int>(std::atof(argv[5]) * img.width), cy = static_cast<int>(std::atof(argv[6]) * img.height);

    std::set<unsigned> colours;
    for (int y = 0; y < img.height; y += 3)
      for (int x = 0; x < img.width; x += 3) {
        const auto p = img.At(x, y);
        colours.insert(static_cast<unsigned>(p[0] >> 3) << 10 | static_cast<unsigned>(p[1] >> 3) << 5 | (p[2] >> 3));
      }
    std::printf("%s: %dx%d, %zu distinct colours\n", argv[1], img.width, img.height, colours.size());
    if (colours.size() < 16) {
      std::fprintf(stderr, "the picture is blank or nearly so\n");
      return 1;
    }
    int bad = 0;
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) {
        const auto p = img.At(cx + dx, cy + dy);
        for (int c = 0; c < 3; ++c)
          if (std::abs(p[static_cast<std::size_t>(c)] - want[c]) > 12) {
            ++bad;
            break;
          }
      }
    const auto p = img.At(cx, cy);
    std::printf("at (%d, %d): %02X%02X%02X, want %s\n", cx, cy, p[0], p[1], p[2], argv[3]);
    if (bad > 0) {
      std::fprintf(stderr, "%d of 81 pixels around (%d, %d) are not the expected colour\n", bad, cx, cy);
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
