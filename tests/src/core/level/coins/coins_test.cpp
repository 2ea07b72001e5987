// Coins in the level: the placed coins shown a few at a time, the configuration that switches
// them off, the big coin, coins reaching the player record, and the chance-coin spawner.

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../controller/controller_fixture.h"
#include "core/obstacles/coins/coins_obstacle_spawner.h"
#include "core/obstacles/coins/coin_obstacle.h"
#include "meta/prefs_storage.h"
#include "meta/read_only_user.h"
#include "meta/shop_assets.h"
#include "meta/user_service.h"
#include "platform/math/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"
#include "corlune/json/json_wrapper.h"

namespace coins_test {
namespace {

using namespace controller_test;  // NOLINT: the level fixture's names
using game::level::CoinRewardWrapper;
using game::level::CoinsObstacleSpawner;
using game::meta::LevelType;
using game::obstacles::CoinObstacle;
using game::obstacles::CollisionType;
using platform::math::Quaternion;
namespace physics = platform::physics;

// Base for the coin tests. By default placed coins are kept from the first level and no big coin
// is asked for; tests that need other settings change them before the level is set up, since that
// is when they take effect.
class CoinsTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    config().show_bigcoins_first_level = 0;
    config().show_coins_on_level_first_level = 1;
  }

  /// Stores a player record with that many completed levels and coins, and publishes it.
  void StoreUser(std::uint32_t completed, std::uint32_t coins = 0) {
    // Writing the stored record is only half of the work: SyncUser then publishes it through Db,
    // which is where StoredCoins reads it. Call this before loading a level whose set-up depends
    // on the number of completed levels.
    const game::meta::ReadOnlyUser user(0, completed, coins, 0.0f, 0, 0, 0, {}, {}, {}, {}, {0}, {0});
    game::meta::PrefsStorage::SetUser(corlune::json::wrappers::Json::AsJson(user));
    Await(game::meta::Db::Instance().SyncUser());
  }
  template <class T>
  void Await(Task<T> task) {
    // Each round lets background workers finish and then runs a frame, so that work handed back to
    // the main loop can go on. The limit of 600 rounds turns a stuck task into a failure instead
    // of a hang.
    for (int i = 0; i < 600 && !task.IsCompleted(); ++i) {
      Engine().scheduler().WaitForWorkers();
      Frames(1);
    }
    // A fatal assertion leaves only this helper, so the calling test carries on after it. Result
    // is read so that an error held by the finished task comes out here.
    ASSERT_TRUE(task.IsCompleted());
    task.Result();
  }
  std::uint32_t StoredCoins() {
    // Before any record is published the pointer is empty, and that counts as 0 coins.
    const game::meta::UserPtr& user = game::meta::Db::Instance().User().Value();
    return user ? user->Coins() : 0;
  }

  /// Loads a level scene with `count` placed coins in a row (from the coin template) and sets it up.
  std::vector<CoinObstacle*> LevelWithCoins(int count, LevelType type = LevelType::Simple,
                                            std::vector<engine::Ref<CoinObstacle>>* refs = nullptr) {
    LevelLayout layout;
    layout.rooms = {{"Room0", {0, 0, 0}, {40, 40, 4}}};
    layout.balls = {{"Player", {0, -15, 0}}};
    Load(layout);
    auto coinTemplate = engine::Resources::Load<engine::Template>("Level/Coin");
    EXPECT_NE(coinTemplate, nullptr);
    std::vector<CoinObstacle*> placed;
    for (int i = 0; i < count && coinTemplate; ++i) {
      // Coins stand 3 apart from x = -12 at y = 10, so seven of them end at x = 6, inside the
      // 40-wide room. The ball waits at y = -15, where it cannot collect one by accident.
      engine::SceneObject* object =
          engine::Instantiate(*coinTemplate, Vector3(-12.0f + 3.0f * i, 10, 0), Quaternion::identity());
      object->SetName("Coin" + std::to_string(i));
      placed.push_back(object->GetComponent<CoinObstacle>());
      // Set-up may destroy the placed coins, which leaves the returned raw pointers dangling. A
      // test that expects this should look only at these references, which then read as null.
      if (refs != nullptr) refs->emplace_back(placed.back());
    }
    // The coins have to be in the scene before Init, which decides whether they stay, which are
    // shown and which one becomes big.
    Task<> init = level()->Init(std::nullopt, std::make_shared<TestCloneBooster>(), type);
    for (int i = 0; i < 30 && !init.IsCompleted(); ++i) Frames(1);
    EXPECT_TRUE(init.IsCompletedSuccessfully());
    return placed;
  }

  // Gives the indices of the active coins in placement order. It reads through raw pointers, so
  // use it only where the configuration keeps the coins.
  static std::vector<int> Shown(const std::vector<CoinObstacle*>& coins) {
    std::vector<int> shown;
    for (std::size_t i = 0; i < coins.size(); ++i)
      if (coins[i]->gameObject().activeSelf()) shown.push_back(static_cast<int>(i));
    return shown;
  }
};

// ---- placed coins ------------------------------------------------------------------------------

struct LimitCase {
  const char* name;
  LevelType type;
  int coins;
  std::vector<int> shownFirst;
  std::vector<int> takeTogether;  ///< shown coins taken in one frame
  std::vector<int> shownAfter;
};

class PlacedCoinLimit : public CoinsTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(PlacedCoinLimit, ShowsAFewAtOnceAndEachTakenCoinLetsTheNextIn) {
  const LimitCase& c = GetParam();
  std::vector<CoinObstacle*> coins = LevelWithCoins(c.coins, c.type);
  Frames(2);
  EXPECT_EQ(Shown(coins), c.shownFirst);
  // All listed coins are disposed with no frame between them, so the level has to count every
  // removal and not just notice that something changed.
  for (int index : c.takeTogether) coins[index]->Dispose();
  Frames(3);
  std::vector<int> stillShown;
  // A taken coin can remain active for a while after Dispose, so it is filtered out here and only
  // coins that can still be taken are compared.
  for (int index : Shown(coins))
    if (!coins[index]->IsDisposed()) stillShown.push_back(index);
  EXPECT_EQ(stillShown, c.shownAfter);
}

// A simple level shows three coins and a bonus level six. Taking coins 0 and 2 of six in one frame
// leaves 1 and lets in 3 and 4, while a level with no coins in reserve simply shows fewer.
INSTANTIATE_TEST_SUITE_P(
    Levels, PlacedCoinLimit,
    ::testing::Values(LimitCase{"SimpleShowsThree", LevelType::Simple, 5, {0, 1, 2}, {1}, {0, 2, 3}},
                      LimitCase{"TwoTakenInOneFrameLetTwoIn", LevelType::Simple, 6, {0, 1, 2}, {0, 2}, {1, 3, 4}},
                      LimitCase{"BonusShowsSix", LevelType::Bonus, 7, {0, 1, 2, 3, 4, 5}, {4}, {0, 1, 2, 3, 5, 6}},
                      LimitCase{"FewerCoinsThanTheLimit", LevelType::Simple, 2, {0, 1}, {0}, {1}}),
    [](const auto& p) { return std::string(p.param.name); });

struct GateCase {
  const char* name;
  int firstLevel;  ///< show_coins_on_level_first_level
  int completed;   ///< -1: no player record
  bool kept;
};

class CoinsFromLevel : public CoinsTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(CoinsFromLevel, ConfigurationDecidesWhetherThePlacedCoinsStay) {
  const GateCase& c = GetParam();
  config().show_coins_on_level_first_level = c.firstLevel;
  // With -1 nothing is stored, so the level is set up without a player record.
  if (c.completed >= 0) StoreUser(static_cast<std::uint32_t>(c.completed));
  std::vector<engine::Ref<CoinObstacle>> coins;
  LevelWithCoins(4, LevelType::Simple, &coins);
  Frames(2);
  int alive = 0;
  // Counts through the references because removed coins are destroyed, not hidden.
  for (const auto& coin : coins) alive += coin.get() != nullptr;
  EXPECT_EQ(alive, c.kept ? 4 : 0);
}

// The level being played is the completed count plus one. With a first level of 3, one completed
// means level 2 and the coins go; two completed means level 3 and they stay. Zero switches coins
// off for everyone, and otherwise a missing record keeps them.
INSTANTIATE_TEST_SUITE_P(Configuration, CoinsFromLevel,
                         ::testing::Values(GateCase{"ZeroRemovesThemWithoutARecord", 0, -1, false},
                                           GateCase{"ZeroRemovesThemWithARecord", 0, 5, false},
                                           GateCase{"NoRecordKeepsThem", 3, -1, true},
                                           GateCase{"ThreeWithOneCompletedRemovesThem", 3, 1, false},
                                           GateCase{"ThreeWithTwoCompletedKeepsThem", 3, 2, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- the big coin ------------------------------------------------------------------------------

TEST_F(CoinsTest, BigCoinIsWorthFiveAndIsReportedOnlyAsTheBigCoin) {
  config().show_bigcoins_first_level = 1;
  StoreUser(0);
  std::vector<CoinObstacle*> coins = LevelWithCoins(3);
  // The test does not assume which coin is promoted, only that exactly one of the three is.
  const auto big = std::find_if(coins.begin(), coins.end(), [](CoinObstacle* coin) { return coin->IsBig(); });
  ASSERT_NE(big, coins.end());
  EXPECT_EQ(std::count_if(coins.begin(), coins.end(), [](CoinObstacle* coin) { return coin->IsBig(); }), 1);
  EXPECT_EQ((*big)->Score().Value(), 5);

  std::vector<CoinRewardWrapper> bigTaken, taken;
  auto a = level()->TakenBigCoin().Subscribe([&](const CoinRewardWrapper& r) { bigTaken.push_back(r); });
  // Both streams are watched because a big coin that also appeared among the ordinary ones would
  // be paid twice by a listener that credits both.
  auto b = level()->CoinCollision().Subscribe([&](const CoinRewardWrapper& r) { taken.push_back(r); });
  Frames(2);
  Ball()->transform().SetPosition((*big)->transform().position());
  Seconds(0.8f);
  ASSERT_EQ(bigTaken.size(), 1u);
  EXPECT_EQ(bigTaken[0].Reward, 5);
  EXPECT_FALSE(bigTaken[0].IsUi);
  EXPECT_EQ(bigTaken[0].StartSize, platform::math::Vector2(0, 0));
  EXPECT_TRUE(taken.empty());
  a.Dispose();
  b.Dispose();
}

TEST_F(CoinsTest, BigCoinWantedInALevelWithoutPlacedCoinsIsSkipped) {
  config().show_bigcoins_first_level = 1;
  StoreUser(3);
  std::vector<CoinObstacle*> coins = LevelWithCoins(0);
  EXPECT_TRUE(coins.empty());
  // With no coin to promote, set-up must still run to its end; a level that waited for a big coin
  // would never report itself ready.
  EXPECT_TRUE(level()->IsInit().Value());
}

// ---- coins reach the player record -------------------------------------------------------------

TEST_F(CoinsTest, CoinsTakenInPlayReachThePlayerRecordOnceEach) {
  StoreUser(0, 10);
  std::vector<CoinObstacle*> coins = LevelWithCoins(3);
  // What the game scene flow does with every coin the level reports.
  auto& users = game::meta::ServicesFactory::GetService<game::meta::IUserService>();
  std::vector<Task<>> credits;
  std::vector<int> rewards;
  auto sub = level()->CoinCollision().Subscribe([&](const CoinRewardWrapper& reward) {
    rewards.push_back(reward.Reward);
    Task<game::meta::UserPtr> add = users.AddCoins(reward.Reward, "");
    // The task is passed as a parameter and not captured. A coroutine copies its parameters into
    // its own frame, whereas captures live in the lambda object, which is gone at the end of this
    // statement while the coroutine is still suspended.
    credits.push_back([](Task<game::meta::UserPtr> adding) -> Task<> {
      co_await adding;
      Task<> sync = game::meta::Db::Instance().SyncUser();
      co_await sync;
    }(add));
  });
  Frames(2);
  for (CoinObstacle* coin : coins) {
    const Vector3 at = coin->transform().position();
    Ball()->transform().SetPosition(at);
    Seconds(0.8f);
  }
  // Credits are awaited only after all coins are taken, so they may overlap in play. The stored
  // total must still be 10 + 3 = 13, which a lost or repeated credit would change.
  for (Task<>& credit : credits) Await(credit);
  EXPECT_EQ(rewards, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(StoredCoins(), 13u);
  sub.Dispose();
}

// ---- chance coins ------------------------------------------------------------------------------

/// A score target whose hits the test reports itself, with the score each hit added.
class HitTarget : public game::obstacles::ScoreObstacle {
  TR_COMPONENT(HitTarget, game::obstacles::ScoreObstacle)

 public:
  void Report(std::optional<int> added) {
    // Sends the hit straight into the target's own stream, so no physics contact is needed and the
    // test controls the added score, including a hit that carries none.
    hitSubject.OnNext(game::obstacles::CollisionWrapper(added, nullptr, nullptr, &transform(), nullptr, {}));
  }
};

class ChanceCoinsTest : public CoinsTest {
 protected:
  /// Content with a coin-chance ability starting at `base` (none when negative), a player
  /// record holding it at `level`, and the coin multiplier set or not.
  void Player(float base, std::uint32_t level, bool multiplier) {
    // The ability has to be in the content before LoadContent. With a negative base the player
    // record still holds the ability, which covers a player whose ability the content does not
    // know.
    if (base >= 0)
      content().abilities = game::meta::AbilitiesWrapper({game::meta::Ability(game::AbilityTypes::CoinChance, 0, base)});
    LoadContent();
    const game::meta::ReadOnlyUser user(0, 0, 0, 0.0f, 0, 0, 0, {}, {}, {}, {game::meta::UserAbility(game::AbilityTypes::CoinChance, level)},
                                        {0}, {0});
    game::meta::PrefsStorage::SetUser(corlune::json::wrappers::Json::AsJson(user));
    Await(game::meta::Db::Instance().SyncUser());
    if (multiplier) {
      auto& users = game::meta::ServicesFactory::GetService<game::meta::IUserService>();
      // The multiplier is granted through the user service, on top of the record just published.
      // The check afterwards keeps a failed grant from passing as an ordinary roll.
      Await(users.ApplySpinReward(game::meta::SpinAsset("", game::meta::SpinAssetType::CoinsMultiplier, 0)));
      ASSERT_TRUE(users.HasCoinMultiplier());
    }
  }

  /// A level with one score target (away from the ball), set up and started; the chance rolls
  /// then draw the given fractions of their ranges, in order.
  HitTarget* StartWithTarget(bool hasCoinChance, std::vector<float> fractions) {
    config().core_ball_physics_type = CoinsObstacleSpawner::PHYSICS_COINS_TYPE;  // every drop makes its coins
    LevelLayout layout;
    layout.rooms = {{"Room0", {0, 0, 0}, {40, 40, 4}}};
    layout.balls = {{"Player", {0, -15, 0}}};
    Load(layout);
    engine::SceneObject* object = engine::SceneObject::Create("Target");
    object->transform().SetPosition({6, 6, 0});
    object->AddComponent<physics::BoxCollider>()->SetSize({1, 1, 1});
    auto* target = object->AddComponent<HitTarget>();
    // Set before the level's Init, so the target already carries its final flag when the level
    // takes it in.
    target->hasCoinChance = hasCoinChance;
    Task<> init = level()->Init(std::nullopt, std::make_shared<TestCloneBooster>(), LevelType::Simple);
    for (int i = 0; i < 30 && !init.IsCompleted(); ++i) Frames(1);
    EXPECT_TRUE(init.IsCompletedSuccessfully());
    CoinsObstacleSpawner* spawner = level()->CoinsSpawner();
    EXPECT_NE(spawner, nullptr);
    fractions_.assign(fractions.begin(), fractions.end());
    if (spawner != nullptr)
      spawner->SetRandomRange([this](float min, float max) {
        ranges.emplace_back(min, max);
        // An unscripted draw is recorded as a failure but still gets a valid number, so the
        // spawner can finish and the test reports the extra draw without stopping in the middle of
        // the code under test.
        if (fractions_.empty()) {
          ADD_FAILURE() << "more chance draws than the test scripted";
          return max;
        }
        const float f = fractions_.front();
        fractions_.pop_front();
        // Scripting fractions and not absolute values keeps a case readable whatever range is
        // asked for: 0.5 of the pick's range 0 to 0.26 becomes 0.13.
        return min + f * (max - min);
      });
    // Play starts only after the scripted source is installed, so no roll of the running level can
    // use the real random stream.
    level()->InitStartLevel(0, LevelType::Simple);
    Frames(1);
    return target;
  }

  // Inactive coins are counted too, since a newly dropped coin need not be visible yet. Tests
  // compare the counts before and after a hit.
  static std::size_t CoinCount() { return engine::FindObjectsOfType<CoinObstacle>(true).size(); }

  std::vector<std::pair<float, float>> ranges;  ///< every draw's (min, max)

 private:
  std::deque<float> fractions_;
};

struct ChanceCase {
  const char* name;
  float base;  ///< the ability's starting chance; negative: the content has no coin-chance ability
  std::uint32_t level;
  bool multiplier;
  bool hasCoinChance;
  std::optional<int> added;    ///< the score the hit added
  std::vector<float> draws;    ///< fractions of each draw's range: the roll, then the pick
  int coins;
};

class ChanceCoins : public ChanceCoinsTest, public ::testing::WithParamInterface<ChanceCase> {};

// Chance 0.2 (level 1) or 0.2225 (level 3); the pick's range is 1.3 x chance, in which the
// smallest tenth-weight (3 coins) takes the first 1/13 and the fifth-weight (2 coins) the next 2/13.
TEST_P(ChanceCoins, AScoringHitDropsCoinsByTheRollAndTheWeightedPick) {
  const ChanceCase& c = GetParam();
  Player(c.base, c.level, c.multiplier);
  HitTarget* target = StartWithTarget(c.hasCoinChance, c.draws);
  const std::size_t before = CoinCount();
  target->Report(c.added);
  Frames(1);
  EXPECT_EQ(static_cast<int>(CoinCount() - before), c.coins);
  // Checking the number of draws tells a hit that never rolled from one that rolled and lost,
  // although both drop 0 coins.
  EXPECT_EQ(ranges.size(), c.draws.size()) << "every scripted draw, and no other, is taken";
  if (!ranges.empty()) {
    EXPECT_EQ(ranges[0], std::make_pair(0.0f, 1.0f)) << "the roll is drawn from [0, 1]";
  }
  if (ranges.size() > 1) {
    // The ability's level adds a fixed amount to its base: 0.015 at level 2 and 0.0225 at level 3,
    // so a base of 0.2 becomes 0.2225.
    const float chance = c.base + (c.level >= 3 ? 0.0225f : c.level == 2 ? 0.015f : 0.0f);
    EXPECT_EQ(ranges[1].first, 0.0f);
    EXPECT_NEAR(ranges[1].second, 1.3f * chance, 1e-5f) << "weights chance, chance / 5, chance / 10";
  }
}

// At chance 0.2 the pick runs from 0 to 0.26, with borders at 0.02 and 0.06. Fraction 0.07 gives
// 0.0182, so three coins; 0.08 gives 0.0208 and 0.22 gives 0.0572, so two; 0.24 gives 0.0624, so
// one. A roll equal to the chance still drops. The multiplier doubles the coins after the pick and
// leaves the chance as it is.
INSTANTIATE_TEST_SUITE_P(
    Rolls, ChanceCoins,
    ::testing::Values(
        ChanceCase{"NoAbilityNeverRolls", -1, 1, false, true, 5, {}, 0},
        ChanceCase{"NoAbilityWithTheMultiplier", -1, 1, true, true, 5, {}, 0},
        ChanceCase{"RollAboveTheChanceDropsNothing", 0.2f, 1, false, true, 5, {0.21f}, 0},
        ChanceCase{"RollAtTheChanceDrops", 0.2f, 1, false, true, 5, {0.2f, 1.0f}, 1},
        ChanceCase{"TopOfThePickIsOneCoin", 0.2f, 1, false, true, 1, {0.0f, 0.24f}, 1},
        ChanceCase{"MiddleOfThePickIsTwoCoins", 0.2f, 1, false, true, 1, {0.0f, 0.22f}, 2},
        ChanceCase{"NextToTheBorderIsTwoCoins", 0.2f, 1, false, true, 1, {0.0f, 0.08f}, 2},
        ChanceCase{"BottomOfThePickIsThreeCoins", 0.2f, 1, false, true, 1, {0.0f, 0.07f}, 3},
        ChanceCase{"LevelThreeRaisesTheChance", 0.2f, 3, false, true, 5, {0.222f, 0.5f}, 1},
        ChanceCase{"LevelThreeStillHasALimit", 0.2f, 3, false, true, 5, {0.223f}, 0},
        ChanceCase{"MultiplierDoublesOne", 0.2f, 1, true, true, 5, {0.1f, 0.5f}, 2},
        ChanceCase{"MultiplierDoublesTwo", 0.2f, 1, true, true, 5, {0.1f, 0.2f}, 4},
        ChanceCase{"MultiplierDoublesThree", 0.2f, 1, true, true, 5, {0.1f, 0.0f}, 6},
        ChanceCase{"MultiplierDoesNotRaiseTheChance", 0.2f, 1, true, true, 5, {0.21f}, 0},
        ChanceCase{"TargetWithoutCoinChanceNeverRolls", 1.0f, 1, true, false, 5, {}, 0},
        ChanceCase{"HitThatAddedNothingNeverRolls", 1.0f, 1, false, true, 0, {}, 0},
        ChanceCase{"HitWithoutAScoreNeverRolls", 1.0f, 1, false, true, std::nullopt, {}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- the spawner -------------------------------------------------------------------------------

struct AngleCase {
  int start;
  int count;
  std::vector<int> angles;
};

TEST(CoinAngles, StartFromTheStartAngleInEqualSteps) {
  // The step is 360 / count in whole numbers, so seven coins are 51 degrees apart and the last gap
  // is wider. Angles are not wrapped at 360: three coins from 350 give 470 and 590. Counts of zero
  // or less give an empty list.
  const AngleCase cases[] = {
      {350, 3, {350, 470, 590}}, {0, 4, {0, 90, 180, 270}}, {5, 7, {5, 56, 107, 158, 209, 260, 311}},
      {10, 1, {10}},             {10, 0, {}},               {10, -2, {}},
  };
  for (const AngleCase& c : cases)
    EXPECT_EQ(CoinsObstacleSpawner::CoinAngles(c.start, c.count), c.angles) << c.start << " x" << c.count;
}

// Works on a spawner without a loaded level: the tests put together only the colliders that its
// placement checks have to find.
class SpawnerTest : public game_test::GameTest {
 protected:
  static constexpr int kBall = 9;

  void SetUp() override {
    GameTest::SetUp();
    LoadContent();
  }

  engine::SceneObject* Box(const std::string& name, const Vector3& position, const Vector3& size, const char* layer,
                           engine::Transform* parent = nullptr) {
    engine::SceneObject* object = engine::SceneObject::Create(name, parent);
    object->SetLayer(std::string(layer) == "Default" ? 0 : engine::LayerMask::NameToLayer(layer));
    object->transform().SetPosition(position);
    object->AddComponent<physics::BoxCollider>()->SetSize(size);
    return object;
  }
  /// A score target with a floor behind it (the table lies at z > 0).
  game::obstacles::ScoreObstacle* Target(const Vector3& position, engine::Transform* parent = nullptr) {
    // A coin is placed only where there is floor behind the spot. This one is 30 wide, so every
    // spot around the target has floor and only obstacles can rule one out.
    Box("Floor", position + Vector3(0, 0, 1), {30, 30, 0.5f}, "Floor");
    engine::SceneObject* object = Box("Target", position, {1, 1, 1}, "Default", parent);
    auto* target = object->AddComponent<game::obstacles::ScoreObstacle>();
    // One frame lets the new objects settle into the scene before the spawner looks for free
    // places.
    Frames(1);
    return target;
  }
};

TEST_F(SpawnerTest, WithoutPhysicsCoinsACoinLandsOnTheFirstFreeFloorSpotAroundTheTarget) {
  config().core_ball_physics_type = 1;
  CoinsObstacleSpawner spawner;
  ASSERT_NE(spawner.CoinTemplate(), nullptr);
  auto* target = Target({0, 0, 0});
  // The search starts straight above the target at a distance of 2.
  EXPECT_EQ(spawner.GetEmptyCoinPosition(*target), Vector3(0, 2, 0));
  // Something in the way at the first spot: the next angle (36 degrees on) is taken.
  Box("Post", {0, 1.8f, 0}, {0.3f, 0.3f, 0.3f}, "Default");
  Frames(1);
  const Vector3 next = spawner.GetEmptyCoinPosition(*target);
  EXPECT_NEAR(next.magnitude(), 2.0f, 1e-3f);
  // The second spot is at the same distance, turned 36 degrees towards negative x: about (-1.18,
  // 1.62). The sign fixes the direction in which the spots are tried.
  EXPECT_NEAR(next.x, -2.0f * std::sin(36.0f * 3.14159265f / 180.0f), 1e-3f);
}

TEST_F(SpawnerTest, NoFloorNoCoin) {
  config().core_ball_physics_type = 1;
  CoinsObstacleSpawner spawner;
  engine::SceneObject* object = Box("Target", {0, 0, 0}, {1, 1, 1}, "Default");
  auto* target = object->AddComponent<game::obstacles::ScoreObstacle>();
  Frames(1);
  // A zero vector stands for no place found, and CreateCoin turns it into a null result, so
  // callers have to check for null.
  EXPECT_EQ(spawner.GetEmptyCoinPosition(*target), Vector3());
  EXPECT_EQ(spawner.CreateCoin(target, 0), nullptr);
}

struct WallCase {
  const char* name;
  std::vector<float> wallsAtX;
  Vector3 expected;
};

// A throw from the origin to x = 2 is blocked by a wall at x = 1, so the mirrored end at x = -2 is
// tried. If that way is walled too, the start is returned and the coin stays where it is.
TEST_F(SpawnerTest, ThrownCoinAvoidsWallsByTheReflectedSideOrNotAtAll) {
  const WallCase cases[] = {
      {"Open", {}, {2, 0, 0}},
      {"WallAhead", {1}, {-2, 0, 0}},
      {"WalledBothSides", {1, -1}, {0, 0, 0}},
  };
  for (const WallCase& c : cases) {
    std::vector<engine::SceneObject*> walls;
    for (float x : c.wallsAtX) walls.push_back(Box("Wall", {x, 0, 0}, {0.2f, 4, 4}, "Walls"));
    Frames(1);
    EXPECT_EQ(CoinsObstacleSpawner::GetValidPosition({0, 0, 0}, {2, 0, 0}, {1, 0, 0}), c.expected) << c.name;
    // Removed at once and not at the end of the frame, so the walls of one case cannot block the
    // throws of the next.
    for (engine::SceneObject* wall : walls) engine::DestroyImmediate(wall);
  }
}

TEST_F(SpawnerTest, CoinsGoUnderTheTargetsGrandparentOrTheSceneRoot) {
  config().core_ball_physics_type = 1;
  CoinsObstacleSpawner spawner;
  // The chain is Group, Row, Target. The coin goes two levels up, beside the row, so it does not
  // depend on the target or its direct parent. A target with no such ancestor leaves its coin at
  // the scene root.
  engine::SceneObject* group = engine::SceneObject::Create("Group");
  engine::SceneObject* row = engine::SceneObject::Create("Row", &group->transform());
  auto* nested = Target({0, 0, 0}, &row->transform());
  CoinObstacle* inGroup = spawner.CreateCoin(nested, 0);
  ASSERT_NE(inGroup, nullptr);
  EXPECT_EQ(inGroup->transform().parent(), &group->transform());

  auto* atRoot = Target({10, 0, 0});
  CoinObstacle* rootCoin = spawner.CreateCoin(atRoot, 0);
  ASSERT_NE(rootCoin, nullptr);
  EXPECT_EQ(rootCoin->transform().parent(), nullptr);
  EXPECT_EQ(rootCoin->transform().position(), Vector3(10, 2, 0));

  spawner.CreateCoins(atRoot, 0);  // no coins, no division by zero
  // No frame runs after Destroy, so the target is marked for removal but its memory is still
  // there. CreateCoin has to notice the mark, since a null check alone would let this target
  // through.
  engine::Destroy(atRoot->gameObject());
  EXPECT_EQ(spawner.CreateCoin(atRoot, 0), nullptr) << "a target on its way out makes no coin";
  EXPECT_EQ(spawner.CreateCoin(nullptr, 0), nullptr);
}

// Over many rolls from the game's own random stream (seeded, so the run repeats), about a fifth
// of the hits drop, and the drops split 10 : 2 : 1 into one, two and three coins.
TEST_F(SpawnerTest, ChanceRollsFromTheRandomStreamFollowTheChanceAndTheWeights) {
  CoinsObstacleSpawner spawner;
  platform::math::Random::InitState(2024);
  // With 6000 rolls the drop rate strays by about 0.005, so the margin of 0.02 is close to four
  // standard deviations. The margins for the split over some 1200 drops are about as wide.
  constexpr int kRolls = 6000;
  int drops = 0;
  int byCount[4] = {0, 0, 0, 0};
  for (int i = 0; i < kRolls; ++i) {
    const int count = spawner.RollChanceCoins(0.2f, false);
    ASSERT_GE(count, 0);
    ASSERT_LE(count, 3);
    if (count == 0) continue;
    ++drops;
    ++byCount[count];
  }
  EXPECT_NEAR(static_cast<double>(drops) / kRolls, 0.2, 0.02);
  ASSERT_GT(drops, 0);
  EXPECT_NEAR(static_cast<double>(byCount[1]) / drops, 10.0 / 13, 0.05);
  EXPECT_NEAR(static_cast<double>(byCount[2]) / drops, 2.0 / 13, 0.04);
  EXPECT_NEAR(static_cast<double>(byCount[3]) / drops, 1.0 / 13, 0.03);
  // The random stream is global, so its default seed is put back to keep this test from changing
  // the numbers later tests draw.
  platform::math::Random::InitState(platform::math::Random::kDefaultSeed);
  // Draws at the very bottom of every range: a real chance drops the most coins, no chance none.
  spawner.SetRandomRange([](float min, float) { return min; });
  // A roll of 0 is within the chance, and a pick of 0 falls into the lowest slice, which belongs
  // to three coins.
  EXPECT_EQ(spawner.RollChanceCoins(0.2f, false), 3);
  EXPECT_EQ(spawner.RollChanceCoins(0.0f, true), 0) << "no chance, no coins, even on a roll of 0";
}

// A chance coin is paid once, however many contacts it takes while it flies into the ball.
TEST_F(SpawnerTest, ChanceCoinPaysOnceWhileItTakesContactsOnItsWay) {
  config().core_ball_physics_type = 1;
  CoinsObstacleSpawner spawner;
  std::vector<CoinRewardWrapper> paid;
  // The stream belongs to the class and not to this spawner, so the subscription would outlive the
  // test's local list if it were not disposed at the end.
  auto sub = CoinsObstacleSpawner::ChanceCoins().Subscribe([&](const CoinRewardWrapper& r) { paid.push_back(r); });
  auto* target = Target({0, 0, 0});
  CoinObstacle* coin = spawner.CreateCoin(target, 0);
  ASSERT_NE(coin, nullptr);
  // Reporting the stay as well as the entry makes a resting ball cause repeated contacts, which is
  // the condition the single payment has to withstand.
  coin->collisionType = CollisionType::TriggerEnter | CollisionType::TriggerStay;
  int contacts = 0;
  auto raw = coin->DetectCollision().Subscribe([&](const game::obstacles::CollisionWrapper&) { ++contacts; });

  engine::SceneObject* ball = engine::SceneObject::Create("Ball");
  ball->SetLayer(kBall);
  // This is the spot where the coin lands, and without gravity the ball stays on it, so contact
  // begins as soon as the coin's collider is switched on.
  ball->transform().SetPosition({0, 2, 0});
  ball->AddComponent<physics::Rigidbody>()->SetUseGravity(false);
  ball->AddComponent<physics::SphereCollider>()->SetRadius(0.3f);
  Seconds(0.3f);
  EXPECT_EQ(contacts, 0) << "a new coin's collider is off for its first half second";
  Seconds(1.0f);
  // More than one contact is required first; with a single one, the single payment below would
  // prove nothing.
  EXPECT_GT(contacts, 1);
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0], CoinRewardWrapper(Vector3(0, 2, 0), platform::math::Vector2(0, 0), 1, false));
  sub.Dispose();
  raw.Dispose();
}

}  // namespace
}  // namespace coins_test
