#pragma once
/// The UI event system: turns the frame's pointer events into calls on handler interfaces of
/// the objects under the pointer.
///
/// Every fed pointer event (see platform/input) is replayed in order in the Input stage, after
/// the input service applied them and after the canvases' layout was brought up to date. Each
/// event ray-casts the pointer against every drawn graphic that is a raycast target, top-most
/// first (canvas order, then hierarchy order); canvas groups that do not block raycasts let the
/// pointer through. The hit object's handlers are found on it or its nearest parent that has
/// one (`ExecuteEvents::ExecuteHierarchy`).
///
/// A press goes to the nearest IPointerDownHandler; a release to the pressed object; a click
/// follows when the release is over the same click handler that was under the press. Moving a
/// pressed pointer past `pixelDragThreshold` starts a drag on the nearest IDragHandler; once a
/// drag has started on another object than the pressed one, the press is released without a
/// click (so a scroll view takes a swipe that began on one of its buttons).

#include <functional>
#include <map>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/math/math.h"

namespace platform::ui {

class Canvas;
class Graphic;

/// Which mouse button a pointer event is for (touches are Left).
enum class InputButton { Left = 0, Right = 1, Middle = 2 };

/// One graphic under a screen point.
struct RaycastResult {
  engine::Ref<engine::SceneObject> gameObject;  ///< the hit graphic's object
  engine::Ref<Graphic> graphic;                 ///< the graphic that was hit
  int sortingOrder = 0;                         ///< its canvas's render order
  int depth = 0;                                ///< its position in the canvas draw order
  int index = 0;                                ///< its position in the hit list (0 = top-most)
  float distance = 0;                           ///< 0 for screen-space canvases
  math::Vector2 screenPosition;                 ///< the point that was cast
  math::Vector3 worldPosition;                  ///< the point on the graphic's plane
  /// A hit with a live object.
  bool isValid() const { return gameObject.alive(); }
  engine::SceneObject* object() const { return gameObject.get(); }
};

/// The state of one pointer as its handlers see it.
class PointerEventData {
 public:
  int pointerId = 0;             ///< finger id (0 for the mouse)
  InputButton button = InputButton::Left;
  math::Vector2 position;        ///< now, screen pixels
  math::Vector2 delta;           ///< since the previous event of this pointer
  math::Vector2 pressPosition;   ///< where it was pressed
  math::Vector2 scrollDelta;     ///< wheel steps for scroll events
  float clickTime = 0;           ///< unscaled time of the last press
  int clickCount = 0;            ///< presses in quick succession on one object
  bool eligibleForClick = false; ///< a release now would click
  bool dragging = false;         ///< a drag has begun
  bool useDragThreshold = true;  ///< a potential-drag handler may clear this to drag at once
  RaycastResult pointerCurrentRaycast;  ///< the top-most hit of this event
  RaycastResult pointerPressRaycast;    ///< the top-most hit when pressed
  engine::Ref<engine::SceneObject> pointerEnter;     ///< the hovered object
  engine::Ref<engine::SceneObject> pointerPress;     ///< the object that took the press
  engine::Ref<engine::SceneObject> rawPointerPress;  ///< the object under the press
  engine::Ref<engine::SceneObject> lastPress;        ///< the previous press's object
  engine::Ref<engine::SceneObject> pointerClick;     ///< the click handler under the press
  engine::Ref<engine::SceneObject> pointerDrag;      ///< the object being dragged
  std::vector<engine::Ref<engine::SceneObject>> hovered;  ///< the hovered object and its parents

  /// Marks the event as taken.
  void Use() { used_ = true; }
  bool used() const { return used_; }
  void Reset() { used_ = false; }
  /// Is the pointer moving (any delta this event)?
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }

 private:
  bool used_ = false;
};

/// Base of every handler interface (so a component can be asked "do you handle anything?").
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};
/// The pointer came over this object (or a child).
class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
/// The pointer left this object.
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
/// A press on this object.
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
/// The release of a press this object took.
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
/// A press and release on this object.
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
/// A press that may become a drag of this object (before the threshold is passed).
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
/// A drag of this object begins.
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
/// The pointer moved during a drag of this object.
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
/// A drag of this object ended.
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
/// A drag ended over this object.
class IDropHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrop(PointerEventData& eventData) = 0;
};
/// The wheel turned over this object.
class IScrollHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnScroll(PointerEventData& eventData) = 0;
};
/// This object became the selected one (input fields take keyboard focus).
class ISelectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSelect() = 0;
};
/// This object stopped being the selected one.
class IDeselectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDeselect() = 0;
};

/// Calling handler interfaces on objects.
namespace ExecuteEvents {

namespace detail {
/// Enabled behaviours and plain components take events; disabled behaviours do not.
bool Accepts(const engine::Component& component);
void LogHandlerFailure(const engine::Component& component, const std::exception& error);
}  // namespace detail

/// Runs `call` on every component of `target` that implements Handler (and takes events).
/// Returns true when there was one. A handler that throws is logged; the others still run.
template <class Handler, class F>
bool Execute(engine::SceneObject* target, F&& call) {
  if (target == nullptr || target->destroyRequested() || !target->activeInHierarchy()) return false;
  bool any = false;
  // Snapshot: a handler may add or remove components.
  std::vector<engine::Ref<engine::Component>> components;
  for (const auto& c : target->components()) components.emplace_back(c.get());
  for (auto& ref : components) {
    engine::Component* c = ref.get();
    if (c == nullptr || !detail::Accepts(*c)) continue;
    auto* handler = dynamic_cast<Handler*>(c);
    if (handler == nullptr) continue;
    any = true;
    try {
      call(*handler);
    } catch (const std::exception& e) {
      detail::LogHandlerFailure(*c, e);
    }
  }
  return any;
}

/// Runs one pointer handler method on `target` only ("run this handler on that object").
template <class Handler>
bool Execute(engine::SceneObject* target, PointerEventData& data, void (Handler::*method)(PointerEventData&)) {
  return Execute<Handler>(target, [&](Handler& h) { (h.*method)(data); });
}

/// Does the object have a component that takes this kind of event?
template <class Handler>
bool CanHandleEvent(const engine::SceneObject* target) {
  if (target == nullptr || target->destroyRequested() || !target->activeInHierarchy()) return false;
  for (const auto& c : target->components())
    if (dynamic_cast<Handler*>(c.get()) != nullptr && detail::Accepts(*c)) return true;
  return false;
}

/// The object itself or its nearest parent that takes this kind of event, or nullptr.
template <class Handler>
engine::SceneObject* GetEventHandler(engine::SceneObject* root) {
  for (engine::SceneObject* o = root; o != nullptr; o = o->parent())
    if (CanHandleEvent<Handler>(o)) return o;
  return nullptr;
}

/// Runs the handlers of the nearest object (root or parent) that takes this kind of event and
/// returns that object, or nullptr.
template <class Handler, class F>
engine::SceneObject* ExecuteHierarchy(engine::SceneObject* root, F&& call) {
  engine::SceneObject* target = GetEventHandler<Handler>(root);
  if (target != nullptr) Execute<Handler>(target, std::forward<F>(call));
  return target;
}
template <class Handler>
engine::SceneObject* ExecuteHierarchy(engine::SceneObject* root, PointerEventData& data,
                                      void (Handler::*method)(PointerEventData&)) {
  return ExecuteHierarchy<Handler>(root, [&](Handler& h) { (h.*method)(data); });
}

}  // namespace ExecuteEvents

/// The per-engine event system. Made on first use (a canvas being enabled makes it).
class EventSystem : public engine::EngineService {
 public:
  explicit EventSystem(engine::Engine& engine);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  /// The running engine's event system (made on first use).
  static EventSystem& current();

  /// Pixels a pressed pointer must move before a drag begins.
  int pixelDragThreshold = 10;
  /// False: pointer events are not dispatched (hit tests still answer).
  bool sendPointerEvents = true;

  /// Every raycast-target graphic under the point, top-most first.
  std::vector<RaycastResult> RaycastAll(math::Vector2 screenPosition);
  /// The same for an event's position, into `results` (cleared first).
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
  /// Is some UI graphic under the point?
  bool IsPointerOverUi(math::Vector2 screenPosition);
  /// Was the pointer over UI at its last event? (Finger 0 is the mouse.)
  bool IsPointerOverGameObject(int pointerId = 0) const;

  /// The selected object (an input field with focus), or nullptr.
  engine::SceneObject* currentSelectedGameObject() const { return selected_.get(); }
  /// Selects an object, sending deselect to the previous one and select to the new one.
  void SetSelectedGameObject(engine::SceneObject* object);

  /// The pointer's event data, or nullptr when that pointer has not been seen.
  PointerEventData* GetPointerData(int pointerId);

  /// Replays the frame's pointer events; the Input hook calls it (order 0).
  void Process();

 private:
  PointerEventData& Data(int pointerId);
  void Cast(PointerEventData& data);
  void Press(PointerEventData& data);
  void Release(PointerEventData& data, bool cancelled);
  void Drag(PointerEventData& data);
  void Scroll(PointerEventData& data);
  void EnterAndExit(PointerEventData& data, engine::SceneObject* newEnter);

  engine::Engine& engine_;
  engine::HookToken hook_;
  std::map<int, PointerEventData> pointers_;
  engine::Ref<engine::SceneObject> selected_;
  bool selecting_ = false;
};

}  // namespace platform::ui
