#pragma once
/// `Text`: a UI label laid out in its rect with the shared text layout (rich-text subset,
/// alignment, wrapping). Auto-sizing is off: the font size is what the author set.

#include <memory>
#include <optional>
#include <string>

#include "platform/text/font.h"
#include "platform/text/layout.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace platform::ui {

/// What text does past the rect's width.
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
/// What text does past the rect's height (both draw everything; kept for authors).
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

/// A UI label. Also a layout element: preferred width is the unwrapped width, preferred height
/// the height when wrapped to the current width.
class Text : public Graphic, public ILayoutElement {
  TR_COMPONENT(Text, Graphic)

 public:
  const std::string& text() const { return text_; }
  void SetText(std::string value);
  std::shared_ptr<text::Font> font;  ///< nullptr: the default font
  int fontSize = 14;                 ///< canvas units per em
  text::FontStyle fontStyle = text::FontStyle::Normal;
  text::TextAnchor alignment = text::TextAnchor::UpperLeft;
  bool supportRichText = true;
  float lineSpacing = 1;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

  /// The layout as drawn (in the rect at its current width).
  const text::TextLayout& layout() const;

  void Populate(GraphicMesh& mesh) const override;

  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }

  void OnAfterDeserialize() override;

  static void Fields(engine::FieldList<Text>& f) {
    f("text", &Text::text_);
    f("font", &Text::font);
    f("fontSize", &Text::fontSize);
    f("fontStyle", &Text::fontStyle);
    f("alignment", &Text::alignment);
    f("supportRichText", &Text::supportRichText);
    f("lineSpacing", &Text::lineSpacing);
    f("horizontalOverflow", &Text::horizontalOverflow);
    f("verticalOverflow", &Text::verticalOverflow);
  }

 private:
  text::TextSettings Settings(float wrapWidth) const;
  /// A layout cached by everything that shapes it.
  struct Cached {
    std::string text;
    std::shared_ptr<text::Font> font;
    int fontSize = 0;
    text::FontStyle style{};
    text::TextAnchor alignment{};
    bool rich = false;
    float lineSpacing = 0, wrap = 0;
    math::Color color;
    text::TextLayout layout;
    bool Matches(const Text& t, float wrapWidth) const;
  };
  const text::TextLayout& LayoutFor(float wrapWidth, std::optional<Cached>& slot) const;

  std::string text_;
  mutable std::optional<Cached> drawn_, unwrapped_;
};

}  // namespace platform::ui
