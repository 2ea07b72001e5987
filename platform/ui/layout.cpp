/*
 * Sizes and places UI rects by passing over the active object tree twice for each axis: sizes are
 * gathered from children up to parents, then controllers apply them from parents down. The
 * horizontal axis is finished before the vertical one starts, because heights can depend on final
 * widths. Layout groups collect their children during the horizontal gathering pass and reuse that
 * list, along with the stored totals, in the later passes, so the order must hold. Horizontal and
 * vertical groups share one algorithm, while the grid has its own. Enabling or disabling a
 * component only marks the layout dirty through UiSystem.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace platform::ui {

using math::Vector2;

namespace {

// A component that is not a Behaviour has no enabled switch, so it counts at all times.
bool Takes(const engine::Component& c) {
  auto* b = dynamic_cast<const engine::Behaviour*>(&c);
  return b == nullptr || b->enabled();
}

/// The winning value of one size among the object's layout elements.
float Winning(const RectTransform& rect, float (ILayoutElement::*get)() const, float fallback) {
  // The fallback stands when no enabled element offers a value of zero or more.
  float best = fallback;
  int bestPriority = INT_MIN;
  for (ILayoutElement* e : rect.gameObject().GetComponents<ILayoutElement>()) {
    // The interface is not itself a component, hence the cross-cast. Its result is dereferenced
    // unchecked, so whatever implements ILayoutElement must also be a Component.
    if (!Takes(*dynamic_cast<engine::Component*>(e))) continue;
    const float v = (e->*get)();
    // A negative size means the element has no say; Image returns -1 for its flexible sizes this
    // way.
    if (v < 0) continue;
    const int p = e->layoutPriority();
    // A higher priority wins even with a smaller value: 50 at priority 1 beats 80 at priority 0.
    // Within one priority the larger value wins, so 50 and 60 give 60.
    if (p > bestPriority) {
      bestPriority = p;
      best = v;
    } else if (p == bestPriority && v > best) {
      best = v;
    }
  }
  return best;
}

bool IgnoresLayout(const RectTransform& rect) {
  // A disabled LayoutElement cannot take its object out of the layout.
  for (LayoutElement* e : rect.gameObject().GetComponents<LayoutElement>())
    if (e->enabled() && e->ignoreLayout) return true;
  return false;
}

/// Children before parents; active objects only.
void PostOrder(engine::SceneObject& o, const std::function<void(engine::SceneObject&)>& visit) {
  // Stopping here prunes the whole subtree, so nothing below an inactive object is visited.
  if (o.destroyRequested() || !o.activeInHierarchy()) return;
  const auto& children = o.children();
  for (std::size_t i = 0; i < children.size(); ++i) PostOrder(*children[i], visit);
  visit(o);
}

/// Parents before children; active objects only.
void PreOrder(engine::SceneObject& o, const std::function<void(engine::SceneObject&)>& visit) {
  if (o.destroyRequested() || !o.activeInHierarchy()) return;
  visit(o);
  const auto& children = o.children();
  for (std::size_t i = 0; i < children.size(); ++i) PreOrder(*children[i], visit);
}

// Children go first because a group adds up sizes its children must already have computed.
void CalculateInputs(engine::SceneObject& root, int axis) {
  PostOrder(root, [axis](engine::SceneObject& o) {
    // Objects without a rect are passed over, but the walk still reaches their children.
    if (dynamic_cast<RectTransform*>(&o.transform()) == nullptr) return;
    for (ILayoutElement* e : o.GetComponents<ILayoutElement>()) {
      if (!Takes(*dynamic_cast<engine::Component*>(e))) continue;
      if (axis == 0) e->CalculateLayoutInputHorizontal();
      else e->CalculateLayoutInputVertical();
    }
  });
}

// Parents go first because a controller divides up the size its own rect has, and that size may
// have just been set by the parent.
void ApplyControllers(engine::SceneObject& root, int axis) {
  PreOrder(root, [axis](engine::SceneObject& o) {
    if (dynamic_cast<RectTransform*>(&o.transform()) == nullptr) return;
    auto controllers = o.GetComponents<ILayoutController>();
    // An object sizes itself before it places its children.
    std::stable_partition(controllers.begin(), controllers.end(),
                          [](ILayoutController* c) { return dynamic_cast<ILayoutSelfController*>(c) != nullptr; });
    for (ILayoutController* c : controllers) {
      if (!Takes(*dynamic_cast<engine::Component*>(c))) continue;
      if (axis == 0) c->SetLayoutHorizontal();
      else c->SetLayoutVertical();
    }
  });
}

}  // namespace

// ---- LayoutUtility -----------------------------------------------------------------------------

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return Winning(rect, axis == 0 ? &ILayoutElement::minWidth : &ILayoutElement::minHeight, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  const float preferred =
      Winning(rect, axis == 0 ? &ILayoutElement::preferredWidth : &ILayoutElement::preferredHeight, 0);
  // Keeps preferred at or above minimum: a minimum of 50 with a preferred size of 30 reports 50.
  return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return Winning(rect, axis == 0 ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight, 0);
}

// ---- LayoutRebuilder ---------------------------------------------------------------------------

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
  engine::SceneObject& o = root.gameObject();
  // Widths are applied before any height is computed. A flexible grid derives its row count from
  // its current width, and each group's child list is filled only in this first pass.
  CalculateInputs(o, 0);
  ApplyControllers(o, 0);
  CalculateInputs(o, 1);
  ApplyControllers(o, 1);
}

// The rect is not used: the request marks layout as a whole, and no rebuild happens within this
// call.
void LayoutRebuilder::MarkLayoutForRebuild(RectTransform&) { UiSystem::MarkLayoutDirty(); }

// ---- LayoutElement -----------------------------------------------------------------------------

void LayoutElement::OnEnable() { UiSystem::MarkLayoutDirty(); }
void LayoutElement::OnDisable() { UiSystem::MarkLayoutDirty(); }

// ---- LayoutGroup -------------------------------------------------------------------------------

RectTransform& LayoutGroup::rect() const {
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  // A group cannot work without a rect, so this throws, whereas ContentSizeFitter quietly does
  // nothing in that case.
  if (rt == nullptr) throw std::logic_error(GetType().name + " on '" + name() + "' needs a RectTransform");
  return *rt;
}

void LayoutGroup::OnEnable() { UiSystem::MarkLayoutDirty(); }
void LayoutGroup::OnDisable() { UiSystem::MarkLayoutDirty(); }

// Refills the list of children that the later passes walk without checking again. It holds raw
// pointers, so the children must stay alive and in place until those passes are done.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  children_.clear();
  for (const auto& child : gameObject().children()) {
    if (child->destroyRequested() || !child->activeInHierarchy()) continue;
    auto* rt = dynamic_cast<RectTransform*>(&child->transform());
    if (rt == nullptr || IgnoresLayout(*rt)) continue;
    children_.push_back(rt);
  }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

// Reads the alignment as a cell of a three by three grid, row by row from the top left. Value 5 is
// column 2, row 1, giving 1 horizontally and 0.5 vertically.
float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int i = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(i % 3) * 0.5f : static_cast<float>(i / 3) * 0.5f;
}

float LayoutGroup::Size(int axis) const { return rect().rect().size()[axis]; }

// Returns the distance from the left or top edge to the content, with padding already included. In
// a width of 200 with 10 padding per side and 100 required, the surplus is 80, so centring starts
// at 50. Content that is too big makes the surplus negative and, unless aligned to the start,
// moves the offset back by its share.
float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
  const float withPadding = requiredSpace + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const float surplus = Size(axis) - withPadding;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  // Positions are insets from the left or top edge, so along the vertical axis they grow downward.
  child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectEdge::Left : RectEdge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
  // Without a given size the child keeps the one it has, and only its position changes.
  SetChildAlongAxis(child, axis, pos, child.sizeDelta()[axis]);
}

// ---- Horizontal and vertical -------------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand,
                                                 float& min, float& preferred, float& flexible) const {
  if (!controlSize) {
    // A child whose size is not controlled reports its present size as both minimum and preferred,
    // so it neither shrinks nor grows.
    min = child.sizeDelta()[axis];
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Forced expansion guarantees at least one share of spare space; a child asking for more keeps
  // its larger share.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool vertical) {
  const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  // Across the stacking direction the group is as big as its biggest child; along it, the sum.
  const bool across = vertical != (axis == 1);
  // Starting from the padding means a group without children still asks for its padding.
  float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
  for (RectTransform* child : children_) {
    float min, preferred, flexible;
    ChildSizes(*child, axis, control, expand, min, preferred, flexible);
    const float scale = useScale ? child->localScale()[axis] : 1.0f;
    if (across) {
      // Padding is added to each candidate, because the maximum is taken over complete group
      // sizes.
      totalMin = std::max(min * scale + pad, totalMin);
      totalPreferred = std::max(preferred * scale + pad, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      // Scale applies to the child's size but not to the spacing or the flexible share.
      totalMin += min * scale + spacing;
      totalPreferred += preferred * scale + spacing;
      totalFlexible += flexible;
    }
  }
  // Each child added one spacing, but gaps lie only between children, so one is taken back. An
  // empty group added none.
  if (!across && !children_.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool vertical) {
  const float size = Size(axis);
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float alignment = AlignmentOnAxis(axis);
  const bool across = vertical != (axis == 1);
  const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const float inner = size - pad;

  if (across) {
    for (RectTransform* child : children_) {
      float min, preferred, flexible;
      ChildSizes(*child, axis, control, expand, min, preferred, flexible);
      const float scale = useScale ? child->localScale()[axis] : 1.0f;
      // The child takes the inner size, held between its minimum and preferred sizes; a flexible
      // child may grow beyond preferred. With 180 inside, a minimum of 50 and preferred 100, it
      // gets 100, or 180 when flexible.
      const float space = std::clamp(inner, min, flexible > 0 ? size : preferred);
      const float start = StartOffset(axis, space * scale);
      if (control) {
        SetChildAlongAxis(*child, axis, start, space);
      } else {
        // An uncontrolled child keeps its size and is aligned inside the space worked out for it.
        const float offsetInCell = (space - child->sizeDelta()[axis]) * alignment;
        SetChildAlongAxis(*child, axis, start + offsetInCell * scale);
      }
    }
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  const float totalPreferred = axis == 0 ? preferredWidth() : preferredHeight();
  const float totalMin = axis == 0 ? minWidth() : minHeight();
  const float totalFlexible = axis == 0 ? flexibleWidth() : flexibleHeight();
  float flexibleMultiplier = 0;
  const float surplus = size - totalPreferred;
  if (surplus > 0) {
    // When nobody wants the surplus, the children are aligned as one block. StartOffset adds the
    // padding itself, so it is removed from the total first. Otherwise each flexible unit gets an
    // equal part: a surplus of 60 over 3 units gives 20 each.
    if (totalFlexible == 0) pos = StartOffset(axis, totalPreferred - pad);
    else flexibleMultiplier = surplus / totalFlexible;
  }
  // Between the minimum and preferred sizes every child shrinks in the same proportion.
  float minToPreferred = 0;
  // With a minimum of 100, preferred 200 and a size of 150 the ratio is 0.5, so a child ranging
  // from 40 to 80 gets 60. Equal totals skip the division by zero, and the ratio stays 0.
  if (totalMin != totalPreferred) minToPreferred = math::Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));

  // Reverses a copy, so children_ keeps the hierarchy order for the passes that follow.
  std::vector<RectTransform*> order = children_;
  if (reverseArrangement) std::reverse(order.begin(), order.end());
  for (RectTransform* child : order) {
    float min, preferred, flexible;
    ChildSizes(*child, axis, control, expand, min, preferred, flexible);
    const float scale = useScale ? child->localScale()[axis] : 1.0f;
    // The two terms do not compete: spare space is shared out only once the size exceeds the
    // preferred total, where the ratio has reached 1 unless both totals are equal.
    float childSize = math::Mathf::Lerp(min, preferred, minToPreferred) + flexible * flexibleMultiplier;
    if (control) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      // The cell is the child's own size plus its flexible share, so the extra becomes empty space
      // around the child, split by the alignment.
      const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
      SetChildAlongAxis(*child, axis, pos + offsetInCell * scale);
      childSize = std::max(childSize, child->sizeDelta()[axis]);
    }
    pos += childSize * scale + spacing;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // The base call must come first, since it fills the child list that the totals are summed over.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

// Same order as in the horizontal group; only the stacking flag differs.
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- Grid --------------------------------------------------------------------------------------

namespace {
// Rounds up for positive divisors: 7 items in groups of 3 need 3 groups. A divisor of zero or less
// gives 0 instead of dividing.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int n = static_cast<int>(children_.size());
  int minColumns = 1, preferredColumns = 1;
  // A count below 1 acts as 1, which also keeps the later divisions away from zero.
  const int count = std::max(1, constraintCount);
  if (constraint == GridConstraint::FixedColumnCount) {
    minColumns = preferredColumns = count;
  } else if (constraint == GridConstraint::FixedRowCount) {
    minColumns = preferredColumns = CeilDiv(n, count);
  } else {
    minColumns = 1;
    // Without a constraint the grid prefers a roughly square shape: 7 children give a root of
    // about 2.65, so 3 columns.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  }
  const float pad = static_cast<float>(padding.horizontal());
  // Each column brings one spacing, and the last one is taken back: three columns of 100 with
  // spacing 10 need 330 - 10 = 320, plus padding.
  SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                        pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int n = static_cast<int>(children_.size());
  const int count = std::max(1, constraintCount);
  int minRows;
  if (constraint == GridConstraint::FixedColumnCount) {
    minRows = CeilDiv(n, count);
  } else if (constraint == GridConstraint::FixedRowCount) {
    minRows = count;
  } else {
    // This width is already final, because the horizontal sizes are applied before this pass runs.
    const float width = Size(0);
    // Adding one spacing to the free width lets it be divided by whole steps: 320 wide with cells
    // of 100 and spacing 10 gives 330 / 110 = 3. The small 0.001 stops rounding error from
    // flooring an exact fit to one column fewer. At least one column remains however narrow the
    // grid is.
    const int columns = std::max(
        1, static_cast<int>(std::floor((width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                                       (cellSize.x + spacing.x))));
    minRows = CeilDiv(n, columns);
  }
  const float space = static_cast<float>(padding.vertical()) + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
  // Minimum and preferred agree, as the row count is settled by now.
  SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

// The horizontal pass only sets cell sizes. Both coordinates are assigned in the vertical pass,
// because the arrangement can depend on the final width and height together.
void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const int n = static_cast<int>(children_.size());
  if (axis == 0) {
    // Widths first: every cell has the same size.
    for (RectTransform* child : children_) {
      // Both anchors go to the parent's top left corner, so the size delta is the cell size
      // whatever the parent measures.
      child->SetAnchorMin({0, 1});
      child->SetAnchorMax({0, 1});
      child->SetSizeDelta(cellSize);
    }
    return;
  }
  // The clamps below use the child count as their upper bound and 1 as the lower, so an empty grid
  // must leave here.
  if (n == 0) return;
  const int count = std::max(1, constraintCount);
  auto fits = [&](int a) {
    const float step = (a == 0 ? cellSize.x + spacing.x : cellSize.y + spacing.y);
    if (step <= 0) return INT_MAX;
    const float pad = static_cast<float>(a == 0 ? padding.horizontal() : padding.vertical());
    return std::max(1, static_cast<int>(std::floor((Size(a) - pad + (a == 0 ? spacing.x : spacing.y) + 0.001f) / step)));
  };
  int cellsX, cellsY;
  if (constraint == GridConstraint::FixedColumnCount) {
    cellsX = count;
    cellsY = std::max(1, CeilDiv(n, cellsX));
  } else if (constraint == GridConstraint::FixedRowCount) {
    cellsY = count;
    cellsX = std::max(1, CeilDiv(n, cellsY));
  } else {
    cellsX = fits(0);
    cellsY = fits(1);
  }
  // The corner value packs two choices: the remainder picks left or right, the quotient top or
  // bottom. Value 3 is the bottom right.
  const int cornerX = static_cast<int>(startCorner) % 2;
  const int cornerY = static_cast<int>(startCorner) / 2;
  int perMainAxis, actualX, actualY;
  if (startAxis == GridAxis::Horizontal) {
    perMainAxis = cellsX;
    // Counts only columns really in use. Two children in a grid five cells wide give 2, so the
    // alignment centres two cells and not five.
    actualX = std::clamp(cellsX, 1, n);
    actualY = std::clamp(cellsY, 1, CeilDiv(n, perMainAxis));
  } else {
    // Filling by columns swaps the roles: the cells per column set the wrap, and the column count
    // follows from it.
    perMainAxis = cellsY;
    actualY = std::clamp(cellsY, 1, n);
    actualX = std::clamp(cellsX, 1, CeilDiv(n, perMainAxis));
  }
  // Size of the occupied block without padding, which StartOffset adds.
  const Vector2 required{static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                         static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
  const Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int x, y;
    if (startAxis == GridAxis::Horizontal) {
      // With 3 cells per row, child 5 lands in column 2 of row 1.
      x = i % perMainAxis;
      y = i / perMainAxis;
    } else {
      x = i / perMainAxis;
      y = i % perMainAxis;
    }
    // Starting from the right mirrors the column inside the occupied block: with 3 columns in use,
    // column 2 becomes 0. Rows are mirrored likewise for a bottom corner.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    // Uses the same insets from left and top as other groups, stepping by one cell plus one
    // spacing.
    SetChildAlongAxis(*children_[static_cast<std::size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
    SetChildAlongAxis(*children_[static_cast<std::size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
  }
}

// ---- ContentSizeFitter -------------------------------------------------------------------------

void ContentSizeFitter::OnEnable() { UiSystem::MarkLayoutDirty(); }
void ContentSizeFitter::OnDisable() { UiSystem::MarkLayoutDirty(); }

void ContentSizeFitter::Fit(int axis, FitMode mode) {
  if (mode == FitMode::Unconstrained) return;
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  if (rt == nullptr) return;
  // The size comes from the layout elements on this same object, so they must have computed their
  // inputs for this axis beforehand.
  const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
  // The size is written only when it differs, so a rect that already fits is left untouched.
  if (rt->rect().size()[axis] != size) rt->SetSizeWithCurrentAnchors(axis == 0 ? RectAxis::Horizontal : RectAxis::Vertical, size);
}

void ContentSizeFitter::SetLayoutHorizontal() { Fit(0, horizontalFit); }
void ContentSizeFitter::SetLayoutVertical() { Fit(1, verticalFit); }

}  // namespace platform::ui
