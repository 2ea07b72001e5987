// Contact events: which behaviours hear of which contact, in which order, and what a
// collision tells each side.

#include <functional>

#include "physics_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/streams.h"

namespace physics_test {
namespace {

using physics::Rigidbody;

// Two different layers, so that ignoring the pair leaves objects on the default layer 0 alone.
constexpr int kBallLayer = 9;
constexpr int kWallLayer = 12;

/// A floor whose top is at y = 0.5, with a contact log.
physics::BoxCollider* Floor(int layer = 0) {
  auto* floor = Box("floor", {0, 0, 0}, {10, 1, 10}, layer);
  Add<ContactLog>(&floor->gameObject());
  return floor;
}

/// A logged ball just above the floor, falling onto it.
Rigidbody* LoggedBall(const std::string& name = "ball", const math::Vector3& at = {0, 0.8f, 0}, int layer = 0) {
  // The center starts 0.3 above the floor's top, so the ball has to fall before it touches and the
  // enter event comes during the steps.
  Rigidbody* ball = Ball(name, at, 0.25f, layer);
  Add<ContactLog>(&ball->gameObject());
  return ball;
}

/// Takes a ball off the floor and leaves it floating.
void Lift(Rigidbody* ball) {
  // Without gravity and speed the ball cannot come back down, which would add a second enter to
  // the journal.
  ball->SetUseGravity(false);
  ball->SetVelocity(math::Vector3::zero());
  ball->transform().SetPosition({0, 5, 0});
}

/// A kinematic body moved by MovePosition along x at `speed`.
Rigidbody* KinematicMover(const std::string& name, const math::Vector3& from, float speed, bool trigger) {
  engine::SceneObject* o = Object(name, from);
  auto* body = Add<Rigidbody>(o);
  body->SetIsKinematic(true);
  auto* sphere = Add<physics::SphereCollider>(o);
  sphere->SetRadius(0.25f);
  sphere->SetIsTrigger(trigger);
  Add<ContactLog>(o);
  // Each call starts from the body's current position, so the steps add up to a steady speed. The
  // lambda keeps a plain pointer to the body, which sits on the same object as the Driver.
  Add<Driver>(o)->fixed = [body, speed] {
    body->MovePosition(body->position() + math::Vector3(speed * engine::Time::fixedDeltaTime(), 0, 0));
  };
  return body;
}

// One scene with the events it must produce. The run function builds the objects and steps the
// world; transitions lists the enters and exits in exact order, and stays tells whether anything
// else was logged. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct ContactCase {
  const char* name;
  std::function<void()> run;
  std::vector<std::string> transitions;  // the journal without stay events
  bool stays;                            // stay events between them
};

// A journal line names the receiver, then the event, then the other object. The floor comes first
// because it is created first. Both lists must stay above kCases, which copies them while it is
// initialized: within one source file such objects are set up in order of definition.
const std::vector<std::string> kFloorBallEnter = {"floor collision-enter ball", "ball collision-enter floor"};
const std::vector<std::string> kFloorBallEnterExit = {"floor collision-enter ball", "ball collision-enter floor",
                                                      "floor collision-exit ball", "ball collision-exit floor"};

// The lambdas do not run while the table is built, only inside the test body, when the fixture is
// ready.
const ContactCase kCases[] = {
    {"SolidEnterStayExit",
     [] {
       Floor();
       Rigidbody* ball = LoggedBall();
       // Enough steps to land and then rest for a while, so that stay events are logged between
       // the enter and the exit.
       Steps(20);
       Lift(ball);
       Steps(5);
     },
     kFloorBallEnterExit, true},
    {"TriggerEnterStayExit",
     [] {
       auto* zone = Box("zone", {0, 0, 0}, {1, 1, 1});
       zone->SetIsTrigger(true);
       Add<ContactLog>(&zone->gameObject());
       Rigidbody* ball = LoggedBall("ball", {-2, 0, 0});
       // Without gravity the ball flies straight along x, through the zone between -0.5 and 0.5
       // and out at the far side.
       ball->SetUseGravity(false);
       ball->SetVelocity({6, 0, 0});
       Steps(60);
     },
     {"zone trigger-enter ball", "ball trigger-enter zone", "zone trigger-exit ball", "ball trigger-exit zone"}, true},
    {"KinematicMoverThroughTrigger",
     [] {
       auto* zone = Box("zone", {0, 0, 0}, {1, 1, 1});
       zone->SetIsTrigger(true);
       Add<ContactLog>(&zone->gameObject());
       // The mover is solid and the zone is a static trigger. A kinematic body still sets off
       // triggers, although it gets no collision events from static colliders.
       KinematicMover("mover", {-2, 0, 0}, 6, false);
       Steps(60);
     },
     {"zone trigger-enter mover", "mover trigger-enter zone", "zone trigger-exit mover", "mover trigger-exit zone"}, true},
    {"KinematicTriggerOverStaticCollider",
     [] {
       Add<ContactLog>(&Box("block", {0, 0, 0}, {1, 1, 1})->gameObject());
       // The roles are swapped here: the moving sphere is the trigger and the static block is
       // solid. Both still hear trigger events.
       KinematicMover("sensor", {-2, 0, 0}, 6, true);
       Steps(60);
     },
     {"block trigger-enter sensor", "sensor trigger-enter block", "block trigger-exit sensor", "sensor trigger-exit block"},
     true},
    {"SolidKinematicAgainstStaticReportsNothing",
     [] {
       Add<ContactLog>(&Box("block", {0, 0, 0}, {1, 1, 1})->gameObject());
       // Neither side is a dynamic body, so moving one solid through the other is no collision.
       // With no transitions and no stays expected, the journal must be completely empty.
       KinematicMover("mover", {-2, 0, 0}, 6, false);
       Steps(60);
     },
     {}, false},
    {"DisabledColliderEndsItsContacts",
     [] {
       auto* floor = Floor();
       LoggedBall();
       Steps(20);
       // Nothing moves apart here. Switching the collider off must itself end the contact, and the
       // disabled side hears the exit as well.
       floor->SetEnabled(false);
       Steps(5);
     },
     kFloorBallEnterExit, true},
    {"DisabledTriggerEndsItsOverlaps",
     [] {
       auto* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
       zone->SetIsTrigger(true);
       Add<ContactLog>(&zone->gameObject());
       // The ball starts inside the zone and floats there, so the enter comes without crossing a
       // face and the exit can only come from disabling the zone.
       LoggedBall("ball", {0, 0, 0})->SetUseGravity(false);
       Steps(5);
       zone->SetEnabled(false);
       Steps(5);
     },
     {"zone trigger-enter ball", "ball trigger-enter zone", "zone trigger-exit ball", "ball trigger-exit zone"}, true},
    {"DestroyedColliderHasNoExit",
     [] {
       Floor();
       Rigidbody* ball = LoggedBall();
       Steps(20);
       // Unlike disabling, destroying ends the contact silently: the surviving floor hears no exit
       // either.
       engine::Destroy(&ball->gameObject());
       Steps(5);
     },
     kFloorBallEnter, true},
    {"IgnoredLayersPassThrough",
     [] {
       // The rule is in place before the first step, so the ball falls through the floor without a
       // single event.
       physics::Physics::IgnoreLayerCollision(kBallLayer, kWallLayer);
       Floor(kWallLayer);
       LoggedBall("ball", {0, 0.8f, 0}, kBallLayer);
       Steps(40);
     },
     {}, false},
    {"LayersIgnoredWhileTouchingEndTheContact",
     [] {
       Floor(kWallLayer);
       LoggedBall("ball", {0, 0.8f, 0}, kBallLayer);
       Steps(20);
       // The pair is already touching when the rule changes, so the contact has to end with an
       // exit on both sides.
       physics::Physics::IgnoreLayerCollision(kBallLayer, kWallLayer);
       Steps(5);
     },
     kFloorBallEnterExit, true},
    {"LayerCollisionRestoredAtRunTime",
     [] {
       physics::Physics::IgnoreLayerCollision(kBallLayer, kWallLayer);
       Floor(kWallLayer);
       Rigidbody* ball = LoggedBall("ball", {0, 0.8f, 0}, kBallLayer);
       // With gravity off, nothing moves the ball into the floor later. The enter must come from
       // lifting the rule over an overlap that already exists.
       ball->SetUseGravity(false);
       ball->transform().SetPosition({0, 0.6f, 0});  // overlapping the floor's top
       Steps(5);
       // The false argument lifts the ignore rule set above.
       physics::Physics::IgnoreLayerCollision(kBallLayer, kWallLayer, false);
       Steps(5);
     },
     kFloorBallEnter, true},
    {"DetectCollisionsOff",
     [] {
       Floor();
       // Detection is off before the first step, so the ball never touches the floor.
       LoggedBall()->SetDetectCollisions(false);
       Steps(40);
     },
     {}, false},
    {"DetectCollisionsSwitchedOffWhileTouching",
     [] {
       Floor();
       Rigidbody* ball = LoggedBall();
       Steps(20);
       // Switching detection off during a contact ends it with an exit, as disabling the collider
       // does.
       ball->SetDetectCollisions(false);
       Steps(5);
     },
     kFloorBallEnterExit, true},
    {"ChildColliderReportsToItsBodyToo",
     [] {
       Floor();
       // The body has no collider and the part has no body of its own, so the part's sphere acts
       // for the parent. The floor hears one event, naming the part, while the part and then the
       // body each hear of the floor.
       engine::SceneObject* body = Object("body", {0, 0.8f, 0});
       Add<Rigidbody>(body);
       Add<ContactLog>(body);
       engine::SceneObject* part = engine::SceneObject::Create("part", &body->transform());
       Add<physics::SphereCollider>(part)->SetRadius(0.25f);
       Add<ContactLog>(part);
       Steps(20);
       body->GetComponent<Rigidbody>()->SetUseGravity(false);
       // Moving the parent takes the child's collider along, which ends the contact.
       body->transform().SetPosition({0, 5, 0});
       Steps(5);
     },
     {"floor collision-enter part", "part collision-enter floor", "body collision-enter floor",
      "floor collision-exit part", "part collision-exit floor", "body collision-exit floor"},
     true},
    {"CreationOrderDecidesTheOrder",
     [] {
       // "late" takes the table slot "spare" leaves, ahead of "early": the order must not follow slots.
       auto* spare = Box("spare", {50, 0, 0}, {1, 1, 1});
       Floor();
       LoggedBall("early", {2, 0.8f, 0});
       // The slot has to be free before "late" is created, and "early" must already exist by then;
       // otherwise slot order and creation order would agree and the test would prove nothing.
       engine::DestroyImmediate(&spare->gameObject());
       LoggedBall("late", {-2, 0.8f, 0});
       Steps(20);
     },
     {"floor collision-enter early", "early collision-enter floor", "floor collision-enter late",
      "late collision-enter floor"},
     true},
};

class ContactEvents : public PhysicsTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactEvents, ReachEveryBehaviourInOrder) {
  GetParam().run();
  // The whole vector is compared, so a missing, extra or misplaced event fails the case.
  EXPECT_EQ(Transitions(), GetParam().transitions);
  // The journal holds stays as well, so it is longer than the transitions exactly when some were
  // logged.
  EXPECT_EQ(Journal().size() > Transitions().size(), GetParam().stays);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContactEvents, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

class LateListeners : public PhysicsTest {};

TEST_F(LateListeners, ABehaviourAddedDuringAContactHearsItFromTheNextStep) {
  Box("floor", {0, 0, 0}, {10, 1, 10});
  Rigidbody* ball = Ball("ball", {0, 0.8f, 0});
  // The contact is already established before anything listens.
  Steps(20);
  Add<ContactLog>(&ball->gameObject());
  Steps(2);
  // Two steps give two stays: the new listener hears from the first step after it was added.
  EXPECT_EQ(Count("ball collision-stay floor"), 2);
  // A listener swapped for another in one frame: the new one hears, the old one is gone.
  engine::Destroy(ball->GetComponent<ContactLog>());
  auto* keeper = Add<ContactKeeper>(&ball->gameObject());
  Steps(2);
  // The count has not grown, so the destroyed log heard neither of the last two steps.
  EXPECT_EQ(Count("ball collision-stay floor"), 2);
  EXPECT_EQ(keeper->stayed.collider(), engine::FindObject("floor")->GetComponent<physics::Collider>());
}

// ---- What a collision tells each side ----------------------------------------------------------

class CollisionRecord : public PhysicsTest {};

TEST_F(CollisionRecord, NormalsPointTowardTheReceiverAndImpulsesPushItAway) {
  auto* floor = Box("floor", {0, 0, 0}, {10, 1, 10});
  auto* floorSide = Add<ContactKeeper>(&floor->gameObject());
  Rigidbody* ball = Ball("ball", {0, 1.5f, 0});
  auto* ballSide = Add<ContactKeeper>(&ball->gameObject());
  ball->SetVelocity({0, -8, 0});
  // Stops at the first contact, so the records hold the impact itself. It is an ASSERT because the
  // checks below read what the contact filled in.
  ASSERT_TRUE(engine.RunUntil([&] { return ballSide->enters > 0; }, 60));

  const physics::Collision& seenByBall = ballSide->entered;
  ASSERT_GT(seenByBall.contactCount(), 0);
  EXPECT_EQ(seenByBall.collider(), floor);
  // The floor has no body, so there is none to report, and the transform is the one of the
  // collider's object.
  EXPECT_EQ(seenByBall.rigidbody(), nullptr);
  EXPECT_EQ(seenByBall.transform(), &floor->transform());
  EXPECT_GT(seenByBall.GetContact(0).normal.y, 0.99f);  // from the floor up to the ball
  EXPECT_NEAR(seenByBall.GetContact(0).point.y, 0.5f, 0.05f);
  EXPECT_EQ(seenByBall.GetContact(0).thisCollider.get(), ball->GetComponent<physics::Collider>());
  EXPECT_GT(seenByBall.impulse().y, 0);
  // Relative velocity: the floor's minus the ball's before the hit, so it points along the normal.
  EXPECT_GT(seenByBall.relativeVelocity().y, 7.5f);

  const physics::Collision& seenByFloor = floorSide->entered;
  ASSERT_GT(seenByFloor.contactCount(), 0);
  EXPECT_EQ(seenByFloor.rigidbody(), ball);
  EXPECT_EQ(seenByFloor.transform(), &ball->transform());
  // The floor's record is the mirror image: normal, impulse and relative velocity all change sign.
  EXPECT_LT(seenByFloor.GetContact(0).normal.y, -0.99f);
  EXPECT_LT(seenByFloor.impulse().y, 0);
  EXPECT_LT(seenByFloor.relativeVelocity().y, -7.5f);
  // Indexes run from 0 to the count less one, so the count itself is already out of range.
  EXPECT_THROW(seenByFloor.GetContact(seenByFloor.contactCount()), std::out_of_range);
}

TEST_F(CollisionRecord, AKeptCopySeesTheOtherColliderGone) {
  Box("floor", {0, 0, 0}, {10, 1, 10});
  Rigidbody* ball = Ball("ball", {0, 0.8f, 0});
  auto* keeper = Add<ContactKeeper>(&ball->gameObject());
  ASSERT_TRUE(engine.RunUntil([&] { return keeper->enters > 0; }, 60));
  // Kept by value, so it is separate from the record inside the keeper.
  physics::Collision kept = keeper->entered;
  ASSERT_NE(kept.collider(), nullptr);
  engine::DestroyImmediate(&kept.collider()->gameObject());
  // The copy does not keep the collider alive. Its accessors must turn null, not return a dangling
  // pointer.
  EXPECT_EQ(kept.collider(), nullptr);
  EXPECT_EQ(kept.gameObject(), nullptr);
  EXPECT_EQ(kept.GetContact(0).otherCollider.get(), nullptr);
}

// Fails on every collision enter. The class name matters, because the expected log message begins
// with it.
class Thrower : public engine::Behaviour {
  TR_COMPONENT(Thrower, platform::engine::Behaviour)

 public:
  void OnCollisionEnter(const physics::Collision&) override { throw std::runtime_error("boom"); }
};

TEST_F(CollisionRecord, AFailingHandlerIsLoggedAndOthersStillHearTheEvent) {
  // Has to exist before the steps in which the handler throws, or the message would not be
  // captured.
  platform::core::LogCapture log;
  Floor();
  Rigidbody* ball = LoggedBall();
  // The thrower comes before the log on the ball's object.
  ball->gameObject().AddComponent<Thrower>();
  Steps(20);
  EXPECT_EQ(Count("ball collision-enter floor"), 1);
  EXPECT_TRUE(log.Contains("Thrower.OnCollisionEnter on 'ball': boom"));
}

TEST_F(CollisionRecord, StreamsCarryTheObjectsEventsAndEndWithIt) {
  Box("floor", {0, 0, 0}, {10, 1, 10});
  Rigidbody* ball = Ball("ball", {0, 0.8f, 0});
  auto* zone = Box("zone", {0, 3, 0}, {2, 2, 2});
  zone->SetIsTrigger(true);
  // Both variables come before the subscriptions, whose callbacks write to them by reference.
  std::vector<std::string> seen;
  bool completed = false;
  auto enter = physics::OnCollisionEnterAsObservable(*ball).Subscribe(
      [&](const physics::Collision& c) { seen.push_back("enter " + c.gameObject()->name()); }, [&] { completed = true; });
  auto triggers = physics::OnTriggerEnterAsObservable(*zone).Subscribe(
      [&](physics::Collider* other) { seen.push_back("trigger " + other->gameObject().name()); });
  Steps(20);
  // The zone spans y from 2 to 4, well above the resting ball, so the trigger event can only
  // follow this jump.
  ball->transform().SetPosition({0, 3, 0});
  ball->SetUseGravity(false);
  ball->SetVelocity(math::Vector3::zero());
  Steps(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"enter floor", "trigger ball"}));
  // Destroying the ball must complete its stream, which the completion callback records within one
  // more step.
  engine::Destroy(&ball->gameObject());
  Steps(1);
  EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace physics_test
