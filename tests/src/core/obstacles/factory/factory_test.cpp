// The ball factory's rate, count and made balls; the clone, destroyable and empty obstacles;
// the ball collector and its template "Level/Pot".

#include <memory>
#include <string>
#include <vector>

#include "core/level/boosters/clone_booster.h"
#include "core/obstacles/factory/clone_obstacle.h"
#include "core/obstacles/factory/player_factory_obstacle.h"
#include "core/obstacles/factory/small_obstacles.h"
#include "factory_fixture.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/render/text_mesh.h"

namespace factory_test {
namespace {

using game::obstacles::CloneObstacle;
using game::obstacles::DestroyableObstacle;
using game::obstacles::EmptyObstacle;
using game::obstacles::PlayerFactoryObstacle;
using game::obstacles::PlayersCollectorObstacle;

/// The balls a factory made (the striking body is a plain body, not a ball).
std::vector<PlayerBehaviour*> Made() {
  std::vector<PlayerBehaviour*> made;
  // The test is on the name's beginning: `rfind` with position 0 can match only there, so a suffix
  // added to "MadeBall" on instantiation still counts, while a ball made by MakeBall under its
  // default name "Ball" does not.
  for (PlayerBehaviour* ball : engine::FindObjectsOfType<PlayerBehaviour>())
    if (ball->gameObject().name().rfind("MadeBall", 0) == 0) made.push_back(ball);
  return made;
}

// Each case strikes the factory by calling its contact handler at chosen real times, then compares
// the number of balls in the scene with the expected count. The interval lies between the tested
// gaps: 0.1 s is too short and 0.2 s is long enough. In the refused-strike case the strikes fall
// at 0.2, 0.3 and 0.4 s; the one at 0.3 s is refused, and the one at 0.4 s still makes a ball
// because the time runs from the last accepted strike.
TEST_F(FactoryTest, BallFactoryMakesAtMostOneBallPerIntervalAndStopsAtItsCount) {
  struct Case {
    std::string label;
    float firstStrikeAfter;      ///< real seconds after the factory's first frame
    std::vector<float> gaps;     ///< real seconds before each further strike
    int countPlayers;
    int expected;
  };
  const std::vector<Case> cases = {
      {"strikes 0.1 s apart make one ball", 0.2f, {0.1f}, 3, 1},
      {"strikes 0.2 s apart make two", 0.2f, {0.2f}, 3, 2},
      {"a strike within 0.15 s of the first frame makes none", 0.05f, {}, 3, 0},
      {"a refused strike does not restart the interval", 0.2f, {0.1f, 0.1f}, 3, 2},
      {"no more than countPlayers", 0.2f, {0.2f, 0.2f, 0.2f}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case gets its own game. GoogleTest has already run SetUp before the body and runs
    // TearDown after it, so this pair closes the previous game and opens the next, and the calls
    // stay balanced.
    TearDown();
    SetUp();
    auto* factory = MakeObstacle<PlayerFactoryObstacle>({0, 0, 0}, false, CollisionType::Collision, "Factory");
    factory->playerPrefab = BallTemplate();
    factory->countPlayers = c.countPlayers;
    physics::Rigidbody* striker = MakeBody({0, -3, 0});
    const physics::Collision contact{};
    // The factory needs its first frame before the clock is moved, because `firstStrikeAfter` is
    // counted from that frame.
    Frames(1);

    AdvanceRealTime(c.firstStrikeAfter);
    // The handler is called directly, past the checks the obstacle base makes on a contact. In the
    // case with a count of 2 and four strikes, the last two therefore still reach the factory's
    // own code, which has to refuse them itself.
    Handler<PlayerFactoryObstacle>::Call(*factory, ContactRecord(*factory, *striker, contact, {0, -0.5f, 0}),
                                         CollisionType::Collision);
    for (float gap : c.gaps) {
      AdvanceRealTime(gap);
      Handler<PlayerFactoryObstacle>::Call(*factory, ContactRecord(*factory, *striker, contact, {0, -0.5f, 0}),
                                           CollisionType::Collision);
    }
    Frames(1);
    EXPECT_EQ(static_cast<int>(Made().size()), c.expected);
    // The factory's own counter must agree with the scene, so a refused strike may not be counted
    // either.
    EXPECT_EQ(factory->CurrentPlayersCreated(), c.expected);
  }
}

TEST_F(FactoryTest, MadeBallIsACloneWithItsOwnStartScoreAtTheContactPoint) {
  // The shared score is 40 and the clone's start score 7, so a made ball that took or overwrote
  // the shared score would show up in the checks below.
  PlayerBehaviour::SharedScore().SetValue(40);
  auto* factory = MakeObstacle<PlayerFactoryObstacle>({0, 0, 0}, false, CollisionType::Collision, "Factory");
  factory->playerPrefab = BallTemplate();
  factory->startCloneScore = 7;
  physics::Rigidbody* striker = MakeBody({0, -3, 0});
  const physics::Collision contact{};
  Frames(1);
  AdvanceRealTime(0.2f);
  Handler<PlayerFactoryObstacle>::Call(*factory, ContactRecord(*factory, *striker, contact, {0.25f, -0.5f, 0}),
                                       CollisionType::Collision);
  // No frame runs between the strike and this lookup: the ball must exist as soon as the handler
  // returns. It also means physics has not moved it, so its position can be compared with the
  // contact point exactly.
  const std::vector<PlayerBehaviour*> made = Made();
  ASSERT_EQ(made.size(), 1u);
  PlayerBehaviour* ball = made.front();
  EXPECT_TRUE(ball->IsClone());
  EXPECT_EQ(ball->Score().Value(), 7);
  EXPECT_EQ(PlayerBehaviour::SharedScore().Value(), 40);
  EXPECT_TRUE(Near(ball->transform().position(), {0.25f, -0.5f, 0})) << Str(ball->transform().position());
  // The template does have a score text, so a null here would mean a broken reference; for a clone
  // the text is present but switched off.
  ASSERT_NE(ball->Text(), nullptr);
  EXPECT_FALSE(ball->Text()->enabled());
}

TEST_F(FactoryTest, BallFactoryIgnoresTriggerContacts) {
  // The obstacle is set to accept TriggerEnter, so it is the factory's own handling that makes no
  // ball here, not the choice of contact kinds.
  auto* factory = MakeObstacle<PlayerFactoryObstacle>({0, 0, 0}, true, CollisionType::TriggerEnter, "Factory");
  factory->playerPrefab = BallTemplate();
  physics::Rigidbody* striker = MakeBody({0, -3, 0});
  Frames(1);
  AdvanceRealTime(0.2f);
  // A trigger record carries a null contact and an empty list of points, so there is no contact
  // point at which a ball could be placed.
  Handler<PlayerFactoryObstacle>::Call(*factory, TriggerRecord(*factory, *striker), CollisionType::TriggerEnter);
  // And through the physics: the body enters the factory's trigger volume.
  striker->transform().SetPosition({0, 0, 0});
  Frames(3);
  EXPECT_TRUE(Made().empty());
  EXPECT_EQ(factory->CurrentPlayersCreated(), 0);
}

TEST_F(FactoryTest, FactoryOfOneBallCompletesAfterItAndTakesNoMoreContacts) {
  auto* factory = MakeObstacle<PlayerFactoryObstacle>({0, 0, 0}, false, CollisionType::Collision, "Factory");
  factory->playerPrefab = BallTemplate();
  factory->countPlayers = 1;
  int completions = 0;
  rx::Disposable watch = factory->CompleteStream().Subscribe([&completions](const CompleteWrapper&) { ++completions; });
  physics::Rigidbody* striker = MakeBody({0, -3, 0});
  Frames(1);
  // The wait puts the start interval behind the factory. The flight below takes only about 0.11 s,
  // which alone would be shorter than the 0.15 s in which strikes are refused.
  AdvanceRealTime(0.2f);

  // A real strike: the body flies into the factory's box.
  striker->SetVelocity({0, 20, 0});
  // The body starts at y = -3 with a radius of 0.25 and the box's lower face is at -0.5, so it
  // covers 2.25 units at 20 units per second. The loop stops at the first made ball, and the limit
  // of 30 frames keeps a failure from hanging the test.
  for (int i = 0; i < 30 && Made().empty(); ++i) Frames(1);
  ASSERT_EQ(Made().size(), 1u);
  EXPECT_NEAR(Made().front()->transform().position().y, -0.5f, 0.3f);
  // The factory is already disposed when the ball appears, before the completion has been checked
  // for: it stops taking contacts first and reports afterwards.
  EXPECT_TRUE(factory->IsDisposed());
  // The completion comes from the frame loop after the physics step, once.
  Frames(2);
  EXPECT_EQ(completions, 1);

  // Waiting past the interval makes sure that the second strike is refused because the factory is
  // finished, not because it came too soon.
  AdvanceRealTime(0.3f);
  striker->transform().SetPosition({0, -3, 0});
  striker->SetVelocity({0, 20, 0});
  Seconds(0.5f);
  EXPECT_EQ(Made().size(), 1u);
  EXPECT_EQ(completions, 1);
  // The callback holds a reference to the local `completions`, so the subscription is ended before
  // that variable goes out of scope.
  watch.Dispose();
}

TEST_F(FactoryTest, FactoryWithoutATemplateLogsAndMakesNothing) {
  platform::core::LogCapture log;
  auto* factory = MakeObstacle<PlayerFactoryObstacle>({0, 0, 0}, false, CollisionType::Collision, "Factory");
  physics::Rigidbody* striker = MakeBody({0, -3, 0});
  const physics::Collision contact{};
  Frames(1);
  AdvanceRealTime(0.2f);
  Handler<PlayerFactoryObstacle>::Call(*factory, ContactRecord(*factory, *striker, contact, {0, -0.5f, 0}),
                                       CollisionType::Collision);
  EXPECT_TRUE(Made().empty());
  EXPECT_EQ(factory->CurrentPlayersCreated(), 0);
  // A strike that made nothing does not use up the factory: it is neither counted nor does it
  // complete the obstacle.
  EXPECT_FALSE(factory->IsDisposed());
  EXPECT_TRUE(log.Contains("playerPrefab"));
}

TEST_F(FactoryTest, CloneObstacleAppliesItsBooster) {
  PlayerBehaviour* ball = MakeBall({0, -3, 0});
  auto* obstacle = MakeObstacle<CloneObstacle>({0, 0, 0}, true, CollisionType::TriggerEnter, "Clone");
  auto booster = std::make_shared<game::level::CloneBooster>();
  booster->countClones = 2;
  obstacle->booster = booster;
  Frames(1);
  ASSERT_EQ(Balls().size(), 1u);
  Handler<CloneObstacle>::Call(*obstacle, TriggerRecord(*obstacle, *ball->Rigidbody()), CollisionType::TriggerEnter);
  Frames(1);
  // The original ball plus `countClones` = 2 gives 3. The booster's own list holds only the
  // clones, hence 2 below.
  EXPECT_EQ(Balls().size(), 3u);
  EXPECT_EQ(booster->Clones().size(), 2u);

  // A new capture starts here so that only messages from the strike without a booster are
  // searched. `reset` drops the obstacle's pointer only; the local one still holds the booster.
  platform::core::LogCapture log;
  obstacle->booster.reset();
  Handler<CloneObstacle>::Call(*obstacle, TriggerRecord(*obstacle, *ball->Rigidbody()), CollisionType::TriggerEnter);
  Frames(1);
  EXPECT_EQ(Balls().size(), 3u);
  EXPECT_TRUE(log.Contains("booster"));
}

TEST_F(FactoryTest, DestroyableObstacleDestroysItselfOnAnAcceptedContactOnly) {
  struct Case {
    std::string label;
    int layer;
    bool destroyed;
  };
  const std::vector<Case> cases = {{"a ball's touch destroys it", kBallLayer, true},
                                   {"a body on another layer leaves it", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    auto* obstacle = MakeObstacle<DestroyableObstacle>({0, 0, 0}, true, CollisionType::TriggerEnter, "Destroyable");
    auto* empty = MakeObstacle<EmptyObstacle>({3, 0, 0}, true, CollisionType::TriggerEnter, "Empty");
    int emptyContacts = 0;
    rx::Disposable watch = empty->DetectCollision().Subscribe([&emptyContacts](const CollisionWrapper&) { ++emptyContacts; });
    // The reference is taken while the object exists, because the raw `obstacle` pointer must not
    // be read once the object may have been destroyed. `alive` answers for both outcomes.
    const engine::Ref<engine::SceneObject> object(&obstacle->gameObject());
    physics::Rigidbody* body = MakeBody({0, -3, 0}, c.layer);
    Frames(1);
    body->transform().SetPosition({0, 0, 0});
    Frames(2);
    EXPECT_EQ(!object.alive(), c.destroyed);
    // The empty obstacle reports the same contacts and stays.
    body->transform().SetPosition({3, 0, 0});
    Frames(2);
    // The empty obstacle serves as the control: a body on layer 0 yields no report at all, so the
    // other obstacle's survival comes from the contact being rejected, not from a missing reaction
    // to it.
    EXPECT_EQ(emptyContacts, c.destroyed ? 1 : 0);
    EXPECT_NE(engine::FindObject("Empty"), nullptr);
    watch.Dispose();
  }
}

TEST_F(FactoryTest, CollectorFindsItsMeshAlsoOnAnInactiveChild) {
  auto* collector = MakeObstacle<PlayersCollectorObstacle>({0, 0, 0}, true, CollisionType::TriggerEnter, "Collector");
  EXPECT_NEAR(collector->Pitch().MinValue(), 0, 1e-6f);
  EXPECT_NEAR(collector->Pitch().MaxValue(), 0, 1e-6f);
  EXPECT_NEAR(collector->Volume().MinValue(), 1, 1e-6f);
  EXPECT_NEAR(collector->Volume().MaxValue(), 1, 1e-6f);
  {
    // The lookup without any mesh returns null and logs. The same collector is asked again below
    // after a mesh is added, so a failed lookup must not be remembered as the answer.
    platform::core::LogCapture log;
    EXPECT_EQ(collector->Mesh(), nullptr);
    EXPECT_TRUE(log.Contains("mesh renderer"));
  }
  auto* holder = engine::SceneObject::Create("Holder", &collector->transform());
  auto* child = engine::SceneObject::Create("Mesh", &holder->transform());
  child->AddComponent<platform::render::MeshRenderer>();
  // Deactivating the parent leaves the child's own flag on but makes it inactive in the hierarchy,
  // and the mesh sits two levels down. The search must therefore cover inactive objects and go
  // deeper than direct children.
  holder->SetActive(false);
  EXPECT_EQ(collector->Mesh(), &child->transform());
}

TEST_F(FactoryTest, PotTemplateIsACollectorWithAMeshAndSoundRanges) {
  auto pot = engine::Resources::Load<engine::Template>("Level/Pot");
  ASSERT_NE(pot, nullptr);
  engine::SceneObject* object = engine::Instantiate(*pot);
  ASSERT_NE(object, nullptr);
  auto* collector = object->GetComponent<PlayersCollectorObstacle>();
  ASSERT_NE(collector, nullptr);
  ASSERT_NE(collector->Mesh(), nullptr);
  EXPECT_NE(collector->Mesh(), &object->transform());
  EXPECT_LE(collector->Pitch().MinValue(), collector->Pitch().MaxValue());
  // A collector built in code has a pitch range of 0 to 0, so a minimum above 0 shows that the
  // template sets the range itself.
  EXPECT_GT(collector->Pitch().MinValue(), 0);
  EXPECT_GT(collector->Volume().MaxValue(), 0);
}

}  // namespace
}  // namespace factory_test
