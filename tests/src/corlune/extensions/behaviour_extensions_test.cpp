/*
 * Checks the helpers that switch several scene objects or behaviours on or off in one call. Each
 * helper takes either a flag followed by loose arguments or a collection followed by the flag. The
 * plain forms pass over missing elements, while the NotNull forms throw before they change
 * anything.
 */
#include "corlune/extensions/behaviour_extensions.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"
#include "platform/engine/engine.h"

namespace {

namespace BE = corlune::extensions::BehaviourExtensions;
using platform::engine::Behaviour;
using platform::engine::Ref;
using platform::engine::SceneObject;

class Switchable : public Behaviour {
  TR_COMPONENT(Switchable, Behaviour)
};

class BehaviourExtensionsTest : public ::testing::Test, public utils_test::EngineFixture {};

TEST_F(BehaviourExtensionsTest, SetActiveSkipsMissingObjects) {
  SceneObject* a = SceneObject::Create("a");
  SceneObject* b = SceneObject::Create("b");
  SceneObject* gone = SceneObject::Create("gone");
  platform::engine::Destroy(gone);
  // Raw pointers, null, a Ref and a destroyed object are mixed in one call; the live ones after a
  // null must still be reached.
  BE::SetActive(false, a, nullptr, Ref<SceneObject>(b), gone);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  BE::SetActive(std::vector<SceneObject*>{a, nullptr, b}, true);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
}

TEST_F(BehaviourExtensionsTest, SetEnableSkipsMissingBehaviours) {
  auto* first = SceneObject::Create("a")->AddComponent<Switchable>();
  auto* second = SceneObject::Create("b")->AddComponent<Switchable>();
  BE::SetEnable(false, first, nullptr, second);
  EXPECT_FALSE(first->enabled());
  EXPECT_FALSE(second->enabled());
  BE::SetEnable(std::vector<Ref<Switchable>>{first, Ref<Switchable>()}, true);
  EXPECT_TRUE(first->enabled());
  // Not in the list, so it keeps the disabled state from the first call.
  EXPECT_FALSE(second->enabled());
}

TEST_F(BehaviourExtensionsTest, NotNullFormsRefuseAMissingElementBeforeChangingAnything) {
  SceneObject* a = SceneObject::Create("a");
  auto* on = a->AddComponent<Switchable>();
  EXPECT_THROW(BE::SetActiveNotNull(false, a, nullptr), std::invalid_argument);
  // The valid object stands before the null, so its unchanged state shows that the whole input is
  // checked first.
  EXPECT_TRUE(a->activeSelf());
  EXPECT_THROW(BE::SetEnableNotNull(std::vector<Switchable*>{on, nullptr}, false), std::invalid_argument);
  EXPECT_TRUE(on->enabled());
  BE::SetActiveNotNull(false, a);
  EXPECT_FALSE(a->activeSelf());
  BE::SetEnableNotNull(false, on);
  EXPECT_FALSE(on->enabled());
}

}  // namespace
