/*
 * Turns a string into world-space quads. The laid-out text is cached, and each request compares
 * the current text and settings with those it was made from, so plain field writes need no
 * notification. Both the bounds and the drawing read that cache and apply the same scale and
 * object matrix, which keeps the box in step with the glyphs. Drawing adds a quad per glyph, after
 * eight more per glyph when outlined, then closes the batch with a material and the font's atlas.
 */
#include "platform/render/text_mesh.h"

#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/frame.h"

namespace platform::render {

using math::Vector3;

namespace {

// Built on the first call and shared by each text that has no material of its own, so a change to
// it shows in all of them.
const std::shared_ptr<Material>& TextMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto material = std::make_shared<Material>(math::Color::white(), ShaderKind::Unlit);
    material->renderQueue = kTransparentQueue;
    return material;
  }();
  return m;
}

// Fonts compare by pointer. A new setting that affects layout must be added here as well, or the
// cached layout goes stale.
bool SameSettings(const text::TextSettings& a, const text::TextSettings& b) {
  return a.font == b.font && a.fontSize == b.fontSize && a.fontStyle == b.fontStyle && a.alignment == b.alignment &&
         a.color == b.color && a.richText == b.richText && a.lineSpacing == b.lineSpacing && a.wrapWidth == b.wrapWidth;
}

}  // namespace

void TextMesh::SetText(std::string value) { text_ = std::move(value); }

void TextMesh::SetColor(math::Color value) { color_ = value; }

text::TextSettings TextMesh::settings() const {
  text::TextSettings s;
  s.font = font;
  s.fontSize = fontSize > 0 ? fontSize : 32;
  s.fontStyle = fontStyle;
  s.alignment = anchor;
  s.color = color_;
  s.richText = richText;
  s.lineSpacing = lineSpacing;
  s.wrapWidth = wrapWidth;
  return s;
}

const text::TextLayout& TextMesh::layout() const {
  const text::TextSettings s = settings();
  // Colour is part of the comparison because the glyphs carry their own colours, which Submit
  // reads.
  if (!layout_ || layoutText_ != text_ || !SameSettings(s, layoutSettings_)) {
    layout_ = text::Layout(text_, s);
    layoutText_ = text_;
    layoutSettings_ = s;
  }
  return *layout_;
}

math::Bounds TextMesh::bounds() const {
  if (text_.empty()) return math::Bounds(transform().position(), Vector3::zero());
  // With characterSize 0.1 the scale is 0.01, so a layout 200 pixels wide spans 2 units before the
  // object's own scale.
  const float scale = characterSize / 10;
  const math::Rect r = layout().bounds;
  const math::Bounds local(Vector3(r.center().x * scale, r.center().y * scale, 0),
                           Vector3(r.width * scale, r.height * scale, 0));
  return TransformBounds(transform().localToWorldMatrix(), local);
}

void TextMesh::Submit(FrameBuilder& frame, const Camera&) const {
  if (text_.empty()) return;
  const text::TextLayout& l = layout();
  if (l.glyphs.empty() || !l.font) return;
  const text::GlyphAtlas& atlas = l.font->atlas();
  const float aw = static_cast<float>(atlas.width()), ah = static_cast<float>(atlas.height());
  const float scale = characterSize / 10;
  const math::Matrix4x4& m = transform().localToWorldMatrix();
  const Vector3 normal = transform().TransformDirection(Vector3::back());
  // Begun only after the early returns, so it is always paired with FinishGeometry below.
  frame.BeginGeometry();
  auto glyph = [&](const text::GlyphQuad& g, math::Vector2 offset, math::Color32 colour) {
    const math::Rect& r = g.rect;
    // The offset is added in layout pixels before scaling, so an outline grows with characterSize.
    const float x0 = (r.xMin() + offset.x) * scale, x1 = (r.xMax() + offset.x) * scale;
    const float y0 = (r.yMin() + offset.y) * scale, y1 = (r.yMax() + offset.y) * scale;
    const float u0 = g.atlasRect.xMin() / aw, u1 = g.atlasRect.xMax() / aw;
    const float v0 = g.atlasRect.yMin() / ah, v1 = g.atlasRect.yMax() / ah;
    frame.AddQuad({m.MultiplyPoint({x0, y0, 0}), normal, {u0, v0}, colour}, {m.MultiplyPoint({x0, y1, 0}), normal, {u0, v1}, colour},
                  {m.MultiplyPoint({x1, y1, 0}), normal, {u1, v1}, colour}, {m.MultiplyPoint({x1, y0, 0}), normal, {u1, v0}, colour});
  };
  if (outlineWidth > 0) {
    // Eight offset copies under the glyphs make a cheap outline.
    static constexpr float kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7071f, 0.7071f}, {-0.7071f, 0.7071f},
                                          {0.7071f, -0.7071f}, {-0.7071f, -0.7071f}};
    // A separate pass ahead of the faces, so one glyph's outline is not added over its neighbour's
    // face.
    for (const text::GlyphQuad& g : l.glyphs) {
      math::Color oc = outlineColor;
      // Fading the text fades its outline too.
      oc.a *= g.color.a;
      for (const auto& d : kDirs) glyph(g, {d[0] * outlineWidth, d[1] * outlineWidth}, math::Color32(oc));
    }
  }
  for (const text::GlyphQuad& g : l.glyphs) glyph(g, {0, 0}, math::Color32(g.color));
  const Material& material = sharedMaterial() ? *sharedMaterial() : *TextMaterial();
  if (frame.FinishGeometry(material, math::Color::white(), sortingOrder, frame.Depth(transform().position()), nullptr, &atlas)) {
    ++frame.stats().textDraws;
    // Counts glyphs, not quads: 5 outlined glyphs add 45 quads but count as 5.
    frame.stats().glyphs += static_cast<int>(l.glyphs.size());
  }
}

}  // namespace platform::render
