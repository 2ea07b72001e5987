#pragma once
/// Text layout: turns a string (optionally with the rich-text tags `<color=#RRGGBB>`,
/// `<size=N>`, `<b>`, `<i>`) into positioned glyph quads. Needs no display, so headless tests
/// lay out text exactly as the window does.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/text/font.h"

namespace platform::text {

/// Where the text sits relative to the layout origin (and how its lines line up).
enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

/// Everything that shapes a piece of text.
struct TextSettings {
  std::shared_ptr<Font> font;  ///< nullptr: Font::Default()
  float fontSize = 14;         ///< pixels per em
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  math::Color color = math::Color::white();
  bool richText = true;        ///< false: tags are ordinary characters
  float lineSpacing = 1;       ///< multiplies the font's line height
  float wrapWidth = 0;         ///< > 0: words move to the next line past this width (pixels)
};

/// One drawable glyph.
struct GlyphQuad {
  math::Rect rect;            ///< pixels in layout space (y up, origin at the anchor point)
  math::Rect atlasRect;       ///< texels in the font's atlas (divide by its current size for uvs)
  math::Color color;          ///< the settings' colour, or a <color> tag's (alpha multiplied)
  bool bold = false;
  bool italic = false;        ///< the slant is in the glyph's texels already; nothing to do when drawing
  char32_t codepoint = 0;
  int line = 0;               ///< 0-based line index
  int sourceIndex = 0;        ///< byte offset of the character in the input string
};

/// The result of laying out a string.
struct TextLayout {
  std::vector<GlyphQuad> glyphs;  ///< visible glyphs only (no spaces, no tags)
  std::shared_ptr<Font> font;     ///< whose atlas the glyphs' texels are in
  int lineCount = 0;              ///< 0 for empty text
  math::Vector2 size;             ///< widest line and total height, pixels
  math::Rect bounds;              ///< the text's box in layout space (contains every line box)
  std::string plainText;          ///< the text with rich-text tags removed
};

/// Lays out `text` with `settings`. Horizontal alignment places each line left of, centred on
/// or right of x = 0; vertical alignment places the block's top, middle or bottom at y = 0.
/// Unknown or malformed tags are shown literally; unclosed tags run to the end.
TextLayout Layout(std::string_view text, const TextSettings& settings);

/// The text with the recognised rich-text tags removed (what a layout would show).
std::string StripRichText(std::string_view text);

}  // namespace platform::text
