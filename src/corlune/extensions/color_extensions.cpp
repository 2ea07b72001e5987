#include "corlune/extensions/color_extensions.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/math/random.h"

namespace corlune::extensions::ColorExtensions {

using platform::math::Color;
using platform::math::Random;

Color WithAlphaSetTo(const Color& color, float a) { return {color.r, color.g, color.b, a}; }

Color ToColor(std::string_view source) {
  Color parsed;
  if (!platform::math::ParseHtmlString(source, parsed)) return {0, 0, 0, 0};
  return parsed;
}

// Red is drawn first, then green and blue, so a seeded run gives the same colours everywhere.
Color RandomBright() {
  const float r = Random::Range(0.4f, 1.0f);
  const float g = Random::Range(0.4f, 1.0f);
  const float b = Random::Range(0.4f, 1.0f);
  return {r, g, b, 1};
}
Color RandomDim() {
  const float r = Random::Range(0.4f, 0.6f);
  const float g = Random::Range(0.4f, 0.8f);
  const float b = Random::Range(0.4f, 0.8f);
  return {r, g, b, 1};
}
Color RandomColor() {
  const float r = Random::Range(0.1f, 0.9f);
  const float g = Random::Range(0.1f, 0.9f);
  const float b = Random::Range(0.1f, 0.9f);
  return {r, g, b, 1};
}

namespace {
// The integer a channel gives: times 255, truncated towards zero, saturating like a cast that
// cannot overflow (NaN gives 0).
std::int32_t ChannelInt(float channel) {
  const float scaled = std::trunc(channel * 255.0f);
  if (!(scaled == scaled)) return 0;
  if (scaled >= 2147483647.0f) return 2147483647;
  if (scaled <= -2147483648.0f) return static_cast<std::int32_t>(-2147483647 - 1);
  return static_cast<std::int32_t>(scaled);
}
void AppendHex(std::string& out, std::int32_t value) {
  char buffer[16];
  // Negative values print as their 32-bit two's complement, as the integer hex format does.
  std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
  out += buffer;
}
}  // namespace

std::string ToHex(const Color& color) {
  std::string out = "#";
  AppendHex(out, ChannelInt(color.r));
  AppendHex(out, ChannelInt(color.g));
  AppendHex(out, ChannelInt(color.b));
  return out;
}

Color Lighter(const Color& color) { return BrightnessOffset(color, LightOffset); }
Color Darker(const Color& color) { return BrightnessOffset(color, -LightOffset); }
Color BrightnessOffset(const Color& color, float offset) {
  return {color.r + offset, color.g + offset, color.b + offset, color.a};
}

}  // namespace corlune::extensions::ColorExtensions
