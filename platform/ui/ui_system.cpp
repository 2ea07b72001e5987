/*
 * Keeps the registered canvases fitted to the screen, rebuilds their layout when something
 * changed, and flattens their object trees into one back-to-front list of graphics. Drawing and
 * hit testing both refresh the canvases first and then use that same list, drawing from back to
 * front and hit testing from front to back, so what is hit matches what is on top. A process-wide
 * stamp and a hash of the tree's shape decide whether a layout rebuild is needed.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <atomic>
#include <tuple>

#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

using math::Rect;
using math::Vector2;
using math::Vector3;

namespace {
// Process-wide on purpose: RectTransforms mark it without knowing which engine they are in.
std::atomic<std::uint64_t> gLayoutStamp{1};

// Rects that do not meet give a zero-size rect, not a negative one: x ranges 0 to 10 and 20 to 30
// yield 20 to 20.
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// What an object hands down to its children. It is passed by value, so one branch's groups and
// clips do not leak into its siblings.
struct WalkState {
  float alpha = 1;
  bool blocksRaycasts = true;
  bool clipped = false;
  Rect clip;
};

/// Canvas groups and masks above `object` (not on it), as a walk starting there would have them.
WalkState InheritedState(const engine::SceneObject& object) {
  WalkState s;
  if (const engine::SceneObject* parent = object.parent()) {
    const GroupState g = CombinedGroupState(*parent);
    s.alpha = g.alpha;
    s.blocksRaycasts = g.blocksRaycasts;
  }
  // Needed for nested canvases that start their own batch partway down a tree: their walk does not
  // pass through the ancestors, yet the masks there must still clip them.
  for (const engine::SceneObject* o = object.parent(); o != nullptr; o = o->parent()) {
    Rect r;
    bool has = false;
    if (auto* m = o->GetComponent<RectMask2D>(); m != nullptr && m->enabled()) {
      r = m->ClipRect();
      has = true;
    }
    if (auto* m = o->GetComponent<Mask>(); m != nullptr && m->enabled()) {
      r = has ? Intersect(r, m->ClipRect()) : m->ClipRect();
      has = true;
    }
    if (!has) continue;
    s.clip = s.clipped ? Intersect(s.clip, r) : r;
    s.clipped = true;
  }
  return s;
}

// The result depends on the order of the calls, so swapping two siblings changes the hash even
// though the same objects are visited.
void Mix(std::uint64_t& h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

math::Rect UvBounds(const std::array<Vector2, 4>& uvs) {
  float x0 = uvs[0].x, x1 = uvs[0].x, y0 = uvs[0].y, y1 = uvs[0].y;
  for (const auto& uv : uvs) {
    x0 = std::min(x0, uv.x);
    x1 = std::max(x1, uv.x);
    y0 = std::min(y0, uv.y);
    y1 = std::max(y1, uv.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}
}  // namespace

UiSystem::UiSystem(engine::Engine& engine) : engine_(engine) {
  // Both callbacks registered here capture this, so the destructor has to take them back.
  renderHook_ = engine_.AddHook(
      engine::FrameStage::Render, [this] { BuildDrawList(engine_.GetService<render::UiDrawList>()); }, -100);
  engine_.GetService<input::InputService>().SetOverUiQuery(
      [this](Vector2 p) { return !RaycastAll(p).empty(); });
}

UiSystem::~UiSystem() {
  engine_.RemoveHook(renderHook_);
  // The input service may already be gone at shutdown, hence the lookup that can return null.
  if (auto* in = engine_.TryGetService<input::InputService>()) in->SetOverUiQuery({});
}

UiSystem& UiSystem::Get() { return engine::Engine::Current().GetService<UiSystem>(); }

// Relaxed order is enough because the stamp is just a change counter; no other data is published
// through it.
void UiSystem::MarkLayoutDirty() { gLayoutStamp.fetch_add(1, std::memory_order_relaxed); }

void UiSystem::Register(Canvas& canvas) {
  for (const auto& c : canvases_)
    if (c.get() == &canvas) return;
  if (AsRect(canvas.transform()) == nullptr) {
    core::Log::Error("Canvas '" + canvas.name() + "' has a plain transform and is ignored; create UI objects with a "
                     "RectTransform (ui::CreateUiObject)");
    return;
  }
  // The number grows with each registration and breaks ties between canvases of equal sorting
  // order, so the later one draws on top.
  canvas.registration_ = nextRegistration_++;
  canvases_.emplace_back(&canvas);
  MarkLayoutDirty();
}

void UiSystem::Unregister(Canvas& canvas) {
  std::erase_if(canvases_, [&](const engine::Ref<Canvas>& c) { return !c.alive() || c.get() == &canvas; });
  MarkLayoutDirty();
}

// The roots come back in registration order, not by sortingOrder; draw order is worked out in
// CollectGraphics.
std::vector<Canvas*> UiSystem::SortedRootCanvases() const {
  std::vector<Canvas*> roots;
  for (const auto& ref : canvases_) {
    Canvas* c = ref.get();
    if (c != nullptr && c->isActiveAndEnabled() && c->isRootCanvas() && AsRect(c->transform()) != nullptr)
      roots.push_back(c);
  }
  return roots;
}

void UiSystem::UpdateCanvases() {
  std::erase_if(canvases_, [](const engine::Ref<Canvas>& c) { return !c.alive(); });
  const int w = engine::Screen::width(), h = engine::Screen::height();
  if (w != screenW_ || h != screenH_) {
    screenW_ = w;
    screenH_ = h;
    MarkLayoutDirty();
  }
  const Vector2 screen{static_cast<float>(w), static_cast<float>(h)};

  // Root screen-space canvases cover the screen: their world space is screen pixels.
  std::uint64_t structure = 0;
  for (Canvas* canvas : SortedRootCanvases()) {
    if (canvas->renderMode() != RenderMode::WorldSpace) {
      float scale = 1;
      if (auto* scaler = canvas->GetComponent<CanvasScaler>(); scaler != nullptr && scaler->enabled())
        scale = scaler->ComputeScale(screen, engine::Screen::dpi());
      // Written as a negated comparison so that NaN is caught as well as zero and negative values;
      // the scale is a divisor below.
      if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
      canvas->SetScaleFactor(scale);
      RectTransform& rt = canvas->rectTransform();
      // The setters here run just when a value differs, as writing to a RectTransform can mark the
      // layout dirty and would force a rebuild on each call.
      if (rt.anchorMin() != Vector2{0, 0}) rt.SetAnchorMin({0, 0});
      if (rt.anchorMax() != Vector2{0, 0}) rt.SetAnchorMax({0, 0});
      if (rt.pivot() != Vector2{0.5f, 0.5f}) rt.SetPivot({0.5f, 0.5f});
      // The size is in canvas units: a 1920 by 1080 screen at scale 2 gives a 960 by 540 rect,
      // which the local scale brings back to full pixels.
      const Vector2 size{screen.x / scale, screen.y / scale};
      if (rt.sizeDelta() != size) rt.SetSizeDelta(size);
      Vector3 parentScale{1, 1, 1};
      if (engine::Transform* p = rt.parent()) parentScale = p->lossyScale();
      // Divides out the parent's scale so the world scale equals the canvas scale: with a parent
      // at 2 and a scale of 1, local becomes 0.5. A zero parent axis falls back to the plain
      // scale.
      const Vector3 local{parentScale.x != 0 ? scale / parentScale.x : scale,
                          parentScale.y != 0 ? scale / parentScale.y : scale,
                          parentScale.z != 0 ? scale / parentScale.z : scale};
      if (!(rt.localScale() == local)) rt.SetLocalScale(local);
      if (!(rt.rotation() == math::Quaternion::identity())) rt.SetRotation(math::Quaternion::identity());
      const Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
      if (!(rt.position() == centre)) rt.SetPosition(centre);
    }
    // Activation of plain objects and sibling order do not pass through any component, so the
    // tree's shape is part of what decides a rebuild.
    canvas->gameObject().Walk(true, [&](const engine::SceneObject& o) {
      Mix(structure, reinterpret_cast<std::uintptr_t>(&o));
      Mix(structure, o.activeInHierarchy() ? 1 : 2);
      return true;
    });
  }
  // Read after the loop so that changes made by fitting the canvases above are handled in this
  // same pass.
  const std::uint64_t stamp = gLayoutStamp.load(std::memory_order_relaxed);
  if (stamp != seenStamp_ || structure != structure_) {
    RebuildLayouts();
    structure_ = structure;
    // Loaded again because the rebuild itself may move rects and raise the stamp; keeping the
    // earlier value would cause another rebuild on the next call.
    seenStamp_ = gLayoutStamp.load(std::memory_order_relaxed);
  }
}

void UiSystem::RebuildLayouts() {
  ++rebuilds_;
  for (Canvas* canvas : SortedRootCanvases()) LayoutRebuilder::ForceRebuildLayoutImmediate(canvas->rectTransform());
}

std::vector<DrawnGraphic> UiSystem::CollectGraphics() {
  // Canvases that start a draw batch: roots and nested canvases with their own sorting.
  struct Batch {
    Canvas* canvas;
    int overlay;
    int order;
    std::uint64_t registration;
  };
  std::vector<Batch> batches;
  for (const auto& ref : canvases_) {
    Canvas* c = ref.get();
    if (c == nullptr || !c->isActiveAndEnabled()) continue;
    const bool root = c->isRootCanvas();
    // A nested canvas without its own sorting is drawn as part of the batch that contains it.
    if (!root && !c->overrideSorting()) continue;
    Canvas& top = c->rootCanvas();
    if (top.renderMode() == RenderMode::WorldSpace) continue;
    batches.push_back({c, top.renderMode() == RenderMode::ScreenSpaceOverlay ? 1 : 0, c->sortingOrder(), c->registrationIndex()});
  }
  // Overlay canvases come after the others whatever their order: a camera canvas with order 10
  // still sorts before an overlay canvas with order 0.
  std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
    return std::tie(a.overlay, a.order, a.registration) < std::tie(b.overlay, b.order, b.registration);
  });

  std::vector<DrawnGraphic> out;
  for (std::size_t rank = 0; rank < batches.size(); ++rank) {
    Canvas* batchCanvas = batches[rank].canvas;
    // Depth restarts in each batch, so it is comparable only together with the batch rank, which
    // is why the sort key holds both.
    int depth = 0;
    auto walk = [&](auto&& self, engine::SceneObject& o, WalkState state, bool isRoot) -> void {
      if (o.destroyRequested() || !o.activeInHierarchy()) return;
      // The starting object is exempt, otherwise a nested canvas with its own sorting would skip
      // itself and draw nothing.
      if (!isRoot) {
        if (auto* nested = o.GetComponent<Canvas>(); nested != nullptr && nested->enabled() && nested->overrideSorting())
          return;  // drawn in its own batch
      }
      bool ignoreParents = false;
      float groupAlpha = 1;
      bool groupBlocks = true;
      for (CanvasGroup* g : o.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        groupAlpha *= g->alpha();
        groupBlocks = groupBlocks && g->blocksRaycasts;
        ignoreParents = ignoreParents || g->ignoreParentGroups;
      }
      // Groups on the same object multiply together before the parents count: an inherited 0.5 and
      // a group at 0.5 give 0.25, or 0.5 when the group ignores its parents.
      state.alpha = ignoreParents ? groupAlpha : state.alpha * groupAlpha;
      state.blocksRaycasts = ignoreParents ? groupBlocks : state.blocksRaycasts && groupBlocks;

      const bool isRect = AsRect(o.transform()) != nullptr;
      const Mask* mask = o.GetComponent<Mask>();
      if (mask != nullptr && !mask->enabled()) mask = nullptr;
      for (Graphic* g : o.GetComponents<Graphic>()) {
        if (!g->enabled() || !isRect) continue;  // graphics need a rect to draw in
        DrawnGraphic d;
        d.graphic = g;
        d.canvas = batchCanvas;
        d.canvasOrder = static_cast<std::int64_t>(rank);
        d.sortingOrder = batches[rank].order;
        d.depth = depth++;
        d.alpha = state.alpha;
        d.blocksRaycasts = state.blocksRaycasts;
        // A mask with a hidden graphic is still collected, so it keeps its depth and can be hit by
        // a raycast; BuildDrawList skips it.
        d.visible = mask == nullptr || mask->showMaskGraphic;
        d.clipped = state.clipped;
        d.clip = state.clip;
        g->depth_ = d.depth;
        out.push_back(d);
      }
      // Masks clip the children, not the object's own graphics, which were recorded above with the
      // inherited clip.
      WalkState childState = state;
      auto addClip = [&](const Rect& r) {
        childState.clip = childState.clipped ? Intersect(childState.clip, r) : r;
        childState.clipped = true;
      };
      if (auto* m2 = o.GetComponent<RectMask2D>(); m2 != nullptr && m2->enabled()) addClip(m2->ClipRect());
      if (mask != nullptr) addClip(mask->ClipRect());
      // Index loop: children are owned by the object and may not change during the walk.
      const auto& children = o.children();
      for (std::size_t i = 0; i < children.size(); ++i) self(self, *children[i], childState, false);
    };
    engine::SceneObject& start = batchCanvas->gameObject();
    walk(walk, start, InheritedState(start), true);
  }
  return out;
}

std::vector<RaycastResult> UiSystem::RaycastAll(Vector2 p) {
  // Brings layout up to date first, as a query can arrive before the frame's draw list is built.
  UpdateCanvases();
  const std::vector<DrawnGraphic> drawn = CollectGraphics();
  std::vector<RaycastResult> results;
  // Reverse draw order puts the topmost hit first, so index 0 is the graphic in front.
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
    const DrawnGraphic& d = *it;
    if (!d.graphic->raycastTarget || !d.blocksRaycasts) continue;
    // A point outside the clip cannot hit the graphic, even where its own rect extends past the
    // mask.
    if (d.clipped && !d.clip.Contains(p)) continue;
    if (!d.graphic->Raycast(p)) continue;
    RaycastResult r;
    r.gameObject = &d.graphic->gameObject();
    r.graphic = d.graphic;
    r.sortingOrder = d.sortingOrder;
    r.depth = d.depth;
    r.index = static_cast<int>(results.size());
    r.screenPosition = p;
    r.worldPosition = Vector3(p, d.graphic->transform().position().z);
    results.push_back(std::move(r));
  }
  return results;
}

void UiSystem::BuildDrawList(render::UiDrawList& list) {
  list.Clear();
  UpdateCanvases();
  for (const DrawnGraphic& d : CollectGraphics()) {
    if (!d.visible) continue;
    GraphicMesh mesh;
    d.graphic->Populate(mesh);
    const math::Matrix4x4& m = d.graphic->transform().localToWorldMatrix();
    const render::UiSortKey key{d.canvasOrder, d.depth};
    for (const LocalQuad& q : mesh.quads) {
      render::UiQuad out;
      // Takes the corners from the graphic's local space to world space, which for screen-space
      // canvases is screen pixels.
      for (int i = 0; i < 4; ++i) out.corners[i] = math::ToVector2(m.MultiplyPoint3x4(Vector3(q.corners[i], 0)));
      out.color = q.color;
      out.color.a *= d.alpha;
      out.texture = q.texture;
      out.material = q.material;
      out.uv = UvBounds(q.uvs);
      out.hasCornerUvs = true;
      out.cornerUvs = q.uvs;
      out.clipped = d.clipped;
      out.clip = d.clip;
      out.sort = key;
      list.Add(std::move(out));
    }
    // Taken by non-const reference because the layout is moved out; the mesh is local to this
    // iteration and not used afterwards.
    for (LocalText& t : mesh.texts) {
      render::UiTextRun run;
      run.layout = std::move(t.layout);
      run.origin = math::ToVector2(m.MultiplyPoint3x4(Vector3(t.origin, 0)));
      // A run carries a single scale, taken from the x axis. The outline width uses it too: a
      // width of 2 at scale 1.5 becomes 3.
      run.scale = d.graphic->transform().lossyScale().x;
      run.color = t.color;
      run.color.a *= d.alpha;
      run.outlineWidth = t.outlineWidth * run.scale;
      run.outlineColor = t.outlineColor;
      run.outlineColor.a *= d.alpha;
      run.clipped = d.clipped;
      run.clip = d.clip;
      run.sort = key;
      list.Add(std::move(run));
    }
  }
}

}  // namespace platform::ui
