/*
 * Turns meshes and loose vertices into draw commands appended to one camera pass, and puts those
 * commands in draw order. Per-frame geometry is built in a bracket: BeginGeometry remembers where
 * the pass's vertex and index arrays end, the Add calls append to them, and FinishGeometry makes
 * the new index range one command. Both kinds of draw take their material state from
 * ApplyMaterial. A returned command points into the pass's vector, so the next draw added may
 * invalidate it.
 */
#include "platform/render/frame.h"

#include <algorithm>

namespace platform::render {

void ApplyMaterial(DrawCommand& cmd, const Material& material, math::Color tint) {
  cmd.color = material.color * tint;
  cmd.color.a *= material.fade();
  cmd.shader = material.shader;
  cmd.queue = material.renderQueue;
  // The additive shader is tested first, so such a material blends additively even if it also
  // counts as transparent.
  cmd.blend = material.shader == ShaderKind::Additive ? BlendMode::Additive
              : material.transparent()                ? BlendMode::Alpha
                                                      : BlendMode::Opaque;
  cmd.texture = material.mainTexture.get();
  cmd.uvScale = material.mainTextureScale;
  cmd.uvOffset = material.mainTextureOffset;
}

DrawCommand* FrameBuilder::AddMesh(const Mesh& mesh, const math::Matrix4x4& model, const Material& material, math::Color tint,
                           int sortingOrder, float distance) {
  DrawCommand cmd;
  cmd.mesh = &mesh;
  cmd.model = model;
  ApplyMaterial(cmd, material, tint);
  cmd.sortingOrder = sortingOrder;
  cmd.distance = distance;
  cmd.indexCount = static_cast<std::uint32_t>(mesh.triangles.size());
  cmd.triangles = cmd.indexCount / 3;
  pass_.commands.push_back(cmd);
  return &pass_.commands.back();
}

void FrameBuilder::BeginGeometry() {
  firstVertex_ = static_cast<std::uint32_t>(pass_.vertices.size());
  firstIndex_ = static_cast<std::uint32_t>(pass_.indices.size());
}

std::uint32_t FrameBuilder::AddVertex(const RenderVertex& v) {
  pass_.vertices.push_back(v);
  // The result is relative to the piece: with 10 vertices before it, its third vertex gives 13 - 1
  // - 10 = 2.
  return static_cast<std::uint32_t>(pass_.vertices.size()) - 1 - firstVertex_;
}

void FrameBuilder::AddIndex(std::uint32_t relative) { pass_.indices.push_back(firstVertex_ + relative); }

void FrameBuilder::AddQuad(const RenderVertex& a, const RenderVertex& b, const RenderVertex& c, const RenderVertex& d) {
  const std::uint32_t ia = AddVertex(a), ib = AddVertex(b), ic = AddVertex(c), id = AddVertex(d);
  for (std::uint32_t i : {ia, ib, ic, ia, ic, id}) AddIndex(i);
}

DrawCommand* FrameBuilder::FinishGeometry(const Material& material, math::Color tint, int sortingOrder, float distance,
                                          const Texture* texture, const text::GlyphAtlas* atlas) {
  const auto count = static_cast<std::uint32_t>(pass_.indices.size()) - firstIndex_;
  if (count == 0) {
    // No index refers to these vertices, so they are dropped again rather than uploaded with the
    // pass.
    pass_.vertices.resize(firstVertex_);
    return nullptr;
  }
  DrawCommand cmd;
  cmd.firstIndex = firstIndex_;
  cmd.indexCount = count;
  ApplyMaterial(cmd, material, tint);
  if (texture != nullptr) cmd.texture = texture;
  cmd.atlas = atlas;
  cmd.sortingOrder = sortingOrder;
  cmd.distance = distance;
  cmd.cull = false;
  cmd.triangles = count / 3;
  pass_.commands.push_back(cmd);
  return &pass_.commands.back();
}

void SortPass(CameraPass& pass) {
  // The sort is stable, so draws that tie on every key keep the order in which they were added.
  std::stable_sort(pass.commands.begin(), pass.commands.end(), [](const DrawCommand& a, const DrawCommand& b) {
    const bool at = a.blend != BlendMode::Opaque, bt = b.blend != BlendMode::Opaque;
    if (at != bt) return !at;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (!at) {
      // Opaque: front to back, so the depth test rejects hidden pixels early.
      return a.distance < b.distance;
    }
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.distance > b.distance;
  });
}

}  // namespace platform::render
