// Textures and sprites from PNG files, and run-time pixel edits.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/render/image_io.h"
#include "platform/render/texture.h"

namespace {

using namespace platform::render;
using platform::math::Color32;

// Builds a small asset folder on disk and starts an engine on it, so that loading goes through
// real files.
class TextureFiles : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes that run at the same time out of each
  // other's files.
  TextureFiles() : root(std::filesystem::temp_directory_path() / ("tablerun_tex_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root / "Resources" / "UI");
    std::filesystem::create_directories(root / "Scenes");
    // 2x2: top row red, green; bottom row blue, half-transparent white.
    Image img;
    img.width = 2;
    img.height = 2;
    // Four bytes per pixel in red, green, blue, alpha order, row by row from the top.
    img.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    WritePng(root / "Resources" / "UI" / "Swatch.png", img);
    // The name promises a PNG but the content is plain text, so the file is found and then fails
    // to decode.
    std::ofstream(root / "Resources" / "UI" / "Broken.png") << "not a png";
    platform::engine::EngineOptions o;
    o.assetsRoot = root;
    engine = std::make_unique<platform::engine::Engine>(o);
  }
  ~TextureFiles() override {
    // The engine goes first, so it is no longer running when its asset folder is deleted.
    engine.reset();
    std::filesystem::remove_all(root);
  }

  std::filesystem::path root;
  std::unique_ptr<platform::engine::Engine> engine;
};

TEST_F(TextureFiles, APngLoadsBottomRowFirstAndAsAWholeImageSpriteSharingTheTexture) {
  auto tex = platform::engine::Resources::Load<Texture>("UI/Swatch");
  ASSERT_NE(tex, nullptr);
  ASSERT_EQ(tex->width(), 2);
  EXPECT_EQ(tex->GetPixel32(0, 1), Color32(255, 0, 0, 255)) << "the file's top-left is texel (0, height - 1)";
  // The last pixel in the file is the bottom right one, which is texel (1, 0) when rows count up
  // from the bottom.
  EXPECT_EQ(tex->GetPixel32(1, 0), Color32(255, 255, 255, 128));

  auto sprite = platform::engine::Resources::Load<Sprite>("UI/Swatch");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture(), tex);
  EXPECT_EQ(sprite->name(), "Swatch");
  EXPECT_EQ(sprite->rect(), platform::math::Rect(0, 0, 2, 2));
  EXPECT_EQ(sprite->uv(), platform::math::Rect(0, 0, 1, 1));
  // Two pixels measure 0.02 units, which is 100 pixels to a unit.
  EXPECT_NEAR(sprite->size().x, 0.02f, 1e-6f);
}

TEST_F(TextureFiles, ABrokenPngIsReportedWithItsPathAndLoadsAsNothing) {
  // The capture must exist before the load, or the message would be missed.
  platform::core::LogCapture log;
  EXPECT_EQ(platform::engine::Resources::Load<Texture>("UI/Broken"), nullptr);
  EXPECT_TRUE(log.Contains("UI/Broken"));
  EXPECT_EQ(platform::engine::Resources::Load<Sprite>("UI/Broken"), nullptr);
}

TEST(RuntimeTexture, WritesLandInPlaceAndApplyPublishesThem) {
  Texture t(4, 3, Color32(0, 0, 0, 255));
  const auto before = t.revision();
  t.SetPixel32(3, 2, Color32(9, 8, 7, 6));
  t.SetPixel32(4, 0, Color32(1, 1, 1, 1));  // outside: ignored
  EXPECT_EQ(t.GetPixel32(3, 2), Color32(9, 8, 7, 6));
  // Texels are stored by row, so (3, 2) in a texture 4 wide is index 2 * 4 + 3 = 11, the last of
  // 12.
  EXPECT_EQ(t.pixels()[2 * 4 + 3], Color32(9, 8, 7, 6));
  // Writing pixels leaves the revision alone; it moves on only with Apply.
  EXPECT_EQ(t.revision(), before);
  t.Apply();
  EXPECT_GT(t.revision(), before);
  // The array must match the texture's 12 texels, and 5 are refused before any are written.
  EXPECT_THROW(t.SetPixels32(std::vector<Color32>(5)), std::invalid_argument);
  EXPECT_EQ(t.GetPixel32(3, 2), Color32(9, 8, 7, 6)) << "a refused write changes nothing";
}

TEST(RuntimeSprite, ARectOutsideItsTextureIsRefused) {
  auto tex = std::make_shared<Texture>(8, 8);
  // The rect starts at x = 4 and is 8 wide, so it would end at 12 in a texture 8 wide.
  EXPECT_THROW(Sprite(tex, {4, 4, 8, 2}), std::invalid_argument);
  const Sprite s(tex, {4, 0, 4, 2}, {0, 0});
  // Each part of the rect is divided by the texture size of 8: 4/8, 0/8, 4/8 and 2/8.
  EXPECT_EQ(s.uv(), platform::math::Rect(0.5f, 0, 0.5f, 0.25f));
  // The sprite is 4 pixels or 0.04 units wide, so with the pivot on its left edge the centre lies
  // 0.02 to the right.
  EXPECT_NEAR(s.bounds().center.x, 0.02f, 1e-6f) << "a bottom-left pivot puts the sprite up and right";
}

}  // namespace
