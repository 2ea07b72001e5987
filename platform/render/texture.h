#pragma once
/// Images: `Texture` (RGBA8 pixels kept on the CPU, uploaded lazily by the GL backend) and
/// `Sprite` (a rectangle of a texture with a pivot, as UI images and sprite renderers use).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/math/math.h"

namespace platform::render {

/// How a texture is sampled between texels.
enum class FilterMode { Point = 0, Bilinear = 1 };
/// What sampling outside [0, 1] does.
enum class TextureWrapMode { Clamp = 0, Repeat = 1 };

/// A picture of RGBA8 texels. Row 0 is the bottom row, so texel (0, 0) sits at uv (0, 0).
/// Loaded from `.png` under `Resources/` or made at run time; writes take effect on the GPU
/// after `Apply()`.
class Texture : public engine::Resource {
  TR_TYPE(Texture, engine::Resource)
 public:
  /// Resource kind name; also makes sure `.png` files load as textures and sprites.
  static const char* ResourceTypeName();

  /// An empty 0x0 texture (the factory the type registry needs).
  Texture() = default;
  /// A texture of the given size filled with one colour.
  Texture(int width, int height, math::Color32 fill = math::Color32(255, 255, 255, 255));

  /// Decodes a PNG (or any image stb_image reads) from memory; throws std::runtime_error naming
  /// `source` when the bytes are not an image.
  static std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes, const std::string& source);
  /// Reads an image file; throws std::runtime_error when it cannot.
  static std::shared_ptr<Texture> FromFile(const std::filesystem::path& file);
  /// One shared 1x1 opaque white texture: what untextured quads sample.
  static const std::shared_ptr<Texture>& White();

  int width() const { return width_; }    ///< Texels across.
  int height() const { return height_; }  ///< Texels up.
  /// All texels, bottom row first.
  const std::vector<math::Color32>& pixels() const { return pixels_; }

  /// The texel at (x, y), clamped to the edges.
  math::Color32 GetPixel32(int x, int y) const;
  math::Color GetPixel(int x, int y) const { return static_cast<math::Color>(GetPixel32(x, y)); }
  /// Bilinear sample at normalised coordinates (wrap mode applied).
  math::Color GetPixelBilinear(float u, float v) const;
  /// Writes one texel; out-of-range coordinates are ignored. Call Apply() to upload.
  void SetPixel(int x, int y, math::Color color);
  void SetPixel32(int x, int y, math::Color32 color);
  /// Replaces every texel; `pixels` must hold width*height values (else std::invalid_argument).
  void SetPixels32(std::vector<math::Color32> pixels);
  /// Changes the size, clearing to transparent black.
  void Reinitialize(int width, int height);
  /// Publishes CPU-side changes: the GL backend re-uploads when `revision()` moved.
  void Apply() { ++revision_; }
  /// Bumped by Apply() and by size changes.
  std::uint64_t revision() const { return revision_; }

  FilterMode filterMode = FilterMode::Bilinear;     ///< Sampling between texels.
  TextureWrapMode wrapMode = TextureWrapMode::Clamp;  ///< Sampling outside [0, 1].

  /// Backend-owned GPU state (a GL texture name and the revision it holds). Opaque here.
  std::shared_ptr<void>& backendData() const { return backendData_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<math::Color32> pixels_;
  std::uint64_t revision_ = 1;
  mutable std::shared_ptr<void> backendData_;
};

/// A rectangle of a texture, in texels, with a pivot and a scale from texels to world units.
/// A `.png` loaded as a sprite is the whole image, pivot in the middle, 100 texels per unit.
class Sprite : public engine::Resource {
  TR_TYPE(Sprite, engine::Resource)
 public:
  static const char* ResourceTypeName();

  Sprite() = default;
  /// `rect` in texels (bottom-left origin); `pivot` normalised within the rect.
  Sprite(std::shared_ptr<Texture> texture, const math::Rect& rect, math::Vector2 pivot = {0.5f, 0.5f},
         float pixelsPerUnit = 100.0f);
  /// The whole texture as a sprite.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, math::Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  /// Texel rectangle inside the texture.
  const math::Rect& rect() const { return rect_; }
  /// Normalised pivot inside the rect (0, 0 = bottom-left).
  math::Vector2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  /// The rect in normalised texture coordinates (what a quad samples).
  math::Rect uv() const;
  /// Size in world units (rect size / pixels per unit).
  math::Vector2 size() const { return rect_.size() / pixelsPerUnit_; }
  /// Local bounds in world units around the pivot (z = 0).
  math::Bounds bounds() const;
  /// Nine-slice borders in texels: left, bottom, right, top (zero: not sliced).
  math::Vector4 border() const { return border_; }
  void SetBorder(math::Vector4 value) { border_ = value; }

 private:
  std::shared_ptr<Texture> texture_;
  math::Rect rect_;
  math::Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
  math::Vector4 border_{};
};

}  // namespace platform::render
