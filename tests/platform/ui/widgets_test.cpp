// Toggles, sliders, input fields and dropdowns driven by injected pointers and keys.

#include <gtest/gtest.h>

#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "ui_fixture.h"

namespace test {
namespace {

using platform::input::Input;
using platform::input::Key;
using platform::input::PointerPhase;

// Drives widgets the way a user would, by feeding pointer, text and key input and running frames,
// then checks their state, their visuals and the events they sent. Input takes effect when a frame
// processes it, so each step feeds first, runs a frame and only then checks. Canvases have no
// scaler, so the pixel boxes used for placement are also the coordinates to tap. Callbacks append
// to local lists, which show both the values and their order.
class Widgets : public UiTest {
 protected:
  // Adds the widget on top of an image, which gives the pointer something to hit across the whole
  // placement. The scene object holds the component, and the returned pointer is for access only.
  template <class W>
  W* MakeWidget(const std::string& name, SceneObject* parent, const Placement& p) {
    ui::Image* image = MakeImage(name, parent, p);
    return image->gameObject().AddComponent<W>();
  }
};

TEST_F(Widgets, TogglesOfAGroupKeepExactlyOneOn) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  SceneObject* groupObject = MakeRect("Group", &canvas->gameObject());
  auto* group = groupObject->AddComponent<ui::ToggleGroup>();
  std::vector<ui::Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    // The toggles are children of the canvas and not of the group object: membership comes from
    // the group pointer set below. Each is 90 wide in steps of 100, so x = 150 falls on the
    // second.
    auto* t = MakeWidget<ui::Toggle>("T" + std::to_string(i), &canvas->gameObject(),
                                     PixelBox(100.0f * i, 0, 100.0f * i + 90, 90));
    // The starting state is set before the group and the listener are attached, so the list of
    // changes holds only what the taps cause.
    t->SetIsOnWithoutNotify(i == 0);
    t->group = group;
    t->onValueChangedEvent().Add([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  Tap({150, 45});
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  // The old toggle reports going off before the new one reports going on.
  EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));

  Tap({150, 45});  // the only one on cannot be switched off
  EXPECT_TRUE(toggles[1]->isOn());
  // Lifts the rule just checked, so the same tap now leaves the group with none on.
  group->allowSwitchOff = true;
  Tap({150, 45});
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(Widgets, SlidersFollowThePointerAndClampTheirValue) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  auto* slider = MakeWidget<ui::Slider>("Slider", &canvas->gameObject(), PixelBox(100, 100, 500, 140));
  // The fill starts with zero width, so the 100 measured below must come from the slider: a
  // quarter of its 400.
  SceneObject* fill = MakeRect("Fill", &slider->gameObject(), {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  slider->fillRect = &Rect(fill);
  slider->SetMinValue(0);
  slider->SetMaxValue(10);
  std::vector<float> seen;
  auto sub = slider->onValueChanged().Subscribe([&](const float& v) { seen.push_back(v); });

  Input::FeedPointer(0, PointerPhase::Down, {200, 120});  // a quarter along
  engine.Frame();
  // (200 - 100) / 400 = 0.25 of the range 0 to 10.
  EXPECT_NEAR(slider->value(), 2.5f, 1e-4f);
  EXPECT_NEAR(Rect(fill).rect().width, 100, 1e-3f);
  Input::FeedPointer(0, PointerPhase::Move, {900, 120});  // far past the end
  engine.Frame();
  // The pointer is at twice the slider's length, which would be 20 without the clamp. The drag
  // also goes on although the pointer has left the slider.
  EXPECT_NEAR(slider->value(), 10, 1e-4f);
  Input::FeedPointer(0, PointerPhase::Up, {900, 120});
  engine.Frame();

  slider->SetWholeNumbers(true);
  slider->SetValue(3.6f);
  // Rounded to the nearest whole number, not cut down to 3.
  EXPECT_EQ(slider->value(), 4);
  slider->SetValue(-5);
  EXPECT_EQ(slider->value(), 0);
  // Listeners receive the clamped value, not the -5 that was asked for.
  EXPECT_EQ(seen.back(), 0);
  sub.Dispose();
}

TEST_F(Widgets, InputFieldsTakeTypedTextWhileFocused) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  auto* field = MakeWidget<ui::InputField>("Field", &canvas->gameObject(), PixelBox(0, 0, 300, 60));
  SceneObject* textObject = MakeRect("Text", &field->gameObject());
  auto* shown = textObject->AddComponent<ui::Text>();
  field->textComponent = shown;
  field->contentType = ui::ContentType::IntegerNumber;
  field->characterLimit = 4;
  std::vector<std::string> ended;
  field->onEndEdit().Add([&](const std::string& t) { ended.push_back(t); });

  Input::FeedText("12");  // not focused: ignored
  engine.Frame();
  EXPECT_EQ(field->text(), "");

  Tap({100, 30});
  EXPECT_TRUE(field->isFocused());
  Input::FeedText("-4a5x678");
  engine.Frame();
  // The letters are dropped without using up the limit, while the minus counts: -, 4, 5 and 6 fill
  // the four places and 7 and 8 are refused. The 12 typed before focus does not turn up later
  // either.
  EXPECT_EQ(field->text(), "-456");  // digits only, a leading minus, four characters at most
  EXPECT_EQ(shown->text(), "-456");
  Input::InjectKeyPress(Key::Backspace);
  engine.Frame();
  EXPECT_EQ(field->text(), "-45");
  Input::InjectKeyPress(Key::Return);
  engine.Frame();
  EXPECT_FALSE(field->isFocused());
  // The callback runs once, with the final text, and not for each edit.
  EXPECT_EQ(ended, std::vector<std::string>{"-45"});

  Tap({100, 30});
  Tap({800, 800});  // a press elsewhere ends the edit too
  EXPECT_FALSE(field->isFocused());
  // Ending an edit is reported even when the text was not changed in between.
  EXPECT_EQ(ended.size(), 2u);
}

TEST_F(Widgets, DropdownsListTheirOptionsAndTakeAPick) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  auto* dropdown = MakeWidget<ui::Dropdown>("Dropdown", &canvas->gameObject(), PixelBox(0, 1000, 300, 1060));
  SceneObject* captionObject = MakeRect("Caption", &dropdown->gameObject());
  dropdown->captionText = captionObject->AddComponent<ui::Text>();
  // Template: a list panel below the dropdown holding one item (a toggle with a label).
  SceneObject* templ = MakeRect("Template", &dropdown->gameObject(), PixelBox(0, -400, 300, 0));
  auto* layout = templ->AddComponent<ui::VerticalLayoutGroup>();
  // Keeps the items 100 high. Forced expansion would share out the 400 among three items, about
  // 133 each, and the tap at y = 750 would hit the second one.
  layout->childForceExpandHeight = false;
  ui::Image* item = MakeImage("Item", templ, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 100}});
  item->gameObject().AddComponent<ui::Toggle>();
  item->gameObject().AddComponent<ui::LayoutElement>()->preferredHeightValue = 100;
  MakeRect("Label", &item->gameObject())->AddComponent<ui::Text>();
  // Switched off so that the template itself is neither shown nor hit while the dropdown is
  // closed.
  templ->SetActive(false);
  dropdown->listTemplate = &Rect(templ);
  dropdown->AddOptions({"Low", "Medium", "High"});
  std::vector<int> picked;
  dropdown->onValueChangedEvent().Add([&](int v) { picked.push_back(v); });
  engine.Frame();
  // The first option is shown before anything is picked, and the list checked below proves that
  // this was not announced as a pick.
  EXPECT_EQ(dropdown->captionText->text(), "Low");

  Tap({150, 1030});
  ASSERT_TRUE(dropdown->isExpanded());
  engine.Frame();  // the list lays out its items
  // The list spans 600..1000 and stacks its items from the top: the third option spans 700..800.
  Tap({150, 750});
  // Picks are reported as zero-based indices, so the third option is 2.
  EXPECT_EQ(picked, std::vector<int>{2});
  EXPECT_EQ(dropdown->captionText->text(), "High");
  engine.Frame();
  EXPECT_FALSE(dropdown->isExpanded());
}

}  // namespace
}  // namespace test
