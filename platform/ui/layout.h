#pragma once
/// Automatic layout: elements report minimum, preferred and flexible sizes; layout groups place
/// their children from those; content size fitters size their own rect.
///
/// A rebuild runs per canvas in two passes, horizontal first (widths may decide heights, as
/// with wrapped text): sizes are gathered bottom-up (children before parents), then applied
/// top-down (parents place children before the children place theirs). The UI system rebuilds
/// when something under a canvas changed, before the event system and drawing run;
/// `LayoutRebuilder::ForceRebuildLayoutImmediate` does it at once for one subtree.

#include <vector>

#include "platform/engine/component.h"
#include "platform/math/math.h"
#include "platform/text/layout.h"

namespace platform::ui {

class RectTransform;

/// Something that has sizes for layout. Negative values mean "no opinion".
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  /// Called bottom-up before widths are read.
  virtual void CalculateLayoutInputHorizontal() {}
  /// Called bottom-up before heights are read (widths are final then).
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  /// Among several elements on one object, the highest priority with an opinion wins.
  virtual int layoutPriority() const { return 0; }
};

/// Something that sets rect sizes or positions during a rebuild.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

/// A controller of its children's rects.
class ILayoutGroup : public ILayoutController {};
/// A controller of its own rect (applied before the groups on the same object).
class ILayoutSelfController : public ILayoutController {};

/// Padding inside a layout group, in canvas units.
struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  static void Fields(engine::FieldList<RectOffset>& f) {
    f("left", &RectOffset::left);
    f("right", &RectOffset::right);
    f("top", &RectOffset::top);
    f("bottom", &RectOffset::bottom);
  }
};

/// Overrides an object's layout sizes, or takes it out of its group's layout.
class LayoutElement : public engine::Behaviour, public ILayoutElement {
  TR_COMPONENT(LayoutElement, engine::Behaviour)

 public:
  bool ignoreLayout = false;  ///< the parent's group leaves this object alone
  float minWidthValue = -1, minHeightValue = -1;              ///< smallest size; -1: no opinion
  float preferredWidthValue = -1, preferredHeightValue = -1;  ///< wanted size; -1: no opinion
  float flexibleWidthValue = -1, flexibleHeightValue = -1;    ///< share of spare room; -1: no opinion
  int priority = 1;  ///< beats the elements of priority 0 (images, texts, groups) on the same object

  float minWidth() const override { return minWidthValue; }
  float preferredWidth() const override { return preferredWidthValue; }
  float flexibleWidth() const override { return flexibleWidthValue; }
  float minHeight() const override { return minHeightValue; }
  float preferredHeight() const override { return preferredHeightValue; }
  float flexibleHeight() const override { return flexibleHeightValue; }
  int layoutPriority() const override { return priority; }

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(engine::FieldList<LayoutElement>& f) {
    f("ignoreLayout", &LayoutElement::ignoreLayout);
    f("minWidth", &LayoutElement::minWidthValue);
    f("minHeight", &LayoutElement::minHeightValue);
    f("preferredWidth", &LayoutElement::preferredWidthValue);
    f("preferredHeight", &LayoutElement::preferredHeightValue);
    f("flexibleWidth", &LayoutElement::flexibleWidthValue);
    f("flexibleHeight", &LayoutElement::flexibleHeightValue);
    f("layoutPriority", &LayoutElement::priority);
  }
};

/// Base of the layout groups: padding, alignment of the children's block, the list of children
/// taking part, and the sizes the group reports to its own parent.
class LayoutGroup : public engine::Behaviour, public ILayoutElement, public ILayoutGroup {
  TR_COMPONENT(LayoutGroup, engine::Behaviour)

 public:
  RectOffset padding;
  /// Where the children's block sits when it is smaller than the rect.
  text::TextAnchor childAlignment = text::TextAnchor::UpperLeft;

  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }

  /// The children taking part in the last rebuild (active, not ignoring layout).
  const std::vector<RectTransform*>& rectChildren() const { return children_; }

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(engine::FieldList<LayoutGroup>& f) {
    f("padding", &LayoutGroup::padding);
    f("childAlignment", &LayoutGroup::childAlignment);
  }

 protected:
  RectTransform& rect() const;
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  /// 0 (start), 0.5 or 1 (end) along an axis, from childAlignment (y counts from the top).
  float AlignmentOnAxis(int axis) const;
  /// Offset from the rect's start (left or top) that aligns a block of `requiredSpace`.
  float StartOffset(int axis, float requiredSpace) const;
  /// Places a child `pos` from the left or top edge with `size` along the axis.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  /// Places a child keeping its size along the axis.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
  /// The rect's size along an axis.
  float Size(int axis) const;

  std::vector<RectTransform*> children_;

 private:
  math::Vector2 totalMin_, totalPreferred_, totalFlexible_;
};

/// Shared rules of the horizontal and vertical groups.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  TR_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup)

 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childScaleWidth = false;
  bool childScaleHeight = false;
  bool reverseArrangement = false;

  static void Fields(engine::FieldList<HorizontalOrVerticalLayoutGroup>& f) {
    f("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    f("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    f("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
    f("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
    f("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    f("childScaleWidth", &HorizontalOrVerticalLayoutGroup::childScaleWidth);
    f("childScaleHeight", &HorizontalOrVerticalLayoutGroup::childScaleHeight);
    f("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
  }


 protected:
  /// Gathers the sizes along an axis; `vertical` says which way the group stacks.
  void CalcAlongAxis(int axis, bool vertical);
  /// Sizes and places the children along an axis.
  void SetChildrenAlongAxis(int axis, bool vertical);

 private:
  void ChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                  float& flexible) const;
};

/// Places its children side by side, left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  TR_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)

 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

/// Places its children one below the other, top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  TR_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)

 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

/// Which corner the first grid cell is in.
enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
/// Which way the grid fills first.
enum class GridAxis { Horizontal = 0, Vertical = 1 };
/// What fixes the grid's column or row count.
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

/// Places its children in cells of one size.
class GridLayoutGroup : public LayoutGroup {
  TR_COMPONENT(GridLayoutGroup, LayoutGroup)

 public:
  math::Vector2 cellSize{100, 100};
  math::Vector2 spacing{0, 0};
  GridCorner startCorner = GridCorner::UpperLeft;
  GridAxis startAxis = GridAxis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  static void Fields(engine::FieldList<GridLayoutGroup>& f) {
    f("cellSize", &GridLayoutGroup::cellSize);
    f("spacing", &GridLayoutGroup::spacing);
    f("startCorner", &GridLayoutGroup::startCorner);
    f("startAxis", &GridLayoutGroup::startAxis);
    f("constraint", &GridLayoutGroup::constraint);
    f("constraintCount", &GridLayoutGroup::constraintCount);
  }

 private:
  void SetCellsAlongAxis(int axis);
};

/// How a ContentSizeFitter sizes an axis.
enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

/// Sizes its own rect to its layout sizes (a list that grows with its items, a label that grows
/// with its text).
class ContentSizeFitter : public engine::Behaviour, public ILayoutSelfController {
  TR_COMPONENT(ContentSizeFitter, engine::Behaviour)

 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Fields(engine::FieldList<ContentSizeFitter>& f) {
    f("horizontalFit", &ContentSizeFitter::horizontalFit);
    f("verticalFit", &ContentSizeFitter::verticalFit);
  }

 private:
  void Fit(int axis, FitMode mode);
};

/// Reading an object's combined layout sizes.
namespace LayoutUtility {
/// The winning minimum size along an axis (0 when no element has an opinion).
float GetMinSize(const RectTransform& rect, int axis);
/// The winning preferred size, at least the minimum.
float GetPreferredSize(const RectTransform& rect, int axis);
/// The winning flexible size (0 when none).
float GetFlexibleSize(const RectTransform& rect, int axis);
inline float GetMinWidth(const RectTransform& r) { return GetMinSize(r, 0); }
inline float GetMinHeight(const RectTransform& r) { return GetMinSize(r, 1); }
inline float GetPreferredWidth(const RectTransform& r) { return GetPreferredSize(r, 0); }
inline float GetPreferredHeight(const RectTransform& r) { return GetPreferredSize(r, 1); }
inline float GetFlexibleWidth(const RectTransform& r) { return GetFlexibleSize(r, 0); }
inline float GetFlexibleHeight(const RectTransform& r) { return GetFlexibleSize(r, 1); }
}  // namespace LayoutUtility

/// Rebuilding layouts on demand.
namespace LayoutRebuilder {
/// Runs both passes over the subtree of `root` now.
void ForceRebuildLayoutImmediate(RectTransform& root);
/// Asks for a rebuild before the next event handling or drawing.
void MarkLayoutForRebuild(RectTransform& rect);
}  // namespace LayoutRebuilder

}  // namespace platform::ui
