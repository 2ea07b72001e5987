/*
 * Keeps a UI rectangle's local x and y in step with its anchored values. A setter stores its value
 * and calls Apply, which works out where the pivot belongs in the parent, writes that as the local
 * position, marks the layout dirty and goes on to the children if the rect itself changed.
 * Movement from outside comes in through OnTransformChanged, which turns it back into anchored
 * position. The flag applying_ tells the two directions apart, while written_ and placedUnder_
 * hold the position and parent that incoming changes are compared against.
 */
#include "platform/ui/rect_transform.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/ui_system.h"

namespace platform::ui {

using math::Rect;
using math::Vector2;
using math::Vector3;

namespace {
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
bool Same(const Rect& a, const Rect& b) { return a == b; }
}  // namespace

RectTransform* AsRect(engine::Transform& transform) { return dynamic_cast<RectTransform*>(&transform); }

engine::SceneObject* CreateUiObject(std::string name, engine::Transform* parent) {
  return engine::SceneObject::Create(std::move(name), parent, RectTransform::StaticType());
}

void RectTransform::SetAnchorMin(Vector2 value) {
  if (Same(anchorMin_, value)) return;
  anchorMin_ = value;
  Apply();
}
void RectTransform::SetAnchorMax(Vector2 value) {
  if (Same(anchorMax_, value)) return;
  anchorMax_ = value;
  Apply();
}
void RectTransform::SetAnchoredPosition(Vector2 value) {
  if (Same(anchoredPosition_, value)) return;
  anchoredPosition_ = value;
  Apply();
}
Vector3 RectTransform::anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z}; }
void RectTransform::SetAnchoredPosition3D(Vector3 value) {
  anchoredPosition_ = {value.x, value.y};
  if (localPosition().z != value.z) {
    applying_ = true;
    SetLocalPosition({localPosition().x, localPosition().y, value.z});
    applying_ = false;
  }
  Apply();
}
void RectTransform::SetSizeDelta(Vector2 value) {
  if (Same(sizeDelta_, value)) return;
  sizeDelta_ = value;
  Apply();
}
void RectTransform::SetPivot(Vector2 value) {
  if (Same(pivot_, value)) return;
  pivot_ = value;
  Apply();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

// Moves the lower-left corner and leaves the upper-right one where it is, so size and pivot
// position must change together. With position 10, size delta 100 and pivot 0.5, the offsets are
// -40 and 60; setting the minimum to -20 gives size delta 80 and position 20, and the maximum is
// still 60.
void RectTransform::SetOffsetMin(Vector2 value) {
  const Vector2 change = value - offsetMin();
  sizeDelta_ = sizeDelta_ - change;
  anchoredPosition_ = anchoredPosition_ + Vector2::Scale(change, Vector2::one() - pivot_);
  Apply();
}

void RectTransform::SetOffsetMax(Vector2 value) {
  const Vector2 change = value - offsetMax();
  sizeDelta_ = sizeDelta_ + change;
  anchoredPosition_ = anchoredPosition_ + Vector2::Scale(change, pivot_);
  Apply();
}

Rect RectTransform::parentRect() const {
  engine::Transform* p = parent();
  if (auto* pr = p ? dynamic_cast<RectTransform*>(p) : nullptr) return pr->rect();
  return {};
}

// Nothing is cached: the size comes from the parent's rect, which asks its own parent in turn.
// Anchors 0 and 1 in a parent 400 wide with size delta -20 give a width of 380.
Rect RectTransform::rect() const {
  const Rect parentR = parentRect();
  const Vector2 size = Vector2::Scale(anchorMax_ - anchorMin_, parentR.size()) + sizeDelta_;
  return {-Vector2::Scale(pivot_, size), size};
}

// The pivot also picks the point between the anchors: with anchors spanning -100 to 100, pivot 0
// measures from -100 and pivot 0.5 from 0.
Vector2 RectTransform::AnchorReference() const {
  const Rect parentR = parentRect();
  const Vector2 minPoint = parentR.min() + Vector2::Scale(anchorMin_, parentR.size());
  const Vector2 maxPoint = parentR.min() + Vector2::Scale(anchorMax_, parentR.size());
  return minPoint + Vector2::Scale(maxPoint - minPoint, pivot_);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
          Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  for (auto& c : corners) c = TransformPoint(c);
  return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  const int i = static_cast<int>(axis);
  const Rect parentR = parentRect();
  Vector2 delta = sizeDelta_;
  delta[i] = size - parentR.size()[i] * (anchorMax_[i] - anchorMin_[i]);
  sizeDelta_ = delta;
  Apply();
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
  const int axis = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
  const bool fromMax = edge == RectEdge::Top || edge == RectEdge::Right;
  const float anchor = fromMax ? 1.0f : 0.0f;
  anchorMin_[axis] = anchor;
  anchorMax_[axis] = anchor;
  sizeDelta_[axis] = size;
  // Both anchors now sit on the edge, so the size delta is the full size and the position is the
  // distance from edge to pivot. For inset 10, size 100 and pivot 0.5 that is 60 from the left
  // edge, or -60 from the right.
  anchoredPosition_[axis] = fromMax ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
  Apply();
}

void RectTransform::OnAfterDeserialize() {
  // The file's anchored values win over its plain position: do not read them back from it.
  applying_ = true;
  engine::Transform::OnAfterDeserialize();
  applying_ = false;
  Apply();
}

void RectTransform::Apply() {
  const Vector2 target = AnchorReference() + anchoredPosition_;
  const Vector3 local = localPosition();
  // Recorded even when the position is already right, because OnTransformChanged needs a current
  // baseline to tell an outside move from this one.
  placedUnder_ = parent();
  written_ = target;
  if (!Same(target, {local.x, local.y})) {
    applying_ = true;
    SetLocalPosition({target.x, target.y, local.z});
    applying_ = false;
  }
  UiSystem::MarkLayoutDirty();
  ApplyChildren();
}

// The rect is relative to the pivot, so merely moving this object leaves it equal and the children
// are not visited. A size or pivot change does reach them, and each child's Apply repeats the test
// one level down.
void RectTransform::ApplyChildren() {
  const Rect now = rect();
  if (Same(now, childrenPlacedIn_)) return;
  childrenPlacedIn_ = now;
  for (const auto& child : gameObject().children())
    if (auto* rt = dynamic_cast<RectTransform*>(&child->transform())) rt->Apply();
}

void RectTransform::OnTransformChanged() {
  if (applying_) return;
  const Vector3 local = localPosition();
  const Vector2 now{local.x, local.y};
  if (parent() != placedUnder_) {
    // Moved to another parent. When the world position was kept the local one changed: take the
    // anchored position from it. Otherwise keep the anchored position under the new parent.
    if (!Same(now, written_)) {
      placedUnder_ = parent();
      anchoredPosition_ = now - AnchorReference();
      written_ = now;
      UiSystem::MarkLayoutDirty();
      // Forgetting the old rect makes a non-empty one count as changed, so the children are placed
      // again even if the size stayed the same.
      childrenPlacedIn_ = {};
      ApplyChildren();
    } else {
      childrenPlacedIn_ = {};
      Apply();
    }
    return;
  }
  if (!Same(now, written_)) {
    // Someone set the local or world position: the anchored position moves with it.
    anchoredPosition_ = anchoredPosition_ + (now - written_);
    written_ = now;
    UiSystem::MarkLayoutDirty();
  }
}

}  // namespace platform::ui
