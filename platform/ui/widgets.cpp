/*
 * Turns pointer, keyboard and code input into widget values. Where a widget holds a value, input
 * ends in a setter that clamps or filters the proposal, stores it, redraws the linked graphics and
 * only then tells listeners, first on the reactive stream and then through the plain callback.
 * Loading writes the stored fields directly, so the enable, start and after-load hooks redraw
 * without notifying. Toggles also answer to their group, which switches the others off. A text
 * field edits only while focused, and focus comes and goes with the event system's selection.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

namespace platform::ui {

using math::Vector2;

namespace {
/// Pushes into a stream without letting a subscriber's failure stop the widget.
template <class T>
void Emit(rx::Subject<T>& subject, const T& value, const char* what) {
  try {
    subject.OnNext(value);
  } catch (const std::exception& e) {
    core::Log::Error(std::string(what) + " subscriber failed: " + e.what());
  }
}

// Counts characters by skipping UTF-8 continuation bytes, those of the form 10xxxxxx. "é" is
// stored as C3 A9: C3 counts, A9 does not, so the length is 1.
std::size_t Utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Removes one whole character by dropping bytes until a non-continuation byte has gone. From "aé"
// it pops A9, then C3, and stops with "a". An empty string is left alone.
void PopUtf8(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}
}  // namespace

// ---- Button ------------------------------------------------------------------------------------

void Button::Press() {
  // This gate serves clicks and calls from code alike, which is why OnPointerClick checks only the
  // mouse button.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  Emit(clicks_, rx::Unit{}, "Button click");
  clickEvent_.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  Press();
}

// Completing the stream tells subscribers that no further click will come. The other widgets end
// their streams in the same way.
void Button::OnDestroy() { clicks_.OnCompleted(); }

// ---- Toggle ------------------------------------------------------------------------------------

void Toggle::ShowGraphic() const {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  ToggleGroup* g = group.get();
  // Only an active, enabled toggle is held back by its group. A disabled one may switch off even
  // when it is the last one on.
  if (!value && g != nullptr && !g->allowSwitchOff && isActiveAndEnabled()) {
    // The last toggle of a group that must keep one on stays on.
    bool otherOn = false;
    for (Toggle* t : g->toggles())
      if (t != this && t->isOn_) otherOn = true;
    if (!otherOn) return;
  }
  isOn_ = value;
  // The group switches the others off before this toggle's own listeners run, so they already see
  // a group with a single toggle on.
  if (value && g != nullptr) g->NotifyToggleOn(*this, notify);
  ShowGraphic();
  if (notify) {
    Emit(changes_, value, "Toggle");
    changedEvent_.Invoke(value);
  }
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

// An "on" toggle claims its group silently when enabled. If two toggles of a group were both
// loaded as on, the one enabled last stays on.
void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (isOn_)
    if (ToggleGroup* g = group.get()) g->NotifyToggleOn(*this, false);
  ShowGraphic();
}

void Toggle::OnDestroy() { changes_.OnCompleted(); }
void Toggle::OnAfterDeserialize() { ShowGraphic(); }

// Membership is stored only in each toggle's own `group`, so the list comes from a fresh scene
// search on every call. Avoid calling it in tight loops.
std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : engine::FindObjectsOfType<Toggle>(true))
    if (t->group.get() == this) out.push_back(t);
  return out;
}

// Writes the flag directly instead of calling Set, so the rule that one toggle must stay on is not
// tested again for each toggle switched off here.
void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
  for (Toggle* t : toggles())
    if (t != &toggle && t->isOn_) {
      t->isOn_ = false;
      t->ShowGraphic();
      if (sendCallback) {
        Emit(t->changes_, false, "Toggle");
        t->changedEvent_.Invoke(false);
      }
    }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool keep = allowSwitchOff;
  // Raised for the length of the loop because Set would otherwise refuse to switch off the last
  // toggle that is on.
  allowSwitchOff = true;
  for (Toggle* t : toggles()) t->Set(false, sendCallback);
  allowSwitchOff = keep;
}

bool ToggleGroup::AnyTogglesOn() const {
  for (Toggle* t : toggles())
    if (t->isOn()) return true;
  return false;
}

// ---- Slider ------------------------------------------------------------------------------------

float Slider::Clamped(float v) const {
  // NaN and infinity leave the current value as it is, so a bad computation cannot get into the
  // slider.
  if (!std::isfinite(v)) return value_;
  // The limits are ordered first because std::clamp needs lo <= hi, while the two may be set in
  // either order.
  const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  v = Clamped(v);
  // An unchanged value still needs a redraw, since the limits may have moved. With value 5,
  // raising the maximum from 10 to 20 takes the fill from 0.5 to 0.25.
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) {
    Emit(changes_, value_, "Slider");
    changedEvent_.Invoke(value_);
  }
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  minValue_ = v;
  // Setting the old value again pulls it into the new range. With value 3 and a new minimum of 5
  // it becomes 5, and listeners are told.
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool v) {
  wholeNumbers_ = v;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  // A range of no width has no fraction to report, so it reads as 0.
  if (maxValue_ == minValue_) return 0;
  return math::Mathf::InverseLerp(minValue_, maxValue_, value_);
}

// With limits 0 and 10 and whole numbers on, 0.26 becomes 2.6 here and is then rounded to 3 in
// Clamped.
void Slider::SetNormalizedValue(float v) { SetValue(math::Mathf::Lerp(minValue_, maxValue_, math::Mathf::Clamp01(v))); }

// Draws the value by moving anchors along the slider's axis only, leaving the other axis as
// authored. At a fraction of 0.25, left to right fills 0 to 0.25 with the handle at 0.25, while
// right to left fills 0.75 to 1 with the handle at 0.75.
void Slider::UpdateVisuals() {
  const int axis = (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0 : 1;
  const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const float t = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
    lo[axis] = reverse ? 1 - t : 0;
    hi[axis] = reverse ? 1 : t;
    fill->SetAnchorMin(lo);
    fill->SetAnchorMax(hi);
  }
  if (RectTransform* handle = handleRect.get()) {
    Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
    lo[axis] = hi[axis] = reverse ? 1 - t : t;
    handle->SetAnchorMin(lo);
    handle->SetAnchorMax(hi);
  }
}

// Measures the pointer in the handle's parent, else the fill's parent, else the slider's own rect.
// Anchors are fractions of a parent, so measuring there makes the handle land under the pointer.
void Slider::UpdateFromPointer(const PointerEventData& eventData) {
  RectTransform* track = nullptr;
  if (RectTransform* h = handleRect.get()) track = AsRect(*h->parent());
  if (track == nullptr)
    if (RectTransform* f = fillRect.get()) track = f->parent() ? AsRect(*f->parent()) : nullptr;
  if (track == nullptr) track = AsRect(transform());
  if (track == nullptr) return;
  const int axis = (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0 : 1;
  const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const Vector2 local = ScreenPointToLocalPointInRectangle(*track, eventData.position);
  const math::Rect r = track->rect();
  const float lo = axis == 0 ? r.xMin() : r.yMin(), hi = axis == 0 ? r.xMax() : r.yMax();
  // On a track from -100 to 100, a local position of 50 gives 150 / 200 = 0.75, or 0.25 when
  // reversed. A track without size gives 0 here instead of dividing by zero.
  float t = hi > lo ? math::Mathf::Clamp01((local[axis] - lo) / (hi - lo)) : 0;
  if (reverse) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  if (eventData.button == InputButton::Left && IsInteractable()) UpdateFromPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (eventData.button == InputButton::Left && IsInteractable()) UpdateFromPointer(eventData);
}

// Without the threshold, the handle follows the first small movement instead of lagging until a
// drag is recognised.
void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::OnDestroy() { changes_.OnCompleted(); }

void Slider::OnAfterDeserialize() {
  // Loading can leave a value outside its limits; it is corrected here without telling listeners.
  value_ = Clamped(value_);
  UpdateVisuals();
}

// ---- Dropdown ----------------------------------------------------------------------------------

void Dropdown::Set(int v, bool notify) {
  const int last = static_cast<int>(options.size()) - 1;
  // With three options, 7 becomes 2 and -1 becomes 0. An empty list also gives 0.
  v = last < 0 ? 0 : std::clamp(v, 0, last);
  const bool changed = v != value_;
  value_ = v;
  // Runs even when the index is unchanged, because the option's text may be different by now.
  RefreshShownValue();
  if (changed && notify) {
    Emit(changes_, value_, "Dropdown");
    changedEvent_.Invoke(value_);
  }
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  // The choice goes back to 0 without notifying anyone.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText.get())
    caption->SetText(value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(value_)].text
                                                                              : std::string());
}

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::Show() {
  if (isExpanded() || !isActiveAndEnabled() || !IsInteractable()) return;
  RectTransform* templ = listTemplate.get();
  if (templ == nullptr) {
    core::Log::Warning("Dropdown '" + name() + "' has no template to show its options");
    return;
  }
  engine::SceneObject* list = engine::Instantiate(templ->gameObject(), templ->parent());
  list->SetName("Dropdown List");
  // Recorded before the item is looked up, so a list without any toggle still counts as open and
  // Hide can remove it.
  list_ = list;
  // The item: the first toggle inside the copy; one copy of it per option.
  Toggle* item = list->GetComponentInChildren<Toggle>(true);
  if (item == nullptr) {
    list->SetActive(true);
    return;
  }
  engine::SceneObject& itemObject = item->gameObject();
  // Switched off before copying, so the item itself stays hidden and each copy is filled in before
  // it is shown.
  itemObject.SetActive(false);
  // The callbacks hold a checked reference, so a press does nothing once the dropdown has gone.
  engine::Ref<Dropdown> self(this);
  for (std::size_t i = 0; i < options.size(); ++i) {
    engine::SceneObject* copy = engine::Instantiate(itemObject, itemObject.transform().parent());
    copy->SetName("Item " + std::to_string(i) + ": " + options[i].text);
    if (Text* label = copy->GetComponentInChildren<Text>(true)) label->SetText(options[i].text);
    auto* toggle = copy->GetComponent<Toggle>();
    // Outside a group, neither the keep-one-on rule nor another copy can interfere with the mark
    // set next.
    toggle->group.reset();
    // Set silently and before the callback is attached, so marking the current choice does not
    // count as picking it.
    toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
    const int index = static_cast<int>(i);
    // The new state is ignored on purpose: pressing the option already chosen switches its toggle
    // off, yet that must still close the list.
    toggle->onValueChangedEvent().Add([self, index](bool) {
      if (Dropdown* d = self.get()) {
        d->SetValue(index);
        d->Hide();
      }
    });
    copy->SetActive(true);
  }
  list->SetActive(true);
}

void Dropdown::Hide() {
  if (engine::SceneObject* list = list_.get()) engine::Destroy(list);
  // Dropping the reference makes isExpanded false at once, whenever the list object itself goes.
  list_.reset();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !IsInteractable()) return;
  if (isExpanded()) Hide();
  else Show();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::OnDestroy() { changes_.OnCompleted(); }

// ---- InputField --------------------------------------------------------------------------------

std::string InputField::Filter(const std::string& input) const {
  std::string out;
  // The input is judged as if appended to `text_`, so the limit, the leading minus and the single
  // dot depend on what is already there. Callers must put `text_` in the right state first.
  std::size_t count = Utf8Length(text_);
  const std::string& current = text_;
  bool hasDot = current.find('.') != std::string::npos;
  bool empty = current.empty();
  for (std::size_t i = 0; i < input.size();) {
    const unsigned char c = static_cast<unsigned char>(input[i]);
    // The lead byte gives the sequence length: C3 starts two bytes, E2 three. A stray byte counts
    // as one, and a sequence cut off at the end of the input is dropped.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > input.size()) break;
    const std::string ch = input.substr(i, len);
    i += len;
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
    if (len == 1 && (c < 0x20 || c == 0x7F)) continue;  // control characters never enter a one-line field
    bool ok = true;
    switch (contentType) {
      case ContentType::IntegerNumber:
        // A minus counts only as the very first character, so "1-2" yields "12".
        ok = (c >= '0' && c <= '9') || (c == '-' && empty && out.empty());
        break;
      case ContentType::DecimalNumber:
        // Just the first dot is kept, so "1.2.3" yields "1.23".
        ok = (c >= '0' && c <= '9') || (c == '-' && empty && out.empty()) || (c == '.' && !hasDot);
        if (c == '.') hasDot = true;
        break;
      case ContentType::Alphanumeric:
        ok = len == 1 && std::isalnum(c);
        break;
      case ContentType::Standard:
      case ContentType::Password:
        break;
    }
    if (!ok) continue;
    out += ch;
    ++count;
  }
  return out;
}

void InputField::Set(std::string value, bool notify) {
  const std::string previous = text_;
  // Emptied first so that the new value is filtered on its own. Otherwise "-5" replacing "12"
  // would lose its minus, and the old length would count against the limit.
  text_.clear();
  text_ = Filter(value);
  Show();
  if (notify && text_ != previous) {
    Emit(changes_, text_, "InputField");
    changedEvent_.Invoke(text_);
  }
}

void InputField::SetText(std::string value) { Set(std::move(value), true); }
void InputField::SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }

void InputField::Show() {
  if (Text* t = textComponent.get())
    t->SetText(contentType == ContentType::Password ? std::string(Utf8Length(text_), '*') : text_);
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !IsInteractable() || readOnly) return;
  EventSystem::current().SetSelectedGameObject(&gameObject());
}

void InputField::DeactivateInputField() {
  // Clearing the selection below can lead back here through OnDeselect. The flag is dropped before
  // anything is raised, so an edit ends only once.
  if (!focused_) return;
  focused_ = false;
  endEditEvent_.Invoke(text_);
  if (EventSystem::current().currentSelectedGameObject() == &gameObject()) EventSystem::current().SetSelectedGameObject(nullptr);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  focused_ = IsInteractable() && !readOnly;
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

void InputField::Update() {
  if (!focused_) return;
  auto& in = input::Input::service();
  std::string next = text_;
  bool edited = false;
  if (in.GetKeyDown(input::Key::Backspace) && !next.empty()) {
    PopUtf8(next);
    edited = true;
  }
  if (!in.inputString().empty()) {
    // Filter against the text as it stands after the deletion.
    std::swap(text_, next);
    const std::string added = Filter(in.inputString());
    // Swapped back so that SetText compares the result with the text as it was before this frame's
    // edit.
    std::swap(text_, next);
    next += added;
    edited = edited || !added.empty();
  }
  if (edited) SetText(next);
  // Checked after the edit, so the end-edit callback receives characters typed in the same frame
  // as Return.
  if (in.GetKeyDown(input::Key::Return)) DeactivateInputField();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::OnDestroy() { changes_.OnCompleted(); }

void InputField::OnAfterDeserialize() {
  std::string authored = std::move(text_);
  // A moved-from string has no guaranteed content, and Filter must start from empty text.
  text_.clear();
  text_ = Filter(authored);
  Show();
}

}  // namespace platform::ui
