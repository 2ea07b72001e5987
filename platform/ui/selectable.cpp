/*
 * Turns pointer and selection callbacks into flags, derives one visual state from them, and
 * cross-fades the target graphic to that state's tint. Press and release apply their tint at once;
 * hover, selection and interactability changes wait for LateUpdate, which compares the derived
 * state with the last one shown. The shown_ field records what was last applied, so LateUpdate
 * does not restart a fade already under way.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace platform::ui {

void Selectable::SetInteractable(bool value) { interactable_ = value; }

bool Selectable::IsInteractable() const { return interactable_ && CombinedGroupState(gameObject()).interactable; }

// The order of the tests is the priority: a selected widget under the pointer reports Selected,
// and a non-interactable one reports Disabled even while pressed.
SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (transition != Transition::ColorTint) return;
  Graphic* g = target();
  if (g == nullptr) return;
  math::Color tint = colors.normalColor;
  switch (state) {
    case SelectionState::Normal: tint = colors.normalColor; break;
    case SelectionState::Highlighted: tint = colors.highlightedColor; break;
    case SelectionState::Pressed: tint = colors.pressedColor; break;
    case SelectionState::Selected: tint = colors.selectedColor; break;
    case SelectionState::Disabled: tint = colors.disabledColor; break;
  }
  g->CrossFadeColor(tint * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
}

void Selectable::Awake() {
  if (!targetGraphic.assigned())
    if (Graphic* g = GetComponent<Graphic>()) targetGraphic = g;
}

void Selectable::OnEnable() {
  shown_ = currentSelectionState();
  hasShown_ = true;
  DoStateTransition(shown_, true);
}

void Selectable::OnDisable() {
  // The selected flag is kept, so a widget still selected when it is enabled again comes back with
  // the Selected tint.
  pointerDown_ = hovered_ = false;
  DoStateTransition(SelectionState::Normal, true);
  hasShown_ = false;
}

void Selectable::LateUpdate() {
  // Canvas groups change interactability without telling anyone: look once a frame.
  const SelectionState now = currentSelectionState();
  if (!hasShown_ || now != shown_) {
    DoStateTransition(now, !hasShown_);
    shown_ = now;
    hasShown_ = true;
  }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !IsInteractable()) return;
  pointerDown_ = true;
  DoStateTransition(SelectionState::Pressed, false);
  shown_ = SelectionState::Pressed;
  pressedEvent_.Invoke();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  // Tests the held press rather than interactability, so a widget switched off mid-press still
  // clears its flag and raises the release event.
  if (eventData.button != InputButton::Left || !pointerDown_) return;
  pointerDown_ = false;
  shown_ = currentSelectionState();
  DoStateTransition(shown_, false);
  releasedEvent_.Invoke();
}

void Selectable::OnPointerEnter(PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { hovered_ = false; }
void Selectable::OnSelect() { selected_ = true; }
void Selectable::OnDeselect() { selected_ = false; }

}  // namespace platform::ui
