#pragma once
/// World text: a laid-out string drawn in the object's XY plane, facing -Z like a quad.

#include <memory>
#include <optional>
#include <string>

#include "platform/render/renderer.h"
#include "platform/text/layout.h"

namespace platform::render {

/// A text in the world. One layout pixel is `characterSize / 10` world units (a 10-pixel font at
/// characterSize 1 is one unit per em), and the text sits around the object's origin by `anchor`.
class TextMesh : public Renderer {
  TR_COMPONENT(TextMesh, Renderer)
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string value);
  math::Color color() const { return color_; }
  void SetColor(math::Color value);

  std::shared_ptr<text::Font> font;  ///< nullptr: the default font
  float fontSize = 32;               ///< pixels per em the glyphs are rasterised at
  float characterSize = 0.1f;        ///< world units per 10 layout pixels
  text::TextAnchor anchor = text::TextAnchor::MiddleCenter;
  text::FontStyle fontStyle = text::FontStyle::Normal;
  bool richText = true;
  float lineSpacing = 1;
  float wrapWidth = 0;               ///< layout pixels; 0: no wrapping
  float outlineWidth = 0;            ///< layout pixels; 0: no outline
  math::Color outlineColor = math::Color::black();

  /// The current layout (remade when text or settings changed).
  const text::TextLayout& layout() const;
  /// Drops the cached layout (it is also remade whenever the text or a setting changed).
  void Invalidate() { layout_.reset(); }
  /// The settings the layout uses, from the fields.
  text::TextSettings settings() const;

  math::Bounds bounds() const override;
  bool HasContent() const override { return !text_.empty(); }
  void Submit(FrameBuilder& frame, const Camera& camera) const override;

  void OnAfterDeserialize() override { Invalidate(); }

  static void Fields(engine::FieldList<TextMesh>& f) {
    f("text", &TextMesh::text_);
    f("color", &TextMesh::color_);
    f("font", &TextMesh::font);
    f("fontSize", &TextMesh::fontSize);
    f("characterSize", &TextMesh::characterSize);
    f("anchor", &TextMesh::anchor);
    f("fontStyle", &TextMesh::fontStyle);
    f("richText", &TextMesh::richText);
    f("lineSpacing", &TextMesh::lineSpacing);
    f("wrapWidth", &TextMesh::wrapWidth);
    f("outlineWidth", &TextMesh::outlineWidth);
    f("outlineColor", &TextMesh::outlineColor);
  }

 private:
  std::string text_;
  math::Color color_ = math::Color::white();
  mutable std::optional<text::TextLayout> layout_;
  mutable text::TextSettings layoutSettings_;
  mutable std::string layoutText_;
};

}  // namespace platform::render
