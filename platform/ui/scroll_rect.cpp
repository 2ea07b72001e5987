/*
 * Scrolls a content rect inside a view rect by drag, wheel or normalised position. Measure brings
 * both into the view's local space, and Overshoot turns those bounds into the correction that
 * would close a gap at an edge; the movement type decides whether that correction is ignored,
 * applied at once or eased in. Drag handlers only place the content and keep the drag state.
 * LateUpdate does the rest each frame: it springs back or glides, takes a velocity from the drag,
 * and calls Notify if the content moved since the last recorded position.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/engine/time.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

using math::Vector2;
using math::Vector3;

// Treats the screen point as a world point at the rect's own depth, so it relies on world space
// being screen pixels.
Vector2 ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint) {
  const Vector3 local = rect.InverseTransformPoint(Vector3(screenPoint, rect.position().z));
  return {local.x, local.y};
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
  return rect.rect().Contains(ScreenPointToLocalPointInRectangle(rect, screenPoint));
}

RectTransform& ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return *v;
  auto* own = dynamic_cast<RectTransform*>(&transform());
  if (own == nullptr) throw std::logic_error("ScrollRect '" + name() + "' needs a RectTransform");
  return *own;
}

ScrollRect::Extents ScrollRect::Measure() const {
  Extents e;
  const RectTransform& view = viewRect();
  const math::Rect vr = view.rect();
  e.viewMin = vr.min();
  e.viewMax = vr.max();
  RectTransform* c = content.get();
  // With no content its bounds equal the view's, so there is no overshoot and nothing hidden to
  // scroll.
  if (c == nullptr) {
    e.contentMin = e.viewMin;
    e.contentMax = e.viewMax;
    return e;
  }
  const auto corners = c->GetWorldCorners();
  Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vector2 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
  for (const auto& w : corners) {
    const Vector3 p = view.InverseTransformPoint(w);
    lo = Vector2::Min(lo, {p.x, p.y});
    hi = Vector2::Max(hi, {p.x, p.y});
  }
  // Content smaller than the view behaves as if it were as big as the view, grown around its
  // pivot, so a short list rests where its pivot says instead of drifting.
  const Vector2 pivot = c->pivot();
  for (int axis = 0; axis < 2; ++axis) {
    // For a view 300 high and content 100 high with pivot y 1, the excess of 200 all goes below,
    // so the content rests at the top.
    const float excess = (e.viewMax[axis] - e.viewMin[axis]) - (hi[axis] - lo[axis]);
    if (excess > 0) {
      lo[axis] -= excess * pivot[axis];
      hi[axis] += excess * (1 - pivot[axis]);
    }
  }
  e.contentMin = lo;
  e.contentMax = hi;
  return e;
}

// Returns what must be added to the content's position, after a planned move of `delta`, to close
// the gap at an edge. With the view at 0 to 100 and content at 20 to 220, the result is -20.
// Measure makes the content at least as big as the view, so one correction per axis is enough.
Vector2 ScrollRect::Overshoot(const Extents& e, Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  const Vector2 lo = e.contentMin + delta, hi = e.contentMax + delta;
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    if (lo[axis] > e.viewMin[axis]) offset[axis] = e.viewMin[axis] - lo[axis];
    else if (hi[axis] < e.viewMax[axis]) offset[axis] = e.viewMax[axis] - hi[axis];
  }
  return offset;
}

// Grows ever more slowly and stays below the view size: a pull of 100 in a view of 100 gives about
// 35.5. The sign of the pull is kept.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content.get();
  if (c == nullptr) return;
  const Vector2 current = c->anchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  // Measure sees the content where it is now, so the planned move is passed as a difference.
  if (movementType == MovementType::Clamped) position = position + Overshoot(Measure(), position - current);
  if (position.x != current.x || position.y != current.y) c->SetAnchoredPosition(position);
}

// 0 means the lower or left edges meet, 1 the upper or right ones. View 0 to 100 and content -50
// to 250 give 50 / 200 = 0.25. Content that fits has no range to divide by, so it reports one of
// the ends.
float ScrollRect::NormalizedOnAxis(int axis) {
  const Extents e = Measure();
  const float contentSize = e.contentMax[axis] - e.contentMin[axis];
  const float viewSize = e.viewMax[axis] - e.viewMin[axis];
  if (contentSize <= viewSize + 1e-4f) return e.viewMin[axis] > e.contentMin[axis] ? 1.0f : 0.0f;
  return (e.viewMin[axis] - e.contentMin[axis]) / (contentSize - viewSize);
}

// The inverse of NormalizedOnAxis: 0.25 with 200 hidden puts the content's low edge 50 below the
// view's. The position is written directly, so the axis switches and clamping do not apply, and
// values outside 0 to 1 go past the edges.
void ScrollRect::SetNormalizedOnAxis(float value, int axis) {
  RectTransform* c = content.get();
  if (c == nullptr) return;
  const Extents e = Measure();
  const float hidden = (e.contentMax[axis] - e.contentMin[axis]) - (e.viewMax[axis] - e.viewMin[axis]);
  const float targetMin = e.viewMin[axis] - value * hidden;
  Vector2 position = c->anchoredPosition();
  const float change = targetMin - e.contentMin[axis];
  if (std::fabs(change) <= 0.01f) return;
  position[axis] += change;
  c->SetAnchoredPosition(position);
  velocity_[axis] = 0;
  Notify();
}

Vector2 ScrollRect::normalizedPosition() { return {NormalizedOnAxis(0), NormalizedOnAxis(1)}; }
void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetNormalizedOnAxis(value.x, 0);
  SetNormalizedOnAxis(value.y, 1);
}
float ScrollRect::horizontalNormalizedPosition() { return NormalizedOnAxis(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedOnAxis(value, 0); }
float ScrollRect::verticalNormalizedPosition() { return NormalizedOnAxis(1); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedOnAxis(value, 1); }

// The position is recorded first so that LateUpdate does not report the same move again. A
// standard exception from a stream subscriber is logged, and changedEvent_ still fires.
void ScrollRect::Notify() {
  if (RectTransform* c = content.get()) {
    previousPosition_ = c->anchoredPosition();
    havePrevious_ = true;
  }
  const Vector2 value = normalizedPosition();
  try {
    changes_.OnNext(value);
  } catch (const std::exception& e) {
    core::Log::Error(std::string("ScrollRect subscriber failed: ") + e.what());
  }
  changedEvent_.Invoke(value);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !isActiveAndEnabled() || !content.alive()) return;
  // From the press, not from where the drag threshold was crossed, so the content stays under the finger.
  pointerStartLocal_ = ScreenPointToLocalPointInRectangle(viewRect(), eventData.pressPosition);
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || eventData.button != InputButton::Left || !isActiveAndEnabled() || !content.alive()) return;
  const Vector2 local = ScreenPointToLocalPointInRectangle(viewRect(), eventData.position);
  // Measured from the start of the drag, not from the last event, so edge corrections do not add
  // up and the content meets the finger again on the way back.
  Vector2 position = contentStart_ + (local - pointerStartLocal_);
  const Vector2 current = content->anchoredPosition();
  const Extents e = Measure();
  const Vector2 offset = Overshoot(e, position - current);
  if (movementType == MovementType::Elastic) {
    // Past an edge the content follows the finger less and less, like a rubber band.
    for (int axis = 0; axis < 2; ++axis)
      if (offset[axis] != 0) {
        // First back to the edge, then out again by the softened amount: 100 past the edge of a
        // view of 100 ends about 35.5 past it.
        position[axis] += offset[axis];
        position[axis] -= RubberDelta(offset[axis], e.viewMax[axis] - e.viewMin[axis]);
      }
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  if (!isActiveAndEnabled() || !content.alive()) return;
  Vector2 delta = eventData.scrollDelta;
  // Wheel "up" means content moves down in view terms; one-axis views take either wheel axis.
  delta.y *= -1;
  // The stronger wheel axis wins, and x is taken over without a flip: a scroll of (3, 1) becomes
  // (0, 3).
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
  if (movementType == MovementType::Clamped) position = position + Overshoot(Measure(), position - content->anchoredPosition());
  SetContentAnchoredPosition(position);
}

// The order matters: the drag velocity needs the previous position, which Notify overwrites at the
// end.
void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (c == nullptr) return;
  const float dt = engine::Time::unscaledDeltaTime();
  const Extents e = Measure();
  const Vector2 offset = Overshoot(e);
  if (!dragging_ && dt > 0 && (offset.sqrMagnitude() > 0 || velocity_.sqrMagnitude() > 0)) {
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      if (!(axis == 0 ? horizontal : vertical)) {
        velocity_[axis] = 0;
        continue;
      }
      if (movementType == MovementType::Elastic && offset[axis] != 0) {
        float speed = velocity_[axis];
        // The target is the edge itself. SmoothDamp updates `speed`, which is stored so the next
        // frame continues the same motion.
        position[axis] = math::Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity,
                                                 math::Mathf::Infinity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        velocity_[axis] = speed;
      } else if (inertia) {
        // The power makes the decay independent of frame length: at rate 0.25, a speed of 400
        // falls to 100 after one second, in one step or two halves. Below 1 it is cut to zero, so
        // the glide ends.
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0;
      }
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0 && havePrevious_) {
    const Vector2 moved = (c->anchoredPosition() - previousPosition_) / dt;
    // Blending smooths out uneven frames; at 0.02 seconds the velocity goes a fifth of the way to
    // the measured one. A finger held still drains it, so letting go then does not fling the
    // content.
    velocity_ = Vector2::Lerp(velocity_, moved, dt * 10);
  }
  const Vector2 now = c->anchoredPosition();
  if (!havePrevious_) {
    previousPosition_ = now;
    havePrevious_ = true;
  } else if (now.x != previousPosition_.x || now.y != previousPosition_.y) {
    Notify();
  }
}

// Makes the next LateUpdate take the current position as its baseline, so moves made while
// disabled are not reported or turned into velocity.
void ScrollRect::OnEnable() { havePrevious_ = false; }
void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}
void ScrollRect::OnDestroy() { changes_.OnCompleted(); }

}  // namespace platform::ui
