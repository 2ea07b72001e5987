/*
 * Erases brush-shaped patches from a picture and tracks how much has gone. A caller asks
 * `CanPaint` for a clamped patch, hands its corners to `Paint`, and later calls `ApplyTexture` to
 * upload the result. `Paint` works on a pixel copy kept here and mirrors it into the texture, so
 * the two must change together. A second, untouched copy lets `Dispose` restore the picture.
 */
#include "core/obstacles/clean_area/texture_alpha_util.h"

#include <algorithm>
#include <cmath>

namespace game::obstacles {

namespace math = platform::math;

TextureAlphaUtil::TextureAlphaUtil(std::shared_ptr<platform::render::Texture> picture,
                                   std::shared_ptr<platform::render::Texture> brushPicture)
    : texture(std::move(picture)), brush(std::move(brushPicture)) {
  if (texture) {
    // Despite its name this is the working copy that `Paint` changes; `startPixelsCache` keeps the
    // original.
    startPixels = texture->pixels();
    startPixelsCache = startPixels;
    for (const math::Color32& c : startPixels) pixels += c.a > 0 ? 1.0f : 0.0f;
  }
  if (brush) brushPixels = brush->pixels();
  // Sized for a whole, unclipped brush patch so `Paint` can reuse it.
  blockPixels.resize(brushPixels.size());
}

TextureAlphaUtil::~TextureAlphaUtil() = default;

bool TextureAlphaUtil::CanPaint(math::Vector2 point, math::Vector2Int& start, math::Vector2Int& end) const {
  const int width = texture ? texture->width() : 0;
  const int height = texture ? texture->height() : 0;
  const float c = (brush ? brush->width() : 0) * 0.5f;
  const float g = (brush ? brush->height() : 0) * 0.5f;
  auto cut = [](float v, int limit) {
    // Positive infinity goes to the far edge, negative infinity and NaN to 0, since casting them
    // to int is undefined.
    if (!std::isfinite(v)) return v > 0 ? limit : 0;
    return static_cast<int>(std::clamp(std::trunc(v), 0.0f, static_cast<float>(limit)));
  };
  // An 8x8 brush at (3, 20) on a 64x64 picture gives start (0, 16) and end (7, 24): the left side
  // is clipped by one texel.
  start = math::Vector2Int(cut(point.x - c, width), cut(point.y - g, height));
  end = math::Vector2Int(cut(point.x + c, width), cut(point.y + g, height));
  return !isDisposed && texture && brush && !coloredPositions.contains({start.x, start.y});
}

void TextureAlphaUtil::Paint(math::Vector2Int start, math::Vector2Int end) {
  if (isDisposed || !texture || !brush) return;
  // Marked by its lower-left corner even when the clamped patch turns out empty, so the same
  // corner is not tried again.
  coloredPositions.insert({start.x, start.y});
  const int width = texture->width();
  const int w = std::max(0, end.x - start.x);
  const int h = std::max(0, end.y - start.y);
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  if (count == 0) return;
  std::vector<math::Color32> made;
  std::vector<math::Color32>* buffer = &blockPixels;
  if (count < blockPixels.size()) {
    made.resize(count);
    buffer = &made;
  }
  const int brushWidth = brush->width();
  for (std::size_t i = 0; i < count; ++i) {
    const int row = static_cast<int>(i) / w;
    const int column = static_cast<int>(i) % w;
    const std::size_t at = static_cast<std::size_t>(start.y + row) * width + static_cast<std::size_t>(start.x + column);
    // The brush texel under this one: rows and columns of the brush, not of the clipped block.
    const std::size_t brushAt = static_cast<std::size_t>(row) * brushWidth + column;
    // A reference into the working copy: a wiped texel stays at alpha 0, so overlapping patches
    // never count it twice.
    math::Color32& texel = startPixels[at];
    const bool brushOpaque = brushAt < brushPixels.size() && brushPixels[brushAt].a > 0;
    if (texel.a > 0 && brushOpaque) {
      texel.a = 0;
      ++CountPainted;
    }
    (*buffer)[i] = texel;
  }
  for (std::size_t i = 0; i < count; ++i) {
    texture->SetPixel32(start.x + static_cast<int>(i) % w, start.y + static_cast<int>(i) / w, (*buffer)[i]);
  }
}

void TextureAlphaUtil::ApplyTexture() {
  // A patch that wiped no opaque texel leaves the count unchanged, which spares an upload.
  if (!texture || CountPainted - previousCountPainted <= 0) return;
  texture->Apply();
  previousCountPainted = CountPainted;
}

void TextureAlphaUtil::Dispose() {
  if (isDisposed) return;
  isDisposed = true;
  if (!texture) return;
  texture->SetPixels32(startPixelsCache);
  texture->Apply();
}

}  // namespace game::obstacles
