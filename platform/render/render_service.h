#pragma once
/// The renderer: a per-engine service that knows the enabled cameras, lights and renderers,
/// works out visibility once a frame (firing became-visible/invisible, also headless), builds
/// each camera's draws and hands them with the UI draw list to a backend — headless (counts
/// only) or OpenGL in an SDL window.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/frame.h"
#include "platform/render/image_io.h"
#include "platform/render/ui_draw.h"

namespace platform::render {

class Camera;
class Light;
class Renderer;

/// How the window opens.
struct WindowOptions {
  std::string title = "Tablerun";
  int width = 540;    ///< window units; the default is portrait 9:19.5
  int height = 1170;
  bool fullScreen = false;
  bool vsync = true;
  bool hidden = false;  ///< no visible window (off-screen rendering where the platform allows)
};

/// The backend the service draws with.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// Draws the passes (already sorted) and then the UI, filling the draw counts.
  virtual void Render(std::vector<CameraPass>& passes, const UiDrawList& ui, RenderStats& stats) = 0;
  /// The last rendered frame's pixels (top row first), when this backend can read them back.
  /// Called after Render and before Present.
  virtual std::optional<Image> ReadPixels() { return std::nullopt; }
  /// Shows the rendered frame (swaps buffers in the window).
  virtual void Present() {}
  /// Pumps window events (the window backend): quit, resize and F11 here, the rest to platform/input.
  virtual void PumpEvents() {}
  virtual bool hasWindow() const { return false; }
};

/// The renderer of one engine: `engine.GetService<RenderService>()`.
class RenderService : public engine::EngineService {
 public:
  explicit RenderService(engine::Engine& engine);
  ~RenderService() override;
  RenderService(const RenderService&) = delete;
  RenderService& operator=(const RenderService&) = delete;

  /// The running engine's renderer (made on first use).
  static RenderService& Current();

  /// Opens the SDL window with an OpenGL 3.3 core context and draws there from now on. Throws
  /// std::runtime_error with SDL's reason when no window or context can be made.
  void OpenWindow(const WindowOptions& options = {});
  bool hasWindow() const { return backend_->hasWindow(); }

  /// Reads back the next rendered frame; fetch it with TakeCapture() after the frame.
  void CaptureNextFrame() { captureRequested_ = true; }
  /// The captured frame (top row first), or nullopt when none was captured (headless cannot).
  std::optional<Image> TakeCapture();

  /// Draw counts of the last frame.
  const RenderStats& stats() const { return stats_; }
  /// The per-camera passes of the last frame, kept for tests and tools.
  const std::vector<CameraPass>& lastPasses() const { return passes_; }

  /// Visibility: each renderer's bounds against every enabled camera (the PostLate hook).
  void UpdateVisibility();
  /// Builds and draws the frame (the Render hook).
  void RenderFrame();

  math::Color ambientLight{0.35f, 0.35f, 0.4f, 1};  ///< added to every lit surface

  // Registration, called by the components when they are enabled and disabled.
  void Add(Renderer& r);
  void Remove(Renderer& r);
  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(Light& l);
  void Remove(Light& l);
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  /// The first enabled directional light, or nullptr.
  Light* mainLight() const;

 private:
  void BuildPass(const Camera& camera, CameraPass& pass);
  static void SetVisible(Renderer& r, bool visible);

  engine::Engine& engine_;
  std::unique_ptr<RenderBackend> backend_;
  std::vector<engine::HookToken> hooks_;
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<CameraPass> passes_;
  RenderStats stats_;
  bool captureRequested_ = false;
  std::optional<Image> capture_;
};

/// The headless backend: draws nothing, counts the draws a GPU backend would issue.
std::unique_ptr<RenderBackend> MakeHeadlessBackend();
/// The OpenGL 3.3 backend in an SDL2 window (gl_backend.cpp).
std::unique_ptr<RenderBackend> MakeWindowBackend(const WindowOptions& options);
/// UI draw batches the list makes: consecutive items sharing texture, clip and kind.
int CountUiBatches(const UiDrawList& ui);

}  // namespace platform::render
