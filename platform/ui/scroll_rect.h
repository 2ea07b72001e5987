#pragma once
/// `ScrollRect`: a viewport onto a larger content rect that the pointer drags and the wheel
/// scrolls, with inertia after a swipe and elastic or clamped edges.
///
/// The normalised position is 0 when the content's left (or bottom) edge is at the viewport's
/// left (bottom) edge and 1 when its right (top) edge is at the viewport's right (top) edge.
/// The drag and scroll handlers are virtual so a derived view can take only some drags and hand
/// others on (see `ExecuteEvents::Execute` to run a handler on another object).

#include "platform/core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/math.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

/// What happens when the content is pulled past its edges.
enum class MovementType {
  Unrestricted = 0,  ///< nothing stops it
  Elastic = 1,       ///< it may go past and springs back
  Clamped = 2,       ///< it stops at the edges
};

/// A scroll view; see the file comment.
class ScrollRect : public engine::Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  TR_COMPONENT(ScrollRect, engine::Behaviour)

 public:
  /// The moving rect.
  engine::Ref<RectTransform> content;
  /// The visible window; when unset, the scroll rect's own rect.
  engine::Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  /// Seconds for an elastic overshoot to settle.
  float elasticity = 0.1f;
  /// Keep moving after a swipe.
  bool inertia = true;
  /// Fraction of the velocity kept per second.
  float decelerationRate = 0.135f;
  /// Canvas units per wheel step.
  float scrollSensitivity = 1;

  /// Both axes' normalised positions.
  math::Vector2 normalizedPosition();
  void SetNormalizedPosition(math::Vector2 value);
  float horizontalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float value);
  float verticalNormalizedPosition();
  void SetVerticalNormalizedPosition(float value);
  /// Content movement in canvas units per second (inertia).
  math::Vector2 velocity() const { return velocity_; }
  void SetVelocity(math::Vector2 value) { velocity_ = value; }
  /// Stops inertia.
  void StopMovement() { velocity_ = {}; }
  /// The visible window's RectTransform.
  RectTransform& viewRect() const;

  /// Every change of the position, with the normalised position.
  rx::Observable<math::Vector2> onValueChanged() const { return changes_.AsObservable(); }
  core::Event<math::Vector2>& onValueChangedEvent() { return changedEvent_; }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Fields(engine::FieldList<ScrollRect>& f) {
    f("content", &ScrollRect::content);
    f("viewport", &ScrollRect::viewport);
    f("horizontal", &ScrollRect::horizontal);
    f("vertical", &ScrollRect::vertical);
    f("movementType", &ScrollRect::movementType);
    f("elasticity", &ScrollRect::elasticity);
    f("inertia", &ScrollRect::inertia);
    f("decelerationRate", &ScrollRect::decelerationRate);
    f("scrollSensitivity", &ScrollRect::scrollSensitivity);
  }

 protected:
  /// The content's bounds and the view's bounds in the view's local space.
  struct Extents {
    math::Vector2 contentMin, contentMax, viewMin, viewMax;
  };
  Extents Measure() const;
  /// How far the content is past the view's edges (zero when inside).
  math::Vector2 Overshoot(const Extents& e, math::Vector2 delta = {}) const;
  /// Moves the content to an anchored position, clamping when Clamped.
  void SetContentAnchoredPosition(math::Vector2 position);
  bool dragging() const { return dragging_; }

 private:
  float NormalizedOnAxis(int axis);
  void SetNormalizedOnAxis(float value, int axis);
  void Notify();
  static float RubberDelta(float overStretching, float viewSize);

  bool dragging_ = false;
  math::Vector2 pointerStartLocal_;
  math::Vector2 contentStart_;
  math::Vector2 velocity_;
  math::Vector2 previousPosition_;
  bool havePrevious_ = false;
  rx::Subject<math::Vector2> changes_;
  core::Event<math::Vector2> changedEvent_;
};

/// Screen point to a rect's local space (screen-space canvases: world space is screen pixels).
math::Vector2 ScreenPointToLocalPointInRectangle(const RectTransform& rect, math::Vector2 screenPoint);
/// The screen point is inside the rect.
bool RectangleContainsScreenPoint(const RectTransform& rect, math::Vector2 screenPoint);

}  // namespace platform::ui
