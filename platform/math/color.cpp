/*
 * Converts colours between float and byte channels, sRGB and linear light, RGB and HSV, and HTML
 * text. Text passes through Color32 in both directions, so parsed and printed colours have 8-bit
 * precision. Parsing tries either the name table or the hex digits, depending on a leading '#',
 * and writes its result only once the whole text has been accepted.
 */
#include "platform/math/color.h"

#include <array>
#include <cmath>
#include <optional>

namespace platform::math {
namespace {

std::uint8_t ToByte(float channel) {
  if (!(channel > 0.0f)) return 0;  // also NaN
  // Rounds rather than truncates, so 0.5 becomes 127.5 and then 128. Clamping first keeps large
  // inputs within a byte.
  return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(channel) * 255.0f));
}

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Handles ASCII letters only, so matching names does not depend on the locale.
char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToLower(a[i]) != ToLower(b[i])) return false;
  }
  return true;
}

struct NamedColor {
  std::string_view name;
  Color32 value;
};

// HTML's own meanings, which differ from the Color statics for green and yellow on purpose:
// text written for the web should look the same here.
constexpr std::array<NamedColor, 17> kNamedColors = {{
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},   {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},     {"fuchsia", {255, 0, 255, 255}},
    {"magenta", {255, 0, 255, 255}}, {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},
    {"grey", {128, 128, 128, 255}},  {"gray", {128, 128, 128, 255}}, {"black", {0, 0, 0, 255}},
    {"orange", {255, 165, 0, 255}},  {"green", {0, 128, 0, 255}},
}};

std::string Hex(std::uint8_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  // High digit first: 0xA5 gives 'A' then '5', and small values keep their leading zero.
  return {kDigits[value >> 4], kDigits[value & 0xF]};
}

}  // namespace

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color Color::linear() const {
  const auto toLinear = [](float c) {
    // The sRGB curve is a straight line near black and a power above it; 0.5 becomes about 0.214.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  return {toLinear(r), toLinear(g), toLinear(b), a};
}

Color Color::gamma() const {
  const auto toGamma = [](float c) {
    // Inverse of the curve in linear(): the threshold 0.0031308 times 12.92 is about 0.04045,
    // where the other one switches.
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
  };
  return {toGamma(r), toGamma(g), toGamma(b), a};
}

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
  const float maxC = rgb.maxColorComponent();
  const float minC = Mathf::Min(rgb.r, Mathf::Min(rgb.g, rgb.b));
  const float delta = maxC - minC;
  v = maxC;
  // Black has no saturation, and the test avoids dividing by zero.
  s = maxC > 0.0f ? delta / maxC : 0.0f;
  // Greys have no hue; leaving here also keeps delta out of the divisions below.
  if (delta <= 0.0f) {
    h = 0.0f;
    return;
  }
  float sixths;
  // The largest channel picks the base hue in sixths of a turn (red 0, green 2, blue 4), and the
  // other two shift it by up to one sixth. For (1, 0, 0.5) this gives -0.5, which wraps to a hue
  // of about 0.917.
  if (maxC == rgb.r) {
    sixths = (rgb.g - rgb.b) / delta;
  } else if (maxC == rgb.g) {
    sixths = 2.0f + (rgb.b - rgb.r) / delta;
  } else {
    sixths = 4.0f + (rgb.r - rgb.g) / delta;
  }
  h = Mathf::Repeat(sixths / 6.0f, 1.0f);
  // Repeat can return its upper limit when a tiny negative hue rounds up, so 1 is folded back to
  // 0.
  if (h >= 1.0f) h = 0.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
  h = Mathf::Repeat(h, 1.0f) * 6.0f;
  // The same rounding case as in RGBToHSV; it keeps sector within 0 to 5.
  if (h >= 6.0f) h = 0.0f;
  s = Mathf::Clamp01(s);
  const int sector = static_cast<int>(std::floor(h));
  const float f = h - static_cast<float>(sector);
  // In each sector one channel stays at v, one at the low level p, and one moves: q falls and t
  // rises as f grows. For h = 0.25, s = 1, v = 1 the sector is 1 and f is 0.5, giving (0.5, 1, 0).
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

bool ParseHtmlString(std::string_view text, Color& out) {
  if (text.empty()) return false;
  // Without '#' only names are tried, so "FF0000" is rejected.
  if (text[0] != '#') {
    for (const NamedColor& named : kNamedColors) {
      if (EqualsIgnoreCase(named.name, text)) {
        out = static_cast<Color>(named.value);
        return true;
      }
    }
    return false;
  }
  const std::string_view hex = text.substr(1);
  if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
  std::array<int, 8> digits{};
  for (std::size_t i = 0; i < hex.size(); ++i) {
    const std::optional<int> digit = HexDigit(hex[i]);
    if (!digit) return false;
    digits[i] = *digit;
  }
  // Alpha starts opaque and is replaced only by the 4- and 8-digit forms.
  std::array<std::uint8_t, 4> channels = {0, 0, 0, 255};
  const bool shortForm = hex.size() <= 4;
  const std::size_t count = shortForm ? hex.size() : hex.size() / 2;
  for (std::size_t c = 0; c < count; ++c) {
    // "#F80" means "#FF8800": a short digit repeats.
    const int value = shortForm ? digits[c] * 17 : digits[2 * c] * 16 + digits[2 * c + 1];
    channels[c] = static_cast<std::uint8_t>(value);
  }
  out = static_cast<Color>(Color32(channels[0], channels[1], channels[2], channels[3]));
  return true;
}

std::string ToHtmlStringRGB(Color c) {
  // Going through Color32 clamps and rounds the channels, so values outside [0, 1] still print as
  // two digits each.
  const Color32 c32(c);
  return Hex(c32.r) + Hex(c32.g) + Hex(c32.b);
}

std::string ToHtmlStringRGBA(Color c) {
  const Color32 c32(c);
  return Hex(c32.r) + Hex(c32.g) + Hex(c32.b) + Hex(c32.a);
}

}  // namespace platform::math
