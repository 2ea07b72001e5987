#pragma once
/// The UI's per-engine service: the registry of canvases, the per-frame canvas update (root
/// size and scale, layout when something changed), the ordered list of drawn graphics that
/// hit tests and drawing share, and the submission to the renderer's UI draw list.
///
/// Frame work: the event system's Input hook first brings the canvases up to date, then
/// replays pointer events against them; the Render hook (order -100, before the renderer draws
/// at 0) updates them again and fills `render::UiDrawList`.

#include <cstdint>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ref.h"
#include "platform/math/math.h"
#include "platform/render/ui_draw.h"

namespace platform::ui {

class Canvas;
class Graphic;
struct RaycastResult;

/// One graphic in draw order, with what its ancestors say about it.
struct DrawnGraphic {
  Graphic* graphic = nullptr;       ///< valid until the next change to the scene
  Canvas* canvas = nullptr;         ///< the canvas whose order it sorts by
  std::int64_t canvasOrder = 0;     ///< rank of that canvas among all drawn canvases
  int sortingOrder = 0;             ///< that canvas's render order
  int depth = 0;                    ///< position in the canvas's draw order
  float alpha = 1;                  ///< canvas-group alpha
  bool blocksRaycasts = true;       ///< canvas groups let pointers hit it
  bool visible = true;              ///< false for a hidden mask graphic
  bool clipped = false;             ///< a mask above clips it
  math::Rect clip;                  ///< screen pixels
};

/// The UI's per-engine service; see the file comment.
class UiSystem : public engine::EngineService {
 public:
  explicit UiSystem(engine::Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  /// The running engine's UI system (made on first use).
  static UiSystem& Get();
  /// Something that can change a layout changed (a rect, an enabled flag, a text).
  static void MarkLayoutDirty();

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);

  /// Sizes root canvases for the screen and rebuilds layouts when something changed.
  void UpdateCanvases();
  /// Every drawn graphic of every screen-space canvas, bottom first.
  std::vector<DrawnGraphic> CollectGraphics();
  /// Every raycast-target graphic under a screen point, top-most first.
  std::vector<RaycastResult> RaycastAll(math::Vector2 screenPosition);
  /// Fills the draw list with this frame's UI (clears it first).
  void BuildDrawList(render::UiDrawList& list);

  /// Layout rebuilds run so far (for tests that check a rebuild happened or not).
  std::uint64_t layoutRebuilds() const { return rebuilds_; }

 private:
  std::vector<Canvas*> SortedRootCanvases() const;
  void RebuildLayouts();

  engine::Engine& engine_;
  engine::HookToken renderHook_;
  std::vector<engine::Ref<Canvas>> canvases_;
  std::uint64_t nextRegistration_ = 1;
  std::uint64_t seenStamp_ = ~0ull;
  std::uint64_t structure_ = 0;
  std::uint64_t rebuilds_ = 0;
  int screenW_ = -1, screenH_ = -1;
};

}  // namespace platform::ui
