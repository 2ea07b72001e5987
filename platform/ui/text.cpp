/*
 * Lays out a label's string and hands the result to the mesh as one text run placed in the rect.
 * Two cached layouts back this: one wrapped to the current width, used for drawing and preferred
 * height, and one unwrapped, used for preferred width. Each is rebuilt on demand when an input
 * that shapes it has changed.
 */
#include "platform/ui/text.h"

#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace platform::ui {

using math::Rect;
using math::Vector2;

namespace {
/// The rect point a layout with this alignment hangs from.
Vector2 AnchorPoint(const Rect& r, text::TextAnchor a) {
  // The enum is read as a three-by-three grid: value 5 gives column 2 and row 1, the right edge at
  // mid height.
  const int i = static_cast<int>(a);
  const int column = i % 3, row = i / 3;  // rows: upper, middle, lower
  const float x = column == 0 ? r.xMin() : column == 1 ? r.center().x : r.xMax();
  const float y = row == 0 ? r.yMax() : row == 1 ? r.center().y : r.yMin();
  return {x, y};
}
}  // namespace

void Text::SetText(std::string value) {
  if (value == text_) return;
  text_ = std::move(value);
  UiSystem::MarkLayoutDirty();
}

void Text::OnAfterDeserialize() {
  drawn_.reset();
  unwrapped_.reset();
  UiSystem::MarkLayoutDirty();
}

text::TextSettings Text::Settings(float wrapWidth) const {
  text::TextSettings s;
  s.font = font;
  s.fontSize = static_cast<float>(fontSize > 0 ? fontSize : 1);
  s.fontStyle = fontStyle;
  s.alignment = alignment;
  // Alpha travels on the run so fades do not re-lay the text; the colour's hue is the base
  // that <color> tags replace.
  const math::Color c = drawColor();
  s.color = {c.r, c.g, c.b, 1};
  s.richText = supportRichText;
  s.lineSpacing = lineSpacing;
  s.wrapWidth = wrapWidth;
  return s;
}

// Alpha is left out because Settings always lays out with alpha 1.
bool Text::Cached::Matches(const Text& t, float wrapWidth) const {
  const math::Color c = t.drawColor();
  return text == t.text_ && font == t.font && fontSize == t.fontSize && style == t.fontStyle &&
         alignment == t.alignment && rich == t.supportRichText && lineSpacing == t.lineSpacing && wrap == wrapWidth &&
         color.r == c.r && color.g == c.g && color.b == c.b;
}

// The returned reference points into the slot and is good until that slot is next refilled or
// reset.
const text::TextLayout& Text::LayoutFor(float wrapWidth, std::optional<Cached>& slot) const {
  if (slot && slot->Matches(*this, wrapWidth)) return slot->layout;
  Cached c;
  c.text = text_;
  c.font = font;
  c.fontSize = fontSize;
  c.style = fontStyle;
  c.alignment = alignment;
  c.rich = supportRichText;
  c.lineSpacing = lineSpacing;
  c.wrap = wrapWidth;
  c.color = drawColor();
  c.layout = text::Layout(text_, Settings(wrapWidth));
  slot = std::move(c);
  return slot->layout;
}

const text::TextLayout& Text::layout() const {
  // Zero means no wrapping, so a collapsed rect wraps at 1 instead of turning wrapping off.
  const float wrap = horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(1.0f, rectTransform().rect().width) : 0;
  return LayoutFor(wrap, drawn_);
}

float Text::preferredWidth() const { return LayoutFor(0, unwrapped_).size.x; }

float Text::preferredHeight() const { return layout().size.y; }

void Text::Populate(GraphicMesh& mesh) const {
  if (text_.empty()) return;
  const text::TextLayout& l = layout();
  if (l.glyphs.empty()) return;
  LocalText t;
  // Copied, since the draw list builder moves the layout out of the mesh and the cache must keep
  // its own.
  t.layout = l;
  t.origin = AnchorPoint(rectTransform().rect(), alignment);
  t.color = {1, 1, 1, drawColor().a};
  if (auto* outline = GetComponent<Outline>(); outline != nullptr && outline->enabled()) {
    t.outlineWidth = std::fabs(outline->effectDistance.x);
    t.outlineColor = outline->effectColor;
  }
  mesh.texts.push_back(std::move(t));
}

}  // namespace platform::ui
