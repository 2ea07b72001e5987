/*
 * Lays text out in passes over one flat list. Parse walks the string once, consuming recognised
 * tags and recording for each remaining character its style and its source bytes. Layout then
 * measures those characters to choose line ranges, stacks the lines downwards from zero, and
 * finally emits quads shifted for the anchor. Line ranges index the styled list, not the string,
 * so tags never disturb measuring. StripRichText reuses Parse, so it drops the tags Layout would
 * consume with rich text on.
 */
#include "platform/text/layout.h"

#include <algorithm>
#include <charconv>

namespace platform::text {

namespace {

/// One character with the rich-text state in effect where it stands.
struct StyledChar {
  char32_t codepoint;
  int source;  // byte offset in the input
  int length;  // bytes in the input
  math::Color color;
  float size;
  bool bold;
  bool italic;
};

/// Decodes one UTF-8 sequence at `i`; malformed input yields U+FFFD for one byte.
char32_t DecodeUtf8(std::string_view s, std::size_t i, int& length) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // Set before any check, so each failure return consumes one byte and the caller resumes at the
  // next.
  length = 1;
  if (b0 < 0x80) return b0;
  int extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; }
  else return 0xFFFD;
  // A sequence cut off by the end of the string is malformed; this also keeps the loop below
  // within bounds.
  if (i + static_cast<std::size_t>(extra) >= s.size()) return 0xFFFD;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC (the
    // euro sign).
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest code point that needs each number of extra bytes. Overlong forms fall below it: C0 80
  // decodes to 0, under 0x80, and is rejected, as are surrogates and values past U+10FFFF.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  length = extra + 1;
  return cp;
}

// Strips one pair of matching quotes; a lone or mismatched quote stays and is left for the value
// parser to judge.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

/// The rich-text state while walking the string; tags that do not apply leave it untouched.
class TagState {
 public:
  explicit TagState(const TextSettings& s) : baseColor_(s.color), baseSize_(s.fontSize) {}

  /// Applies the tag between '<' and '>'; false when it is not a tag we know (shown literally).
  bool Apply(std::string_view tag) {
    if (tag == "b") return ++bold_, true;
    if (tag == "i") return ++italic_, true;
    // Bold and italic are depth counters, so nested tags need as many closings. A closing tag with
    // nothing open returns false and is therefore shown as text.
    if (tag == "/b") return bold_ > 0 ? (--bold_, true) : false;
    if (tag == "/i") return italic_ > 0 ? (--italic_, true) : false;
    if (tag == "/color") return PopIf(colors_);
    if (tag == "/size") return PopIf(sizes_);
    if (tag.starts_with("color=")) {
      math::Color c;
      const std::string value(Unquote(tag.substr(6)));
      if (value.empty() || !math::ParseHtmlString(value, c)) return false;
      colors_.push_back(c);
      return true;
    }
    if (tag.starts_with("size=")) {
      std::string_view value = Unquote(tag.substr(5));
      float size = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
      // The whole value must be consumed, so "12px" fails, and the negated comparison rejects NaN
      // along with zero and negatives.
      if (ec != std::errc() || end != value.data() + value.size() || !(size > 0) || size > 4096) return false;
      sizes_.push_back(size);
      return true;
    }
    return false;
  }

  math::Color color() const {
    if (colors_.empty()) return baseColor_;
    math::Color c = colors_.back();
    // Only the innermost colour counts, faded by the base alpha: a tag alpha of 0.5 over a base of
    // 0.5 gives 0.25.
    c.a *= baseColor_.a;
    return c;
  }
  float size() const { return sizes_.empty() ? baseSize_ : sizes_.back(); }
  bool bold() const { return bold_ > 0; }
  bool italic() const { return italic_ > 0; }

 private:
  template <class V>
  static bool PopIf(V& stack) {
    if (stack.empty()) return false;
    stack.pop_back();
    return true;
  }
  math::Color baseColor_;
  float baseSize_;
  std::vector<math::Color> colors_;
  std::vector<float> sizes_;
  int bold_ = 0;
  int italic_ = 0;
};

std::vector<StyledChar> Parse(std::string_view text, const TextSettings& settings) {
  std::vector<StyledChar> out;
  TagState state(settings);
  // The base style is OR-ed with the tags, so no closing tag can switch off bold or italic that
  // came from the settings.
  const bool baseBold = settings.fontStyle == FontStyle::Bold || settings.fontStyle == FontStyle::BoldAndItalic;
  const bool baseItalic = settings.fontStyle == FontStyle::Italic || settings.fontStyle == FontStyle::BoldAndItalic;
  std::size_t i = 0;
  while (i < text.size()) {
    if (settings.richText && text[i] == '<') {
      const auto close = text.find('>', i + 1);
      const auto nextOpen = text.find('<', i + 1);
      // The tag must close before another '<' opens. In "a<b<i>" the first '<' is therefore
      // literal, while "<i>" still applies.
      if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close) &&
          state.Apply(text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    int length = 1;
    const char32_t cp = DecodeUtf8(text, i, length);
    out.push_back(StyledChar{cp, static_cast<int>(i), length, state.color(), state.size(), baseBold || state.bold(),
                             baseItalic || state.italic()});
    i += static_cast<std::size_t>(length);
  }
  return out;
}

FontStyle StyleOf(const StyledChar& c) {
  if (c.bold && c.italic) return FontStyle::BoldAndItalic;
  if (c.bold) return FontStyle::Bold;
  if (c.italic) return FontStyle::Italic;
  return FontStyle::Normal;
}

// A no-break space (U+00A0) is not listed, so lines do not wrap at it.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

struct LineRange {
  std::size_t begin, end;  // into the styled characters; excludes the newline
};

}  // namespace

std::string StripRichText(std::string_view text) {
  TextSettings settings;
  std::string out;
  // Copies the source bytes rather than the decoded character, so malformed input passes through
  // unchanged.
  for (const auto& c : Parse(text, settings)) out.append(text.substr(static_cast<std::size_t>(c.source), static_cast<std::size_t>(c.length)));
  return out;
}

TextLayout Layout(std::string_view text, const TextSettings& settings) {
  TextLayout result;
  // The result shares ownership of the font, which keeps alive the atlas its quads point into.
  result.font = settings.font ? settings.font : Font::Default();
  Font& font = *result.font;
  const std::vector<StyledChar> chars = Parse(text, settings);
  for (const auto& c : chars) result.plainText.append(text.substr(static_cast<std::size_t>(c.source), static_cast<std::size_t>(c.length)));
  if (chars.empty()) return result;

  // Pen advance of chars[k] when it follows chars[prev] on the same line (kerning only within one size).
  auto advance = [&](std::size_t k, std::size_t prev, bool hasPrev) {
    const StyledChar& c = chars[k];
    float a = font.Glyph(c.codepoint, c.size, StyleOf(c)).advance;
    // Callers pass k - 1 even when k is 0; the wrapped index is harmless because hasPrev is tested
    // first.
    if (hasPrev && chars[prev].size == c.size && StyleOf(chars[prev]) == StyleOf(c))
      a += font.Kerning(chars[prev].codepoint, c.codepoint, c.size);
    return a;
  };

  // Break into lines: hard breaks at '\n', soft breaks at the last space before the wrap width,
  // or inside a word that alone is wider than the line.
  std::vector<LineRange> lines;
  std::size_t lineStart = 0;
  float x = 0;
  std::size_t lastSpace = 0;
  bool hasSpace = false;
  // Runs one step past the end to close the last line, so text ending in a newline yields a final
  // empty line.
  for (std::size_t k = 0; k <= chars.size(); ++k) {
    if (k == chars.size() || chars[k].codepoint == '\n') {
      lines.push_back({lineStart, k});
      lineStart = k + 1;
      x = 0;
      hasSpace = false;
      continue;
    }
    const float a = advance(k, k - 1, k > lineStart);
    // A space never triggers a wrap itself, even past the width; the next visible character does,
    // and breaks here.
    if (IsSpace(chars[k].codepoint)) {
      lastSpace = k;
      hasSpace = true;
      x += a;
      continue;
    }
    // Requiring k > lineStart gives a character wider than the wrap width a line of its own
    // instead of producing empty lines forever.
    if (settings.wrapWidth > 0 && x + a > settings.wrapWidth && k > lineStart) {
      if (hasSpace) {
        lines.push_back({lineStart, lastSpace});
        // The space at the break belongs to neither line.
        lineStart = lastSpace + 1;
      } else {
        lines.push_back({lineStart, k});
        lineStart = k;
      }
      hasSpace = false;
      x = 0;
      // Measures the carried-over part of the word again, as its first character no longer kerns
      // against the space. With 10-pixel characters and a width of 50, "abc def" breaks at 'e'
      // (60), and x restarts at 20 for "de".
      for (std::size_t j = lineStart; j < k; ++j) x += advance(j, j - 1, j > lineStart);
      x += advance(k, k - 1, k > lineStart);
      continue;
    }
    x += a;
  }

  // Place lines top-down, each as tall as its largest character.
  struct PlacedLine {
    float width = 0, top = 0, height = 0, ascent = 0;
  };
  std::vector<PlacedLine> placed(lines.size());
  float top = 0;
  float sizeInEffect = settings.fontSize;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    float maxSize = 0;
    float width = 0, pen = 0;
    for (std::size_t k = lines[l].begin; k < lines[l].end; ++k) {
      maxSize = std::max(maxSize, chars[k].size);
      pen += advance(k, k - 1, k > lines[l].begin);
      if (!IsSpace(chars[k].codepoint)) width = pen;  // trailing spaces do not count for alignment
    }
    if (maxSize == 0) maxSize = sizeInEffect;  // an empty line keeps the size of what came before
    sizeInEffect = maxSize;
    placed[l].width = width;
    placed[l].top = top;
    // The largest size sets one shared baseline for the line. Line spacing scales only the height,
    // so extra room falls below the text.
    placed[l].ascent = font.Ascender(maxSize);
    placed[l].height = font.LineHeight(maxSize) * settings.lineSpacing;
    top -= placed[l].height;
  }
  const float totalHeight = -top;
  float maxWidth = 0;
  for (const auto& p : placed) maxWidth = std::max(maxWidth, p.width);

  const int anchor = static_cast<int>(settings.alignment);
  // The enum is laid out as rows of three: MiddleRight is 5, giving column 2 and row 1.
  const int column = anchor % 3, row = anchor / 3;
  // Lines were stacked from 0 downwards, so this lifts the block: a height of 40 spans 20 to -20
  // when middle, 40 to 0 when lower.
  const float dy = row == 0 ? 0.0f : (row == 1 ? totalHeight * 0.5f : totalHeight);
  auto lineX = [&](float width) { return column == 0 ? 0.0f : (column == 1 ? -width * 0.5f : -width); };

  for (std::size_t l = 0; l < lines.size(); ++l) {
    float pen = lineX(placed[l].width);
    const float baseline = placed[l].top - placed[l].ascent + dy;
    for (std::size_t k = lines[l].begin; k < lines[l].end; ++k) {
      const StyledChar& c = chars[k];
      // Must use the same kerning condition as the advance lambda, or glyphs would drift from the
      // widths used for wrapping and alignment.
      if (k > lines[l].begin && chars[k - 1].size == c.size && StyleOf(chars[k - 1]) == StyleOf(c))
        pen += font.Kerning(chars[k - 1].codepoint, c.codepoint, c.size);
      const GlyphMetrics& g = font.Glyph(c.codepoint, c.size, StyleOf(c));
      if (g.box.width > 0 && g.box.height > 0 && !IsSpace(c.codepoint)) {
        GlyphQuad q;
        q.rect = math::Rect(pen + g.box.x, baseline + g.box.y, g.box.width, g.box.height);
        q.atlasRect = g.atlasRect;
        q.color = c.color;
        q.bold = c.bold;
        q.italic = c.italic;
        q.codepoint = c.codepoint;
        q.line = static_cast<int>(l);
        q.sourceIndex = c.source;
        result.glyphs.push_back(q);
      }
      // Blank glyphs emit no quad but still move the pen.
      pen += g.advance;
    }
  }

  result.lineCount = static_cast<int>(lines.size());
  result.size = math::Vector2(maxWidth, totalHeight);
  // The rect starts at its bottom-left corner: MiddleCenter text 100 wide and 40 high gives x -50,
  // y -20.
  result.bounds = math::Rect(lineX(maxWidth), dy - totalHeight, maxWidth, totalHeight);
  return result;
}

}  // namespace platform::text
