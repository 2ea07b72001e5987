// Numbers, texts, colours and type conversions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/math/random.h"
#include "corlune/extensions/color_extensions.h"
#include "corlune/extensions/math_extensions.h"
#include "corlune/extensions/string_extensions.h"
#include "corlune/extensions/system_extensions.h"

namespace {

namespace ME = corlune::extensions::MathExtensions;
namespace SE = corlune::extensions::StringExtensions;
namespace CX = corlune::extensions::ColorExtensions;
namespace SysE = corlune::extensions::SystemExtensions;
using corlune::extensions::Colors;
using corlune::extensions::RangedFloat;
using corlune::extensions::RangedInt;
using platform::math::Color;

TEST(MathExtensions, NotInRangeMovesInsideNumbersToTheNearerEnd) {
  struct Case {
    float num, min, max, expected;
  };
  // Numbers outside the range, and the two ends themselves, come back unchanged.
  const Case cases[] = {
      {4, 0, 10, 0}, {5, 0, 10, 10},  // the midpoint goes to the upper end
      {12, 0, 10, 12}, {-1, 0, 10, -1}, {0, 0, 10, 0}, {10, 0, 10, 10},
      {4, 10, 0, 0},  // ends in either order
  };
  for (const auto& c : cases) EXPECT_EQ(ME::NotInRange(c.num, c.min, c.max), c.expected) << c.num;
  // With whole numbers, an even width can still tie at the midpoint; an odd width puts the
  // midpoint between two integers, so each inner value has one nearer end.
  EXPECT_EQ(ME::NotInRange(4, 0, 10), 0);
  EXPECT_EQ(ME::NotInRange(5, 0, 9), 9);  // 4.5 is the midpoint: 5 is above it
  EXPECT_EQ(ME::NotInRange(-4, -7, 0), -7);  // below the midpoint -3.5
  EXPECT_EQ(ME::NotInRange(-3, -7, 0), 0);
}

TEST(MathExtensions, SnapRoundsHalvesToEven) {
  struct Case {
    float value, round, expected;
  };
  // The value is counted in grid steps, rounded and scaled back: 7 is 1.4 steps of 5 and gives 5,
  // 0.3 is 1.2 steps of 0.25 and gives 0.25. The ties 2.5, 3.5 and -2.5 go to the even neighbour.
  const Case cases[] = {{2.5f, 1, 2}, {3.5f, 1, 4}, {7, 5, 5}, {8, 5, 10}, {-2.5f, 1, -2}, {0.3f, 0.25f, 0.25f},
                        {3.7f, 0, 3.7f}};  // no grid: unchanged
  // EXPECT_FLOAT_EQ allows a few units in the last place, which results such as 3.7 may need after
  // scaling.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ME::Snap(c.value, c.round), c.expected) << c.value << " by " << c.round;
}

TEST(MathExtensions, LerpFromRange) {
  EXPECT_FLOAT_EQ(ME::LerpFromRange(RangedFloat(2, 4), 0.5f), 3);
  // The factor 2 is held at 1 and gives the upper end; the unclamped form goes on to 2 + 2 * 2 =
  // 6.
  EXPECT_FLOAT_EQ(ME::LerpFromRange(RangedFloat(2, 4), 2), 4);
  EXPECT_FLOAT_EQ(ME::LerpFromRangeUnclamped(RangedFloat(2, 4), 2), 6);
  // Integer ends still give a fractional result: 0 + 3 * 0.5 = 1.5.
  EXPECT_FLOAT_EQ(ME::LerpFromRange(RangedInt(0, 3), 0.5f), 1.5f);
  EXPECT_FLOAT_EQ(ME::LerpFromRangeUnclamped(RangedInt(0, 3), -1), -3);
}

TEST(MathExtensions, ClosestPointPrefersTheLargerOnATie) {
  EXPECT_EQ(ME::ClosestPoint(1, 0, 10), 0);
  EXPECT_EQ(ME::ClosestPoint(5, 0, 10), 10);
  // With the arguments swapped the answer is still 10, so a tie is settled by size and not by
  // argument order.
  EXPECT_EQ(ME::ClosestPoint(5, 10, 0), 10);
  EXPECT_TRUE(ME::ClosestPointIsA(1, 0, 10));
  // Follows the same tie rule: at 5 the larger end wins, which is the second argument here, so the
  // answer is false.
  EXPECT_FALSE(ME::ClosestPointIsA(5, 0, 10));
  int a = 1, b = 2;
  ME::Swap(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

TEST(StringExtensions, RomanNumerals) {
  struct Case {
    int value;
    const char* expected;
  };
  // Zero and negative numbers have no numeral and give an empty text instead of an error.
  // Subtractive pairs are covered within longer numbers too: 1994 is M, CM, XC, IV.
  const Case cases[] = {{1994, "MCMXCIV"}, {0, ""}, {-5, ""}, {4, "IV"}, {9, "IX"}, {40, "XL"}, {3999, "MMMCMXCIX"}};
  for (const auto& c : cases) EXPECT_EQ(SE::ToRoman(c.value), c.expected) << c.value;
}

TEST(StringExtensions, CamelCaseBothWays) {
  struct Case {
    const char* input;
    const char* expected;
  };
  // Hyphens, underscores and spaces are dropped and the letter after them is raised. A word wholly
  // in capitals is kept, so NASA stays, while mixed case is lowered after its first letter.
  const Case toCamel[] = {{"big-red_ball", "BigRedBall"}, {"hello world", "HelloWorld"},
                          {"NASA rocket", "NASARocket"},  {"mIxEd", "Mixed"}, {"", ""}};
  for (const auto& c : toCamel) EXPECT_EQ(SE::ToCamelCase(c.input), c.expected) << c.input;
  // A run of capitals stays together until the last one, which starts the next word: HTMLFile
  // gives HTML and File. Digits form a word of their own, and the first letter is raised.
  const Case split[] = {{"splitCamelCase", "Split Camel Case"}, {"HTMLFile", "HTML File"}, {"", ""}, {"a", "A"},
                        {"Level2Boss", "Level 2 Boss"}, {"ballSpeedX", "Ball Speed X"}};
  for (const auto& c : split) EXPECT_EQ(SE::SplitCamelCase(c.input), c.expected) << c.input;
}

TEST(StringExtensions, RichTextMarkup) {
  EXPECT_EQ(SE::Colored("hi", Colors::darkblue), "<color=darkblue>hi</color>");
  // A colour value is written as six hex digits without its alpha, while a text colour is passed
  // through as given.
  EXPECT_EQ(SE::Colored("hi", Color(1, 0, 0, 1)), "<color=#FF0000>hi</color>");
  EXPECT_EQ(SE::Colored("hi", "#00FF00"), "<color=#00FF00>hi</color>");
  EXPECT_EQ(SE::Sized("hi", 12), "<size=12>hi</size>");
  // The innermost call gives the innermost tag, so the closing tags come in reverse order.
  EXPECT_EQ(SE::Bold(SE::Italics(SE::Underlined("hi"))), "<b><i><u>hi</u></i></b>");
  EXPECT_EQ(SE::Red("a") + SE::Green("b") + SE::Yellow("c") + SE::Blue("d"),
            "<color=red>a</color><color=green>b</color><color=yellow>c</color><color=blue>d</color>");
}

TEST(StringExtensions, AsEnumByName) {
  EXPECT_EQ(SE::AsEnum<Colors>("teal"), Colors::teal);
  // By default surrounding spaces and letter case are ignored.
  EXPECT_EQ(SE::AsEnum<Colors>(" LightBlue "), Colors::lightblue);
  // Passing false makes case count, so a name that differs from lightblue in its capitals is
  // refused like an unknown one.
  EXPECT_THROW(SE::AsEnum<Colors>("LightBlue", false), std::invalid_argument);
  EXPECT_THROW(SE::AsEnum<Colors>("violet"), std::invalid_argument);
  EXPECT_EQ(static_cast<int>(Colors::yellow), 20);
}

TEST(ColorExtensions, HexTextAndParsing) {
  // The alpha of 0.3 leaves no trace in the text, so a colour does not survive the way to hex and
  // back unless it is opaque.
  EXPECT_EQ(CX::ToHex(Color(1, 0.5f, 0, 0.3f)), "#FF7F00");  // 127.5 truncates to 127
  // Six digits carry no alpha, so the parsed colour is opaque.
  EXPECT_EQ(CX::ToColor("#FF0000"), Color(1, 0, 0, 1));
  // Unreadable text gives a fully transparent black, not an exception.
  EXPECT_EQ(CX::ToColor("not a colour"), Color(0, 0, 0, 0));
  EXPECT_EQ(CX::ToColor(""), Color(0, 0, 0, 0));
}

TEST(ColorExtensions, AlphaAndBrightnessSteps) {
  // The colour channels and the 0.0625 step are exact in binary, so the sums below can be compared
  // without a tolerance.
  const Color c(0.5f, 0.25f, 1, 0.8f);
  EXPECT_EQ(CX::WithAlphaSetTo(c, 0.1f), Color(0.5f, 0.25f, 1, 0.1f));
  EXPECT_EQ(CX::Lighter(c), Color(0.5625f, 0.3125f, 1.0625f, 0.8f));  // no clamping
  EXPECT_EQ(CX::Darker(c), Color(0.4375f, 0.1875f, 0.9375f, 0.8f));
  // The offset goes to red, green and blue but not alpha. Green ends at 0.25 - 0.5 = -0.25, so
  // callers that need a displayable colour must clamp it themselves.
  EXPECT_EQ(CX::BrightnessOffset(c, -0.5f), Color(0, -0.25f, 0.5f, 0.8f));
}

TEST(ColorExtensions, RandomColoursStayInTheirRanges) {
  // A fixed seed repeats the same draws on each run, so a failing value can be reproduced.
  platform::math::Random::InitState(3);
  for (int i = 0; i < 100; ++i) {
    const Color bright = CX::RandomBright(), dim = CX::RandomDim(), any = CX::RandomColor();
    for (float ch : {bright.r, bright.g, bright.b}) EXPECT_TRUE(ch >= 0.4f && ch <= 1.0f) << ch;
    // Red has a lower ceiling than the other two channels of a dim colour, hence the separate
    // check.
    EXPECT_TRUE(dim.r >= 0.4f && dim.r <= 0.6f) << dim.r;
    for (float ch : {dim.g, dim.b}) EXPECT_TRUE(ch >= 0.4f && ch <= 0.8f) << ch;
    for (float ch : {any.r, any.g, any.b}) EXPECT_TRUE(ch >= 0.1f && ch <= 0.9f) << ch;
    EXPECT_EQ(bright.a, 1);
    EXPECT_EQ(dim.a, 1);
    EXPECT_EQ(any.a, 1);
  }
}

// The virtual destructor makes the type polymorphic, which a checked conversion from Animal to Cat
// or Dog depends on.
struct Animal {
  virtual ~Animal() = default;
};
struct Cat : Animal {};
struct Dog : Animal {};

TEST(SystemExtensions, AsAndIs) {
  Cat cat;
  Animal* animal = &cat;
  EXPECT_EQ(SysE::As<Cat>(animal), &cat);
  // A wrong type gives null, so the result of As must be tested before use.
  EXPECT_EQ(SysE::As<Dog>(animal), nullptr);
  EXPECT_TRUE(SysE::Is<Animal>(&cat));
  EXPECT_FALSE(SysE::Is<Dog>(animal));
  // Null is of no type. The cast supplies the static type that a bare nullptr lacks.
  EXPECT_FALSE(SysE::Is<Cat>(static_cast<Animal*>(nullptr)));
}

TEST(SystemExtensions, CastConvertsOrRefuses) {
  EXPECT_EQ(SysE::Cast<int>(std::string("42")), 42);
  EXPECT_EQ(SysE::Cast<int>(2.5), 2);  // halves to even
  EXPECT_EQ(SysE::Cast<int>(3.5f), 4);
  EXPECT_EQ(SysE::Cast<float>(3), 3.0f);
  EXPECT_EQ(SysE::Cast<std::string>(1.5), "1.5");
  // The whole text must be a number; the leading 4 is not taken on its own. Bad text and a value
  // out of range raise different exception types.
  EXPECT_THROW(SysE::Cast<int>(std::string("4x")), std::invalid_argument);
  // A uint8_t ends at 255, so 300 is refused instead of wrapping to 44.
  EXPECT_THROW(SysE::Cast<std::uint8_t>(300), std::overflow_error);
  EXPECT_THROW(SysE::Cast<int>(1e20), std::overflow_error);
}

}  // namespace
