/*
 * Drives SceneFactory's asynchronous transitions on an engine built for each test and reads their
 * order from a shared list of strings. The overlay, a destroyed object and the core behaviour
 * append to that list as the transition reaches them, so one vector comparison covers the whole
 * sequence. Tests start a transition, then pump frames through the fixture until its task
 * completes. Static hooks on the test components inject failures or extra work midway, and the
 * fixture resets them before each test.
 */
#include "support/test_data.h"
#include <gtest/gtest.h>

#include "utils/scenes/scene_factory.h"

using namespace platform::engine;
using namespace game::utils;
namespace tasks = platform::tasks;

namespace {

std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

struct TestArg : BaseSceneArg {};

class Journaled : public Behaviour {
  TR_COMPONENT(Journaled, Behaviour)
 public:
  // Records the owner's name, which lets a test place the unloading of an old scene between
  // "shown" and "init".
  void OnDestroy() override { Journal().push_back("destroy " + name()); }
};

class TestOverlay : public BaseLoadingOverlay {
  TR_COMPONENT(TestOverlay, BaseLoadingOverlay)
 public:
  tasks::Task<> Show() override {
    Journal().push_back("show");
    // Two frames separate the entries: a transition that did not wait for the overlay would unload
    // or initialise between "show" and "shown".
    co_await tasks::DelayFrames(2);
    Journal().push_back("shown");
    // Runs before the task completes, so a hook still acts inside the overlay step.
    if (onShown) onShown();
  }
  tasks::Task<> Hide() override {
    Journal().push_back("hide");
    co_await tasks::DelayFrames(2);
  }
  static inline std::function<void()> onShown;
};

class TestCore : public BaseScene<TestArg> {
  TR_COMPONENT(TestCore, BaseScene<TestArg>)
  TR_SCENE_NAME("Core")
 public:
  // Logs whether Level is present at this moment, which shows if the additive scenes were loaded
  // before initialisation. The yield makes a scripted failure arrive on a later resumption, not
  // while the call is being made.
  tasks::Task<> Initialize(std::shared_ptr<TestArg> arg) override {
    Journal().push_back(std::string("init, level loaded: ") + (SceneManager::Instance().GetSceneByName("Level") ? "yes" : "no"));
    seenProgress = arg ? arg->Progress : nullptr;
    co_await tasks::Yield();
    if (fail) throw std::runtime_error("initialisation failed");
  }
  static inline IProgress* seenProgress = nullptr;
  static inline bool fail = false;
};

class Unnamed : public BaseScene<> {
  TR_COMPONENT(Unnamed, BaseScene<>)
 public:
  tasks::Task<> Initialize(std::shared_ptr<ProgressSceneArg>) override { co_return; }
};

class SceneLoader : public ::testing::Test {
 protected:
  SceneLoader() {
    // Statics outlive a test, so a leftover fail = true would break the next one. The engine
    // member is built before this body runs, so entries written during its construction are
    // dropped too.
    Journal().clear();
    TestOverlay::onShown = nullptr;
    TestCore::fail = false;
    TestCore::seenProgress = nullptr;
  }
  Engine engine{[] {
    EngineOptions o;
    o.assetsRoot = tablerun::testing::DataFolder("tests/src/utils/scenes");
    return o;
  }()};

  template <class T>
  void Finish(tasks::Task<T>& t) {
    engine.RunUntil([&] { return t.IsCompleted(); }, 200);
    // A fatal assertion here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(t.IsCompleted());
  }
  bool LoadingRootsActive() {
    Scene* loading = engine.scenes().GetSceneByName("Loading");
    // Judges by the first root alone; a scene that is not loaded counts as inactive.
    return loading && loading->GetRootGameObjects().at(0)->activeSelf();
  }
};

TEST_F(SceneLoader, RunsTheStepsInOrderBehindTheOverlay) {
  engine.scenes().LoadScene("Old");
  auto arg = std::make_shared<TestArg>();
  auto t = SceneFactory::LoadSceneByNamesAsync<TestCore, TestArg>(arg, "Level", {"Level"});
  Finish(t);
  EXPECT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"show", "shown", "destroy OldRoot", "init, level loaded: yes", "hide"}));
  EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "Level");
  EXPECT_EQ(SceneFactory::GetAllAdditiveScenes(), (std::vector<std::string>{"Core", "Level"}));
  ASSERT_NE(TestCore::seenProgress, nullptr);
  // The test set no Progress, so the transition itself stored the overlay in the argument.
  EXPECT_NE(dynamic_cast<TestOverlay*>(TestCore::seenProgress), nullptr);
  EXPECT_FALSE(LoadingRootsActive());
}

TEST_F(SceneLoader, ActiveSceneDefaultsToTheTargetAndLoadingIsLoadedOnce) {
  auto t1 = SceneFactory::LoadSceneByNamesAsync<TestCore, TestArg>(nullptr, "", {"Level"});
  Finish(t1);
  // An empty active name falls back to the target scene, Core.
  EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "Core");
  auto t2 = SceneFactory::LoadSceneByNamesAsync<TestCore, TestArg>(nullptr, "Extra", {"Extra"});
  Finish(t2);
  EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "Extra");
  int loadingScenes = 0;
  for (Scene* s : engine.scenes().LoadedScenes()) loadingScenes += s->name() == "Loading";
  EXPECT_EQ(loadingScenes, 1);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "show"), 2);
}

TEST_F(SceneLoader, ASceneLoadedWhileTheOverlayShowsIsNotUnloaded) {
  // Extra appears while the transition is already running. A list of scenes to unload taken after
  // the overlay had finished would include it.
  TestOverlay::onShown = [] { SceneManager::Instance().LoadScene("Extra", LoadSceneMode::Additive); };
  auto t = SceneFactory::LoadSceneByNamesAsync<TestCore, TestArg>(nullptr, "", {});
  Finish(t);
  EXPECT_NE(engine.scenes().GetSceneByName("Extra"), nullptr);
}

TEST_F(SceneLoader, WithoutOverlayOrSceneBehaviourTheTransitionStillCompletes) {
  engine.scenes().LoadScene("Loading", LoadSceneMode::Additive);
  // Removing the root takes the overlay away, and Level holds no TestCore, so nothing is left to
  // write to the journal.
  DestroyImmediate(engine.scenes().GetSceneByName("Loading")->GetRootGameObjects().at(0));
  auto arg = std::make_shared<TestArg>();
  auto t = SceneFactory::LoadSceneAsync<TestCore, TestArg>("Level", arg, "", {});
  Finish(t);
  EXPECT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_EQ(arg->Progress, nullptr);
  EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "Level");
  EXPECT_TRUE(Journal().empty());
}

TEST_F(SceneLoader, FailuresStopTheTransitionAtTheirStep) {
  // A type without a scene name fails before anything is touched.
  engine.scenes().LoadScene("Old");
  EXPECT_THROW(SceneFactory::GetNameBySceneType<Unnamed>(), std::runtime_error);
  auto unnamed = SceneFactory::LoadSceneByNamesAsync<Unnamed, ProgressSceneArg>(nullptr, "", {});
  // Already faulted without a single frame having run.
  ASSERT_TRUE(unnamed.IsFaulted());
  try {
    unnamed.Result();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Set SceneNameAttribute on Unnamed");
  }
  EXPECT_NE(engine.scenes().GetSceneByName("Old"), nullptr);

  // A failing initialisation ends the transition there: the loading scene stays on.
  TestCore::fail = true;
  auto failing = SceneFactory::LoadSceneByNamesAsync<TestCore, TestArg>(nullptr, "", {});
  Finish(failing);
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_TRUE(LoadingRootsActive());
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "hide"), 0);

  // A scene the build lacks fails with the awaiter's message after the old scenes went.
  auto missing = SceneFactory::LoadSceneAsync<TestCore, TestArg>("NoSuchScene", nullptr, "", {});
  Finish(missing);
  ASSERT_TRUE(missing.IsFaulted());
  EXPECT_THROW(missing.Result(), NullReferenceError);
}

TEST_F(SceneLoader, TwoTransitionsStartedTogetherRunOneAfterTheOther) {
  auto first = SceneFactory::LoadSceneByNamesAsync<TestCore, TestArg>(nullptr, "Level", {"Level"});
  auto second = SceneFactory::LoadSceneByNamesAsync<TestCore, TestArg>(nullptr, "Extra", {"Extra"});
  // Waiting for the second is enough because the first must finish before it. The "no" in the
  // second run shows that Level was gone by then; overlapping runs would mix their entries.
  Finish(second);
  EXPECT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_TRUE(second.IsCompletedSuccessfully());
  std::vector<std::string> expected{"show", "shown", "init, level loaded: yes", "hide",
                                    "show", "shown", "init, level loaded: no",  "hide"};
  EXPECT_EQ(Journal(), expected);
  EXPECT_EQ(SceneFactory::GetAllAdditiveScenes(), (std::vector<std::string>{"Core", "Extra"}));
}

TEST_F(SceneLoader, AwaitingAMissingOperationFails) {
  // Throws from GetAwaiter itself, before anything is awaited.
  EXPECT_THROW(AsyncOperationExtensions::GetAwaiter(nullptr), NullReferenceError);
}

}  // namespace
