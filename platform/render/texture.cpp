/*
 * Keeps images as one flat array, bottom row first, indexed by y * width + x, and describes
 * sprites as rectangles of them. A file is read whole, decoded and flipped into that row order.
 * Pixel writes change only the CPU copy; the revision moves on Apply or on a resize. A sprite
 * holds a shared pointer to its texture and derives its texture coordinates and bounds from its
 * rectangle, pivot and scale. Asking for either type's resource name registers the loaders for
 * both.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/render/image_io.h"

namespace platform::render {

namespace {

/// `.png` files load as textures and as whole-image sprites; the sprite shares the texture resource.
void RegisterImageLoaders() {
  // The static initialiser runs the registration once, whichever type is asked first. Both loaders
  // go in together because the sprite loader itself loads a Texture through Resources.
  static const bool done = [] {
    engine::Resources::RegisterLoader(typeid(Texture), {".png"}, [](const std::filesystem::path& file, std::string_view) {
      return std::static_pointer_cast<engine::Resource>(Texture::FromFile(file));
    });
    engine::Resources::RegisterLoader(typeid(Sprite), {".png"}, [](const std::filesystem::path&, std::string_view path) {
      auto texture = engine::Resources::Load<Texture>(path);
      if (!texture) throw std::runtime_error("the image did not load as a texture");
      return std::static_pointer_cast<engine::Resource>(Sprite::Create(std::move(texture)));
    });
    return true;
  }();
  (void)done;
}

}  // namespace

const char* Texture::ResourceTypeName() {
  RegisterImageLoaders();
  return "Texture";
}

const char* Sprite::ResourceTypeName() {
  RegisterImageLoaders();
  return "Sprite";
}

Texture::Texture(int width, int height, math::Color32 fill) {
  // Checked before the casts below, where -1 would turn into a huge unsigned count. Zero is
  // allowed and leaves no pixels, a case the readers test for.
  if (width < 0 || height < 0) throw std::invalid_argument("Texture: negative size");
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

std::shared_ptr<Texture> Texture::Decode(std::span<const std::uint8_t> bytes, const std::string& source) {
  const Image image = DecodeImage(bytes, source);
  auto texture = std::make_shared<Texture>(image.width, image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      // With 4 rows, y = 0 takes file row 3 and y = 3 takes file row 0.
      const auto p = image.At(x, image.height - 1 - y);  // files are top row first, textures bottom row first
      texture->pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] =
          math::Color32(p[0], p[1], p[2], p[3]);
    }
  return texture;
}

std::shared_ptr<Texture> Texture::FromFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  // The extra parentheses round the first iterator stop this from parsing as a function
  // declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Decode(bytes, file.string());
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white = std::make_shared<Texture>(1, 1);
  return white;
}

math::Color32 Texture::GetPixel32(int x, int y) const {
  // With no pixels the clamps below would get an upper bound of -1, under their lower bound, which
  // is undefined.
  if (pixels_.empty()) return math::Color32(0, 0, 0, 0);
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

math::Color Texture::GetPixelBilinear(float u, float v) const {
  if (pixels_.empty()) return math::Color::clear();
  if (wrapMode == TextureWrapMode::Repeat) {
    // Keeps the fractional part, also for negatives: -0.25 becomes 0.75.
    u -= std::floor(u);
    v -= std::floor(v);
  }
  // Texel centres lie at half positions, hence the 0.5. On a texture 4 texels wide, u = 0.5 gives
  // fx = 1.5, so x0 = 1 and tx = 0.5: an even mix of texels 1 and 2.
  const float fx = u * static_cast<float>(width_) - 0.5f, fy = v * static_cast<float>(height_) - 0.5f;
  // A bare cast rounds toward zero. Near the left edge fx = -0.25 has to give x0 = -1 and tx =
  // 0.75, which floor does.
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  auto at = [&](int x, int y) {
    if (wrapMode == TextureWrapMode::Repeat) {
      // The remainder keeps the sign in C++, so -1 % 4 is -1; adding 4 and reducing again gives 3,
      // the opposite edge. In Clamp mode GetPixel does the edge handling instead.
      x = ((x % width_) + width_) % width_;
      y = ((y % height_) + height_) % height_;
    }
    return GetPixel(x, y);
  };
  const math::Color bottom = math::Color::LerpUnclamped(at(x0, y0), at(x0 + 1, y0), tx);
  const math::Color top = math::Color::LerpUnclamped(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
  return math::Color::LerpUnclamped(bottom, top, ty);
}

void Texture::SetPixel(int x, int y, math::Color color) { SetPixel32(x, y, math::Color32(color)); }

void Texture::SetPixel32(int x, int y, math::Color32 color) {
  // Reads clamp but writes do not, so drawing past the border leaves the edge texels alone.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = color;
}

void Texture::SetPixels32(std::vector<math::Color32> pixels) {
  // Keeps the pixel count equal to width * height, which the indexing in the other methods relies
  // on.
  if (pixels.size() != pixels_.size())
    throw std::invalid_argument("Texture::SetPixels32: " + std::to_string(pixels.size()) + " pixels for a " +
                                std::to_string(width_) + "x" + std::to_string(height_) + " texture");
  pixels_ = std::move(pixels);
}

void Texture::Reinitialize(int width, int height) {
  if (width < 0 || height < 0) throw std::invalid_argument("Texture::Reinitialize: negative size");
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), math::Color32(0, 0, 0, 0));
  ++revision_;
}

Sprite::Sprite(std::shared_ptr<Texture> texture, const math::Rect& rect, math::Vector2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {
  if (!texture_) throw std::invalid_argument("Sprite: no texture");
  // Written as a negated comparison so that NaN is refused too; size() divides by this value.
  if (!(pixelsPerUnit_ > 0)) throw std::invalid_argument("Sprite: pixels per unit must be positive");
  if (rect_.x < 0 || rect_.y < 0 || rect_.xMax() > static_cast<float>(texture_->width()) ||
      rect_.yMax() > static_cast<float>(texture_->height()) || rect_.width < 0 || rect_.height < 0)
    throw std::invalid_argument("Sprite: the rect lies outside the texture");
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, math::Vector2 pivot, float pixelsPerUnit) {
  // Needed here as well as in the constructor, because the size is read from the texture first.
  if (!texture) throw std::invalid_argument("Sprite: no texture");
  const math::Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  return std::make_shared<Sprite>(std::move(texture), whole, pivot, pixelsPerUnit);
}

math::Rect Sprite::uv() const {
  // Covers a default-constructed sprite and an empty texture, where the divisions below would
  // fail.
  if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return {0, 0, 1, 1};
  const float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
  return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

math::Bounds Sprite::bounds() const {
  const math::Vector2 s = size();
  // The pivot is the local origin. For a 2 x 1 sprite, pivot (0, 0) puts the centre at (1, 0.5),
  // and a middle pivot puts it at (0, 0).
  const math::Vector2 centre((0.5f - pivot_.x) * s.x, (0.5f - pivot_.y) * s.y);
  return math::Bounds(math::Vector3(centre, 0), math::Vector3(s.x, s.y, 0));
}

}  // namespace platform::render
