#pragma once
/// The screen-space draw list: what the UI wants drawn this frame, on top of the 3D scene.
/// The UI fills it each frame; the renderer draws it in sort order; headless it is still built,
/// so tests can look at what would be drawn.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/math/math.h"
#include "platform/render/texture.h"
#include "platform/text/layout.h"

namespace platform::render {

class Material;

/// Order of UI items: lower first (drawn below). Canvas order first (the UI folds sorting order
/// and nested override sorting into it), then hierarchy order inside the canvas; ties keep
/// submission order.
struct UiSortKey {
  std::int64_t canvasOrder = 0;  ///< from the canvas's sorting order (and nesting)
  std::int64_t order = 0;        ///< pre-order position in the canvas's hierarchy
  friend constexpr auto operator<=>(const UiSortKey&, const UiSortKey&) = default;
};

/// A textured, tinted quad in screen pixels (origin bottom-left, y up).
struct UiQuad {
  /// Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<math::Vector2, 4> corners{};
  math::Color color = math::Color::white();  ///< vertex colour (alpha includes canvas-group alpha)
  std::shared_ptr<Texture> texture;          ///< nullptr: plain colour
  math::Rect uv{0, 0, 1, 1};                  ///< normalised texture rectangle mapped onto the corners
  bool hasCornerUvs = false;                 ///< true: `cornerUvs` replace `uv` (radial fills, rotated uvs)
  std::array<math::Vector2, 4> cornerUvs{};  ///< per corner, same order as `corners`
  std::shared_ptr<Material> material;        ///< optional; its colour tints and its "_Fade" multiplies alpha
  bool clipped = false;                      ///< when true, only the part inside `clip` shows
  math::Rect clip;                           ///< screen pixels
  UiSortKey sort;

  /// An axis-aligned quad over `rect`.
  static UiQuad FromRect(const math::Rect& rect, math::Color color, UiSortKey sort = {});
};

/// A laid-out text drawn at an origin in screen pixels.
struct UiTextRun {
  text::TextLayout layout;                   ///< glyph positions are added to `origin`
  math::Vector2 origin;                      ///< screen pixels of the layout's (0, 0)
  float scale = 1;                           ///< layout pixels to screen pixels (canvas scale)
  math::Color color = math::Color::white();  ///< multiplies every glyph's colour
  float outlineWidth = 0;                    ///< screen pixels; 0: no outline
  math::Color outlineColor = math::Color::black();
  bool clipped = false;
  math::Rect clip;                           ///< screen pixels
  UiSortKey sort;
};

/// One entry of the list, a quad or a text run.
struct UiDrawItem {
  enum class Kind { Quad, Text } kind = Kind::Quad;
  std::size_t index = 0;  ///< into quads() or texts()
  UiSortKey sort;
};

/// The per-engine draw list (`engine.GetService<UiDrawList>()`). The UI clears and refills it
/// in a `FrameStage::Render` hook of order -100; the renderer draws it at order 0 and leaves it
/// in place until the next Clear, so tests can inspect it after a frame.
class UiDrawList : public engine::EngineService {
 public:
  explicit UiDrawList(engine::Engine&) {}
  UiDrawList() = default;

  void Clear();
  void Add(UiQuad quad);
  void Add(UiTextRun text);

  const std::vector<UiQuad>& quads() const { return quads_; }
  const std::vector<UiTextRun>& texts() const { return texts_; }
  /// Every item, lowest sort key first (stable: equal keys keep submission order).
  std::vector<UiDrawItem> Sorted() const;
  bool empty() const { return quads_.empty() && texts_.empty(); }
  /// Bumped by every Clear.
  std::uint64_t generation() const { return generation_; }

 private:
  struct Entry {
    UiDrawItem::Kind kind;
    std::size_t index;
  };
  std::vector<UiQuad> quads_;
  std::vector<UiTextRun> texts_;
  std::vector<Entry> order_;  // submission order
  std::uint64_t generation_ = 0;
};

}  // namespace platform::render
