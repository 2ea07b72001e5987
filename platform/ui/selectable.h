#pragma once
/// `Selectable`: the base of the interactive widgets (button, toggle, slider, dropdown, input
/// field): the interactable switch (combined with the canvas groups above), the visual states
/// (normal, highlighted, pressed, selected, disabled) shown as a colour tint of a target
/// graphic, and press and release events.

#include "platform/core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/math.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace platform::ui {

/// How a selectable shows its state.
enum class Transition { None = 0, ColorTint = 1 };

/// The state tints of a ColorTint transition.
struct ColorBlock {
  math::Color normalColor = math::Color::white();
  math::Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  math::Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  math::Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  math::Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  ///< seconds, unscaled

  static void Fields(engine::FieldList<ColorBlock>& f) {
    f("normalColor", &ColorBlock::normalColor);
    f("highlightedColor", &ColorBlock::highlightedColor);
    f("pressedColor", &ColorBlock::pressedColor);
    f("selectedColor", &ColorBlock::selectedColor);
    f("disabledColor", &ColorBlock::disabledColor);
    f("colorMultiplier", &ColorBlock::colorMultiplier);
    f("fadeDuration", &ColorBlock::fadeDuration);
  }
};

/// The visual state of a selectable.
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

/// Base of the interactive widgets; see the file comment.
class Selectable : public engine::Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  TR_COMPONENT(Selectable, engine::Behaviour)

 public:
  /// The widget's own switch (see IsInteractable for the combined answer).
  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  /// The graphic tinted by the transition; when unset, the Graphic on the same object.
  engine::Ref<Graphic> targetGraphic;

  /// Interactable here and in every canvas group above (up to one that ignores its parents).
  bool IsInteractable() const;
  /// The state shown now.
  SelectionState currentSelectionState() const;

  /// Raised when a left press lands on this widget while it is interactable.
  core::Event<>& onPressed() { return pressedEvent_; }
  /// Raised when that press is released (wherever the pointer is).
  core::Event<>& onReleased() { return releasedEvent_; }
  /// A press is being held on this widget.
  bool isPointerDown() const { return pointerDown_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect() override;
  void OnDeselect() override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  static void Fields(engine::FieldList<Selectable>& f) {
    f("interactable", &Selectable::interactable_);
    f("transition", &Selectable::transition);
    f("colors", &Selectable::colors);
    f("targetGraphic", &Selectable::targetGraphic);
  }

 protected:
  /// Shows a state; `instant` skips the fade.
  virtual void DoStateTransition(SelectionState state, bool instant);
  Graphic* target() const;

 private:
  bool interactable_ = true;
  bool pointerDown_ = false;
  bool hovered_ = false;
  bool selected_ = false;
  bool hasShown_ = false;
  SelectionState shown_ = SelectionState::Normal;
  core::Event<> pressedEvent_, releasedEvent_;
};

}  // namespace platform::ui
