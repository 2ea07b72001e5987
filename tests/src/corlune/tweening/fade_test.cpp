/*
 * Plays fades of canvas groups and images, and a number counter on a text, over engine frames of
 * set length and reads alpha, active flag, colour or text between frames. Each test starts a tween
 * and lets the fixture's Advance move time on. What is read before the first Advance is what the
 * call did at once. No fade here is given a length, and 0.25 s, five frames of 0.05 s, is expected
 * to finish it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "corlune/tweening/fade.h"
#include "tween_fixture.h"

namespace {

namespace Fade = corlune::tweening::Fade;
using corlune::tweening::UiTweenerExtensions::DoCounter;
using platform::engine::SceneObject;
using platform::ui::CanvasGroup;

class FadeTest : public ::testing::Test, public tweening_test::TweenFixture {
 protected:
  CanvasGroup& Group(const char* name, float alpha) {
    SceneObject* obj = SceneObject::Create(name);
    auto* group = obj->AddComponent<CanvasGroup>();
    group->SetAlpha(alpha);
    return *group;
  }
};

TEST_F(FadeTest, OutFadesThenDisablesOnRequest) {
  for (const bool isDisable : {true, false}) {
    CanvasGroup& group = Group("panel", 1);
    const platform::tween::Tween fade = Fade::Out(&group.gameObject(), isDisable);
    ASSERT_TRUE(fade.assigned());
    Advance(0.1);
    EXPECT_TRUE(group.gameObject().activeSelf());
    // Two frames in, the fade must still be running; the next three bring the total to 0.25 s.
    EXPECT_GT(group.alpha(), 0.0f);
    Advance(0.15);
    EXPECT_EQ(group.alpha(), 0.0f);
    EXPECT_EQ(group.gameObject().activeSelf(), !isDisable) << "isDisable " << isDisable;
  }
}

TEST_F(FadeTest, KilledFadeOutLeavesTheObjectActive) {
  CanvasGroup& group = Group("panel", 1);
  // The kill comes before any frame, so the disabling at the end of the fade must not happen,
  // although 0.3 s would cover the whole fade.
  Fade::Out(group, true).Kill();
  Advance(0.3);
  EXPECT_TRUE(group.gameObject().activeSelf());
}

TEST_F(FadeTest, InActivatesAtOnceAndIsOpaqueAfterTheFade) {
  CanvasGroup& group = Group("panel", 0);
  group.gameObject().SetActive(false);
  const platform::tween::Tween fade = Fade::In(&group.gameObject());
  EXPECT_TRUE(fade.assigned());
  EXPECT_TRUE(group.gameObject().activeSelf());
  Advance(0.25);
  EXPECT_EQ(group.alpha(), 1.0f);

  SceneObject* plain = SceneObject::Create("plain");
  plain->SetActive(false);
  // Without a canvas group there is nothing to fade: the tween is unassigned, yet the object is
  // still activated.
  EXPECT_FALSE(Fade::In(plain).assigned());
  EXPECT_TRUE(plain->activeSelf());
  EXPECT_FALSE(Fade::In(static_cast<SceneObject*>(nullptr)).assigned());
}

TEST_F(FadeTest, ListOverloadsSkipMissingEntries) {
  CanvasGroup& a = Group("a", 1);
  SceneObject* b = SceneObject::Create("b");
  // The cast gives the null a type, so the braced list matches the component overload here and the
  // object overload below.
  Fade::Out(true, {&a, static_cast<platform::engine::Component*>(nullptr)});
  Fade::Out(true, {b, static_cast<SceneObject*>(nullptr)});
  // b has no canvas group, so it goes inactive within the call, while a has to fade first.
  EXPECT_FALSE(b->activeSelf());
  Advance(0.25);
  EXPECT_FALSE(a.gameObject().activeSelf());
  Fade::In({&a.gameObject(), b});
  EXPECT_TRUE(a.gameObject().activeSelf());
  EXPECT_TRUE(b->activeSelf());
}

TEST_F(FadeTest, ImageFadesSetTheirStartAlphaAndKeepTheColour) {
  SceneObject* obj = SceneObject::Create("image");
  auto* image = obj->AddComponent<platform::ui::Image>();
  image->SetColor({0.5f, 0.25f, 1.0f, 0.6f});
  Fade::In(*image);
  EXPECT_EQ(image->color().a, 0.0f);
  Advance(0.25);
  EXPECT_EQ(image->color().a, 1.0f);
  EXPECT_EQ(image->color().r, 0.5f);
  image->SetColor({0.5f, 0.25f, 1.0f, 0.3f});
  Fade::Out(*image);
  EXPECT_EQ(image->color().a, 1.0f);
  Advance(0.25);
  EXPECT_EQ(image->color().a, 0.0f);
  EXPECT_TRUE(obj->activeSelf());
}

TEST_F(FadeTest, CounterCountsFromTheShownNumberThroughThePattern) {
  struct Case {
    std::string shown;
    std::string pattern;
    float end;
    std::string atEnd;
    std::string firstStep;  // after a sliver of the tween: the start rounded up
  };
  // Text without a number counts from 0, so its first step rounds up to 1. "x7" counts down to 3:
  // just below 7 still rounds up to 7.
  const std::vector<Case> cases = {
      {"no number", "", 10, "10", "1"},
      {"x7", "x{0}", 3, "x3", "x7"},
      {"12", "{0}", 12, "12", "12"},
  };
  for (const Case& c : cases) {
    SceneObject* obj = SceneObject::Create("counter");
    auto* text = obj->AddComponent<platform::ui::Text>();
    text->SetText(c.shown);
    DoCounter(*text, c.end, 1.0f, c.pattern);
    Advance(0.01, 0.01);
    EXPECT_EQ(text->text(), c.firstStep) << c.shown;
    Advance(1.0);
    EXPECT_EQ(text->text(), c.atEnd) << c.shown;
  }
}

}  // namespace
