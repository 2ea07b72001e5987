// The spawner obstacle: spawn points in turn, the two waits, taking targets back by hit or
// lifetime, the line and floor factories refusing what they cannot make, the frame loop kept
// running when nothing is spawned, the pool's recycling and the logged failure.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../obstacle_fixture.h"
#include "core/obstacles/spawners/spawn_factories.h"
#include "core/table/theme_lock.h"
#include "core/obstacles/spawners/spawner_obstacle.h"
#include "platform/core/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/time.h"

namespace obstacles_test {
namespace {

using game::obstacles::ISpawnFactory;
using game::obstacles::Pattern;
using game::obstacles::ReturnWrapper;
using game::obstacles::ScoreObstacle;
using game::obstacles::SpawnerObstacle;
using game::obstacles::SpawnFactoryArgs;
using game::obstacles::SpawnWrapper;
using game::obstacles::TargetSpawnerFactory;
using game::obstacles::WaitType;

/// A trigger score target worth 5, hit by the ball's layer.
std::shared_ptr<engine::Template> TargetTemplate() {
  auto made = std::make_shared<engine::Template>();
  made->document = engine::Json::parse(R"({"objects": [{"id": 1, "name": "Target", "layer": 15, "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.5, 0.5, 0.5]}},
      {"type": "ScoreObstacle", "fields": {"score": 5, "collisionType": 2}}]}]})");
  return made;
}

/// A factory that counts its calls and makes nothing, or fails when told.
class NothingFactory final : public game::obstacles::SpawnFactoryBase {
 public:
  // The call is counted before the throw, so a failing call shows up in `creates` too; the
  // failed-run test relies on that when it expects exactly 1.
  ScoreObstacle* Create(const SpawnFactoryArgs&) override {
    ++creates;
    if (failWith) throw std::runtime_error(*failWith);
    return nullptr;
  }
  void Return(const Pattern&, ScoreObstacle*) override {}
  int creates = 0;
  // Empty means Create returns null quietly; a value becomes the text of the std::runtime_error it
  // throws.
  std::optional<std::string> failWith;
};

// Builds spawners whose spawns and returns are recorded as they happen. `spawned` and `returns`
// hold what came out, while `events` keeps both kinds in one list, so a test can check their order
// relative to each other.
class SpawnerTest : public ObstacleTest {
 protected:
  // Subscribes to both streams before Init, because Init starts the run and a spawn made straight
  // away would otherwise be missed. The spawner sits at the origin, away from the points made by
  // Points.
  SpawnerObstacle* MakeSpawner(std::vector<Pattern> patterns, std::shared_ptr<ISpawnFactory> factory,
                               float firstDelay = 0) {
    auto* object = engine::SceneObject::Create("Spawner");
    object->transform().SetPosition(math::Vector3(0, 0, 0));
    auto* spawner = object->AddComponent<SpawnerObstacle>();
    spawner->delay = firstDelay;
    spawner->patterns = std::move(patterns);
    spawner->spawnFactory = std::move(factory);
    // The handlers write into the fixture's own members, so these subscriptions must not outlive
    // it; TearDown disposes them.
    subscriptions_.push_back(spawner->SpawnStream().Subscribe([this](const SpawnWrapper& s) {
      spawned.push_back(s);
      events.push_back("spawn");
    }));
    subscriptions_.push_back(spawner->ReturnStream().Subscribe([this](const ReturnWrapper&) {
      ++returns;
      events.push_back("return");
    }));
    spawner->Init(game::obstacles::InitializedWrapper());
    return spawner;
  }

  // Places the points along x at 3, 6, 9 and so on, so no two points of one call share a place and
  // none lies on the spawner.
  std::vector<engine::Ref<engine::Transform>> Points(int count) {
    std::vector<engine::Ref<engine::Transform>> out;
    for (int i = 0; i < count; ++i) {
      auto* point = engine::SceneObject::Create("Point" + std::to_string(i));
      point->transform().SetPosition(math::Vector3(3.0f * (i + 1), 0, 0));
      out.emplace_back(&point->transform());
    }
    return out;
  }

  // Each call creates new point objects but shares the one `prefab`. Copies of a pattern refer to
  // the same points, so a test can hand a copy to the spawner and still compare against its own.
  Pattern MakePattern(WaitType wait, int count, float delay, float lifetime, int points = 1) {
    Pattern p;
    p.obstacle = prefab;
    p.count = count;
    p.waitType = wait;
    p.delay = delay;
    p.lifetime = lifetime;
    p.spawnPoints = Points(points);
    return p;
  }

  /// Puts a ball on the target so that it enters its trigger.
  FakeBall* HitTarget(ScoreObstacle* target) {
    // The ball starts 5 units off in z and lives there for two frames. The later move onto the
    // target is then a real entry into the trigger and not a contact that existed from the start.
    FakeBall* ball = MakeBall(target->transform().position() + math::Vector3(0, 0, 5));
    Frames(2);
    ball->transform().SetPosition(target->transform().position());
    Frames(3);
    // Away again, so that the next target at this point is not hit at once.
    ball->transform().SetPosition(math::Vector3(0, -50, 0));
    Frames(1);
    return ball;
  }

  // Disposes the recorders before the base class takes the scene down, so returns caused by the
  // teardown do not reach the lists.
  void TearDown() override {
    for (auto& s : subscriptions_) s.Dispose();
    ObstacleTest::TearDown();
  }

  // Also the key of the factory's pool: patterns made here share it and so draw from the same
  // pool.
  std::shared_ptr<engine::Template> prefab = TargetTemplate();
  std::vector<SpawnWrapper> spawned;
  std::vector<std::string> events;
  int returns = 0;

 private:
  std::vector<rx::Disposable> subscriptions_;
};

// Shows that the turn counter belongs to a round and not to the spawner. With 3 points and count 5
// the first round uses 0, 1, 2, 0, 1; the next one begins again at 0 instead of going on with 2.
// Without points the spawner's own transform is the parent.
TEST_F(SpawnerTest, SpawnPointsAreUsedInTurnAndEachRoundStartsAtTheFirst) {
  struct Case {
    int points;
    int count;
    std::vector<int> expected;  // spawn point of each spawn; -1: the spawner itself
  };
  const Case cases[] = {
      {3, 5, {0, 1, 2, 0, 1, 0, 1}},
      {2, 3, {0, 1, 0, 0, 1}},
      {1, 2, {0, 0, 0}},
      {0, 2, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points << " points, count " << c.count);
    spawned.clear();
    // A Delay pattern spawns first and waits afterwards, so these short times bring several rounds
    // within a few frames.
    Pattern pattern = MakePattern(WaitType::Delay, c.count, 0.1f, 0.05f, c.points);
    auto* spawner = MakeSpawner({pattern}, std::make_shared<TargetSpawnerFactory>());
    // The guard bounds the wait to 600 frames: a spawner that stalls fails the size check below
    // instead of hanging the test, and that check also keeps the indexing in range.
    for (int guard = 0; guard < 600 && spawned.size() < c.expected.size(); ++guard) Frames(1);
    ASSERT_GE(spawned.size(), c.expected.size());
    for (std::size_t k = 0; k < c.expected.size(); ++k) {
      engine::Transform* want = c.expected[k] < 0 ? &spawner->transform() : pattern.spawnPoints[c.expected[k]].get();
      EXPECT_EQ(spawned[k].SpawnParent.get(), want) << "spawn " << k;
      EXPECT_NE(spawned[k].SpawnedObstacle.get(), nullptr);
    }
    // Earlier cases keep their subscriptions until TearDown, so a spawner left running would add
    // its spawns to the next case's list. It is stopped and destroyed, and 30 frames pass before
    // the list is used again.
    spawner->Dispose();
    engine::Destroy(&spawner->gameObject());
    Frames(30);
  }
}

TEST_F(SpawnerTest, WaitDestroySpawnsTheNextOnlyAfterTheTargetIsTakenBack) {
  // A Delay pattern first, then a WaitDestroy one of two.
  Pattern first = MakePattern(WaitType::Delay, 1, 0.2f, 0.1f);
  // The lifetime of 0.1 is set on purpose: a WaitDestroy target must ignore it, which the two
  // seconds of waiting below check.
  Pattern waiting = MakePattern(WaitType::WaitDestroy, 2, 0, 0.1f);
  MakeSpawner({first, waiting}, std::make_shared<TargetSpawnerFactory>());
  // The second target spawns at about 0.2 s. The first one's lifetime ends at 0.1 s, but its
  // return is reported only after that spawn, as the event list at the end shows. So a foreign
  // return arrives while the second wait is already open, which is the case this test needs.
  AdvanceGameTime(1.0f);
  // The Delay target came and went by its lifetime; the WaitDestroy one waits for its own return.
  ASSERT_EQ(spawned.size(), 2u);
  // This one return belongs to the Delay target; the spawn count of 2 shows that the WaitDestroy
  // pattern did not take it for its own.
  EXPECT_EQ(returns, 1);
  AdvanceGameTime(2.0f);
  EXPECT_EQ(spawned.size(), 2u) << "no lifetime for a WaitDestroy target";
  ScoreObstacle* target = spawned[1].SpawnedObstacle.get();
  ASSERT_NE(target, nullptr);
  FakeBall* ball = HitTarget(target);
  EXPECT_EQ(ball->added, std::vector<int>({5}));
  EXPECT_EQ(spawned.size(), 2u) << "not before the hide tween has finished";
  // Long enough for the hide tween to end; the return is then reported and the pattern's second
  // spawn follows it.
  AdvanceGameTime(0.5f);
  // The first target's return did not release the wait of the second; its own return did.
  EXPECT_EQ(events, std::vector<std::string>({"spawn", "spawn", "return", "return", "spawn"}));
}

// A target can leave by two routes, and both may come due for the same one. The early hit takes it
// back first; when its lifetime of 1 s runs out later, that must not produce a second return.
TEST_F(SpawnerTest, TargetIsTakenBackOnceByLifetimeOrFirstHit) {
  struct Case {
    const char* name;
    bool hit;
  };
  const Case cases[] = {{"nobody hits", false}, {"hit early", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spawned.clear();
    returns = 0;
    // A new factory for each case starts with an empty pool, so the count of 1 below comes from
    // this case's target alone.
    auto factory = std::make_shared<TargetSpawnerFactory>();
    // The 30 s delay keeps a second target from appearing during the test, so each return counted
    // here belongs to the first one.
    auto* spawner = MakeSpawner({MakePattern(WaitType::Delay, 1, 30.0f, 1.0f)}, factory);
    Frames(2);
    ASSERT_EQ(spawned.size(), 1u);
    ScoreObstacle* target = spawned[0].SpawnedObstacle.get();
    if (c.hit) HitTarget(target);
    // Half a second is past the hide tween of a target that was hit, but short of the 1 s lifetime
    // of one that was not; hence 1 return against 0.
    AdvanceGameTime(0.5f);
    EXPECT_EQ(returns, c.hit ? 1 : 0);
    // About 2 s have now passed, which covers the lifetime and the hide tween, so both cases stand
    // at one return.
    AdvanceGameTime(1.5f);
    EXPECT_EQ(returns, 1);
    // Back in its pool: inactive, scoring off.
    EXPECT_FALSE(target->gameObject().activeSelf());
    EXPECT_FALSE(target->IsCanCollision());
    EXPECT_EQ(factory->Pool(prefab.get())->Count(), 1);
    AdvanceGameTime(1.0f);
    EXPECT_EQ(returns, 1);
    spawner->Dispose();
    engine::Destroy(&spawner->gameObject());
    Frames(2);
  }
}

TEST_F(SpawnerTest, PooledFactoryRecyclesItsTargets) {
  auto factory = std::make_shared<TargetSpawnerFactory>();
  // The target's lifetime of 0.1 s ends well before the 0.5 s delay is over, so it is back in the
  // pool when the next one is wanted. A longer lifetime would overlap with the next spawn and call
  // for a second object.
  MakeSpawner({MakePattern(WaitType::Delay, 1, 0.5f, 0.1f)}, factory);
  for (int guard = 0; guard < 1000 && spawned.size() < 4; ++guard) Frames(1);
  ASSERT_GE(spawned.size(), 4u);
  for (std::size_t k = 1; k < spawned.size(); ++k)
    EXPECT_EQ(spawned[k].SpawnedObstacle.get(), spawned[0].SpawnedObstacle.get()) << "spawn " << k;
  // Rented again with its full size and scoring on.
  ScoreObstacle* target = spawned.back().SpawnedObstacle.get();
  EXPECT_EQ(target->transform().localScale(), math::Vector3::one());
  EXPECT_TRUE(target->IsCanCollision());
}

// With zero delays nothing in these patterns makes the run wait. If the spawner did not give up
// the frame by itself after a fruitless round, its loop would spin inside one frame and Frames
// would not come back.
TEST_F(SpawnerTest, NothingToSpawnKeepsTheFrameLoopRunning) {
  struct Case {
    const char* name;
    std::vector<int> counts;  // one pattern per entry
    bool withFactory;
  };
  const Case cases[] = {
      {"no patterns", {}, true},
      {"empty patterns", {0, 0}, true},
      {"factory gives none", {3}, true},
      {"no factory", {3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Pattern> patterns;
    for (int count : c.counts) patterns.push_back(MakePattern(WaitType::Delay, count, 0, 0));
    auto factory = std::make_shared<NothingFactory>();
    // In the last case the spawner gets a null factory; the local one stays unused, so its count
    // remains 0 and the upper bound below holds trivially.
    auto* spawner = MakeSpawner(patterns, c.withFactory ? factory : nullptr);
    // Taken after Init, so the difference covers just the 20 frames that follow.
    const std::int64_t before = platform::engine::Time::frameCount();
    Frames(20);
    EXPECT_EQ(platform::engine::Time::frameCount() - before, std::int64_t{20});
    EXPECT_TRUE(spawner->IsRunning());
    // At most one attempt per frame.
    EXPECT_LE(factory->creates, 21);
    // The upper bound alone would also pass for a spawner that gave up after one try. This lower
    // bound shows that it keeps trying; 10 of 20 frames leaves room for pauses between attempts.
    if (c.withFactory && !c.counts.empty() && c.counts[0] > 0) {
      EXPECT_GE(factory->creates, 10);
    }
    EXPECT_TRUE(spawned.empty());
    spawner->Dispose();
    Frames(2);
    EXPECT_FALSE(spawner->IsRunning());
  }
}

// A line is drawn between points, and this pattern has just one. The factory gives nothing, and
// the spawner must neither report a spawn nor leave a renderer in the factory's list.
TEST_F(SpawnerTest, LinePatternWithOneSpawnPointNeverSpawns) {
  auto factory = std::make_shared<game::obstacles::LineRendererSpawnFactory>();
  MakeSpawner({MakePattern(WaitType::WaitDestroy, 3, 0, 1.0f, 1)}, factory);
  Frames(30);
  EXPECT_TRUE(spawned.empty());
  EXPECT_TRUE(factory->LineRenderers().empty());
}

// Unlike a pooled target under WaitDestroy, a line does end by its lifetime. Its end is reported
// as a return, which opens the wait and lets the next line spawn.
TEST_F(SpawnerTest, LineEndsByItsOwnTimerAndReleasesAWaitDestroyPattern) {
  auto line = std::make_shared<engine::Template>();
  line->document = engine::Json::parse(R"({"objects": [{"id": 1, "name": "Line", "components": [
      {"type": "ScoreObstacle", "fields": {"score": 3, "collisionType": 2}}],
      "children": [{"id": 2, "name": "Beam", "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.1, 1, 0.1]}},
        {"type": "LineRenderer", "fields": {}}]}]}]})");
  auto factory = std::make_shared<game::obstacles::LineRendererSpawnFactory>();
  Pattern pattern = MakePattern(WaitType::WaitDestroy, 1, 0, 0.5f, 2);
  pattern.obstacle = line;
  // Something for the line to reach: a wall beyond the two points.
  auto* wall = engine::SceneObject::Create("Wall");
  // The wall is 1 high and centred at y 8, so its lower face lies at 7.5, the length expected of a
  // beam that starts at the spawner's y of 0.
  wall->transform().SetPosition(math::Vector3(0, 8, 0));
  wall->AddComponent<physics::BoxCollider>()->SetSize(math::Vector3(40, 1, 4));
  pattern.spawnPoints[0].get()->SetPosition(math::Vector3(-3, 5, 0));
  pattern.spawnPoints[1].get()->SetPosition(math::Vector3(3, 5, 0));
  MakeSpawner({pattern}, factory);
  Frames(5);
  ASSERT_EQ(spawned.size(), 1u);
  ASSERT_EQ(factory->LineRenderers().size(), 1u);
  auto* beam = spawned[0].SpawnedObstacle.get()->GetComponentInChildren<physics::BoxCollider>();
  ASSERT_NE(beam, nullptr);
  // The beam runs from the spawner up to the wall's lower face.
  EXPECT_NEAR(beam->size().y, 7.5f, 1.5f);
  // A centre at half the length puts the lower end of the box at the beam's origin, so the
  // collider covers the whole beam and nothing behind it.
  EXPECT_NEAR(beam->center().y, beam->size().y * 0.5f, 1e-4);
  // The line runs on real time, so game time is not what is advanced here. After 0.4 s the 0.5 s
  // lifetime is still open; the further 0.3 s passes it.
  AdvanceRealTime(0.4f);
  EXPECT_EQ(returns, 0);
  AdvanceRealTime(0.3f);
  EXPECT_EQ(returns, 1);
  Frames(3);
  // Expired, taken away, and the next one spawned in its place.
  EXPECT_EQ(spawned.size(), 2u);
  // The reference reads null because the expired line was destroyed, whereas an expired target
  // stays alive in its pool.
  EXPECT_EQ(spawned[0].SpawnedObstacle.get(), nullptr);
}

TEST_F(SpawnerTest, FloorFactoryGivesNothingWithoutFloorUnderTheBall) {
  using game::obstacles::PlayerPositionSpawnerFactory;
  // Without a level there is no ball to drop under.
  PlayerPositionSpawnerFactory factory;
  // The pattern has a valid prefab and point, so the null result below comes from the missing ball
  // and not from the arguments.
  Pattern pattern = MakePattern(WaitType::Delay, 1, 0, 1.0f);
  auto* root = engine::SceneObject::Create("Root");
  EXPECT_EQ(factory.Create(SpawnFactoryArgs(pattern, &root->transform(), pattern.spawnPoints[0].get(), &root->transform())),
            nullptr);

  // A floor tile under x in [-2, 2] and a wall (another layer) beside it.
  const int floorLayer = engine::LayerMask::NameToLayer(PlayerPositionSpawnerFactory::FLOOR_LAYER);
  ASSERT_GE(floorLayer, 0);
  auto* floor = engine::SceneObject::Create("Floor");
  floor->SetLayer(floorLayer);
  // The tile is 0.2 thick around z 1, so its face towards the eye lies at z 0.9, the depth checked
  // for the landing case.
  floor->transform().SetPosition(math::Vector3(0, 0, 1));
  floor->AddComponent<physics::BoxCollider>()->SetSize(math::Vector3(4, 4, 0.2f));
  auto* wall = engine::SceneObject::Create("Wall");
  wall->SetLayer(15);
  // The wall covers x from 4 to 8. A line from the eye through the ball at x 6 meets it at about x
  // 6.54, so that case fails because of the layer and not because nothing is there.
  wall->transform().SetPosition(math::Vector3(6, 0, 1));
  wall->AddComponent<physics::BoxCollider>()->SetSize(math::Vector3(4, 4, 0.2f));
  Frames(2);
  struct Case {
    const char* name;
    math::Vector3 ball;
    bool lands;
  };
  const Case cases[] = {
      {"ball over the floor", {0.5f, 0.5f, 0}, true},
      {"ball over the wall only", {6, 0, 0}, false},
      {"ball beside everything", {20, 0, 0}, false},
  };
  const math::Vector3 eye(0, 0, -10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A start value far from any box, so a drop point that was not written cannot pass for the
    // right one.
    math::Vector3 point(99, 99, 99);
    EXPECT_EQ(PlayerPositionSpawnerFactory::DropPoint(eye, c.ball, point), c.lands);
    if (c.lands) {
      EXPECT_NEAR(point.z, 0.9f, 1e-3);
    }
  }
}

TEST_F(SpawnerTest, FailedRunIsLoggedWithItsMessageAndStops) {
  // Must exist before the spawner starts, since the failure may be logged as early as Init.
  platform::core::LogCapture log;
  auto factory = std::make_shared<NothingFactory>();
  factory->failWith = "no room on the table";
  auto* spawner = MakeSpawner({MakePattern(WaitType::Delay, 2, 0, 0)}, factory);
  Frames(10);
  EXPECT_TRUE(log.Contains("Message: \"no room on the table\" Type: \"std::runtime_error: no room on the table\""));
  EXPECT_TRUE(log.Contains("'Spawner'"));
  EXPECT_FALSE(spawner->IsRunning());
  // The pattern asks for two targets, yet there is one attempt: an exception ends the run and is
  // not retried.
  EXPECT_EQ(factory->creates, 1);
}

// Stopping through Dispose is a normal end. It must not be logged like a failure, whose log line
// carries the "Message:" checked in the test above.
TEST_F(SpawnerTest, StoppedRunLogsNothing) {
  platform::core::LogCapture log;
  auto* spawner = MakeSpawner({MakePattern(WaitType::Delay, 1, 5.0f, 1.0f)}, std::make_shared<TargetSpawnerFactory>());
  Frames(3);
  spawner->Dispose();
  Frames(3);
  EXPECT_FALSE(spawner->IsRunning());
  EXPECT_FALSE(log.Contains("Message:"));
  const std::size_t before = spawned.size();
  // Six seconds outlast the 5 s delay that was pending at Dispose, so a wait that had survived
  // would show up as another spawn.
  AdvanceGameTime(6.0f);
  EXPECT_EQ(spawned.size(), before);
}

TEST_F(SpawnerTest, ThemeReplacementKeepsTheDesignersPatternsWithTheTemplatesSpawnPoints) {
  (void)engine::FieldsOf<SpawnerObstacle>();
  // The merge is looked up by the type of the field, the whole pattern list, and not by the class
  // that owns it.
  const auto* merge = game::level::FindLockMerge(typeid(std::vector<Pattern>));
  ASSERT_NE(merge, nullptr);
  // The lists differ in length to cover both rules. Place 0 exists in both, so the designer's
  // count of 4 meets the template's 3 points; place 1 exists only for the designer, so it keeps
  // its own single point.
  std::vector<Pattern> designer = {MakePattern(WaitType::WaitDestroy, 4, 1.5f, 2.0f, 2), MakePattern(WaitType::Delay, 7, 0.5f, 1.0f, 1)};
  std::vector<Pattern> themed = {MakePattern(WaitType::Delay, 1, 9.0f, 9.0f, 3)};
  // The merge writes into `themed`, so the template's points have to be copied first to compare
  // with them afterwards.
  const std::vector<Pattern> themedBefore = themed;
  merge->assignKeepingLocked(&themed, &designer);
  ASSERT_EQ(themed.size(), 2u);
  // The designer's program...
  EXPECT_EQ(themed[0].count, 4);
  EXPECT_EQ(themed[0].waitType, WaitType::WaitDestroy);
  EXPECT_FLOAT_EQ(themed[0].lifetime, 2.0f);
  EXPECT_EQ(themed[1].count, 7);
  // ...with the template's spawn points where the template has a pattern at that place.
  ASSERT_EQ(themed[0].spawnPoints.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(themed[0].spawnPoints[k].get(), themedBefore[0].spawnPoints[k].get());
  ASSERT_EQ(themed[1].spawnPoints.size(), 1u);
  EXPECT_EQ(themed[1].spawnPoints[0].get(), designer[1].spawnPoints[0].get());
}

}  // namespace
}  // namespace obstacles_test
