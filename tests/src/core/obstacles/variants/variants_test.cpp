// Score-target variants: the destroyable target's halving, the ordered multi-trigger, coins,
// once-only and health-collision targets, and the floating bubbles.

#include <limits>
#include <string>
#include <vector>

#include "core/observers/observers.h"
#include "core/obstacles/coins/coin_obstacle.h"
#include "core/obstacles/variants/destroyable_score_obstacle.h"
#include "core/obstacles/variants/health_collision_score_obstacle.h"
#include "core/obstacles/variants/levitate_score.h"
#include "core/obstacles/variants/multiple_trigger_score.h"
#include "core/obstacles/variants/once_score_obstacle.h"
#include "platform/render/camera.h"
#include "variants_fixture.h"

namespace variants_test {
namespace {

using game::obstacles::CoinObstacle;
using game::obstacles::DestroyableScoreObstacle;
using game::obstacles::HealthCollisionScoreObstacle;
using game::obstacles::InitializedWrapper;
using game::obstacles::LevitateBoosterObstacle;
using game::obstacles::LevitateBoosterWrapper;
using game::obstacles::LevitateScore;
using game::obstacles::MegaScore;
using game::obstacles::MultipleCollision;
using game::obstacles::MultipleTriggerScore;
using game::obstacles::OnceScoreObstacle;
using game::obstacles::ScoreWrapper;

// ---- destroyable target ------------------------------------------------------------------------

struct DestroyCase {
  // Becomes the suffix of the generated test's name, so it has to be unique in the suite and made
  // of letters, digits or underscores only.
  const char* name;
  // Copied into countDivider; 0 stands for a target that has no further division and breaks on its
  // first hit.
  int divider;
  bool boosted;  ///< a booster doubles the score before the first hit
  // What the ball gains at each hit. Its length also sets how many hits the test makes, so the
  // last entry has to be the breaking one.
  std::vector<int> given;
};

class DestroyableHits : public VariantTest, public ::testing::WithParamInterface<DestroyCase> {};

// Each hit gives the ball the current score, cuts the start score (times the booster factor)
// ÷ countDivider, and shrinks; the last hit breaks the target. A divider of 0 breaks it at once.
TEST_P(DestroyableHits, GiveTheCurrentScoreAndBreakAfterTheLastDivision) {
  const DestroyCase& c = GetParam();
  // The target is built asleep and countDivider is set before SetActive(true), so the component
  // already has its divider when it wakes.
  auto* target = Sleeping<Exposed<DestroyableScoreObstacle>>({0, 0, 30});
  target->countDivider = c.divider;
  target->gameObject().SetActive(true);
  target->Score().SetValue(100);
  Frames(1);
  // Set after the frame that follows the start score of 100, so the target sees 200 as a boost by
  // factor 2 and not as a new start score.
  if (c.boosted) target->Score().SetValue(200);
  // Watches the object's lifetime. The last hit destroys the target, so the raw pointer must not
  // be used after the loop; this reference turns null instead.
  engine::Ref<engine::SceneObject> object(&target->gameObject());
  std::vector<std::optional<int>> published;
  auto sub = target->CollisionStream().Subscribe([&](const CollisionWrapper& w) { published.push_back(w.Argument()); });
  PlayerBehaviour* ball = MakePlayer({5, 0, 0}, 0);

  std::vector<int> given;
  for (std::size_t i = 0; i < c.given.size(); ++i) {
    const int before = ball->Score().Value();
    // The score is read afresh for each hit, because the previous hit has already lowered it.
    target->Hit(HitBy(*target, ball, target->Score().Value()));
    given.push_back(ball->Score().Value() - before);
    // Long enough for the shrink to end. Without the wait the next hit would be held back and its
    // gain would be read too early.
    Seconds(0.3f);
  }
  EXPECT_EQ(given, c.given);
  ASSERT_EQ(published.size(), c.given.size());
  for (std::size_t i = 0; i < c.given.size(); ++i) EXPECT_EQ(published[i], c.given[i]);
  EXPECT_EQ(object.get(), nullptr) << "the last shrink destroys the target";
  sub.Dispose();
}

// With 100 and divider 3 the cut is 100 / 3 = 33 in whole numbers, so the hits give 100, 67 and 34
// and the remaining 1 is never paid out. Boosted to 200 with divider 2, the cut is 50 * 2 = 100,
// which gives 200 and then 100.
INSTANTIATE_TEST_SUITE_P(Cases, DestroyableHits,
                         ::testing::Values(DestroyCase{"HalvesThenBreaks", 2, false, {100, 50}},
                                           DestroyCase{"BoostedCutsTheBoostedPart", 2, true, {200, 100}},
                                           DestroyCase{"ThreeDivisions", 3, false, {100, 67, 34}},
                                           DestroyCase{"DividerZeroBreaksAtOnce", 0, false, {100}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(VariantTest, DestroyableTargetShrinksByItsPartAndAHitDuringAShrinkWaitsForIt) {
  auto* target = Sleeping<Exposed<DestroyableScoreObstacle>>({0, 0, 30});
  target->countDivider = 4;
  // A linear curve from 0 to 1 keeps the shrink even and ends it exactly on the target scale.
  target->scaleAnimation = platform::math::AnimationCurve::Linear(0, 0, 1, 1);
  target->gameObject().SetActive(true);
  target->Score().SetValue(40);
  Frames(1);
  PlayerBehaviour* ball = MakePlayer({5, 0, 0}, 0);
  target->Hit(HitBy(*target, ball, 40));
  target->Hit(HitBy(*target, ball, 40));  // arrives while the first shrink runs
  EXPECT_EQ(ball->Score().Value(), 40);
  EXPECT_EQ(target->CurrentCountDividers(), 1);
  Seconds(0.3f);
  EXPECT_EQ(target->CurrentCountDividers(), 2);
  // The cut is 40 / 4 = 10, so the waiting hit adds 30 to the first 40. It pays what the target is
  // worth when its turn comes, not the 40 it carried on arrival.
  EXPECT_EQ(ball->Score().Value(), 70);
  Seconds(0.3f);
  // Two of the four parts are gone by now: 1 - 2/4 = 0.5.
  EXPECT_NEAR(target->transform().localScale().x, 0.5f, 1e-4f);
  EXPECT_FALSE(target->HasCombo());
}

TEST_F(VariantTest, DestroyableTargetIgnoresBodiesThatAreNoBall) {
  auto* target = Sleeping<Exposed<DestroyableScoreObstacle>>({0, 0, 30});
  target->gameObject().SetActive(true);
  target->Score().SetValue(10);
  Frames(1);
  // A FakeBall, not a PlayerBehaviour: the record is well formed, but its sender is not the kind
  // of ball this target reacts to.
  FakeBall* stone = MakeBall({5, 0, 0});
  target->Hit(HitBy(*target, stone, 10));
  // Waits as long as a shrink would take, so a delayed reaction would show up as well.
  Seconds(0.3f);
  EXPECT_EQ(target->CurrentCountDividers(), 0);
  EXPECT_EQ(target->Score().Value(), 10);
}

// ---- ordered multi-trigger ---------------------------------------------------------------------

class MultiTriggerTest : public VariantTest {
 protected:
  /// A multi-trigger with `count` trigger volumes in a row along x (3 apart), its score 10.
  MultipleTriggerScore* Row(int count, bool withObserver = true) {
    // Volumes, collision type and observer are all attached while the object sleeps, so they are
    // in place when it wakes.
    auto* target = Sleeping<MultipleTriggerScore>({0, 0, 0}, "Row");
    for (int i = 0; i < count; ++i) {
      auto* volume = engine::SceneObject::Create("Volume" + std::to_string(i), &target->transform());
      // The spacing lets Pass put the ball into one volume without touching its neighbours.
      volume->transform().SetPosition({3.0f * i, 0, 0});
      auto* box = volume->AddComponent<physics::BoxCollider>();
      box->SetIsTrigger(true);
      // The position in this list is the index that the row later publishes, so the volumes have
      // to be added in order along x.
      target->triggers.emplace_back(box);
    }
    target->collisionType = CollisionType::TriggerEnter;
    if (withObserver) target->gameObject().AddComponent<game::observers::TextCollisionObserver>();
    target->gameObject().SetActive(true);
    target->Score().SetValue(10);
    Frames(1);
    return target;
  }
  /// The ball enters the volumes in this order, leaving between entries.
  void Pass(FakeBall* ball, const std::vector<int>& order) {
    // Each step jumps into a volume and out again, with two frames after each move so that physics
    // can report the enter and the exit.
    for (int index : order) {
      ball->transform().SetPosition({3.0f * index, 0, 0});
      Frames(2);
      // Lifting the ball to y = 20 clears the whole row. Without it, an order that names the same
      // volume twice, such as 0, 0, 0, would give one entry only.
      ball->transform().SetPosition({3.0f * index, 20, 0});
      Frames(2);
    }
  }
};

struct RowCase {
  const char* name;
  int volumes;
  // Volume indices in the order the ball enters them.
  std::vector<int> order;
  // Expected records, each an index and whether that entry completed the row.
  std::vector<MultipleCollision> published;
  // Scores the ball receives, one per completed row; empty when no row is completed.
  std::vector<int> scores;
};

class RowOrders : public MultiTriggerTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowOrders, PublishTheExpectedIndexAndScoreOncePerCompletedRow) {
  const RowCase& c = GetParam();
  auto* target = Row(c.volumes);
  std::vector<MultipleCollision> published;
  auto sub = target->MultipleStream().Subscribe([&](const MultipleCollision& m) { published.push_back(m); });
  // Starts above the row, so that no entry happens before Pass begins.
  FakeBall* ball = MakeBall({0, 20, 0});
  Frames(1);
  Pass(ball, c.order);
  EXPECT_EQ(published, c.published);
  EXPECT_EQ(ball->added, c.scores);
  // Holds for every case: whether the row was completed, broken or never started, nothing is left
  // half open.
  EXPECT_EQ(target->TriggeredIndex(), MultipleTriggerScore::NO_ROW);
  sub.Dispose();
}

// A row can start at either end and must then go on to the neighbour. Order 0, 2 publishes {1,
// false}: the index that was expected, not the one entered, and the row ends without a score. In
// 0, 2, 1, 0, 1, 2 the breaking entry at 2 does not open a downward row, so the following 1
// publishes nothing and 0 starts afresh. With one volume, index 0 is both ends and each entry
// completes the row.
INSTANTIATE_TEST_SUITE_P(
    Orders, RowOrders,
    ::testing::Values(RowCase{"Upwards", 3, {0, 1, 2}, {{0, false}, {1, false}, {2, true}}, {10}},
                      RowCase{"Downwards", 3, {2, 1, 0}, {{2, false}, {1, false}, {0, true}}, {10}},
                      RowCase{"SkippingBreaksTheRow", 3, {0, 2}, {{0, false}, {1, false}}, {}},
                      RowCase{"MiddleStartsNothing", 3, {1}, {}, {}},
                      RowCase{"BreakingEntryStartsNoRow", 3, {0, 2, 1, 0, 1, 2},
                              {{0, false}, {1, false}, {0, false}, {1, false}, {2, true}}, {10}},
                      RowCase{"TwoRowsScoreTwice", 3, {0, 1, 2, 2, 1, 0},
                              {{0, false}, {1, false}, {2, true}, {2, false}, {1, false}, {0, true}}, {10, 10}},
                      RowCase{"SingleVolumeScoresEveryEntry", 1, {0, 0, 0}, {{0, true}, {0, true}, {0, true}}, {10, 10, 10}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MultiTriggerTest, StartOfPlayPointsTheScoreTextAtTheCameraAndCopesWithoutIt) {
  auto* camera = engine::SceneObject::Create("Camera")->AddComponent<platform::render::Camera>();
  auto* target = Row(2);
  // Init hands the camera's transform to the text observer on the same object, so the observer has
  // to exist before this call.
  target->Init(InitializedWrapper(100, camera));
  EXPECT_EQ(target->GetComponent<game::observers::TextCollisionObserver>()->LookTransform(), &camera->transform());

  auto* bare = Row(2, /*withObserver=*/false);
  bare->Init(InitializedWrapper(100, camera));  // logged, no crash
  bare->Init(InitializedWrapper(100, nullptr));
  SUCCEED();
}

TEST_F(MultiTriggerTest, SolidContactsOnItsOwnBodyDoNotCount) {
  auto* target = Row(2);
  // A solid box on the target's own object, well away from its volumes.
  auto* box = target->gameObject().AddComponent<physics::BoxCollider>();
  // Puts the box 5 below the volumes, so the ball can meet it without entering any of them.
  box->SetCenter({0, -5, 0});
  // Solid contacts are switched on here on purpose. With TriggerEnter alone the zero count below
  // would say nothing about how the row treats them.
  target->collisionType = CollisionType::TriggerEnter | CollisionType::Collision;
  int raw = 0;
  auto sub = target->DetectCollision().Subscribe([&](const CollisionWrapper&) { ++raw; });
  // Level with the box and to its left; the velocity then drives it along x into the box's side.
  FakeBall* ball = MakeBall({-3, -5, 0});
  ball->GetComponent<physics::Rigidbody>()->SetVelocity({10, 0, 0});
  Frames(20);
  // Proves that the contact took place. Without this check a ball that missed the box would also
  // give a count of zero.
  EXPECT_LT(ball->transform().position().x, -0.5f) << "the ball was stopped by the box";
  EXPECT_EQ(raw, 0);
  sub.Dispose();
}

// ---- coins -------------------------------------------------------------------------------------

TEST_F(VariantTest, CoinReportsZeroAtTheTouchAndItsValueOnceItReachedTheBall) {
  // Each coin size comes with the score that SetIsBig is expected to set.
  struct Case {
    bool big;
    int value;
  };
  for (const Case c : {Case{false, 1}, Case{true, 5}}) {
    auto* coin = Sleeping<Exposed<CoinObstacle>>({0, 0, 0}, "Coin");
    auto* small = engine::SceneObject::Create("Small", &coin->transform());
    auto* big = engine::SceneObject::Create("Big", &coin->transform());
    // Both looks are children of the coin; SetIsBig shows one and hides the other.
    coin->smallCoin = small;
    coin->bigCoin = big;
    auto* sphere = coin->gameObject().AddComponent<physics::SphereCollider>();
    sphere->SetRadius(0.5f);
    sphere->SetIsTrigger(true);
    coin->gameObject().SetActive(true);
    coin->SetIsBig(c.big);
    EXPECT_EQ(small->activeSelf(), !c.big);
    EXPECT_EQ(big->activeSelf(), c.big);
    EXPECT_EQ(coin->Score().Value(), c.value);

    std::vector<std::optional<int>> own;
    auto sub = coin->CollisionStream().Subscribe([&](const CollisionWrapper& w) { own.push_back(w.Argument()); });
    int completions = 0;
    auto done = coin->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });
    FakeBall* ball = MakeBall({3, 0, 0});
    // A score other than 0 makes both a reset and an addition visible at the end.
    ball->score.SetValue(9);
    coin->Hit(HitBy(*coin, ball, c.value));
    coin->Hit(HitBy(*coin, ball, c.value));  // a second touch while it flies
    // The touch itself reports 0, and the second touch adds no record because the coin is already
    // on its way.
    EXPECT_EQ(own, (std::vector<std::optional<int>>{0}));
    // At 0.4 s the coin is still flying and has reported nothing new. The further 0.2 s takes it
    // past its arrival, when the real value is published.
    Seconds(0.4f);
    EXPECT_EQ(own.size(), 1u);
    Seconds(0.2f);
    EXPECT_EQ(own, (std::vector<std::optional<int>>{0, c.value}));
    EXPECT_LT((coin->transform().position() - ball->transform().position()).magnitude(), 0.1f) << "the coin ends inside the ball";
    // Completion is counted a little after arrival, which also shows that it is not sent twice.
    Frames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(ball->score.Value(), 9) << "a coin never touches the ball's score";
    sub.Dispose();
    done.Dispose();
  }
}

TEST_F(VariantTest, CoinMagnetWidensThePickUpSphereAndABadFactorKeepsIt) {
  auto* coin = Sleeping<CoinObstacle>({0, 0, 0}, "Coin");
  auto* sphere = coin->gameObject().AddComponent<physics::SphereCollider>();
  sphere->SetRadius(0.5f);
  coin->gameObject().SetActive(true);
  coin->Init(1.5f);
  // 0.5 * 1.5 = 0.75.
  EXPECT_FLOAT_EQ(sphere->radius(), 0.75f);
  coin->Init(-1.0f);
  // NaN needs its own check because it makes every ordered comparison false, so a plain test for a
  // factor below zero would let it through. The radius stays at 0.75, the last good value, and
  // does not fall back to 0.5.
  coin->Init(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(sphere->radius(), 0.75f);
}

TEST_F(VariantTest, CoinTouchedByABodilessColliderIsIgnored) {
  auto* coin = Sleeping<Exposed<CoinObstacle>>({0, 0, 0}, "Coin");
  coin->gameObject().SetActive(true);
  std::vector<std::optional<int>> own;
  auto sub = coin->CollisionStream().Subscribe([&](const CollisionWrapper& w) { own.push_back(w.Argument()); });
  auto* stone = engine::SceneObject::Create("Stone");
  // The record is put together by hand with null pointers, since the stone has neither a body nor
  // a ball component to name.
  coin->Hit(CollisionWrapper(1, nullptr, nullptr, &coin->transform(), &stone->transform(), {}));
  // Longer than a coin's flight, so a late value would be caught as well as the zero at the touch.
  Seconds(0.6f);
  EXPECT_TRUE(own.empty());
  EXPECT_FALSE(coin->IsMove());
  sub.Dispose();
}

// ---- once-only and health-collision targets ----------------------------------------------------

TEST_F(VariantTest, OnceOnlyTargetScoresItsFirstHitOnly) {
  auto* target = MakeObstacle<OnceScoreObstacle>({0, 0, 0}, {1, 1, 1}, true, CollisionType::TriggerEnter);
  target->Score().SetValue(4);
  int completions = 0;
  auto done = target->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });
  // Placed inside the trigger, so the first entry comes within the next frames.
  FakeBall* ball = MakeBall({0, 0, 0});
  Frames(3);
  // Leaving and coming back forces a second trigger entry, which a target that scores repeatedly
  // would count.
  ball->transform().SetPosition({5, 0, 0});
  Frames(2);
  ball->transform().SetPosition({0, 0, 0});
  Frames(3);
  EXPECT_EQ(ball->added, (std::vector<int>{4}));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(target->HasCombo());
  done.Dispose();
}

/// The booster a bubble offers (what it does is of no concern here).
class NoBooster final : public game::level::BaseBooster {
 public:
  float Apply() override { return 0; }
};

/// Takes damage like a boss.
class FakeBoss : public engine::Behaviour, public game::obstacles::IHeathObstacle {
  TR_COMPONENT(FakeBoss, platform::engine::Behaviour)

 public:
  // Shares its name with a ball's score but holds the boss's health.
  rx::ReactiveProperty<int>& Score() override { return health; }
  // Only records the damage and leaves health alone, so a test can check each blow by itself.
  void Collision(const game::obstacles::Damage& damage) override { damages.push_back(damage.Value()); }
  rx::ReactiveProperty<int> health{100};
  std::vector<int> damages;
};

TEST_F(VariantTest, HealthTargetIgnoresContactsForItsDelayThenScoresAndDamages) {
  auto* target = Sleeping<Exposed<HealthCollisionScoreObstacle>>({0, 0, 30});
  target->ignoreCollisionDelay = 1.0f;
  target->gameObject().SetActive(true);
  // A negative score is what turns into damage: -6 on the ball becomes a blow of 6 on the boss.
  target->Score().SetValue(-6);
  Frames(1);
  FakeBall* ball = MakeBall({5, 0, 0});
  // Sits on the ball's own object, so one hit reaches both the score and the health side.
  auto* boss = ball->gameObject().AddComponent<FakeBoss>();
  std::vector<std::optional<int>> own;
  auto sub = target->CollisionStream().Subscribe([&](const CollisionWrapper& w) { own.push_back(w.Argument()); });

  target->Hit(HitBy(*target, ball, -6));
  // The delay runs on real time, so the clock is moved directly. Hits at 0 and 0.5 s fall within
  // the 1 s delay; the one at 1.1 s is the first to count.
  AdvanceRealTime(0.5f);
  target->Hit(HitBy(*target, ball, -6));
  EXPECT_TRUE(ball->added.empty());
  EXPECT_TRUE(boss->damages.empty());
  AdvanceRealTime(0.6f);
  target->Hit(HitBy(*target, ball, -6));
  EXPECT_EQ(ball->added, (std::vector<int>{-6}));
  EXPECT_EQ(boss->damages, (std::vector<int>{6}));
  EXPECT_EQ(own, (std::vector<std::optional<int>>{-6, -6})) << "the hit's record follows the damage a second time";

  // Enabled again: the delay starts over.
  target->gameObject().SetActive(false);
  target->gameObject().SetActive(true);
  target->Hit(HitBy(*target, ball, -6));
  // Still the one score from before: the hit straight after waking falls into a new delay.
  EXPECT_EQ(ball->added.size(), 1u);
  sub.Dispose();
}

// ---- bubbles -----------------------------------------------------------------------------------

TEST_F(VariantTest, BubbleDriftsInTheTablePlaneAndStopsOnceTaken) {
  auto* bubble = Sleeping<LevitateScore>({0, 0, 0}, "Bubble");
  auto* body = bubble->gameObject().AddComponent<physics::Rigidbody>();
  // Without gravity the velocity comes from the bubble alone and can be compared with direction *
  // speed.
  body->SetUseGravity(false);
  auto* sphere = bubble->gameObject().AddComponent<physics::SphereCollider>();
  sphere->SetIsTrigger(true);
  bubble->rigidbody = body;
  bubble->speed = 3;
  bubble->collisionType = CollisionType::TriggerEnter;
  bubble->gameObject().SetActive(true);
  bubble->Score().SetValue(8);
  Frames(3);
  // The direction is random, so only its bounds are checked: no z part, and x and y each from 0 to
  // 1.
  const math::Vector3 direction = bubble->Direction();
  EXPECT_EQ(direction.z, 0.0f);
  EXPECT_GE(direction.x, 0.0f);
  EXPECT_LE(direction.x, 1.0f);
  EXPECT_GE(direction.y, 0.0f);
  EXPECT_LE(direction.y, 1.0f);
  EXPECT_NEAR((body->velocity() - direction * 3.0f).magnitude(), 0.0f, 1e-3f);
  EXPECT_FALSE(bubble->HasCombo());
  EXPECT_EQ(bubble->GetComponent<game::observers::ComboObserver>(), nullptr);

  // The bubble has drifted for three frames, so the ball is placed where it is now and not at the
  // origin.
  FakeBall* ball = MakeBall(bubble->transform().position());
  Frames(3);
  EXPECT_EQ(ball->added, (std::vector<int>{8}));
  EXPECT_GE(ball->renders, 1) << "a bubble redraws the ball's score at once";
  // Gives the bubble time to drop its speed after the touch; a taken bubble must not float on.
  Frames(2);
  EXPECT_NEAR(body->velocity().magnitude(), 0.0f, 1e-4f);
}

TEST_F(VariantTest, MegaBubbleIsWorthAFifthOfTheFinishAndReportsEachScoreAsItsOwnMaximum) {
  auto* bubble = Sleeping<MegaScore>({0, 0, 0}, "Mega");
  bubble->gameObject().SetActive(true);
  std::vector<ScoreWrapper> reported;
  auto sub = bubble->ScoreWrapperStream().Subscribe([&](const ScoreWrapper& w) { reported.push_back(w); });
  bubble->Init(InitializedWrapper(1234, nullptr));
  // A fifth of 1234 is 246.8, cut to 246.
  EXPECT_EQ(bubble->Score().Value(), 246);
  ASSERT_EQ(reported.size(), 2u);
  // The maximum in the record is the bubble's own 246 and not the finish score of 1234.
  EXPECT_EQ(reported.back(), ScoreWrapper(246, 246));
  sub.Dispose();
}

TEST_F(VariantTest, BoosterBubbleHandsItsBoosterOnOnceAndScores) {
  auto* bubble = Sleeping<LevitateBoosterObstacle>({0, 0, 0}, "BoosterBubble");
  bubble->gameObject().AddComponent<physics::Rigidbody>()->SetUseGravity(false);
  bubble->gameObject().AddComponent<physics::SphereCollider>()->SetIsTrigger(true);
  // With TriggerStay on, the ball resting inside the bubble can report contact in several frames.
  // That is what puts the once-only rule to the test.
  bubble->collisionType = CollisionType::TriggerEnter | CollisionType::TriggerStay;
  std::shared_ptr<game::level::BaseBooster> booster = std::make_shared<NoBooster>();
  bubble->SetBooster(booster);
  bubble->gameObject().SetActive(true);
  bubble->Score().SetValue(2);
  std::vector<LevitateBoosterWrapper> taken;
  auto sub = bubble->Taken().Subscribe([&](const LevitateBoosterWrapper& w) { taken.push_back(w); });
  FakeBall* ball = MakeBall(bubble->transform().position());
  Frames(5);
  ASSERT_EQ(taken.size(), 1u);
  // Compares shared pointers, so it has to be the same booster object and not an equal one.
  EXPECT_EQ(taken[0].Booster, booster);
  EXPECT_EQ(ball->added, (std::vector<int>{2}));
  sub.Dispose();
}

}  // namespace
}  // namespace variants_test
