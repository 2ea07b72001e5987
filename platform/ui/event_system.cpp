/*
 * Turns queued pointer input into handler calls, keeping one lasting record per pointer id.
 * Process updates the record's position and top-most hit, then branches on the kind of event.
 * Press stores which objects took the press, the click and the possible drag; Drag and Release act
 * on those stored refs, not on whatever lies under the pointer by then. Hover is brought up to
 * date before a press or drag, but after a release. Handlers run in the middle of these steps and
 * may destroy objects, so refs are read again after calls.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace platform::ui {

using engine::SceneObject;

namespace ExecuteEvents::detail {
// A component that is not a Behaviour has no enabled state to ask about, so it is accepted unless
// its destruction was requested.
bool Accepts(const engine::Component& component) {
  if (component.destroyRequested()) return false;
  auto* b = dynamic_cast<const engine::Behaviour*>(&component);
  return b == nullptr || b->isActiveAndEnabled();
}
void LogHandlerFailure(const engine::Component& component, const std::exception& error) {
  core::Log::Error("UI event handler of " + component.GetType().name + " on '" + component.name() +
                   "' failed: " + error.what());
}
}  // namespace ExecuteEvents::detail

namespace {
// Longest gap between two presses on one object that still counts as a multi-click, in unscaled
// seconds.
constexpr float kMultiClickSeconds = 0.3f;
}  // namespace

EventSystem::EventSystem(engine::Engine& engine) : engine_(engine) {
  engine_.GetService<UiSystem>();
  // The hook captures this, so the token is kept for the destructor to remove it; otherwise the
  // engine would call into a dead object.
  hook_ = engine_.AddHook(engine::FrameStage::Input, [this] { Process(); }, 0);
}

EventSystem::~EventSystem() { engine_.RemoveHook(hook_); }

EventSystem& EventSystem::current() { return engine::Engine::Current().GetService<EventSystem>(); }

std::vector<RaycastResult> EventSystem::RaycastAll(math::Vector2 screenPosition) {
  return engine_.GetService<UiSystem>().RaycastAll(screenPosition);
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  results = RaycastAll(eventData.position);
}

bool EventSystem::IsPointerOverUi(math::Vector2 screenPosition) { return !RaycastAll(screenPosition).empty(); }

// Answers from the hit stored at the pointer's last event and does not cast again. It is false for
// an unknown pointer, and also once the object that was hit is gone.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.pointerCurrentRaycast.isValid();
}

// The result points into a std::map, whose entries stay in place when others are added, so a later
// new pointer does not invalidate it.
PointerEventData* EventSystem::GetPointerData(int pointerId) {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

PointerEventData& EventSystem::Data(int pointerId) {
  auto [it, inserted] = pointers_.try_emplace(pointerId);
  if (inserted) it->second.pointerId = pointerId;
  return it->second;
}

void EventSystem::SetSelectedGameObject(SceneObject* object) {
  if (selecting_) return;  // a select handler selecting again would recurse
  if (object == selected_.get()) return;
  // While this is set, a nested call from either handler is dropped, not queued.
  selecting_ = true;
  SceneObject* previous = selected_.get();
  // Stored before the handlers run, so OnDeselect already sees the new selection through
  // currentSelectedGameObject.
  selected_ = object;
  if (previous != nullptr) ExecuteEvents::Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (object != nullptr) ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
  selecting_ = false;
}

void EventSystem::Cast(PointerEventData& data) {
  const auto hits = RaycastAll(data.position);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::Process() {
  auto& input = engine_.GetService<input::InputService>();
  const auto& events = input.frameEvents();
  // Without events nothing is cast, so hover does not change under a still pointer even if the UI
  // moves.
  if (events.empty()) return;
  // Hit tests read the layout, so it must be current before the first cast.
  engine_.GetService<UiSystem>().UpdateCanvases();
  // Copy: handlers may feed input (which only queues) but keep the replay stable anyway.
  const std::vector<input::PointerEvent> replay = events;
  for (const input::PointerEvent& e : replay) {
    PointerEventData& data = Data(e.fingerId);
    data.Reset();
    data.button = InputButton::Left;
    data.delta = e.position - data.position;
    data.position = e.position;
    data.scrollDelta = {};
    // A record outlives the touch. A finger lifted at (100, 100) and put down at (400, 300) would
    // otherwise report a jump of (300, 200).
    if (e.kind == input::PointerEventKind::Down) data.delta = {};
    Cast(data);
    // Tested after the cast, so position and current hit stay up to date while dispatch is off.
    if (!sendPointerEvents) continue;
    SceneObject* over = data.pointerCurrentRaycast.object();
    switch (e.kind) {
      case input::PointerEventKind::Down:
        EnterAndExit(data, over);
        Press(data);
        break;
      case input::PointerEventKind::Move:
        EnterAndExit(data, over);
        if (data.pointerPress.alive() || data.pointerDrag.alive()) Drag(data);
        break;
      case input::PointerEventKind::Up:
      case input::PointerEventKind::Cancel:
        Release(data, e.kind == input::PointerEventKind::Cancel);
        // A touch that lifts hovers nothing; the mouse keeps hovering.
        if (e.fingerId != 0) EnterAndExit(data, nullptr);
        else EnterAndExit(data, over);
        break;
      case input::PointerEventKind::Scroll:
        data.scrollDelta = e.scrollDelta;
        Scroll(data);
        break;
    }
  }
}

void EventSystem::Press(PointerEventData& data) {
  data.eligibleForClick = true;
  data.dragging = false;
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  SceneObject* over = data.pointerCurrentRaycast.object();

  // Pressing elsewhere ends the selection (an input field loses focus).
  if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != selected_.get()) SetSelectedGameObject(nullptr);

  SceneObject* pressed = ExecuteEvents::ExecuteHierarchy(over, data, &IPointerDownHandler::OnPointerDown);
  SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  // An object that only handles clicks still becomes the pressed object, so multi-clicks are
  // counted for it too.
  if (pressed == nullptr) pressed = clickHandler;

  const float now = engine::Time::unscaledTime();
  // Each press is timed against the one before it, not the first of the series. Presses on one
  // object at 1.0, 1.2 and 1.6 seconds give counts 1, 2 and 1, as the last gap of 0.4 is over the
  // limit.
  if (pressed != nullptr && pressed == data.lastPress.get() && now - data.clickTime < kMultiClickSeconds) ++data.clickCount;
  else data.clickCount = 1;
  data.clickTime = now;

  data.pointerPress = pressed;
  data.rawPointerPress = over;
  data.pointerClick = clickHandler;
  data.lastPress = pressed;
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
  if (SceneObject* drag = data.pointerDrag.get())
    ExecuteEvents::Execute(drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::Drag(PointerEventData& data) {
  SceneObject* drag = data.pointerDrag.get();
  if (drag == nullptr) return;
  if (!data.dragging) {
    const float threshold = static_cast<float>(pixelDragThreshold);
    // Compares squares to avoid a root. With a threshold of 10, a move of (6, 7) gives 85 and
    // waits, while (6, 8) gives 100 and starts the drag. The distance is from the press point, so
    // slow moves add up.
    if (data.useDragThreshold && (data.pressPosition - data.position).sqrMagnitude() < threshold * threshold) return;
    ExecuteEvents::Execute(drag, data, &IBeginDragHandler::OnBeginDrag);
    data.dragging = true;
  }
  // A drag that another object took ends the press without a click.
  if (SceneObject* press = data.pointerPress.get(); press != nullptr && press != drag) {
    ExecuteEvents::Execute(press, data, &IPointerUpHandler::OnPointerUp);
    data.eligibleForClick = false;
    data.pointerPress.reset();
    data.rawPointerPress.reset();
  }
  // Read again because OnBeginDrag or OnPointerUp may have destroyed the dragged object.
  if (SceneObject* still = data.pointerDrag.get()) ExecuteEvents::Execute(still, data, &IDragHandler::OnDrag);
}

void EventSystem::Release(PointerEventData& data, bool cancelled) {
  SceneObject* over = data.pointerCurrentRaycast.object();
  if (SceneObject* press = data.pointerPress.get()) ExecuteEvents::Execute(press, data, &IPointerUpHandler::OnPointerUp);
  // Looked up after OnPointerUp has run, so a handler that hides or disables the click target
  // there prevents the click.
  SceneObject* clickUnder = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  SceneObject* click = data.pointerClick.get();
  if (!cancelled && click != nullptr && click == clickUnder && data.eligibleForClick)
    ExecuteEvents::Execute(click, data, &IPointerClickHandler::OnPointerClick);
  else if (!cancelled && data.dragging && data.pointerDrag.alive())
    ExecuteEvents::ExecuteHierarchy(over, data, &IDropHandler::OnDrop);
  data.eligibleForClick = false;
  data.pointerPress.reset();
  data.rawPointerPress.reset();
  data.pointerClick.reset();
  // OnEndDrag comes after any OnDrop, and also on a cancel, so a drag that began is closed while
  // its object lives. The dragging flag stays true until both have run.
  if (data.dragging)
    if (SceneObject* drag = data.pointerDrag.get()) ExecuteEvents::Execute(drag, data, &IEndDragHandler::OnEndDrag);
  data.dragging = false;
  data.pointerDrag.reset();
}

void EventSystem::Scroll(PointerEventData& data) {
  ExecuteEvents::ExecuteHierarchy(data.pointerCurrentRaycast.object(), data, &IScrollHandler::OnScroll);
}

void EventSystem::EnterAndExit(PointerEventData& data, SceneObject* newEnter) {
  SceneObject* oldEnter = data.pointerEnter.get();
  // Two nulls do not return early: the hovered object may have been destroyed while its parents
  // still wait in the list for their exit.
  if (newEnter == oldEnter && newEnter != nullptr) return;
  // Leave every hovered object that is not also above the new one; enter the new chain up to
  // the first object both chains share.
  auto isAncestorOfNew = [&](SceneObject* o) {
    for (SceneObject* p = newEnter; p != nullptr; p = p->parent())
      if (p == o) return true;
    return false;
  };
  // Moving from button A to button B in one panel starts with A and the panel hovered. A gets an
  // exit, the panel is kept, B gets an enter, and the walk up stops at the panel, which sees
  // neither call.
  std::vector<engine::Ref<SceneObject>> kept;
  for (auto& ref : data.hovered) {
    SceneObject* o = ref.get();
    if (o == nullptr) continue;
    if (newEnter != nullptr && isAncestorOfNew(o)) {
      kept.push_back(ref);
      continue;
    }
    ExecuteEvents::Execute(o, data, &IPointerExitHandler::OnPointerExit);
  }
  data.hovered = std::move(kept);
  data.pointerEnter = newEnter;
  for (SceneObject* o = newEnter; o != nullptr; o = o->parent()) {
    const bool already = std::any_of(data.hovered.begin(), data.hovered.end(),
                                     [&](const engine::Ref<SceneObject>& r) { return r.get() == o; });
    if (already) break;
    ExecuteEvents::Execute(o, data, &IPointerEnterHandler::OnPointerEnter);
    data.hovered.emplace_back(o);
  }
}

}  // namespace platform::ui
