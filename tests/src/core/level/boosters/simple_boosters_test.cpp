// The booster framework and the simple boosters: the clone booster's copies and completion, the
// lighter balls, the walls that open a second after the booster and the multiplied targets.

#include <memory>
#include <string>
#include <vector>

#include "boosters_fixture.h"
#include "core/level/boosters/clone_booster.h"
#include "core/level/boosters/score_multiplier_booster.h"
#include "core/level/boosters/speed_up_booster.h"
#include "core/level/boosters/through_wall_booster.h"
#include "platform/physics/collider.h"

namespace boosters_test {
namespace {

using game::level::CloneBooster;
using game::level::ScoreMultiplierBooster;
using game::level::SpeedUpBooster;
using game::level::ThroughWallBooster;
using game::meta::Booster;
using platform::rx::Unit;

// Only the id and the start mode matter to these tests; the other record fields stay fixed.
// Passing false for the mode makes Init open the tutorial at once.
Booster Record(const std::string& id, bool isInitByAction = true) { return Booster(id, 1, 1, 0, isInitByAction, 0); }

// ---- Framework -----------------------------------------------------------------------------

TEST_F(BoosterTest, InitKeepsTheRecordAndOpensTheTutorialForBoostersNotStartedByAnAction) {
  Play({});
  auto booster = std::make_shared<SpeedUpBooster>();
  booster->Init(Record("speed_up", false));
  ASSERT_TRUE(booster->Booster().has_value());
  EXPECT_EQ(booster->Booster()->Id(), "speed_up");
  EXPECT_TRUE(booster->CanStartTutorial().Value());
  // Running Init again on the same object must close the tutorial that the first record opened, so
  // the flag follows the current record and does not carry over.
  booster->Init(Record("speed_up", true));
  EXPECT_FALSE(booster->CanStartTutorial().Value());
}

// The content id is both the resource name and the id stored inside the asset. If the two differ,
// a lookup by one would yield a booster that answers to the other.
TEST_F(BoosterTest, BoosterAssetsLoadUnderTheContentsIds) {
  for (const char* id : {"clone", "score_multiplier", "launch_to_finish", "speed_up", "through_wall"}) {
    auto asset = engine::Resources::Load<game::level::BaseBooster>(std::string("Boosters/") + id);
    ASSERT_NE(asset, nullptr) << id;
    EXPECT_EQ(asset->Id(), id);
  }
}

// ---- Clone booster -------------------------------------------------------------------------

TEST_F(BoosterTest, CloneCopiesTheFirstOfTheTopScoredVisibleBallsAndTheCopiesShareItsScore) {
  LevelLayout layout;
  layout.balls = {{"First", {-2, 0, 0}}, {"Second", {2, 0, 0}}};
  Play(layout);
  // The score is shared by all balls, so both tie for the top at 7 and the choice falls to the
  // first one in order.
  PlayerBehaviour::SharedScore().SetValue(7);

  auto booster = std::make_shared<CloneBooster>();
  // Positions are recorded inside the callback, before a frame can move the copies. The size check
  // right after Apply also shows that the announcement comes during the call, not a frame later.
  std::vector<Vector3> madeAt;
  auto watch = booster->ClonesCreated().Subscribe([&](const std::vector<PlayerBehaviour*>& clones) {
    for (PlayerBehaviour* clone : clones) madeAt.push_back(clone->transform().position());
  });
  EXPECT_EQ(booster->Apply(), 0.0f);

  ASSERT_EQ(madeAt.size(), 2u);
  for (const Vector3& at : madeAt) EXPECT_NEAR((at - Vector3(-2, 0, 0)).magnitude(), 0.0f, 1e-4f);
  Frames(2);
  // Two placed balls and two copies of the first make four, each showing the shared score of 7.
  ASSERT_EQ(Balls().size(), 4u);
  for (PlayerBehaviour* ball : Balls()) EXPECT_EQ(ball->Score().Value(), 7) << ball->name();
  watch.Dispose();
}

TEST_F(BoosterTest, CloneWithoutAVisibleBallDoesNothing) {
  Play({});
  Ball()->ChangeVisibility(false, nullptr, platform::physics::RigidbodyConstraints::None);
  auto booster = std::make_shared<CloneBooster>();
  int announced = 0;
  auto watch = booster->ClonesCreated().Subscribe([&](const std::vector<PlayerBehaviour*>&) { ++announced; });
  EXPECT_EQ(booster->Apply(), 0.0f);
  Frames(1);
  // Without a source ball the stream stays silent; it does not announce an empty list, so
  // subscribers need no check for one.
  EXPECT_EQ(announced, 0);
  EXPECT_EQ(Balls().size(), 1u);
  watch.Dispose();
}

struct CloneCompletionCase {
  const char* name;
  int applications;  ///< applications before anything is destroyed
  bool byCancel;     ///< the booster's Cancel destroys them, else they go one by one in play
};

class CloneCompletionTest : public BoosterTest, public ::testing::WithParamInterface<CloneCompletionCase> {};

// Copies from repeated applications are counted together. Two applications make four copies, and
// completion must wait for the fourth to go and not fire once per application.
TEST_P(CloneCompletionTest, CompletesOnceWhenTheLastCopyIsGone) {
  Play({});
  auto booster = std::make_shared<CloneBooster>();
  int completions = 0;
  auto watch = booster->Complete().Subscribe([&](const Unit&) { ++completions; });
  for (int i = 0; i < GetParam().applications; ++i) {
    booster->Apply();
    Frames(1);
  }
  const std::size_t copies = booster->Clones().size();
  ASSERT_EQ(copies, static_cast<std::size_t>(2 * GetParam().applications));

  if (GetParam().byCancel) {
    booster->Cancel();
    // Cancel empties the list at once, while the completion is given two frames to arrive.
    EXPECT_TRUE(booster->Clones().empty());
    Frames(2);
  } else {
    // Walking by the original count works because the list keeps its entries while copies are lost
    // in play; an entry goes dead but is not erased. If the list shrank, these indices would skip
    // copies and run past its end.
    for (std::size_t i = 0; i < copies; ++i) {
      EXPECT_EQ(completions, 0) << "completed with " << copies - i << " copies left";
      engine::Destroy(booster->Clones()[i].get());
      Frames(1);
    }
  }
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Balls().size(), 1u);
  // Further frames would expose a completion that fires again while no copies are left.
  Frames(5);
  EXPECT_EQ(completions, 1);
  watch.Dispose();
}

INSTANTIATE_TEST_SUITE_P(Clones, CloneCompletionTest,
                         ::testing::Values(CloneCompletionCase{"OneApplicationCancelled", 1, true},
                                           CloneCompletionCase{"OneApplicationLostInPlay", 1, false},
                                           CloneCompletionCase{"TwoApplicationsCancelled", 2, true},
                                           CloneCompletionCase{"TwoApplicationsLostInPlay", 2, false}),
                         [](const ::testing::TestParamInfo<CloneCompletionCase>& p) { return std::string(p.param.name); });

// ---- Speed-up booster ----------------------------------------------------------------------

TEST_F(BoosterTest, SpeedUpLightensEveryBallAndCancelRestoresEachEvenWhenOneIsGone) {
  LevelLayout layout;
  layout.balls = {{"First", {-2, 0, 0}}, {"Second", {2, 0, 0}}};
  Play(layout);
  // Different masses show that each ball is halved from its own value, 1 to 0.5 and 3 to 1.5, and
  // that no common mass is written to both.
  Ball("Second")->Rigidbody()->SetMass(3);

  auto booster = std::make_shared<SpeedUpBooster>();
  booster->speedUpEffects = {engine::Resources::Load<engine::Template>("Level/Particles/WallSparks")};
  ASSERT_NE(booster->speedUpEffects.front(), nullptr);
  int completions = 0;
  auto watch = booster->Complete().Subscribe([&](const Unit&) { ++completions; });
  EXPECT_EQ(booster->Apply(), 0.0f);
  EXPECT_FLOAT_EQ(Ball("First")->Rigidbody()->mass(), 0.5f);
  EXPECT_FLOAT_EQ(Ball("Second")->Rigidbody()->mass(), 1.5f);
  ASSERT_EQ(booster->Lights().size(), 2u);
  // This reference follows the object itself, so after Cancel has cleared the list the test can
  // still tell whether the light was destroyed or merely forgotten.
  engine::Ref<engine::SceneObject> light(booster->Lights().front().get());

  // One of the remembered balls is gone before Cancel, which must pass over it and still restore
  // the other ball, remove the lights and complete once.
  engine::Destroy(&Ball("Second")->gameObject());
  Frames(1);
  booster->Cancel();
  EXPECT_FLOAT_EQ(Ball("First")->Rigidbody()->mass(), 1.0f);
  EXPECT_TRUE(booster->Lights().empty());
  EXPECT_FALSE(light.alive());
  EXPECT_EQ(completions, 1);
  watch.Dispose();
}

// ---- Through-wall booster ------------------------------------------------------------------

struct WallCase {
  const char* name;
  float cancelAfter;  ///< seconds after Apply; negative: not cancelled
  bool passableAfterTwoSeconds;
};

class ThroughWallTest : public BoosterTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(ThroughWallTest, TheWallsOpenOneSecondAfterApplyUnlessCancelledFirst) {
  LevelLayout layout;
  layout.walls = {{0, -4, 0}, {0, 4.5f, 0}};
  Play(layout);
  auto booster = std::make_shared<ThroughWallBooster>();
  booster->wallMaterial = engine::Resources::Load<platform::render::Material>("Level/Materials/PassableWall");
  ASSERT_NE(booster->wallMaterial, nullptr);
  // Init collects the walls of the level already in play and pairs each with its present material,
  // so it has to run after Play. Cancel needs that material to undo the change.
  booster->Init(Record("through_wall"));
  ASSERT_EQ(booster->Walls().size(), 2u);
  const auto ownMaterial = booster->Walls().front().second;

  booster->Apply();
  AdvanceGameTime(0.5f);
  for (auto* wall : engine::FindObjectsOfType<game::level::WallBehaviour>())
    for (const auto& collider : wall->Colliders()) EXPECT_FALSE(collider->isTrigger()) << "open before its second";

  if (GetParam().cancelAfter >= 0) {
    // The case counts from Apply and half a second has already passed, so 0.6 waits another 0.1 s
    // and 1.5 waits another full second.
    AdvanceGameTime(GetParam().cancelAfter - 0.5f);
    booster->Cancel();
  }
  AdvanceGameTime(2.0f);
  for (auto* wall : engine::FindObjectsOfType<game::level::WallBehaviour>()) {
    ASSERT_FALSE(wall->Colliders().empty());
    for (const auto& collider : wall->Colliders()) EXPECT_EQ(collider->isTrigger(), GetParam().passableAfterTwoSeconds);
    // Collider and material have to change together: a passable wall wears the booster's material,
    // and a closed one has its own back.
    EXPECT_EQ(wall->MeshRenderers().front()->sharedMaterial(),
              GetParam().passableAfterTwoSeconds ? booster->wallMaterial : ownMaterial);
  }
}

// The two cancelled cases reach the same end by different ways. At 0.6 s the pending opening must
// be dropped, and at 1.5 s an opening that has already happened must be undone.
INSTANTIATE_TEST_SUITE_P(Walls, ThroughWallTest,
                         ::testing::Values(WallCase{"NotCancelled", -1, true}, WallCase{"CancelledWithinTheSecond", 0.6f, false},
                                           WallCase{"CancelledAfterTheSecond", 1.5f, false}),
                         [](const ::testing::TestParamInfo<WallCase>& p) { return std::string(p.param.name); });

TEST_F(BoosterTest, ThroughWallTimerEndsWithTheLevelItWasAppliedIn) {
  LevelLayout layout;
  layout.walls = {{0, -4, 0}};
  Play(layout);
  auto booster = std::make_shared<ThroughWallBooster>();
  booster->Init(Record("through_wall"));
  auto* wall = engine::FindObjectOfType<game::level::WallBehaviour>();
  // Holding a live reference lets the test check that the wall outlived the level. Otherwise a
  // destroyed collider would leave the final expectation with nothing to look at.
  const engine::Ref<platform::physics::Collider> collider = wall->Colliders().front();

  booster->Apply();
  // The walls stay, the level goes: nothing opens afterwards.
  engine::Destroy(&level()->gameObject());
  // Two seconds go well past the one-second delay, so a timer that was not tied to the level would
  // have opened the wall by now.
  AdvanceGameTime(2.0f);
  ASSERT_TRUE(collider.alive());
  EXPECT_FALSE(collider->isTrigger());
}

// ---- Score-multiplier booster --------------------------------------------------------------

TEST_F(BoosterTest, ScoreMultiplierDoublesTargetsAndCancelPutsBackTheScoresOfInit) {
  LevelLayout layout;
  layout.targets = {{.name = "Three", .position = {3, 0, 0}, .score = 3},
                    {.name = "Zero", .position = {-3, 0, 0}, .score = 0},
                    {.name = "Coin", .position = {0, -3, 0}, .score = 4, .type = "CoinObstacle"}};
  Play(layout);
  auto* three = Named<game::obstacles::ScoreObstacle>("Three");
  auto* zero = Named<game::obstacles::ScoreObstacle>("Zero");
  auto* coin = Named<game::obstacles::ScoreObstacle>("Coin");
  ASSERT_NE(three, nullptr);
  ASSERT_NE(coin, nullptr);
  // The coin's score is read back from the object, so the later check compares with what the coin
  // really held and does not depend on the 4 in the layout.
  const int coinScore = coin->Score().Value();

  auto booster = std::make_shared<ScoreMultiplierBooster>();
  // A second level's Init (or this level's again) must not cache the same targets twice.
  booster->Init(Record("score_multiplier"));
  booster->Init(Record("score_multiplier"));
  // Of the three targets only Three is cached: Zero has no score to multiply, and coins are left
  // out. Caching it twice would also multiply it twice, giving 12 where 6 is expected.
  ASSERT_EQ(booster->CachedScoreObstacles().size(), 1u);

  EXPECT_EQ(booster->Apply(), 0.0f);
  EXPECT_EQ(three->Score().Value(), 6);
  EXPECT_EQ(zero->Score().Value(), 0);
  EXPECT_EQ(coin->Score().Value(), coinScore);

  // A score changed during play shows how Cancel works: it writes back the 3 remembered at Init
  // and does not divide the current 9.
  three->Score().SetValue(9);
  booster->Cancel();
  EXPECT_EQ(three->Score().Value(), 3);
}

// 5 x 1.5 is 7.5, and the fraction is dropped, so the target shows 7 and not 8.
TEST_F(BoosterTest, ScoreMultiplierTruncatesTowardsZero) {
  LevelLayout layout;
  layout.targets = {{.name = "Five", .position = {3, 0, 0}, .score = 5}};
  Play(layout);
  auto booster = std::make_shared<ScoreMultiplierBooster>();
  booster->multiplier = 1.5f;
  booster->Init(Record("score_multiplier"));
  booster->Apply();
  EXPECT_EQ(Named<game::obstacles::ScoreObstacle>("Five")->Score().Value(), 7);
}

}  // namespace
}  // namespace boosters_test
