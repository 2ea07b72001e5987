// Tweens of UI targets: anchored positions, sizes, colours, canvas-group alpha, fill and sliders.

#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/tween/ui_tweens.h"

using namespace platform::tween;
using platform::engine::Destroy;
using platform::engine::SceneObject;
using platform::math::Color;
using platform::math::Vector2;
namespace ui = platform::ui;

namespace {

// Runs tweens on UI components and checks the values they write part of the way and at the end. A
// test gets a rect from NewRect, starts tweens on it or on components of its object, and then
// advances time with RunTo. Most checks use a linear ease over one second, so the expected values
// are plain fractions of the distance. The last test checks lifetime instead of values.
class UiTweens : public test::TweenFixture {
 protected:
  ui::RectTransform& NewRect(const char* name) {
    // The type argument gives the object a RectTransform as its transform. The cast is to a
    // reference, so a wrong type throws std::bad_cast here.
    SceneObject* o = SceneObject::Create(name, nullptr, ui::RectTransform::StaticType());
    return dynamic_cast<ui::RectTransform&>(o->transform());
  }
};

TEST_F(UiTweens, AnchoredPositionsAndSizes) {
  ui::RectTransform& moved = NewRect("moved");
  ui::RectTransform& slid = NewRect("slid");
  slid.SetAnchoredPosition({0, 40});
  DOAnchorPos(moved, {100, -50}, 1).SetEase(Ease::Linear);
  DOAnchorPosX(slid, 200, 1).SetEase(Ease::Linear);
  DOSizeDelta(moved, {300, 300}, 1).SetEase(Ease::Linear);
  RunTo(0.5);
  EXPECT_EQ(moved.anchoredPosition(), Vector2(50, -25));
  EXPECT_EQ(moved.sizeDelta(), Vector2(200, 200));  // from the default 100 x 100
  // Changes y while the x tween is still running. The 75 survives only if the tween writes x alone
  // and does not restore the 40 that y had at its start.
  slid.SetAnchoredPosition({slid.anchoredPosition().x, 75});
  RunTo(1);
  EXPECT_EQ(slid.anchoredPosition(), Vector2(200, 75)) << "a one-axis move leaves the other axis alone";
}

TEST_F(UiTweens, ColoursFadesAndFill) {
  ui::RectTransform& rect = NewRect("panel");
  auto* group = rect.gameObject().AddComponent<ui::CanvasGroup>();
  auto* image = rect.gameObject().AddComponent<ui::Image>();
  image->SetColor(Color(0, 1, 0, 1));
  image->SetFillAmount(0);
  DOFade(*group, 0, 1).SetEase(Ease::Linear);
  DOFade(*image, 0.5f, 1).SetEase(Ease::Linear);
  DOFillAmount(*image, 1, 1).SetEase(Ease::Linear);
  RunTo(0.5);
  EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
  // Alpha goes from 1 to 0.5, so halfway it is 0.75, and the green stays.
  EXPECT_EQ(image->color(), Color(0, 1, 0, 0.75f));
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
}

TEST_F(UiTweens, SliderValueGoesThroughTheSlider) {
  ui::RectTransform& rect = NewRect("slider");
  auto* slider = rect.gameObject().AddComponent<ui::Slider>();
  int notified = 0;
  slider->onValueChangedEvent().Add([&](float) { ++notified; });
  DOValue(*slider, 2, 1).SetEase(Ease::Linear);  // beyond the maximum of 1
  RunTo(0.25);
  // A quarter of the way from 0 to 2 is 0.5. A target clamped to 1 beforehand would give 0.25
  // here.
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  RunTo(1);
  EXPECT_FLOAT_EQ(slider->value(), 1) << "the slider clamps what the tween writes";
  EXPECT_GT(notified, 0);
}

TEST_F(UiTweens, ATweenDiesWithItsComponent) {
  ui::RectTransform& rect = NewRect("image");
  auto* image = rect.gameObject().AddComponent<ui::Image>();
  Tween fade = DOFade(*image, 0, 1);
  RunTo(0.25);
  EXPECT_TRUE(IsTweening(*image));
  Destroy(image);
  // The fade would last until 1, so at 0.375 only the destroyed image can have ended it.
  RunTo(0.375);
  EXPECT_FALSE(fade.IsActive());
}

}  // namespace
