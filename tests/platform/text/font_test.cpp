// Fonts: the glyph atlas and the default font setting.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/text/font.h"
#include "platform/text/layout.h"

namespace {

using namespace platform::text;

TEST(GlyphAtlas, RasterisesEachGlyphOnceAndKeepsPlacedTexelsWhenItGrows) {
  auto font = Font::FromFile(Font::DefaultFontPath());
  const GlyphMetrics first = font->Glyph(U'g', 30, FontStyle::Normal);
  // Read after the first request, because adding a glyph may itself change the revision.
  const auto revision = font->atlas().revision();
  EXPECT_EQ(font->Glyph(U'g', 30, FontStyle::Normal).atlasRect, first.atlasRect);
  EXPECT_EQ(font->atlas().revision(), revision) << "a cached glyph must not touch the atlas";

  // Copies the texels under a glyph's rectangle. Pixels are stored row by row with the atlas width
  // as stride, so a texel is at y * width + x. The atlas is looked up on each call, so the second
  // call reads the grown one.
  auto texelsOf = [&](const GlyphMetrics& g) {
    std::vector<std::uint8_t> out;
    const GlyphAtlas& a = font->atlas();
    for (int y = static_cast<int>(g.atlasRect.y); y < static_cast<int>(g.atlasRect.yMax()); ++y)
      for (int x = static_cast<int>(g.atlasRect.x); x < static_cast<int>(g.atlasRect.xMax()); ++x)
        out.push_back(a.pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width()) + static_cast<std::size_t>(x)]);
    return out;
  };
  const auto before = texelsOf(first);
  const int startHeight = font->atlas().height();
  // Each new size adds 26 distinct glyphs until the atlas grows. The limit of 400 ends the loop if
  // that never happens, and the assertion below then reports it.
  for (int size = 40; font->atlas().height() == startHeight && size < 400; size += 8)
    for (char32_t c = U'A'; c <= U'Z'; ++c) font->Glyph(c, static_cast<float>(size), FontStyle::Bold);
  ASSERT_GT(font->atlas().height(), startHeight) << "the atlas never had to grow";
  // Layouts keep the rectangles they were given, so growth must not move or alter texels that are
  // already placed.
  EXPECT_EQ(texelsOf(first), before);
}

TEST(Fonts, StylesComeFromTheFamilysOwnFaces) {
  auto font = Font::FromFile(Font::DefaultFontPath());
  EXPECT_EQ(font->familyName(), "DejaVu Sans");
  EXPECT_FALSE(font->Glyph(U'a', 20, FontStyle::Bold).synthetic);
  EXPECT_FALSE(font->Glyph(U'a', 20, FontStyle::Italic).synthetic);
  // Bold letters are wider in this family, so a larger advance confirms that another face was
  // used, beyond what the flag says.
  EXPECT_GT(font->Glyph(U'a', 20, FontStyle::Bold).advance, font->Glyph(U'a', 20, FontStyle::Normal).advance);
}

TEST(Fonts, ANonFontFileIsRefusedWithItsName) {
  try {
    Font::FromFile("/etc/hostname");
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    // The message must contain the path, or a user could not tell which font file was rejected.
    EXPECT_NE(std::string(e.what()).find("/etc/hostname"), std::string::npos) << e.what();
  }
}

TEST(Fonts, TheDefaultFontPathFollowsTheSettingAndTheEnvironment) {
  const std::filesystem::path debian = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // The variable outranks the setting, so it must be unset for the first checks to mean anything.
  ASSERT_EQ(std::getenv("TABLERUN_FONT"), nullptr);
  EXPECT_EQ(Font::DefaultFontPath(), debian);
  const std::filesystem::path bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  Font::SetDefaultFontPath(bold);
  EXPECT_EQ(Font::DefaultFontPath(), bold);
  EXPECT_EQ(Font::Default()->familyName(), "DejaVu Sans");
  setenv("TABLERUN_FONT", "/nonexistent/font.ttf", 1);
  EXPECT_EQ(Font::DefaultFontPath(), "/nonexistent/font.ttf");
  // An earlier call to Default() succeeded, so this one must look at the path again and not hand
  // back the font it gave before.
  EXPECT_THROW(Font::Default(), std::runtime_error);
  unsetenv("TABLERUN_FONT");
  // The setting and the environment are shared by the whole process, so both are put back for the
  // tests that follow. An empty path restores the built-in default.
  Font::SetDefaultFontPath({});
  EXPECT_EQ(Font::DefaultFontPath(), debian);
  EXPECT_NE(Font::Default(), nullptr);
}

}  // namespace
