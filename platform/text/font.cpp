/*
 * Renders characters with FreeType on demand and packs them into one growing 8-bit atlas per font.
 * FromFile opens a face and looks for bold and italic files beside it; a style without a file is
 * faked by slanting or thickening an outline. Glyph looks up style, pixel size and character in a
 * cache, and on a miss renders the glyph, places it in the atlas and stores its metrics. Glyph and
 * Kerning share the regular face, and each sets the size before reading from it, so they can be
 * called in any order.
 */
#include "platform/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>

#include "platform/core/log.h"

namespace platform::text {

namespace {

constexpr int kInitialAtlasSize = 512;
constexpr int kMaxAtlasSize = 4096;
// Empty texels kept between neighbouring glyphs and along the atlas edges.
constexpr int kPadding = 1;
constexpr float kSyntheticSlant = 0.2f;  // top edge shift per pixel of height for a faked italic

/// One FreeType library for the process: faces are only used on the main thread.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType could not start");
    return lib;
  }();
  return library;
}

struct FaceDeleter {
  void operator()(FT_Face face) const {
    if (face != nullptr) FT_Done_Face(face);
  }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

FacePtr OpenFace(const std::filesystem::path& file) {
  FT_Face face = nullptr;
  if (FT_New_Face(Library(), file.c_str(), 0, &face) != 0) return nullptr;
  // A bitmap-only face has no outlines to slant or thicken and no usable units_per_EM for the line
  // metrics. It is closed by hand because no FacePtr owns it yet.
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  return FacePtr(face);
}

std::filesystem::path& DefaultPathSetting() {
  static std::filesystem::path path;
  return path;
}

// Whole pixels, at least one: 12.4 gives 12, 12.5 gives 13 and 0.2 gives 1. Sizes that round alike
// share cached glyphs and line metrics.
int PixelSize(float size) { return std::max(1, static_cast<int>(std::lround(size))); }

}  // namespace

struct Font::Impl {
  std::array<FacePtr, 4> faces;       // by FontStyle; [0] always set
  std::array<bool, 4> synthetic{};    // the face at that index is a stand-in for the style
  std::string family;
  std::map<std::tuple<int, int, char32_t>, GlyphMetrics> glyphs;  // style, pixel size, character
  int currentSize = 0;

  FT_Face Regular() const {
    if (!faces[0]) throw std::logic_error("Font has no face: make fonts with Font::FromFile or Resources::Load<Font>");
    return faces[0].get();
  }
  FT_Face FaceFor(FontStyle style) const {
    // Called for its throw alone, so a font without faces fails here rather than returning null.
    Regular();
    const auto i = static_cast<std::size_t>(style);
    return faces[i] ? faces[i].get() : faces[0].get();
  }
};

const char* Font::ResourceTypeName() {
  static const bool registered = [] {
    engine::Resources::RegisterLoader(typeid(Font), {".ttf", ".otf"},
                                      [](const std::filesystem::path& file, std::string_view) {
                                        return std::static_pointer_cast<engine::Resource>(Font::FromFile(file));
                                      });
    return true;
  }();
  (void)registered;
  return "Font";
}

Font::Font() : impl_(std::make_unique<Impl>()), atlas_(std::make_unique<GlyphAtlas>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& file) {
  auto font = std::make_shared<Font>();
  FacePtr regular = OpenFace(file);
  if (!regular) throw std::runtime_error("'" + file.string() + "' is not a font FreeType can open");
  // FreeType leaves family_name null when the file has none, and a std::string must not be built
  // from null.
  font->impl_->family = regular->family_name ? regular->family_name : file.stem().string();
  font->impl_->faces[0] = std::move(regular);

  // Sibling faces by the naming the Debian font packages use.
  const std::string stem = file.stem().string();
  const std::string ext = file.extension().string();
  // The first suffix that opens wins. For Sans.ttf the bold search tries Sans-Bold.ttf,
  // SansBold.ttf, then Sans-bold.ttf; a file that is absent or cannot be opened simply moves on to
  // the next.
  auto sibling = [&](std::initializer_list<const char*> suffixes) -> FacePtr {
    for (const char* suffix : suffixes)
      if (auto f = OpenFace(file.parent_path() / (stem + suffix + ext))) return f;
    return nullptr;
  };
  font->impl_->faces[1] = sibling({"-Bold", "Bold", "-bold"});
  font->impl_->faces[2] = sibling({"-Oblique", "-Italic", "Italic", "-italic"});
  font->impl_->faces[3] = sibling({"-BoldOblique", "-BoldItalic", "BoldItalic"});
  for (std::size_t i = 1; i < 4; ++i) font->impl_->synthetic[i] = !font->impl_->faces[i];

  auto& atlas = *font->atlas_;
  atlas.width_ = kInitialAtlasSize;
  atlas.height_ = kInitialAtlasSize;
  atlas.pixels_.assign(static_cast<std::size_t>(atlas.width_) * atlas.height_, 0);
  atlas.penX_ = kPadding;
  atlas.penY_ = kPadding;
  atlas.revision_ = 1;
  return font;
}

std::filesystem::path Font::DefaultFontPath() {
  // The environment comes before the setting, and the fixed path is last. An empty variable counts
  // as unset.
  if (const char* env = std::getenv("TABLERUN_FONT"); env != nullptr && *env != '\0') return env;
  if (!DefaultPathSetting().empty()) return DefaultPathSetting();
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

void Font::SetDefaultFontPath(std::filesystem::path path) { DefaultPathSetting() = std::move(path); }

namespace {
std::shared_ptr<Font> OpenDefault(const std::filesystem::path& path) {
  try {
    return Font::FromFile(path);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("Default font: ") + e.what() +
                             " (set TABLERUN_FONT or the font setting to a .ttf file; Debian: fonts-dejavu-core)");
  }
}
}  // namespace

std::shared_ptr<Font> Font::Default() {
  struct Loaded {
    std::shared_ptr<Font> font;
    std::filesystem::path from;
  };
  const auto path = DefaultFontPath();
  // Made from the first font, so the object table that font registers in outlives this static.
  // A failed first open throws out of the initialiser and is tried again on the next call.
  static Loaded loaded{OpenDefault(path), path};
  // The path is worked out on each call, so a changed setting takes effect here. If the new file
  // cannot be opened, the throw leaves both fields as they were and the next call tries again.
  if (loaded.from != path) {
    loaded.font = OpenDefault(path);
    loaded.from = path;
  }
  return loaded.font;
}

const std::string& Font::familyName() const { return impl_->family; }

float Font::LineHeight(float size) const {
  const FT_Face face = impl_->Regular();
  // Scales font units to pixels: a height of 2384 with 2048 units per em at size 16 gives 18.625.
  return static_cast<float>(face->height) / static_cast<float>(face->units_per_EM) * static_cast<float>(PixelSize(size));
}

float Font::Ascender(float size) const {
  const FT_Face face = impl_->Regular();
  return static_cast<float>(face->ascender) / static_cast<float>(face->units_per_EM) * static_cast<float>(PixelSize(size));
}

float Font::Descender(float size) const {
  const FT_Face face = impl_->Regular();
  // FreeType gives depths below the baseline as negative numbers; the sign is turned so that -512
  // of 2048 units at size 16 returns 4.
  return -static_cast<float>(face->descender) / static_cast<float>(face->units_per_EM) *
         static_cast<float>(PixelSize(size));
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
  const FT_Face face = impl_->Regular();
  if (!FT_HAS_KERNING(face)) return 0;
  FT_Vector delta{};
  const FT_UInt l = FT_Get_Char_Index(face, left), r = FT_Get_Char_Index(face, right);
  // Index 0 means the face lacks the character, so there is no pair to look up.
  if (l == 0 || r == 0) return 0;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(PixelSize(size)));
  impl_->currentSize = 0;  // the regular face's size was just changed behind the glyph cache's back
  if (FT_Get_Kerning(face, l, r, FT_KERNING_DEFAULT, &delta) != 0) return 0;
  // The offset is in 1/64 pixel: -64 moves the right glyph one pixel closer.
  return static_cast<float>(delta.x) / 64.0f;
}

// The returned reference stays valid while more glyphs are added, because map nodes do not move
// and entries are not erased. Failed and blank glyphs are cached too, so their warnings appear
// once per style, size and character.
const GlyphMetrics& Font::Glyph(char32_t codepoint, float size, FontStyle style) {
  const int px = PixelSize(size);
  const auto key = std::make_tuple(static_cast<int>(style), px, codepoint);
  if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return it->second;

  const auto styleIndex = static_cast<std::size_t>(style);
  const bool synthetic = impl_->synthetic[styleIndex];
  const bool fakeBold = synthetic && (style == FontStyle::Bold || style == FontStyle::BoldAndItalic);
  const bool fakeItalic = synthetic && (style == FontStyle::Italic || style == FontStyle::BoldAndItalic);
  // A bold-italic request falls back to whichever single-style face exists before faking both.
  FT_Face face = impl_->FaceFor(style);
  bool boldDone = false, italicDone = false;
  // With only a bold file present, its real weight is used and just the slant is faked; with only
  // an italic file, just the weight is.
  if (style == FontStyle::BoldAndItalic && synthetic) {
    if (impl_->faces[1]) {
      face = impl_->faces[1].get();
      boldDone = true;
    } else if (impl_->faces[2]) {
      face = impl_->faces[2].get();
      italicDone = true;
    }
  }

  GlyphMetrics metrics;
  metrics.synthetic = synthetic;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
  impl_->currentSize = px;
  FT_Matrix shear{0x10000, 0, 0, 0x10000};
  // Matrix entries are 16.16 fixed point, so 0x10000 is 1.0 and the slant becomes 13107. A point
  // 10 pixels above the baseline moves 2 pixels right, while the baseline itself stays put.
  if (fakeItalic && !italicDone) shear.xy = static_cast<FT_Fixed>(kSyntheticSlant * 0x10000);
  FT_Set_Transform(face, &shear, nullptr);
  // Embedded bitmaps are skipped because the slant and the thickening work on outlines. A
  // character the font lacks loads glyph 0, the missing-glyph shape, and does not count as a
  // failure.
  bool ok = FT_Load_Char(face, codepoint, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0;
  if (ok && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (fakeBold && !boldDone) FT_Outline_Embolden(&face->glyph->outline, px * 4);  // 26.6 units: px/16 pixels
    ok = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
  }
  // The transform stays on the face after loading, so it is cleared before the failure check can
  // return.
  FT_Set_Transform(face, nullptr, nullptr);
  if (!ok) {
    core::Log::Warning("Font '" + impl_->family + "': cannot render U+" + std::to_string(static_cast<unsigned>(codepoint)));
    return impl_->glyphs.emplace(key, metrics).first->second;
  }

  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bmp = slot->bitmap;
  metrics.advance = static_cast<float>(slot->advance.x) / 64.0f;
  // Thickening the outline does not change the slot's advance, so the same amount is added here: 2
  // pixels at size 32.
  if (fakeBold && !boldDone) metrics.advance += static_cast<float>(px) / 16.0f;
  const int w = static_cast<int>(bmp.width), h = static_cast<int>(bmp.rows);
  // The box is relative to the pen on the baseline with y upwards. A bitmap_top of 12 and 15 rows
  // put its lower edge at -3.
  metrics.box = math::Rect(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top - h),
                           static_cast<float>(w), static_cast<float>(h));
  // A space, for example, has an advance but no pixels, so it takes no atlas room.
  if (w == 0 || h == 0) return impl_->glyphs.emplace(key, metrics).first->second;

  GlyphAtlas& atlas = *atlas_;
  // Shelf packing: a new row when this glyph does not fit across, a taller atlas when it does not fit up.
  if (atlas.penX_ + w + kPadding > atlas.width_) {
    atlas.penX_ = kPadding;
    atlas.penY_ += atlas.rowHeight_ + kPadding;
    atlas.rowHeight_ = 0;
  }
  // One doubling may not be enough, so the test repeats. At height 512, a pen at 490 and 30 rows
  // need 521, which makes the atlas 1024 tall.
  while (atlas.penY_ + h + kPadding > atlas.height_ || w + 2 * kPadding > atlas.width_) {
    const int newWidth = w + 2 * kPadding > atlas.width_ ? atlas.width_ * 2 : atlas.width_;
    const int newHeight = atlas.penY_ + h + kPadding > atlas.height_ ? atlas.height_ * 2 : atlas.height_;
    if (newWidth > kMaxAtlasSize || newHeight > kMaxAtlasSize) {
      core::Log::Warning("Font '" + impl_->family + "': glyph atlas is full; U+" +
                         std::to_string(static_cast<unsigned>(codepoint)) + " at " + std::to_string(px) +
                         "px is left blank");
      // Only the box is emptied; the advance is kept, so the text after the blank keeps its
      // spacing.
      metrics.box = math::Rect();
      return impl_->glyphs.emplace(key, metrics).first->second;
    }
    // Rows are copied at the same texel coordinates, so earlier glyphs stay where they were.
    std::vector<std::uint8_t> grown(static_cast<std::size_t>(newWidth) * newHeight, 0);
    for (int y = 0; y < atlas.height_; ++y)
      std::copy_n(atlas.pixels_.begin() + static_cast<std::ptrdiff_t>(y) * atlas.width_, atlas.width_,
                  grown.begin() + static_cast<std::ptrdiff_t>(y) * newWidth);
    atlas.pixels_ = std::move(grown);
    atlas.width_ = newWidth;
    atlas.height_ = newHeight;
  }
  for (int row = 0; row < h; ++row) {
    // Rows are pitch bytes apart, which may be more than the w bytes copied.
    const std::uint8_t* src = bmp.buffer + static_cast<std::ptrdiff_t>(row) * bmp.pitch;
    // With 10 rows and a pen at 1, source row 0 lands on atlas row 10 and row 9 on row 1.
    const int destRow = atlas.penY_ + (h - 1 - row);  // FreeType rows run top-down, the atlas bottom-up
    std::copy_n(src, w, atlas.pixels_.begin() + static_cast<std::ptrdiff_t>(destRow) * atlas.width_ + atlas.penX_);
  }
  metrics.atlasRect = math::Rect(static_cast<float>(atlas.penX_), static_cast<float>(atlas.penY_),
                                 static_cast<float>(w), static_cast<float>(h));
  atlas.penX_ += w + kPadding;
  // The tallest glyph so far decides where the next row starts, so a later short one must not
  // lower it.
  atlas.rowHeight_ = std::max(atlas.rowHeight_, h);
  // Cache hits and glyphs without pixels return earlier and leave the revision unchanged.
  ++atlas.revision_;
  return impl_->glyphs.emplace(key, metrics).first->second;
}

}  // namespace platform::text
