#pragma once
/// The interactive widgets: `Button`, `Toggle` with `ToggleGroup`, `Slider`, `Dropdown` and
/// `InputField`. Each reports changes both as a reactive stream (for game code that composes
/// streams) and as a plain multicast callback.

#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace platform::ui {

/// A clickable widget.
class Button : public Selectable, public IPointerClickHandler {
  TR_COMPONENT(Button, Selectable)

 public:
  /// Every click, as a stream (stays open while the button lives).
  rx::Observable<rx::Unit> onClick() const { return clicks_.AsObservable(); }
  /// The same clicks as plain callbacks.
  core::Event<>& onClickEvent() { return clickEvent_; }
  /// Clicks the button from code when it is active and interactable.
  void Press();

  void OnPointerClick(PointerEventData& eventData) override;
  void OnDestroy() override;

 private:
  rx::Subject<rx::Unit> clicks_;
  core::Event<> clickEvent_;
};

class ToggleGroup;

/// An on/off switch; its `graphic` (a check mark) shows while on.
class Toggle : public Selectable, public IPointerClickHandler {
  TR_COMPONENT(Toggle, Selectable)

 public:
  bool isOn() const { return isOn_; }
  /// Sets the value, notifying listeners when it changed.
  void SetIsOn(bool value);
  /// Sets the value without notifying anyone.
  void SetIsOnWithoutNotify(bool value);
  /// Shown while on.
  engine::Ref<Graphic> graphic;
  /// At most one toggle of a group is on.
  engine::Ref<ToggleGroup> group;

  rx::Observable<bool> onValueChanged() const { return changes_.AsObservable(); }
  core::Event<bool>& onValueChangedEvent() { return changedEvent_; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnAfterDeserialize() override;

  static void Fields(engine::FieldList<Toggle>& f) {
    f("isOn", &Toggle::isOn_);
    f("graphic", &Toggle::graphic);
    f("group", &Toggle::group);
  }

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void ShowGraphic() const;
  bool isOn_ = true;
  rx::Subject<bool> changes_;
  core::Event<bool> changedEvent_;
};

/// Keeps at most one of its toggles on (exactly one unless `allowSwitchOff`).
class ToggleGroup : public engine::Behaviour {
  TR_COMPONENT(ToggleGroup, engine::Behaviour)

 public:
  bool allowSwitchOff = false;
  /// The toggles that name this group, in scene order.
  std::vector<Toggle*> toggles() const;
  /// Turns every toggle off (when allowed) .
  void SetAllTogglesOff(bool sendCallback = true);
  /// Some toggle of the group is on.
  bool AnyTogglesOn() const;
  /// Called by a toggle turning on: turns the others off.
  void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);

  static void Fields(engine::FieldList<ToggleGroup>& f) { f("allowSwitchOff", &ToggleGroup::allowSwitchOff); }
};

/// Which way a slider grows.
enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

/// A value between a minimum and a maximum, shown by a fill rect and a handle, dragged with the
/// pointer.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  TR_COMPONENT(Slider, Selectable)

 public:
  /// Stretched from the start to the value along the direction.
  engine::Ref<RectTransform> fillRect;
  /// Placed at the value.
  engine::Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue() const { return minValue_; }
  void SetMinValue(float value);
  float maxValue() const { return maxValue_; }
  void SetMaxValue(float value);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool value);

  float value() const { return value_; }
  /// Clamps (and rounds for whole numbers), notifying when it changed.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  /// The value as 0..1 between min and max.
  float normalizedValue() const;
  void SetNormalizedValue(float value);

  rx::Observable<float> onValueChanged() const { return changes_.AsObservable(); }
  core::Event<float>& onValueChangedEvent() { return changedEvent_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnAfterDeserialize() override;

  static void Fields(engine::FieldList<Slider>& f) {
    f("fillRect", &Slider::fillRect);
    f("handleRect", &Slider::handleRect);
    f("direction", &Slider::direction);
    f("minValue", &Slider::minValue_);
    f("maxValue", &Slider::maxValue_);
    f("wholeNumbers", &Slider::wholeNumbers_);
    f("value", &Slider::value_);
  }

 private:
  float Clamped(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateFromPointer(const PointerEventData& eventData);
  float minValue_ = 0, maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  rx::Subject<float> changes_;
  core::Event<float> changedEvent_;
};

/// One choice of a dropdown.
struct DropdownOption {
  std::string text;
  static void Fields(engine::FieldList<DropdownOption>& f) { f("text", &DropdownOption::text); }
};

/// A button that shows the chosen option and, when clicked, a list of the options to pick from.
/// The list is a copy of `template` (an inactive child) with one copy of its item (the first
/// child of the template's content that carries a Toggle) per option.
class Dropdown : public Selectable, public IPointerClickHandler {
  TR_COMPONENT(Dropdown, Selectable)

 public:
  std::vector<DropdownOption> options;
  /// Shows the chosen option's text.
  engine::Ref<Text> captionText;
  /// The list shown while open; an inactive child of the dropdown.
  engine::Ref<RectTransform> listTemplate;
  /// The item's label inside the template.
  engine::Ref<Text> itemText;

  int value() const { return value_; }
  /// Chooses an option (clamped), notifying when it changed.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  /// Updates the caption from the chosen option.
  void RefreshShownValue();
  /// Opens or closes the list.
  void Show();
  void Hide();
  bool isExpanded() const { return list_.alive(); }

  rx::Observable<int> onValueChanged() const { return changes_.AsObservable(); }
  core::Event<int>& onValueChangedEvent() { return changedEvent_; }

  void OnPointerClick(PointerEventData& eventData) override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Fields(engine::FieldList<Dropdown>& f) {
    f("options", &Dropdown::options);
    f("captionText", &Dropdown::captionText);
    f("template", &Dropdown::listTemplate);
    f("itemText", &Dropdown::itemText);
    f("value", &Dropdown::value_);
  }

 private:
  void Set(int v, bool notify);
  int value_ = 0;
  engine::Ref<engine::SceneObject> list_;
  rx::Subject<int> changes_;
  core::Event<int> changedEvent_;
};

/// What an input field accepts.
enum class ContentType { Standard = 0, IntegerNumber = 1, DecimalNumber = 2, Alphanumeric = 3, Password = 4 };

/// A one-line text entry. A click focuses it (it becomes the event system's selected object);
/// typed text and Backspace edit it; Return or a press elsewhere ends the edit.
class InputField : public Selectable, public IPointerClickHandler {
  TR_COMPONENT(InputField, Selectable)

 public:
  /// Shows the text.
  engine::Ref<Text> textComponent;
  /// Shown while the text is empty.
  engine::Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  /// 0: no limit (counted in characters).
  int characterLimit = 0;
  bool readOnly = false;

  const std::string& text() const { return text_; }
  /// Sets the text (filtered by the content type and limit), notifying when it changed.
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  rx::Observable<std::string> onValueChanged() const { return changes_.AsObservable(); }
  core::Event<const std::string&>& onValueChangedEvent() { return changedEvent_; }
  /// Raised with the text when an edit ends.
  core::Event<const std::string&>& onEndEdit() { return endEditEvent_; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSelect() override;
  void OnDeselect() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnAfterDeserialize() override;

  static void Fields(engine::FieldList<InputField>& f) {
    f("text", &InputField::text_);
    f("textComponent", &InputField::textComponent);
    f("placeholder", &InputField::placeholder);
    f("contentType", &InputField::contentType);
    f("characterLimit", &InputField::characterLimit);
    f("readOnly", &InputField::readOnly);
  }

 private:
  std::string Filter(const std::string& input) const;
  void Set(std::string value, bool notify);
  void Show();
  std::string text_;
  bool focused_ = false;
  rx::Subject<std::string> changes_;
  core::Event<const std::string&> changedEvent_, endEditEvent_;
};

}  // namespace platform::ui
