/*
 * Drives the tasks for loading and unloading scenes by running engine frames until they complete.
 * The fixture reads its scenes from a test data folder, where Extra holds the component that
 * loading hands to the callback. Failures are kept in the task and surface when Result is called.
 */
#include "support/test_data.h"
#include "corlune/tools/scene_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../extensions/engine_fixture.h"
#include "platform/engine/engine.h"

namespace {

using platform::engine::SceneManager;

// The component looked for in the loaded scene. Fields ties label to its name in the scene data,
// and the label tells the test which instance was handed over.
class ExtraMarker : public platform::engine::Behaviour {
  TR_COMPONENT(ExtraMarker, platform::engine::Behaviour)
 public:
  std::string label;
  static void Fields(platform::engine::FieldList<ExtraMarker>& f) { f("label", &ExtraMarker::label); }
};

class SceneToolsTest : public ::testing::Test, public utils_test::EngineFixture {
 public:
  SceneToolsTest() : EngineFixture(tablerun::testing::DataFolder("tests/src/corlune/tools")) {}
};

TEST_F(SceneToolsTest, LoadAdditiveHandsOverTheFirstActiveComponent) {
  SceneManager::Instance().CreateScene("Base");
  ExtraMarker* handed = nullptr;
  bool called = false;
  // The callback captures locals by reference, so the task has to finish before the test leaves;
  // the wait below sees to that.
  auto task = corlune::tools::SceneTools::LoadSceneAdditive<ExtraMarker>("Extra", [&](ExtraMarker* m) {
    called = true;
    handed = m;
  });
  // The call returns before the load is done; frames have to run to complete it.
  EXPECT_FALSE(task.IsCompleted());
  ASSERT_TRUE(engine.RunUntil([&] { return task.IsCompleted(); }, 10));
  EXPECT_TRUE(called);
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(handed->label, "awake");
  EXPECT_NE(SceneManager::Instance().GetSceneByName("Extra"), nullptr);
  EXPECT_NE(SceneManager::Instance().GetSceneByName("Base"), nullptr);  // additive: the other scene stays
}

TEST_F(SceneToolsTest, UnloadWaitsForTheUnloadAndTheAssetRelease) {
  SceneManager::Instance().CreateScene("Base");
  SceneManager::Instance().LoadScene("Extra", platform::engine::LoadSceneMode::Additive);
  bool done = false;
  auto task = corlune::tools::SceneTools::UnloadScene("Extra", [&] { done = true; });
  // The callback has not run inside the call itself, so code after UnloadScene can't count on the
  // scene being gone.
  EXPECT_FALSE(done);
  ASSERT_TRUE(engine.RunUntil([&] { return task.IsCompleted(); }, 10));
  // Completed may also mean failed; Result would throw the stored error here.
  task.Result();
  EXPECT_TRUE(done);
  EXPECT_EQ(SceneManager::Instance().GetSceneByName("Extra"), nullptr);
}

TEST_F(SceneToolsTest, UnknownScenesFailTheTask) {
  auto load = corlune::tools::SceneTools::LoadSceneAdditive<ExtraMarker>("Nowhere");
  // No frame is run: an unknown name fails at once, but the call itself doesn't throw. A caller
  // that ignores Result misses the error.
  ASSERT_TRUE(load.IsCompleted());
  EXPECT_THROW(load.Result(), std::invalid_argument);
  auto unload = corlune::tools::SceneTools::UnloadScene("NotLoaded");
  ASSERT_TRUE(unload.IsCompleted());
  EXPECT_THROW(unload.Result(), std::invalid_argument);
}

}  // namespace
