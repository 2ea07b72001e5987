#pragma once
/// Colours: linear floats (Color) and 8-bit (Color32), with HSV and HTML-style text.

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math/mathf.h"
#include "platform/math/vector.h"

namespace platform::math {

/// An RGBA colour with float channels, normally in [0, 1].
struct Color {
  float r = 0;  ///< Red.
  float g = 0;  ///< Green.
  float b = 0;  ///< Blue.
  float a = 1;  ///< Alpha: 1 is opaque.

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue) : r(red), g(green), b(blue) {}
  constexpr Color(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }             ///< (1, 1, 1, 1).
  static constexpr Color black() { return {0, 0, 0, 1}; }             ///< (0, 0, 0, 1).
  static constexpr Color red() { return {1, 0, 0, 1}; }               ///< (1, 0, 0, 1).
  static constexpr Color green() { return {0, 1, 0, 1}; }             ///< (0, 1, 0, 1).
  static constexpr Color blue() { return {0, 0, 1, 1}; }              ///< (0, 0, 1, 1).
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }   ///< A warm yellow, easier on the eye than (1, 1, 0).
  static constexpr Color cyan() { return {0, 1, 1, 1}; }              ///< (0, 1, 1, 1).
  static constexpr Color magenta() { return {1, 0, 1, 1}; }           ///< (1, 0, 1, 1).
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }     ///< (0.5, 0.5, 0.5, 1).
  static constexpr Color grey() { return gray(); }                    ///< Same as gray().
  static constexpr Color clear() { return {0, 0, 0, 0}; }             ///< Fully transparent black.

  /// Perceived brightness (Rec. 601 weights).
  constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  /// This colour, taken as sRGB, converted to linear light (alpha unchanged).
  Color linear() const;
  /// This colour, taken as linear light, converted to sRGB (alpha unchanged).
  Color gamma() const;
  /// The largest of r, g and b.
  constexpr float maxColorComponent() const { return Mathf::Max(r, Mathf::Max(g, b)); }

  /// Channel by index (0 = r ... 3 = a).
  float& operator[](int i) {
    assert(i >= 0 && i < 4 && "Color index out of range");
    return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
  }
  /// Channel by index (0 = r ... 3 = a).
  float operator[](int i) const {
    assert(i >= 0 && i < 4 && "Color index out of range");
    return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
  }

  /// Interpolates every channel with t clamped to [0, 1].
  static constexpr Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
  /// Interpolates or extrapolates every channel.
  static constexpr Color LerpUnclamped(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }

  /// Splits into hue, saturation and value, each in [0, 1] (alpha ignored).
  static void RGBToHSV(Color rgb, float& h, float& s, float& v);
  /// An opaque colour from hue (wrapped into [0, 1)), saturation and value.
  static Color HSVToRGB(float h, float s, float v);
};

constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
/// Channel-wise product (tinting).
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(Color x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
constexpr Color operator*(float d, Color x) { return x * d; }
constexpr Color operator/(Color x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
/// Approximately equal: squared 4D distance below 1e-10, as for vectors.
constexpr bool operator==(Color x, Color y) {
  const Color d = x - y;
  return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

/// An RGBA colour with 8-bit channels, as stored in images and vertex colours.
struct Color32 {
  std::uint8_t r = 0;    ///< Red.
  std::uint8_t g = 0;    ///< Green.
  std::uint8_t b = 0;    ///< Blue.
  std::uint8_t a = 255;  ///< Alpha: 255 is opaque.

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
      : r(red), g(green), b(blue), a(alpha) {}
  /// Each channel clamped to [0, 1], scaled to 255 and rounded to nearest.
  explicit Color32(Color c);
  /// Each channel divided by 255.
  constexpr explicit operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

constexpr bool operator==(Color32 x, Color32 y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }

/// Reads "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex, any case) or an HTML colour name
/// ("red", "lime", "gray", ...). On failure returns false and leaves out untouched.
bool ParseHtmlString(std::string_view text, Color& out);
/// "RRGGBB" in upper-case hex, without '#'.
std::string ToHtmlStringRGB(Color c);
/// "RRGGBBAA" in upper-case hex, without '#'.
std::string ToHtmlStringRGBA(Color c);

}  // namespace platform::math
