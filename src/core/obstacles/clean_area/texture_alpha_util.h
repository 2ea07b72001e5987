#pragma once
/// `TextureAlphaUtil`: wipes brush-shaped patches out of a picture (alpha to 0), counts the
/// wiped share and puts the picture back whole when disposed.

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/texture.h"
#include "platform/rx/disposable.h"

namespace game::obstacles {

class TextureAlphaUtil final : public platform::rx::IDisposable {
 public:
  /// Takes the picture (changed in place until disposed) and the brush (read only). A missing
  /// picture or brush makes an util that wipes nothing.
  TextureAlphaUtil(std::shared_ptr<platform::render::Texture> texture, std::shared_ptr<platform::render::Texture> brush);
  ~TextureAlphaUtil() override;

  /// The patch around `point` (picture texels), clamped to the picture; true when its lower-left
  /// corner was not wiped yet and the util is not disposed.
  bool CanPaint(platform::math::Vector2 point, platform::math::Vector2Int& start, platform::math::Vector2Int& end) const;
  /// Wipes the texels of the patch where both the picture and the brush are opaque.
  void Paint(platform::math::Vector2Int start, platform::math::Vector2Int end);
  /// Uploads the picture when texels were wiped since the last upload.
  void ApplyTexture();
  /// Puts the picture back as it was at creation (once); wiping stops.
  void Dispose() override;

  /// Wiped share of the texels that were opaque at creation; 0 for a picture without any.
  float Progress() const { return pixels > 0 ? static_cast<float>(CountPainted) / pixels : 0.0f; }
  int CountPainted = 0;
  bool IsDisposed() const { return isDisposed; }
  const std::shared_ptr<platform::render::Texture>& Texture() const { return texture; }

 private:
  std::shared_ptr<platform::render::Texture> texture;
  std::shared_ptr<platform::render::Texture> brush;
  std::vector<platform::math::Color32> startPixels;
  std::vector<platform::math::Color32> startPixelsCache;
  float pixels = 0;
  std::vector<platform::math::Color32> brushPixels;
  std::vector<platform::math::Color32> blockPixels;
  std::set<std::pair<int, int>> coloredPositions;
  bool isDisposed = false;
  int previousCountPainted = 0;
};

}  // namespace game::obstacles
