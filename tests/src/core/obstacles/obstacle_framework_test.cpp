// The obstacle base: which contacts reach an obstacle (kinds, layers, blocker), the records it
// builds, the raw stream before the handler, and completion after Dispose — all over real
// physics contacts in a headless engine.

#include <algorithm>
#include <string>
#include <vector>

#include "obstacle_fixture.h"

namespace obstacles_test {
namespace {

using game::obstacles::BlockerData;
using game::obstacles::HasFlag;

/// Counts the engine's own trigger hooks on the obstacle's object, as the truth to compare with.
class TriggerHooks : public engine::Behaviour {
  TR_COMPONENT(TriggerHooks, platform::engine::Behaviour)

 public:
  void OnTriggerEnter(physics::Collider&) override { ++enters; }
  void OnTriggerStay(physics::Collider&) override { ++stays; }
  void OnTriggerExit(physics::Collider&) override { ++exits; }
  // These counters have no filter of kinds or layers, so they show what the engine reported even
  // when the obstacle on the same object drops the event.
  int enters = 0, stays = 0, exits = 0;
};

/// A blocker set in the scene: a component that implements the interface.
class SceneBlocker : public engine::Behaviour, public game::obstacles::IBlocker {
  TR_COMPONENT(SceneBlocker, platform::engine::Behaviour)

 public:
  rx::Disposable Subscribe(std::shared_ptr<rx::IObserver<CompleteWrapper>> observer) override {
    return complete.AsObservable().Subscribe(std::move(observer));
  }
  bool IsDisposed() const override { return disposed; }
  // Keeps the transform handed over by the obstacle's Init; it stays null until then, which lets a
  // test tell whether Init reached this blocker.
  void Init(const BlockerData& data) override { target = data.TargetTransform(); }
  // Sets the flag and publishes nothing on `complete`, unlike HandBlocker, whose Dispose also
  // sends a completion.
  void Dispose() override { disposed = true; }
  bool disposed = false;
  engine::Transform* target = nullptr;
  rx::Subject<CompleteWrapper> complete;
};

class ObstacleFrameworkTest : public ObstacleTest {};

// The solid kind is left out on purpose: cases that want it add it with `|`, and the solid-contact
// test relies on its absence.
constexpr CollisionType kAllTriggers = CollisionType::TriggerEnter | CollisionType::TriggerStay | CollisionType::TriggerExit;

struct KindCase {
  // Becomes the suffix of the generated test name, so it must be unique in the suite and hold only
  // letters and digits.
  const char* name;
  CollisionType kinds;
};

class TriggerKinds : public ObstacleFrameworkTest, public ::testing::WithParamInterface<KindCase> {};

// The ball sits inside a trigger for ten frames, then leaves: the obstacle sees exactly the
// engine's trigger events of the kinds it asked for, every stay step included.
TEST_P(TriggerKinds, SeeExactlyTheRequestedKindsOfTheEnginesTriggerEvents) {
  const CollisionType kinds = GetParam().kinds;
  // The box reaches from -1 to 1 on each axis, so a ball of radius 0.25 at the centre lies wholly
  // inside it.
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {2, 2, 2}, /*trigger=*/true, kinds);
  auto* hooks = obstacle->gameObject().AddComponent<TriggerHooks>();
  auto* ball = MakeBall({0, 0, 0});
  Frames(10);
  // A jump to x = 10 is far outside the box; the three frames that follow give the engine time to
  // report the exit.
  ball->transform().SetPosition({10, 0, 0});
  Frames(3);

  // The engine's own counts are asserted first. If they are off, the test stops here instead of
  // blaming the obstacle's filter.
  ASSERT_EQ(hooks->enters, 1);
  ASSERT_EQ(hooks->exits, 1);
  // Ten frames inside give one enter and then about nine stays; 8 leaves room for one step at the
  // edges.
  ASSERT_GE(hooks->stays, 8);
  EXPECT_EQ(obstacle->Count(CollisionType::TriggerEnter), HasFlag(kinds, CollisionType::TriggerEnter) ? 1 : 0);
  // The stay count is compared with the hooks' exact number, not with a constant, so a single
  // dropped or doubled stay fails the test.
  EXPECT_EQ(obstacle->Count(CollisionType::TriggerStay), HasFlag(kinds, CollisionType::TriggerStay) ? hooks->stays : 0);
  EXPECT_EQ(obstacle->Count(CollisionType::TriggerExit), HasFlag(kinds, CollisionType::TriggerExit) ? 1 : 0);
  // The box is a trigger, so no solid contact can arise, not even in the cases that ask for the
  // solid kind.
  EXPECT_EQ(obstacle->Count(CollisionType::Collision), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TriggerKinds,
                         ::testing::Values(KindCase{"None", CollisionType::None},
                                           KindCase{"StayOnly", CollisionType::TriggerStay},
                                           KindCase{"EnterAndExit", CollisionType::TriggerEnter | CollisionType::TriggerExit},
                                           KindCase{"SolidOnly", CollisionType::Collision},
                                           KindCase{"Everything", kAllTriggers | CollisionType::Collision}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ObstacleFrameworkTest, StayOnlyObstacleHandlesOneContactPerPhysicsStepWhileTheBallStaysInside) {
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {2, 2, 2}, true, CollisionType::TriggerStay);
  MakeBall({0, 0, 0});
  Frames(2);  // enter, then the first stay
  // Counting starts only after the enter has passed, so the difference holds stays alone: 20
  // frames must add exactly 20.
  const int before = obstacle->Count(CollisionType::TriggerStay);
  Frames(20);
  EXPECT_EQ(obstacle->Count(CollisionType::TriggerStay) - before, 20);
}

TEST_F(ObstacleFrameworkTest, SolidContactGivesARecordWithTheContactAndItsPointsInOrder) {
  // The box's near face is at x = -0.5 and the ball's front starts at -1.75. The gap of 1.25 takes
  // about 0.125 s at speed 10.
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {1, 1, 1}, /*trigger=*/false, CollisionType::Collision);
  auto* ball = MakeBall({-2, 0, 0});
  auto* body = ball->GetComponent<physics::Rigidbody>();
  body->SetVelocity({10, 0, 0});
  Frames(30);

  ASSERT_EQ(obstacle->Count(CollisionType::Collision), 1);
  const CollisionWrapper& record = obstacle->seen.front().record;
  // Must hold before the contact list is read through this pointer further down.
  ASSERT_NE(record.Collision(), nullptr);
  // The base leaves the argument absent; it appears only when a record is copied with one, as the
  // CopyWithArgument cases do.
  EXPECT_FALSE(record.Argument().has_value());
  EXPECT_EQ(record.Rigidbody(), body);
  EXPECT_EQ(record.This(), &obstacle->transform());
  EXPECT_EQ(record.Other(), &ball->transform());
  const auto& contacts = record.Collision()->contacts();
  // With an empty list the loop below would compare nothing and pass, so at least one contact
  // point is required first.
  ASSERT_FALSE(contacts.empty());
  ASSERT_EQ(record.CollisionPoints().size(), contacts.size());
  // Points are compared index by index, so a record that held the right points in another order
  // would fail.
  for (std::size_t i = 0; i < contacts.size(); ++i) {
    EXPECT_EQ(record.CollisionPoints()[i].Point, contacts[i].point);
    EXPECT_EQ(record.CollisionPoints()[i].Normal, contacts[i].normal);
  }
}

TEST_F(ObstacleFrameworkTest, SolidContactIsIgnoredByAnObstacleThatAsksOnlyForTriggers) {
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {1, 1, 1}, false, kAllTriggers);
  // The flight is the same as in the solid-contact test, where it does produce a contact. Only the
  // requested kinds differ, so an empty list is the work of the filter.
  MakeBall({-2, 0, 0})->GetComponent<physics::Rigidbody>()->SetVelocity({10, 0, 0});
  Frames(30);
  EXPECT_TRUE(obstacle->seen.empty());
}

TEST_F(ObstacleFrameworkTest, TriggerContactHasNoContactRecordAndAnEmptyListOfPoints) {
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {2, 2, 2}, true, CollisionType::TriggerEnter);
  auto* ball = MakeBall({0, 0, 0});
  Frames(3);
  // Only the enter kind is asked for, so staying inside for the remaining frames adds no second
  // record.
  ASSERT_EQ(obstacle->seen.size(), 1u);
  const CollisionWrapper& record = obstacle->seen.front().record;
  EXPECT_EQ(record.Collision(), nullptr);
  EXPECT_TRUE(record.CollisionPoints().empty());
  EXPECT_EQ(record.Rigidbody(), ball->GetComponent<physics::Rigidbody>());
  EXPECT_EQ(record.Other(), &ball->transform());
  EXPECT_EQ(record.This(), &obstacle->transform());
}

TEST_F(ObstacleFrameworkTest, RawRecordIsPublishedBeforeTheHandlerRuns) {
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {2, 2, 2}, true, CollisionType::TriggerStay);
  MakeBall({0, 0, 0});
  Frames(4);
  // Four entries mean at least two handled contacts, enough to see the order repeat and not just
  // start correctly.
  ASSERT_GE(obstacle->order.size(), 4u);
  // Even places must hold "raw" and odd ones "handler". This also shows that the enter contact,
  // which was not asked for, stays off the raw stream: it would put two "raw" entries in a row.
  for (std::size_t i = 0; i < obstacle->order.size(); ++i)
    EXPECT_EQ(obstacle->order[i], i % 2 == 0 ? "raw" : "handler") << i;
}

struct LayerCase {
  const char* name;
  int ballLayer;
  // A value below zero means the obstacle keeps its default mask; zero or more replaces it.
  int maskBits;
  bool handled;
};

class Layers : public ObstacleFrameworkTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(Layers, OnlyBodiesOnTheObstaclesLayersAreHandled) {
  const auto& c = GetParam();
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {2, 2, 2}, true, CollisionType::TriggerEnter);
  // The mask is set after the component exists but before any frame runs, so the first contact
  // already meets the new value.
  if (c.maskBits >= 0) obstacle->collisionLayers = engine::LayerMask(c.maskBits);
  MakeBall({0, 0, 0}, c.ballLayer);
  Frames(3);
  EXPECT_EQ(obstacle->seen.size(), c.handled ? 1u : 0u);
}

// A layer is accepted when its bit is set in the mask. Layer 9 has the bit 1 << 9 = 512, while
// mask 1 has only bit 0 and so takes layer 0 and turns the ball away.
INSTANTIATE_TEST_SUITE_P(Masks, Layers,
                         ::testing::Values(LayerCase{"BallLayerByDefault", kBallLayer, -1, true},
                                           LayerCase{"OtherLayerByDefault", 0, -1, false},
                                           LayerCase{"DefaultMaskIs512", kBallLayer, 512, true},
                                           LayerCase{"CustomMaskTakesLayer0", 0, 1, true},
                                           LayerCase{"CustomMaskLeavesOutTheBall", kBallLayer, 1, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ObstacleFrameworkTest, DefaultLayerMaskIsTheBallLayerAlone) {
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {1, 1, 1}, true, CollisionType::None);
  // kBallLayer is 9, and 1 << 9 = 512; any further layer in the mask would change this number.
  EXPECT_EQ(obstacle->collisionLayers.value, 512);
}

// With an unbroken blocker neither trigger nor solid contacts come through; once it breaks,
// the very next contacts are handled.
TEST_F(ObstacleFrameworkTest, UnbrokenBlockerHoldsEveryContactAndBreakingItLetsTheNextOnesThrough) {
  // One blocker serves both obstacles, so a single break has to free the two of them.
  auto blocker = std::make_shared<HandBlocker>();
  auto* trigger = MakeObstacle<ProbeObstacle>({0, 0, 0}, {2, 2, 2}, true, kAllTriggers);
  trigger->SetBlocker(blocker);
  auto* solid = MakeObstacle<ProbeObstacle>({0, 0, 5}, {1, 1, 1}, false, CollisionType::Collision, "Solid");
  solid->SetBlocker(blocker);
  // Init is what passes each obstacle's transform to the blocker. The calls run trigger first, and
  // the checks on `inits` depend on that order.
  trigger->Init();
  solid->Init();
  ASSERT_EQ(blocker->inits.size(), 2u);
  EXPECT_EQ(blocker->inits[0], &trigger->transform());
  EXPECT_EQ(blocker->inits[1], &solid->transform());

  MakeBall({0, 0, 0});
  // This ball flies at z = 5, where only the solid box stands; the trigger box ends at z = 1, so
  // the two contacts cannot mix.
  auto* hitter = MakeBall({-2, 0, 5});
  hitter->GetComponent<physics::Rigidbody>()->SetVelocity({10, 0, 0});
  Frames(30);
  EXPECT_TRUE(trigger->seen.empty());
  EXPECT_TRUE(solid->seen.empty());

  blocker->Dispose();
  // The ball has been inside all along, so one frame brings one stay. Its enter went by while the
  // blocker held and is not replayed.
  Frames(1);
  EXPECT_EQ(trigger->Count(CollisionType::TriggerStay), 1);
  // A new solid contact after the break is handled.
  hitter->transform().SetPosition({-2, 0, 5});
  // The first hit changed the ball's motion, so both position and velocity are set again to
  // produce a fresh contact.
  hitter->GetComponent<physics::Rigidbody>()->SetVelocity({10, 0, 0});
  Frames(30);
  EXPECT_EQ(solid->Count(CollisionType::Collision), 1);
}

TEST_F(ObstacleFrameworkTest, BlockerSetInTheSceneIsInitialisedWithTheObstacleAndHoldsItUntilBroken) {
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {2, 2, 2}, true, CollisionType::TriggerStay);
  auto* lock = obstacle->gameObject().AddComponent<SceneBlocker>();
  // The blocker is given through the obstacle's public field, the way a scene would set it, and
  // not through SetBlocker.
  obstacle->blocker = lock;
  obstacle->Init();
  EXPECT_EQ(lock->target, &obstacle->transform());
  MakeBall({0, 0, 0});
  Frames(5);
  EXPECT_TRUE(obstacle->seen.empty());
  // Only the flag changes and nothing is published. The two stays counted below therefore show
  // that the obstacle reads IsDisposed as contacts arrive.
  lock->disposed = true;
  Frames(2);
  EXPECT_EQ(obstacle->Count(CollisionType::TriggerStay), 2);
}

TEST_F(ObstacleFrameworkTest, ObstacleWithoutBlockerInitialisesWithoutEffect) {
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {2, 2, 2}, true, CollisionType::TriggerStay);
  obstacle->Init();
  EXPECT_EQ(obstacle->Blocker(), nullptr);
  // A missing blocker counts as an open one, so callers need no null check before asking.
  EXPECT_TRUE(obstacle->IsNotBlocked());
}

// Dispose stops contacts at once and one completion follows on the next frame, however often
// Dispose is called.
TEST_F(ObstacleFrameworkTest, DisposeStopsContactsAtOnceAndCompletesOnceOnTheNextFrame) {
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {2, 2, 2}, true, CollisionType::TriggerStay);
  int completions = 0;
  auto subscription = obstacle->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });
  MakeBall({0, 0, 0});
  Frames(3);
  const int handled = static_cast<int>(obstacle->seen.size());
  // Contacts must have been flowing before Dispose, or the later check that the count stands still
  // would prove nothing.
  ASSERT_GT(handled, 0);

  obstacle->Dispose();
  EXPECT_TRUE(obstacle->IsDisposed());
  // Dispose does not complete inside the call itself; subscribers hear of it a frame later.
  EXPECT_EQ(completions, 0);
  Frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(static_cast<int>(obstacle->seen.size()), handled);
  // A repeated Dispose must neither start a second completion nor let contacts back in.
  obstacle->Dispose();
  Frames(5);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(static_cast<int>(obstacle->seen.size()), handled);
  // The lambda holds a reference to the local counter and the obstacle outlives this function, so
  // the subscription has to end here.
  subscription.Dispose();
}

TEST_F(ObstacleFrameworkTest, DisposingInsideAHandlerDropsTheOtherContactsOfTheSameStep) {
  // The box spans -2 to 2, so the balls at x = -1 and x = 1 both enter in the same physics step.
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {4, 4, 4}, true, CollisionType::TriggerEnter);
  // The probe stores the contact before it calls this hook, so the first contact is counted and
  // only the second can be dropped.
  obstacle->onHandled = [obstacle] { obstacle->Dispose(); };
  int completions = 0;
  auto subscription = obstacle->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });
  MakeBall({-1, 0, 0});
  MakeBall({1, 0, 0});
  Frames(1);
  EXPECT_EQ(obstacle->seen.size(), 1u);
  Frames(3);
  EXPECT_EQ(obstacle->seen.size(), 1u);
  EXPECT_EQ(completions, 1);
  subscription.Dispose();
}

TEST_F(ObstacleFrameworkTest, DisposingTheContactGroupDirectlyAlsoCompletesOnce) {
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {2, 2, 2}, true, CollisionType::TriggerStay);
  int completions = 0;
  auto subscription = obstacle->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });
  MakeBall({0, 0, 0});
  Frames(2);
  // Disposes the contact group alone and bypasses the obstacle's Dispose. The completion still
  // comes, yet IsDisposed stays false.
  obstacle->DisposeGroup();
  const auto handled = obstacle->seen.size();
  Frames(3);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(obstacle->seen.size(), handled);
  EXPECT_FALSE(obstacle->IsDisposed());
  subscription.Dispose();
}

TEST_F(ObstacleFrameworkTest, DestroyingTheObjectPublishesNoCompletion) {
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {2, 2, 2}, true, CollisionType::TriggerStay);
  int completions = 0;
  obstacle->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });
  Frames(1);
  engine::Destroy(obstacle->gameObject());
  // A completion after Dispose takes one frame, so five frames are ample for an unwanted one to
  // show up.
  Frames(5);
  EXPECT_EQ(completions, 0);
}

TEST_F(ObstacleFrameworkTest, ObservingTheObstacleThroughItsInterfacesGivesTheSameStreams) {
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {2, 2, 2}, true, CollisionType::TriggerEnter);
  // Only the interface is visible from here on, so Observe has to reach the obstacle's stream
  // through virtual calls.
  rx::IObservable<CollisionWrapper>& hits = *obstacle;
  int seen = 0;
  auto subscription = game::obstacles::Observe(hits).Subscribe([&](const CollisionWrapper&) { ++seen; });
  MakeBall({0, 0, 0});
  Frames(3);
  EXPECT_EQ(seen, 1);
  subscription.Dispose();
}

struct CopyCase {
  const char* name;
  std::optional<int> original;
  std::optional<int> replacement;
};

class CopyWithArgument : public ObstacleFrameworkTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyWithArgument, KeepsEveryFieldAndCarriesExactlyTheNewArgument) {
  const auto& c = GetParam();
  auto* obstacle = MakeObstacle<ProbeObstacle>({0, 0, 0}, {1, 1, 1}, false, CollisionType::Collision);
  auto* ball = MakeBall({-2, 0, 0});
  ball->GetComponent<physics::Rigidbody>()->SetVelocity({10, 0, 0});
  Frames(30);
  // A real contact is needed: it supplies a body, a contact and points, so the field comparisons
  // below have something to lose.
  ASSERT_EQ(obstacle->seen.size(), 1u);
  // The first copy puts the original argument on the record and the second one swaps it. In the
  // first case the source carries 5 and the copy 7.
  const CollisionWrapper source(c.original, obstacle->seen.front().record);
  const CollisionWrapper copy(c.replacement, source);
  // An absent replacement must clear the argument: from 5 to nullopt gives nullopt, not the old 5.
  EXPECT_EQ(copy.Argument(), c.replacement);
  EXPECT_EQ(copy.Rigidbody(), source.Rigidbody());
  EXPECT_EQ(copy.Collision(), source.Collision());
  EXPECT_EQ(copy.This(), source.This());
  EXPECT_EQ(copy.Other(), source.Other());
  EXPECT_EQ(copy.CollisionPoints(), source.CollisionPoints());
  // Keeps the comparison above from passing merely because both lists are empty.
  EXPECT_FALSE(copy.CollisionPoints().empty());
}

INSTANTIATE_TEST_SUITE_P(Arguments, CopyWithArgument,
                         ::testing::Values(CopyCase{"PresentToPresent", 5, 7}, CopyCase{"PresentToAbsent", 5, std::nullopt},
                                           CopyCase{"AbsentToPresent", std::nullopt, -3},
                                           CopyCase{"AbsentToAbsent", std::nullopt, std::nullopt}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ObstacleFrameworkTest, RecordsBuiltWithoutPointsHoldAnEmptyList) {
  const CollisionWrapper record(nullptr, nullptr, nullptr, nullptr, {});
  EXPECT_TRUE(record.CollisionPoints().empty());
  EXPECT_EQ(record.Collision(), nullptr);
  EXPECT_FALSE(record.Argument().has_value());
}

}  // namespace
}  // namespace obstacles_test
