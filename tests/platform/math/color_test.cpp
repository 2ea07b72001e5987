/*
 * Checks colour conversion between HTML text, 8-bit channels, floats and HSV, then arithmetic on
 * colours. Float channels nominally run from 0 to 1 and map to 0 to 255 by scaling and rounding,
 * which the expected hex digits depend on.
 */
#include "platform/math/color.h"

#include <gtest/gtest.h>

namespace platform::math {
namespace {

struct ParseCase {
  const char* text;
  Color32 expected;
};

TEST(Color, ParseHtmlStringAcceptsEveryForm) {
  // The short forms double each digit, so F80 means FF 88 00, or 255, 136, 0, and an alpha digit
  // of C becomes CC, or 204. Without alpha digits the colour is opaque. Names and hex digits
  // ignore letter case.
  const ParseCase cases[] = {
      {"#F80", {255, 136, 0, 255}},          {"#f80c", {255, 136, 0, 204}},
      {"#1A2b3C", {26, 43, 60, 255}},        {"#1A2B3C80", {26, 43, 60, 128}},
      {"red", {255, 0, 0, 255}},             {"GREY", {128, 128, 128, 255}},
  };
  for (const ParseCase& c : cases) {
    Color parsed;
    ASSERT_TRUE(ParseHtmlString(c.text, parsed)) << c.text;
    EXPECT_EQ(Color32(parsed), c.expected) << c.text;
  }
}

TEST(Color, ParseHtmlStringRejectsGarbageAndKeepsTheOldValue) {
  const char* bad[] = {"", "#", "#12", "#12345", "#GG0000", "123456", "reddish", "#1234567", "#FF00FF00FF"};
  for (const char* text : bad) {
    // Starting from a recognisable colour shows whether a failed parse wrote anything to its
    // output.
    Color out = Color::cyan();
    EXPECT_FALSE(ParseHtmlString(text, out)) << text;
    EXPECT_EQ(out, Color::cyan()) << text;
  }
}

TEST(Color, HtmlStringsRoundTrip) {
  // 0.5 scales to 127.5 and rounds up to 128, which is 80 in hex.
  EXPECT_EQ(ToHtmlStringRGB(Color(1, 0.5f, 0)), "FF8000");
  EXPECT_EQ(ToHtmlStringRGBA(Color(0, 0, 1, 0.5f)), "0000FF80");
  EXPECT_EQ(ToHtmlStringRGB(Color(2, -1, 0.2f)), "FF0033");  // out-of-range channels clamp
  Color back;
  // These channels scale to exactly 51, 102, 153 and 204, so the trip through 8 bits loses
  // nothing.
  ASSERT_TRUE(ParseHtmlString("#" + ToHtmlStringRGBA(Color(0.2f, 0.4f, 0.6f, 0.8f)), back));
  EXPECT_EQ(back, Color(0.2f, 0.4f, 0.6f, 0.8f));
}

TEST(Color, Color32ConversionRounds) {
  EXPECT_EQ(Color32(Color(0.5f, 0.998f, 0.001f, 1)), Color32(128, 254, 0, 255));
  EXPECT_EQ(static_cast<Color>(Color32(255, 0, 51, 255)), Color(1, 0, 0.2f, 1));
}

// Gray has no hue and red sits at hue 0, the two places where the conversion needs care. Hue stays
// below 1 because 1 would name the same colour as 0.
TEST(Color, HsvRoundTrip) {
  const Color colors[] = {Color::red(), Color(0.2f, 0.7f, 0.4f), Color(0.9f, 0.1f, 0.8f), Color::gray(),
                          Color(0.3f, 0.3f, 0.9f)};
  for (const Color& c : colors) {
    float h = 0, s = 0, v = 0;
    Color::RGBToHSV(c, h, s, v);
    EXPECT_GE(h, 0.0f);
    EXPECT_LT(h, 1.0f);
    EXPECT_EQ(Color::HSVToRGB(h, s, v), c) << ToHtmlStringRGB(c);
  }
  float h = 0, s = 0, v = 0;
  // The largest channel is 0.5 and the smallest 0, giving value 0.5 and full saturation. Cyan lies
  // halfway round the wheel, hence hue 0.5.
  Color::RGBToHSV(Color(0, 0.5f, 0.5f), h, s, v);
  EXPECT_NEAR(h, 0.5f, 1e-6f);
  EXPECT_NEAR(s, 1.0f, 1e-6f);
  EXPECT_NEAR(v, 0.5f, 1e-6f);
}

TEST(Color, ArithmeticAndLerp) {
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.25f), Color(0.25f, 0.25f, 0.25f, 1));
  // The factor is clamped to 1, so 4 ends at white instead of going past it.
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 4.0f), Color::white());
  EXPECT_EQ(Color(1, 0.5f, 0.5f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.5f, 0.25f, 0.5f, 0.5f));
  EXPECT_NEAR(Color::white().grayscale(), 1.0f, 1e-6f);
  EXPECT_NEAR(Color(0.5f, 0.5f, 0.5f).linear().gamma().r, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace platform::math
