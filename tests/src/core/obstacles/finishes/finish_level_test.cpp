// The finishes in a level scene: the level sets them up through their base class and their
// start-of-play hooks run, whether the scene is played alone or set up next to the game scene.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "finishes_fixture.h"
#include "support/level_scene.h"
#include "core/level/boosters/clone_booster.h"
#include "core/level/controller/level_behaviour.h"
#include "core/obstacles/finishes/crumbling_obstacle.h"
#include "core/obstacles/finishes/invisible_finish_obstacle.h"
#include "core/obstacles/finishes/timer_finish_obstacle.h"
#include "platform/engine/scene.h"
#include "utils/helpers/scene_extensions.h"

namespace finishes_test {
namespace {

using game::level::LevelBehaviour;
using game::obstacles::CrumblingObstacle;
using game::obstacles::IStartInitialized;
using game::obstacles::InitializedWrapper;
using game::obstacles::InvisibleFinishObstacle;
using game::obstacles::TimerFinishObstacle;
using game_test::Json;
using game_test::LevelLayout;
using platform::tasks::Task;

// Runs three kinds of finish inside a whole level scene, each in two ways: the scene starting
// itself, and the scene loaded beside another one with the test doing the starting. A scene
// document is built with the wanted finish in place of the usual one, loaded, and brought to the
// start of play. The test then subscribes to the level's completion, drives the finish to its end
// in the way that suits its kind, and expects exactly one completion. Score, camera and set-up all
// come through the level, so a finish that works by itself but is not reached by the level fails
// here.
enum class Kind { Timer, Invisible, Crumbling };

// One run of the parameterised test; the name becomes part of the test's name.
struct LevelCase {
  Kind kind;
  bool alone;
  const char* name;
};

/// The level scene of the controller's tests with its finish replaced by `kind`: texts and
/// the timer's object are children of the finish; the crumbling decoration sits on an
/// ordinary lock with two parts.
Json LevelDocument(Kind kind, int lockScore) {
  LevelLayout layout;
  layout.lockScore = lockScore;
  Json document = game_test::SceneDocument(layout);
  // These ids link the component fields to the child objects below, so a ref and the object it
  // points to must use the same number. Crumbling takes kPart and the number after it for its two
  // parts.
  constexpr int kBlock = 900, kMax = 901, kCurrent = 902, kTimerParent = 903, kTimerText = 904, kPart = 905;
  for (Json& object : document["objects"]) {
    if (object["name"] != "Lock") continue;
    Json& components = object["components"];
    auto text = [](int id, const char* name) {
      return Json{{"id", id}, {"name", name}, {"components", Json::array({{{"type", "TextMesh"}}})}};
    };
    auto ref = [](int id, const char* component) { return Json{{"ref", id}, {"component", component}}; };
    if (kind == Kind::Crumbling) {
      // Appended, not put in place of a component, because the decoration needs the lock beside it
      // to supply the score.
      components.push_back({{"type", "CrumblingObstacle"},
                            {"fields", {{"stagePercents", 0.5}, {"parts", Json::array({ref(kPart, "MeshRenderer"), ref(kPart + 1, "MeshRenderer")})}}}});
      // Added after the component: a new key moves the object's members.
      object["children"] = Json::array({{{"id", kPart}, {"name", "Part0"}, {"components", Json::array({{{"type", "MeshRenderer"}}})}},
                                        {{"id", kPart + 1}, {"name", "Part1"}, {"components", Json::array({{{"type", "MeshRenderer"}}})}}});
      break;
    }
    // The x of 3 is what the tests later expect back as the start offset of the timer and
    // invisible finishes.
    Json block = {{"id", kBlock},
                  {"name", "ScoreBlock"},
                  {"transform", {{"position", game_test::Vec({3, 0, 0})}}},
                  {"children", Json::array({text(kMax, "MaxScore"), text(kCurrent, "CurrentScore")})}};
    Json children = Json::array({block});
    if (kind == Kind::Timer) {
      children.push_back({{"id", kTimerParent}, {"name", "Timer"}, {"children", Json::array({text(kTimerText, "TimerText")})}});
      // Slot 1 holds the finish component of the base scene, so overwriting it leaves the object
      // with one finish. The duration of 2 keeps the countdown short enough to wait for.
      components[1] = {{"type", "TimerFinishObstacle"},
                       {"fields",
                        {{"duration", 2.0},
                         {"timerParent", {{"ref", kTimerParent}}},
                         {"timerText", ref(kTimerText, "TextMesh")},
                         {"currentScoreText", ref(kCurrent, "TextMesh")},
                         {"scoreBlock", ref(kBlock, "Transform")},
                         {"animationSettings", {{"StartAnimationPercents", 0.25}, {"AnimationDuration", 0.2}}}}}};
    } else {
      components[1] = {{"type", "InvisibleFinishObstacle"},
                       {"fields",
                        {{"maxScoreText", ref(kMax, "TextMesh")},
                         {"currentScoreText", ref(kCurrent, "TextMesh")},
                         {"scoreBlock", ref(kBlock, "Transform")}}}};
    }
    // Assigned last, because adding a key can move the object's members and leave the components
    // reference dangling.
    object["children"] = children;
    break;
  }
  return document;
}

class FinishLevelTest : public FinishTest, public ::testing::WithParamInterface<LevelCase> {
 protected:
  /// Loads the level scene alone (it starts itself) or next to an empty "Core" scene, where
  /// the test sets it up and starts play the way the game scene does.
  void Play(Kind kind, bool alone) {
    auto& scenes = engine::SceneManager::Instance();
    if (!alone) scenes.CreateScene("Core");
    engine::Scene* scene = scenes.LoadSceneFromJson(LevelDocument(kind, 35), "Level",
                                                    alone ? engine::LoadSceneMode::Single : engine::LoadSceneMode::Additive);
    scenes.SetActiveScene(scene);
    level = engine::FindObjectOfType<LevelBehaviour>();
    // A failed ASSERT in a helper leaves the helper but not the test, which is why the caller
    // checks HasFatalFailure() after Play().
    ASSERT_NE(level, nullptr);
    if (alone) {
      ASSERT_TRUE(RunUntil([&] { return level->IsInit().Value(); }));
      return;
    }
    Task<> init = level->Init(std::nullopt, std::make_shared<game::level::CloneBooster>(), game::meta::LevelType::Simple);
    ASSERT_TRUE(RunUntil([&] { return init.IsCompleted(); }, 30));
    // A task that failed also counts as completed, so success is checked on its own.
    ASSERT_TRUE(init.IsCompletedSuccessfully());
    level->InitStartLevel(0, game::meta::LevelType::Simple);
    // The order matters: the level is set up first, so the wrapper carries the finish's real score
    // and the level's camera. Crumbling takes its start score from this wrapper, 35 in these
    // scenes.
    const InitializedWrapper wrapper(level->Finish()->Score().Value(), level->Camera());
    for (IStartInitialized* target :
         game::utils::SceneExtensions::FlattenScene<IStartInitialized>(*level->gameObject().scene()))
      target->Init(wrapper);
  }

  // The condition is tested before each frame, so no frame runs if it already holds, and once more
  // at the end, so a result from the last allowed frame still counts.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
    return done();
  }

  LevelBehaviour* level = nullptr;
};

TEST_P(FinishLevelTest, TheLevelSetsTheFinishUpAndItsStartOfPlayHookRuns) {
  const LevelCase c = GetParam();
  // Set before Play(), since the timer reads the configured duration while the level sets it up.
  config().level_duration_to_win = 0;  // the timer takes its own duration
  Play(c.kind, c.alone);
  if (HasFatalFailure()) return;
  int completions = 0;
  auto done = level->CompleteLevel().Subscribe([&](const platform::rx::Unit&) { ++completions; });
  BaseFinishObstacle* finish = level->Finish();
  ASSERT_NE(finish, nullptr);

  switch (c.kind) {
    case Kind::Timer: {
      auto* timer = dynamic_cast<TimerFinishObstacle*>(finish);
      ASSERT_NE(timer, nullptr);
      EXPECT_TRUE(timer->IsCounting());
      EXPECT_TRUE(timer->timerParent->activeSelf());
      EXPECT_FLOAT_EQ(timer->StartOffset(), 3);
      EXPECT_EQ(completions, 0);
      // The level completes by the countdown, once.
      ASSERT_TRUE(RunUntil([&] { return completions > 0; }, 200));
      EXPECT_TRUE(timer->IsComplete());
      // Ten more frames give a repeated completion time to show up.
      Frames(10);
      EXPECT_EQ(completions, 1);
      break;
    }
    case Kind::Invisible: {
      auto* invisible = dynamic_cast<InvisibleFinishObstacle*>(finish);
      ASSERT_NE(invisible, nullptr);
      EXPECT_EQ(invisible->maxScoreText->text(), "35 TO WIN");
      EXPECT_FLOAT_EQ(invisible->StartOffset(), 3);
      // The level completes when the ball's score reaches the target.
      PlayerBehaviour::SharedScore().SetValue(35);
      EXPECT_EQ(invisible->Score().Value(), 0);
      EXPECT_EQ(completions, 1);
      break;
    }
    case Kind::Crumbling: {
      auto* crumbling = finish->GetComponent<CrumblingObstacle>();
      ASSERT_NE(crumbling, nullptr);
      EXPECT_EQ(crumbling->StartScore(), 35);
      finish->Collision(Damage(35, nullptr, nullptr));
      // Two parts at one per frame need two frames, and the third is slack. That is also well
      // before released parts are destroyed, so the parts can still be read below.
      Frames(3);
      for (const auto& part : crumbling->parts) {
        ASSERT_NE(part.get(), nullptr);
        EXPECT_FALSE(part->GetComponent<physics::Rigidbody>()->isKinematic());
      }
      EXPECT_EQ(completions, 1);
      break;
    }
  }
  done.Dispose();
}

// GoogleTest needs parameter names to be unique and made of letters, digits or underscores, and
// the last argument takes them straight from the case.
INSTANTIATE_TEST_SUITE_P(Finishes, FinishLevelTest,
                         ::testing::Values(LevelCase{Kind::Timer, true, "TimerAlone"},
                                           LevelCase{Kind::Timer, false, "TimerInGame"},
                                           LevelCase{Kind::Invisible, true, "InvisibleAlone"},
                                           LevelCase{Kind::Invisible, false, "InvisibleInGame"},
                                           LevelCase{Kind::Crumbling, true, "CrumblingAlone"},
                                           LevelCase{Kind::Crumbling, false, "CrumblingInGame"}),
                         [](const ::testing::TestParamInfo<LevelCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace finishes_test
