#pragma once
/// Fonts: a FreeType face per style (regular, bold, italic, bold italic) and the glyph atlas
/// their glyphs are rasterised into. The default font is DejaVu Sans from the system.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/math/math.h"

namespace platform::text {

/// Which face of a font a glyph comes from.
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

/// An 8-bit coverage image holding rasterised glyphs, bottom row first (row 0 at v = 0).
/// Grows when full (texel coordinates of placed glyphs stay valid; normalise them with the
/// current size); `revision()` moves whenever texels changed, so a renderer re-uploads.
class GlyphAtlas {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  /// Coverage values, width*height, bottom row first.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::uint64_t revision() const { return revision_; }
  /// Backend-owned GPU state for this atlas. Opaque here.
  std::shared_ptr<void>& backendData() const { return backendData_; }

 private:
  friend class Font;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t revision_ = 0;
  int penX_ = 0, penY_ = 0, rowHeight_ = 0;
  mutable std::shared_ptr<void> backendData_;
};

/// One rasterised glyph: where it sits relative to the pen on the baseline, in pixels at the
/// size it was rasterised, and where its texels are in the atlas.
struct GlyphMetrics {
  math::Rect box;          ///< relative to the pen on the baseline, y up
  math::Rect atlasRect;    ///< texels in the atlas, bottom-left origin (empty for blank glyphs)
  float advance = 0;       ///< pen advance
  bool synthetic = false;  ///< the style was faked (slanted or emboldened) because the face is missing
};

/// A typeface. Load `.ttf`/`.otf` from `Resources/` with Resources::Load<Font>, or use Default().
class Font : public engine::Resource {
  TR_TYPE(Font, engine::Resource)
 public:
  /// Resource kind name; also registers the `.ttf`/`.otf` loader.
  static const char* ResourceTypeName();

  Font();
  ~Font() override;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Opens a font file; faces for bold and italic are looked for next to it by the usual
  /// DejaVu-style names ("-Bold", "-Oblique", "-Italic", "-BoldOblique") and synthesised when
  /// absent. Throws std::runtime_error when the file is not a font.
  static std::shared_ptr<Font> FromFile(const std::filesystem::path& file);

  /// The default font: the file at DefaultFontPath(), opened once per process.
  static std::shared_ptr<Font> Default();
  /// $TABLERUN_FONT when set, else what SetDefaultFontPath chose, else
  /// /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf.
  static std::filesystem::path DefaultFontPath();
  /// Overrides the default font's path (the "font" setting); takes effect for the next Default().
  static void SetDefaultFontPath(std::filesystem::path path);

  /// The face's family name as FreeType reports it.
  const std::string& familyName() const;
  /// Distance between baselines at `size` pixels.
  float LineHeight(float size) const;
  /// Height above the baseline at `size` pixels.
  float Ascender(float size) const;
  /// Depth below the baseline (positive) at `size` pixels.
  float Descender(float size) const;
  /// Kerning between two characters at `size` pixels (0 when the face has none).
  float Kerning(char32_t left, char32_t right, float size) const;

  /// The glyph for a character at a pixel size (rounded to whole pixels, at least 1), rasterised
  /// into the atlas on first use. Missing characters give the face's missing-glyph box.
  const GlyphMetrics& Glyph(char32_t codepoint, float size, FontStyle style);

  /// Where this font's glyphs are.
  const GlyphAtlas& atlas() const { return *atlas_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<GlyphAtlas> atlas_;
};

}  // namespace platform::text
