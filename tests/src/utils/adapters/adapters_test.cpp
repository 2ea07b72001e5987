/*
 * Tests the adapters that put text, tweens, animators and sliders behind common calls, using real
 * components in a running engine. A test builds a scene object, adds the components that the
 * adapter should find beside it, calls the adapter and reads the result from the wrapped
 * component. Tweens and fills move on only while Advance lets time pass. Some tests leave the
 * wrapped component out: the forwarding adapters then throw, while the tween and animator adapters
 * do nothing.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "core/observers/animator_adapter.h"
#include "utils/adapters/adapters.h"
#include "../../corlune/tweening/tween_fixture.h"

namespace {

using game::utils::AnimationAdapterBehaviour;
using game::utils::MissingAdapteeError;
using game::utils::TextAdapterBehaviour;
using game::utils::UiTextAdapter;
using platform::engine::SceneObject;

class AdapterTest : public ::testing::Test, public tweening_test::TweenFixture {};

TEST_F(AdapterTest, ForwardingTextAdapterSetsTheWrappedTextNeverItself) {
  SceneObject* obj = SceneObject::Create("label");
  auto* forward = obj->AddComponent<TextAdapterBehaviour>();
  auto* text = obj->AddComponent<platform::ui::Text>();
  // The forwarder sits ahead of the real adapter on the object, so a search that simply took the
  // first adapter would find the forwarder itself.
  obj->AddComponent<UiTextAdapter>();
  forward->SetText("42");
  EXPECT_EQ(text->text(), "42");
  EXPECT_EQ(forward->Text(), "42");
  forward->SetColor(platform::math::Color::red());
  EXPECT_EQ(text->color(), platform::math::Color::red());
}

// Two forwarders of one kind on one object must not hand the call to each other for ever.
TEST_F(AdapterTest, TwoForwardersWithNothingToWrapFailClearly) {
  SceneObject* obj = SceneObject::Create("label");
  auto* a = obj->AddComponent<TextAdapterBehaviour>();
  obj->AddComponent<TextAdapterBehaviour>();
  EXPECT_THROW(a->SetText("x"), MissingAdapteeError);
  auto* p = obj->AddComponent<AnimationAdapterBehaviour>();
  obj->AddComponent<AnimationAdapterBehaviour>();
  EXPECT_THROW(p->Play(), MissingAdapteeError);
  // With a real adapter beside them, both forward to it.
  obj->AddComponent<platform::ui::Text>();
  obj->AddComponent<UiTextAdapter>();
  // The same forwarder threw a moment ago, so a failed search must not be remembered: it looks
  // again and now finds the real adapter.
  a->SetText("y");
  EXPECT_EQ(obj->GetComponent<platform::ui::Text>()->text(), "y");
}

TEST_F(AdapterTest, TweenerAdapterStopLeavesTheObjectWhereItIs) {
  SceneObject* obj = SceneObject::Create("mover");
  auto* mover = obj->AddComponent<corlune::tweening::PositionTweener>();
  // Keeps the tweener from starting by itself, so any movement comes from the adapter's Play().
  mover->SetIsOnEnable(false);
  mover->SetEndValue({10, 0, 0});
  mover->SetDuration(1.0f);
  auto* adapter = obj->AddComponent<game::utils::TweenerAdapter>();
  adapter->Play();
  Advance(0.5);
  const float x = obj->transform().localPosition().x;
  // Proves that the tween was under way, halfway through its 1 s; otherwise the exact comparison
  // after Stop() would also pass for an object that never moved.
  ASSERT_GT(x, 0.0f);
  adapter->Stop();
  Advance(0.2);
  EXPECT_EQ(obj->transform().localPosition().x, x);
  SceneObject* bare = SceneObject::Create("bare");
  auto* idle = bare->AddComponent<game::utils::TweenerAdapter>();
  idle->Play();
  idle->Stop();
}

TEST_F(AdapterTest, AnimatorAdapterWithoutAnimatorOrNameDoesNothing) {
  SceneObject* obj = SceneObject::Create("anim");
  auto* adapter = obj->AddComponent<game::observers::AnimatorAdapter>();
  adapter->Play();
  adapter->Stop();
  auto fill = adapter->Fill(0.5f);
  EXPECT_TRUE(fill.IsCompletedSuccessfully());

  SceneObject* withAnimator = SceneObject::Create("animated");
  auto* animator = withAnimator->AddComponent<platform::anim::Animator>();
  // Starts out disabled, so that an adapter which enabled the animator before checking the name
  // would be noticed.
  animator->SetEnabled(false);
  auto* named = withAnimator->AddComponent<game::observers::AnimatorAdapter>();
  named->Play();  // empty name: not even enabled
  EXPECT_FALSE(animator->enabled());
}

TEST_F(AdapterTest, SliderFillTakesItsDefaultDuration) {
  SceneObject* obj = SceneObject::Create("bar");
  obj->AddComponent<platform::ui::Slider>();
  auto* fill = obj->AddComponent<game::utils::SliderAdapter>();
  // No duration is set, so the default applies: the fill is still running after 0.2 s and done by
  // 0.3 s.
  auto task = fill->Fill(1.0f);
  Advance(0.2);
  EXPECT_FALSE(task.IsCompleted());
  Advance(0.1);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(obj->GetComponent<platform::ui::Slider>()->value(), 1.0f);
}

}  // namespace
