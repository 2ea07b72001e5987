// Text layout: rich-text tags, line breaking and alignment, laid out with the real default font.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/text/layout.h"

namespace {

using platform::math::Color;
using platform::math::Rect;
using namespace platform::text;

// Sets nothing but the size; every other setting keeps its default, so a test changes only the one
// it is about.
TextSettings Plain(float size = 20) {
  TextSettings s;
  s.fontSize = size;
  return s;
}

/// Glyphs whose characters are `c`, in order.
std::vector<GlyphQuad> GlyphsOf(const TextLayout& l, char32_t c) {
  std::vector<GlyphQuad> out;
  for (const auto& g : l.glyphs)
    if (g.codepoint == c) out.push_back(g);
  return out;
}

// Measures the visible quads of one line, not the advances, so results can differ from the text
// box by the side bearings. Only x has meaning; y is a filler from 0 to 1. The line must hold at
// least one glyph, or the limits stay at their inverted start values.
Rect LineExtent(const TextLayout& l, int line) {
  float lo = 1e9f, hi = -1e9f;
  for (const auto& g : l.glyphs)
    if (g.line == line) {
      lo = std::min(lo, g.rect.xMin());
      hi = std::max(hi, g.rect.xMax());
    }
  return Rect::MinMaxRect(lo, 0, hi, 1);
}

TEST(RichText, TagsSetColourSizeBoldAndItalicOfTheCharactersTheyEnclose) {
  const TextLayout l = Layout("<color=#FF0000>R</color>w <b>B</b> <i>I</i> <size=40>S</size>s", Plain(20));
  // Nine characters remain once the tags are gone. Three of them are spaces, which leaves the six
  // quads expected next.
  EXPECT_EQ(l.plainText, "Rw B I Ss");
  ASSERT_EQ(l.glyphs.size(), 6u);  // spaces have no quads

  const GlyphQuad r = GlyphsOf(l, 'R').at(0), w = GlyphsOf(l, 'w').at(0);
  EXPECT_EQ(r.color, Color(1, 0, 0, 1));
  EXPECT_EQ(w.color, Color::white());
  EXPECT_TRUE(GlyphsOf(l, 'B').at(0).bold);
  EXPECT_FALSE(GlyphsOf(l, 'B').at(0).italic);
  EXPECT_TRUE(GlyphsOf(l, 'I').at(0).italic);
  EXPECT_FALSE(w.bold || w.italic);
  // The lower-case s at twice the size is about twice as tall.
  const float big = GlyphsOf(l, 'S').at(0).rect.height, small = Layout("S", Plain(20)).glyphs.at(0).rect.height;
  // Each size is rasterised separately, so the ratio need not be exactly two.
  EXPECT_NEAR(big / small, 2.0f, 0.15f);
}

TEST(RichText, TagColourKeepsTheSettingsAlpha) {
  TextSettings s = Plain();
  // The tag names only red, green and blue. The half alpha must come from here, so that faded text
  // stays faded inside a colour tag.
  s.color = Color(1, 1, 1, 0.5f);
  const TextLayout l = Layout("<color=#00FF00>g</color>", s);
  ASSERT_EQ(l.glyphs.size(), 1u);
  EXPECT_EQ(l.glyphs[0].color, Color(0, 1, 0, 0.5f));
}

TEST(RichText, NestedTagsCloseInnermostFirst) {
  // Colours stack: the first closing tag ends the blue and returns to red for `c`, and the second
  // returns to the default white for `d`.
  const TextLayout l = Layout("<color=#FF0000>a<color=#0000FF>b</color>c</color>d", Plain());
  ASSERT_EQ(l.glyphs.size(), 4u);
  EXPECT_EQ(l.glyphs[0].color, Color(1, 0, 0, 1));
  EXPECT_EQ(l.glyphs[1].color, Color(0, 0, 1, 1));
  EXPECT_EQ(l.glyphs[2].color, Color(1, 0, 0, 1));
  EXPECT_EQ(l.glyphs[3].color, Color::white());
}

TEST(RichText, UnknownAndMalformedTagsAreShownLiterally) {
  struct Case {
    const char* text;
    // The plain text expected after parsing. Where it equals the input, the tag was rejected and
    // all of its characters are kept; in the last two cases the tag is accepted and hidden
    // although it is never closed.
    const char* shown;
  };
  const Case cases[] = {
      {"<u>x</u>", "<u>x</u>"},               // not in the subset
      {"a</b>b", "a</b>b"},                   // closing what was never opened
      {"<color=nope>x", "<color=nope>x"},     // not a colour
      {"<size=-3>x", "<size=-3>x"},           // not a size
      {"<size=12px>x", "<size=12px>x"},       // trailing junk
      {"1 < 2 > 0", "1 < 2 > 0"},             // comparison, not a tag
      {"<b>unclosed", "unclosed"},            // runs to the end
      {"<color=#00FF00>g", "g"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Layout(c.text, Plain()).plainText, c.shown) << c.text;
    // Stripping and layout must agree on what counts as a tag, or text measured or searched
    // without tags would differ from what is drawn.
    EXPECT_EQ(StripRichText(c.text), c.shown) << c.text;
  }
}

TEST(RichText, OffShowsTagsAsText) {
  TextSettings s = Plain();
  s.richText = false;
  const TextLayout l = Layout("<b>x</b>", s);
  EXPECT_EQ(l.plainText, "<b>x</b>");
  // Showing the tag as text is not enough; it must not take effect either.
  EXPECT_TRUE(std::none_of(l.glyphs.begin(), l.glyphs.end(), [](const GlyphQuad& g) { return g.bold; }));
}

TEST(Lines, NewlinesAndWrappingStartNewLinesOneLineHeightApart) {
  const TextSettings s = Plain(20);
  const TextLayout two = Layout("ab\ncd", s);
  EXPECT_EQ(two.lineCount, 2);
  const float lineHeight = two.font->LineHeight(20);
  EXPECT_NEAR(two.size.y, 2 * lineHeight, 0.01f);
  const GlyphQuad a = GlyphsOf(two, 'a').at(0), c = GlyphsOf(two, 'c').at(0);
  EXPECT_EQ(a.line, 0);
  EXPECT_EQ(c.line, 1);
  // Both letters rest on the baseline, so their lower edges differ by one line height. The first
  // line has the larger value because y grows upwards.
  EXPECT_NEAR(a.rect.yMin() - c.rect.yMin(), lineHeight, 0.5f);  // same baseline offset per line

  TextSettings spaced = s;
  spaced.lineSpacing = 1.5f;
  // Spacing multiplies every line, the last one included: 2 lines * 1.5 = 3 line heights.
  EXPECT_NEAR(Layout("ab\ncd", spaced).size.y, 3 * lineHeight, 0.01f);

  // Wrapping breaks at the space that keeps a line inside the width.
  const float oneWord = Layout("aaaa", s).size.x;
  TextSettings wrap = s;
  // Room for one word and half of another, so no two words fit together and each of the three gets
  // its own line.
  wrap.wrapWidth = oneWord * 1.5f;
  const TextLayout wrapped = Layout("aaaa bbbb cccc", wrap);
  EXPECT_EQ(wrapped.lineCount, 3);
  EXPECT_EQ(GlyphsOf(wrapped, 'b').at(0).line, 1);
  EXPECT_LE(wrapped.size.x, wrap.wrapWidth);
  // A single word wider than the line is cut where it overflows.
  wrap.wrapWidth = oneWord / 2;
  // About two of the four letters fit on a line. With no space to break at, the word must be split
  // between letters.
  const TextLayout cut = Layout("aaaa", wrap);
  EXPECT_GE(cut.lineCount, 2);
  // Cutting moves letters to the next line but must not drop or repeat any.
  EXPECT_EQ(cut.glyphs.size(), 4u);
}

TEST(Lines, EmptyTextHasNoLines) {
  // Empty text gives zero lines, not one blank line, so it takes up no space.
  const TextLayout l = Layout("", Plain());
  EXPECT_EQ(l.lineCount, 0);
  EXPECT_TRUE(l.glyphs.empty());
  EXPECT_EQ(l.size.x, 0);
}

TEST(Alignment, TheAnchorPointSitsAtTheOrigin) {
  struct Case {
    TextAnchor anchor;
    float fx, fy;  // where the origin lies in the text's box: 0 left/bottom, 1 right/top
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 1},    {TextAnchor::UpperCenter, 0.5f, 1}, {TextAnchor::UpperRight, 1, 1},
      {TextAnchor::MiddleLeft, 0, 0.5f}, {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::MiddleRight, 1, 0.5f},
      {TextAnchor::LowerLeft, 0, 0},    {TextAnchor::LowerCenter, 0.5f, 0}, {TextAnchor::LowerRight, 1, 0},
  };
  for (const Case& c : cases) {
    TextSettings s = Plain(24);
    s.alignment = c.anchor;
    // Two lines of different length, so the box is wider than the first line and an anchor taken
    // from a single line would miss.
    const TextLayout l = Layout("Hello\nwide world", s);
    const Rect b = l.bounds;
    // The origin must lie at the given fraction of the box. With MiddleCenter and a box 100 wide,
    // xMin has to be -50, since -50 + 0.5 * 100 = 0.
    EXPECT_NEAR(b.xMin() + c.fx * b.width, 0, 0.01f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(b.yMin() + c.fy * b.height, 0, 0.01f) << static_cast<int>(c.anchor);
    for (const auto& g : l.glyphs) {  // glyphs stay inside the box, give or take side bearings
      EXPECT_GE(g.rect.xMin(), b.xMin() - 3);
      EXPECT_LE(g.rect.xMax(), b.xMax() + 3);
      EXPECT_GE(g.rect.yMin(), b.yMin() - 1);
      EXPECT_LE(g.rect.yMax(), b.yMax() + 1);
    }
  }
}

TEST(Alignment, CentredLinesShareTheirMiddleAndRightAlignedLinesTheirEnd) {
  TextSettings s = Plain(24);
  s.alignment = TextAnchor::UpperCenter;
  // A very narrow line above a wide one, so a line that is not aligned on its own would be far
  // off.
  const TextLayout centred = Layout("i\nwwwwww", s);
  // The tolerance of 3 allows for side bearings, because the extent is measured on the visible
  // quads.
  EXPECT_NEAR(LineExtent(centred, 0).center().x, 0, 3);
  EXPECT_NEAR(LineExtent(centred, 1).center().x, 0, 3);
  s.alignment = TextAnchor::UpperRight;
  const TextLayout right = Layout("i\nwwwwww", s);
  EXPECT_NEAR(LineExtent(right, 0).xMax(), 0, 3);
  EXPECT_NEAR(LineExtent(right, 1).xMax(), 0, 3);
  // Both lines end at the same place, so the short one must start much further right. Without this
  // check, equal ends could come from two lines of similar width.
  EXPECT_LT(LineExtent(right, 1).xMin(), LineExtent(right, 0).xMin() - 50);
}

TEST(Glyphs, RunLeftToRightWithTheirTexelsInTheAtlas) {
  // Fonts commonly pull pairs such as A and V together, so left edges are compared and boxes are
  // free to overlap.
  const TextLayout l = Layout("AVAW", Plain(32));
  ASSERT_EQ(l.glyphs.size(), 4u);
  for (std::size_t i = 1; i < l.glyphs.size(); ++i) EXPECT_GT(l.glyphs[i].rect.x, l.glyphs[i - 1].rect.x);
  const GlyphAtlas& atlas = l.font->atlas();
  for (const auto& g : l.glyphs) {
    // Quads are drawn at the size they were rasterised, one texel to one unit of layout.
    EXPECT_EQ(g.atlasRect.width, g.rect.width);
    EXPECT_EQ(g.atlasRect.height, g.rect.height);
    // Assertions, not expectations: the loop below indexes the pixels with this rectangle and must
    // not run past the atlas.
    ASSERT_LE(g.atlasRect.xMax(), static_cast<float>(atlas.width()));
    ASSERT_LE(g.atlasRect.yMax(), static_cast<float>(atlas.height()));
    // Sums the coverage under the glyph. A total of zero would mean that the rectangle points at
    // an empty part of the atlas.
    long coverage = 0;
    for (int y = static_cast<int>(g.atlasRect.y); y < static_cast<int>(g.atlasRect.yMax()); ++y)
      for (int x = static_cast<int>(g.atlasRect.x); x < static_cast<int>(g.atlasRect.xMax()); ++x)
        coverage += atlas.pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas.width()) + static_cast<std::size_t>(x)];
    EXPECT_GT(coverage, 0) << "glyph " << static_cast<unsigned>(g.codepoint) << " has no texels";
  }
}

}  // namespace
