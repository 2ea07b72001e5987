/*
 * Keeps the lists of renderers, cameras and lights and drives drawing through engine hooks. One
 * hook pumps backend events, one works out which renderers came into or left view and notifies
 * their behaviours, and one renders the frame. Rendering builds one pass per active camera in
 * depth order, lets the visible renderers submit into it, and hands all passes and the UI list to
 * the backend. The statistics are shared along that path: reset at the start of a frame, then
 * added to by passes and backend.
 */
#include "platform/render/render_service.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace platform::render {

namespace {

// Logs a standard exception and carries on, so one failing handler does not keep the others from
// running. Exceptions of other types still pass through.
template <class F>
void Guarded(const std::string& what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    core::Log::Error(what + ": " + e.what());
  }
}

/// The same, naming the renderer only when something went wrong (no text built per draw).
template <class F>
void GuardedRender(const Renderer& r, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    core::Log::Error("Render '" + r.gameObject().name() + "': " + e.what());
  }
}

// A second registration is ignored, as a duplicate renderer would be drawn twice. The lists hold
// plain pointers without ownership, so an item has to be removed before it dies.
template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T& item) {
  list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

/// Counts what a GPU backend would issue, draws nothing.
class HeadlessBackend final : public RenderBackend {
 public:
  // Draw calls and triangles are added to the totals, which therefore have to be reset by the
  // caller each frame.
  void Render(std::vector<CameraPass>& passes, const UiDrawList& ui, RenderStats& stats) override {
    for (const CameraPass& pass : passes) {
      stats.drawCalls += static_cast<int>(pass.commands.size());
      for (const DrawCommand& c : pass.commands) stats.triangles += c.triangles;
    }
    stats.uiDrawCalls = CountUiBatches(ui);
    stats.drawCalls += stats.uiDrawCalls;
  }
};

}  // namespace

std::unique_ptr<RenderBackend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

// Counts runs of neighbouring items that share all state, in sorted order. Items with textures A,
// A, B, A make three batches, because the last A cannot join the first two across B.
int CountUiBatches(const UiDrawList& ui) {
  struct Key {
    UiDrawItem::Kind kind;
    const void* texture;
    const void* material;
    bool clipped;
    math::Rect clip;
    // The clip rectangle matters only when clipping is on, so unclipped items match whatever their
    // rectangles hold.
    bool operator==(const Key& o) const {
      return kind == o.kind && texture == o.texture && material == o.material && clipped == o.clipped &&
             (!clipped || clip == o.clip);
    }
  };
  int batches = 0;
  std::optional<Key> last;
  for (const UiDrawItem& item : ui.Sorted()) {
    Key k{};
    if (item.kind == UiDrawItem::Kind::Quad) {
      const UiQuad& q = ui.quads()[item.index];
      k = {item.kind, q.texture.get(), q.material.get(), q.clipped, q.clip};
    } else {
      const UiTextRun& t = ui.texts()[item.index];
      // Text without glyphs draws nothing; skipping it before the comparison lets the items on
      // either side share a batch.
      if (t.layout.glyphs.empty()) continue;
      k = {item.kind, t.layout.font ? static_cast<const void*>(&t.layout.font->atlas()) : nullptr, nullptr, t.clipped, t.clip};
    }
    if (!last || !(*last == k)) ++batches;
    last = k;
  }
  return batches;
}

// Starting with the headless backend means the hooks have one to call before a window is opened.
// They reach it through the member, so a backend swapped in by OpenWindow is picked up.
RenderService::RenderService(engine::Engine& engine) : engine_(engine), backend_(MakeHeadlessBackend()) {
  hooks_.push_back(engine_.AddHook(engine::FrameStage::Input, [this] { backend_->PumpEvents(); }, -1000));
  hooks_.push_back(engine_.AddHook(engine::FrameStage::PostLate, [this] { UpdateVisibility(); }, 0));
  hooks_.push_back(engine_.AddHook(engine::FrameStage::Render, [this] { RenderFrame(); }, 0));
}

RenderService::~RenderService() {
  // The hooks capture this object and must not outlive it.
  for (auto token : hooks_) engine_.RemoveHook(token);
}

RenderService& RenderService::Current() { return engine::Engine::Current().GetService<RenderService>(); }

void RenderService::OpenWindow(const WindowOptions& options) {
  // With a window already open the call does nothing, and the new options are ignored.
  if (backend_->hasWindow()) return;
  backend_ = MakeWindowBackend(options);
}

std::optional<Image> RenderService::TakeCapture() {
  std::optional<Image> out = std::move(capture_);
  // A moved-from optional still counts as filled, so without the reset the next call would return
  // an emptied image.
  capture_.reset();
  return out;
}

void RenderService::Add(Renderer& r) { AddOnce(renderers_, r); }
void RenderService::Remove(Renderer& r) {
  RemoveFrom(renderers_, r);
  // A renderer switched off is no longer seen; its object hears so unless it is going away.
  if (r.visible_ && !r.destroyRequested()) SetVisible(r, false);
  // Covers the renderer that is going away, for which SetVisible was skipped.
  r.visible_ = false;
}
void RenderService::Add(Camera& c) { AddOnce(cameras_, c); }
void RenderService::Remove(Camera& c) { RemoveFrom(cameras_, c); }
void RenderService::Add(Light& l) { AddOnce(lights_, l); }
void RenderService::Remove(Light& l) { RemoveFrom(lights_, l); }

// The first active directional light in registration order wins; without one, BuildPass leaves the
// pass's light values at their defaults.
Light* RenderService::mainLight() const {
  for (Light* l : lights_)
    if (l->type == LightType::Directional && l->isActiveAndEnabled()) return l;
  return nullptr;
}

void RenderService::SetVisible(Renderer& r, bool visible) {
  // Set first, so handlers already see the new state.
  r.visible_ = visible;
  for (engine::Behaviour* b : r.gameObject().GetComponents<engine::Behaviour>()) {
    // Tested per behaviour, since an earlier handler may have switched off a later one.
    if (!b->isActiveAndEnabled()) continue;
    Guarded(visible ? "OnBecameVisible" : "OnBecameInvisible", [&] {
      if (visible) b->OnBecameVisible();
      else b->OnBecameInvisible();
    });
  }
}

void RenderService::UpdateVisibility() {
  // Decide first, then notify: handlers may enable, disable or destroy renderers and cameras.
  std::vector<std::pair<engine::Ref<Renderer>, bool>> changes;
  // Each camera's view volume once per frame, not once per renderer.
  std::vector<std::pair<const Camera*, std::vector<math::Plane>>> views;
  for (const Camera* c : cameras_)
    if (c->isActiveAndEnabled()) views.emplace_back(c, c->FrustumPlanes());
  for (Renderer* r : renderers_) {
    if (!r->isActiveAndEnabled()) continue;
    const math::Bounds b = r->bounds();
    const int layer = r->gameObject().layer();
    bool seen = false;
    for (const auto& [c, planes] : views)
      if (c->cullingMask.Contains(layer) && Camera::InsidePlanes(planes, b)) {
        // One camera is enough; the flag does not tell which camera sees the renderer.
        seen = true;
        break;
      }
    if (seen != r->visible_) changes.emplace_back(engine::Ref<Renderer>(r), seen);
  }
  for (auto& [ref, seen] : changes) {
    Renderer* r = ref.get();
    // An earlier handler may have destroyed this renderer, disabled it, or already brought it to
    // the wanted state, so the decision is checked again before notifying.
    if (r == nullptr || !r->isActiveAndEnabled() || r->visible_ == seen) continue;
    SetVisible(*r, seen);
  }
}

void RenderService::BuildPass(const Camera& camera, CameraPass& pass) {
  pass.view = camera.worldToCameraMatrix();
  pass.projection = camera.projectionMatrix();
  pass.pixelRect = camera.pixelRect();
  pass.clearColor = camera.clearFlags == CameraClearFlags::SolidColor;
  // Depth is cleared for every flag except Nothing, colour only for SolidColor.
  pass.clearDepth = camera.clearFlags != CameraClearFlags::Nothing;
  pass.background = camera.backgroundColor;
  pass.ambient = ambientLight;
  if (const Light* light = mainLight()) {
    pass.lightDirection = light->transform().forward();
    pass.lightColor = light->color * light->intensity;
  }
  FrameBuilder frame(pass, stats_);
  const engine::Transform& t = camera.transform();
  // The camera axes have to be filled in before any Submit, because particle quads are built from
  // them.
  frame.cameraPosition = t.position();
  frame.cameraRight = t.right();
  frame.cameraUp = t.up();
  frame.cameraForward = t.forward();
  const std::vector<math::Plane> planes = camera.FrustumPlanes();
  // The list is walked directly, so a Submit must not add or remove renderers.
  for (Renderer* r : renderers_) {
    // The cheap tests come first, as bounds can be costly: a particle system visits every
    // particle.
    if (!r->isActiveAndEnabled() || !camera.cullingMask.Contains(r->gameObject().layer()) || !r->HasContent()) continue;
    if (!Camera::InsidePlanes(planes, r->bounds())) continue;
    // Counted per camera, so a renderer seen by two cameras adds two.
    ++stats_.visibleRenderers;
    GuardedRender(*r, [&] { r->Submit(frame, camera); });
  }
  SortPass(pass);
}

void RenderService::RenderFrame() {
  stats_ = RenderStats{};
  // Clearing before the resize gives every pass a fresh start; otherwise last frame's commands
  // would remain.
  passes_.clear();
  std::vector<Camera*> order;
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled()) order.push_back(c);
  // Lower depth renders first, and cameras of equal depth keep their registration order.
  std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  passes_.resize(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) BuildPass(*order[i], passes_[i]);
  stats_.cameras = static_cast<int>(passes_.size());
  const UiDrawList& ui = engine_.GetService<UiDrawList>();
  stats_.uiQuads = static_cast<int>(ui.quads().size());
  stats_.uiTexts = static_cast<int>(ui.texts().size());
  backend_->Render(passes_, ui, stats_);
  // Pixels are read after rendering and before presenting. The request covers one frame, and a new
  // capture replaces one that was never taken.
  if (captureRequested_) {
    captureRequested_ = false;
    capture_ = backend_->ReadPixels();
  }
  backend_->Present();
}

}  // namespace platform::render
