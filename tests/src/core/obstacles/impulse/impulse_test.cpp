// The bumper, the reflector, the cannon, the speed lane and the speed strip.

#include <cmath>
#include <memory>
#include <vector>

#include "core/obstacles/impulse/cannon_obstacle.h"
#include "core/obstacles/impulse/constant_speed_obstacle.h"
#include "core/obstacles/impulse/impulse_obstacles.h"
#include "core/obstacles/impulse/speed_up_collision_obstacle.h"
#include "impulse_fixture.h"
#include "platform/math/quaternion.h"

namespace impulse_test {
namespace {

using game::obstacles::CannonObstacle;
using game::obstacles::ConstantSpeedObstacle;
using game::obstacles::DirectionCollisionObstacle;
using game::obstacles::FixAnglesReflectObstacle;
using game::obstacles::SpeedUpCollisionObstacle;
using game::obstacles::StartImpulse;
using game::utils::Axis;

// --- bumper ---

TEST_F(ImpulseTest, BumperKicksAlongItsUpVectorTurnedAboutItsAxis) {
  // Each row gets a fresh bumper and body, and both are destroyed at the end of the pass, so no
  // kick carries over from one row to the next.
  struct Case {
    const char* name;
    math::Vector3 euler;  // the bumper's rotation
    Axis axis;
    float angle;
    float impulse;
    math::Vector3 expected;  // change of a unit-mass ball's velocity
  };
  // The expected change is the bumper's own up vector, turned by the angle about the bumper's own
  // axis and multiplied by the impulse. A Z turn of 90 takes (0, 1, 0) to (-1, 0, 0), so impulse 2
  // gives (-2, 0, 0). In the last row the bumper's rotation already points its up to (-1, 0, 0),
  // and a further 90 about its own z gives (0, -1, 0).
  const Case cases[] = {
      {"Z, 0 degrees: straight up", {0, 0, 0}, Axis::Z, 0, 4, {0, 4, 0}},
      {"Z, 90 degrees: to the left", {0, 0, 0}, Axis::Z, 90, 2, {-2, 0, 0}},
      {"X, 90 degrees: into the table", {0, 0, 0}, Axis::X, 90, 3, {0, 0, 3}},
      {"None: no turn at all", {0, 0, 0}, Axis::None, 90, 5, {0, 5, 0}},
      {"turned bumper, Z, 0 degrees: its own up", {0, 0, 90}, Axis::Z, 0, 1, {-1, 0, 0}},
      {"turned bumper, its own Z, 90 degrees", {0, 0, 90}, Axis::Z, 90, 1, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* bumper = MakeObstacle<DirectionCollisionObstacle>({0, 0, 0}, true, CollisionType::TriggerEnter, c.name);
    bumper->transform().SetEulerAngles(c.euler);
    bumper->axis = c.axis;
    bumper->angle = c.angle;
    bumper->impulse = c.impulse;
    // The body sits far from the one-unit box at the origin, so the frame below makes no contact
    // of its own and the direct call is the only source of a kick.
    physics::Rigidbody* body = MakeBody({20, 0, 0});
    Frames(1);
    // A velocity the bumper must leave alone: subtracting it below leaves just the kick, and a
    // bumper that replaced the velocity instead of adding to it would fail each row.
    body->SetVelocity({0, 0, 1});
    Handler<DirectionCollisionObstacle>::Call(*bumper, TriggerRecord(*bumper, *body), CollisionType::TriggerEnter);
    const math::Vector3 change = body->velocity() - math::Vector3(0, 0, 1);
    EXPECT_TRUE(Near(change, c.expected)) << Str(change);
    engine::Destroy(bumper->gameObject());
    engine::Destroy(body->gameObject());
    Frames(1);
  }
}

// This one goes through physics instead of the handler. The body's surface has 2.25 units to cover
// to the box face at x = -0.5, which takes 0.225 s at speed 10, so 0.4 s is enough for one touch.
// The axis and angle stay at their defaults, which kick straight up.
TEST_F(ImpulseTest, BumperKicksABallThatTouchesIt) {
  auto* bumper = MakeObstacle<DirectionCollisionObstacle>({0, 0, 0}, true, CollisionType::TriggerEnter);
  bumper->impulse = 6;
  physics::Rigidbody* body = MakeBody({-3, 0, 0});
  Frames(1);
  body->SetVelocity({10, 0, 0});
  Seconds(0.4f);
  // The lane's x speed is kept; the kick adds the upward part once.
  EXPECT_NEAR(body->velocity().y, 6, 1e-3);
  // A y speed of 6 rather than 12 shows that one pass gives one kick, and an unchanged x speed
  // shows that the kick has no sideways part.
  EXPECT_NEAR(body->velocity().x, 10, 1e-3);
}

// --- reflector ---

TEST_F(ImpulseTest, ReflectorSendsEveryBallOffAtOneOfItsTwoAnglesWithTheSameSpeed) {
  // The reflector faces into the table (its up is world +z), so its two directions turn about
  // the world vertical by -30 and +30 degrees: A = (-0.5, 0, 0.866), B = (0.5, 0, 0.866).
  const math::Vector3 a{-0.5f, 0, 0.8660254f};
  // Both directions have length 1 (0.25 + 0.75 = 1), so a direction times the impulse is a
  // velocity whose speed equals the impulse.
  const math::Vector3 b{0.5f, 0, 0.8660254f};
  struct Case {
    const char* name;
    math::Vector3 velocity;    // before the hit
    math::Vector3 ball;        // ball position
    bool hasPoint;             // a solid contact with a point (else a trigger contact)
    math::Vector3 point;       // contact point
    float impulse;
    math::Vector3 expected;
  };
  // The side is chosen by comparing x values: A when the contact lies to the right of the ball,
  // otherwise B. Contact -0.5 against ball -1 gives A, 0.5 against 1 gives B, and a tie at 1 also
  // gives B whatever the contact's height. Without a contact point the reflector's centre takes
  // its place, so a ball at -1 sees 0 to its right and gets A. The incoming velocity has no part
  // in the result, and an impulse below zero acts as zero.
  const Case cases[] = {
      {"slow ball, contact right of the ball: A", {0.5f, 0, 0}, {-1, 0, 0}, true, {-0.5f, 0, 0}, 8, a * 8},
      {"fast ball, same side: A at the same speed", {-40, 7, 3}, {-1, 0, 0}, true, {-0.5f, 0, 0}, 8, a * 8},
      {"contact left of the ball: B", {3, 0, 0}, {1, 0, 0}, true, {0.5f, 0, 0}, 8, b * 8},
      {"contact level with the ball: B", {3, 0, 0}, {1, 0, 0}, true, {1, 2, 0}, 2, b * 2},
      {"a negative impulse stops the ball", {5, 5, 0}, {-1, 0, 0}, true, {-0.5f, 0, 0}, -3, {0, 0, 0}},
      {"trigger contact, ball left of the centre: A", {5, 0, 0}, {-1, 0, 0}, false, {}, 4, a * 4},
      {"trigger contact, ball right of the centre: B", {-5, 0, 0}, {1, 0, 0}, false, {}, 4, b * 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* reflector = MakeObstacle<FixAnglesReflectObstacle>({0, 0, 0}, false, CollisionType::Collision, c.name);
    // A quarter turn about x takes up from world +y to world +z while x stays where it was, which
    // is why the rows can compare sides by plain x coordinates.
    reflector->transform().SetEulerAngles({90, 0, 0});
    reflector->angle = 30;
    reflector->impulse = c.impulse;
    physics::Rigidbody* body = MakeBody(c.ball);
    Frames(1);
    body->SetVelocity(c.velocity);
    const CollisionWrapper record =
        c.hasPoint ? ContactRecord(*reflector, *body, c.point) : TriggerRecord(*reflector, *body);
    // The kind passed is Collision in every row, even for a trigger record, so the rows without a
    // point test the empty point list and not the kind of contact.
    Handler<FixAnglesReflectObstacle>::Call(*reflector, record, CollisionType::Collision);
    EXPECT_TRUE(Near(body->velocity(), c.expected)) << Str(body->velocity());
    engine::Destroy(reflector->gameObject());
    engine::Destroy(body->gameObject());
    Frames(1);
  }
}

// --- cannon ---

class CannonTest : public ImpulseTest {
 protected:
  // The cannon tests build their waits on these numbers: a ball is swallowed 0.1 s after it is
  // taken and fired 0.2 s later, so about 0.3 s in all. VelocityChange makes the impulse of 5 a
  // speed of 5 whatever the ball's mass. Changing a duration here means checking each wait below.
  CannonObstacle* MakeCannon(float lockDuration, const std::string& name = "Cannon") {
    auto* cannon = MakeObstacle<CannonObstacle>({0, 0, 0}, true, CollisionType::TriggerEnter, name);
    cannon->lockDuration = lockDuration;
    cannon->impulse = 5;
    cannon->enterDuration = 0.1f;
    cannon->exitDelay = 0.2f;
    cannon->forceMode = physics::ForceMode::VelocityChange;
    return cannon;
  }
  /// Hands the cannon a contact of the ball; true when the cannon took the ball.
  bool Offer(CannonObstacle& cannon, game::level::PlayerBehaviour& ball) {
    // The result is read from the ball's frozen state, so the ball offered must be free
    // beforehand; one that is already held would read as taken even if the cannon refused it.
    Handler<CannonObstacle>::Call(cannon, TriggerRecord(cannon, *ball.Rigidbody()), CollisionType::TriggerEnter);
    return ball.IsFreeze();
  }
};

TEST_F(CannonTest, TakesNoBallWithinItsLockWindowOfRealTime) {
  struct Case {
    const char* name;
    float lockDuration;
    float timeScale;
    float wait;  // seconds of real time between the cannon's first frame and the ball
    bool taken;
  };
  // The time scale rows separate the two clocks. At scale 4, 0.6 s of real time is 2.4 s of game
  // time, and the window of 1 s must still be closed. At scale 0 no game time passes at all, and
  // 1.05 s of real time must still open it.
  const Case cases[] = {
      {"right after the level starts", 1, 1, 0.1f, false},
      {"just before the window ends", 1, 1, 0.9f, false},
      {"after the window", 1, 1, 1.05f, true},
      {"fast game time does not shorten the window", 1, 4, 0.6f, false},
      {"stopped game time does not lengthen it", 1, 0, 1.05f, true},
      {"no window at all", 0, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CannonObstacle* cannon = MakeCannon(c.lockDuration, c.name);
    game::level::PlayerBehaviour* ball = MakeBall({5, 0, 0});
    // The cannon needs this frame before the wait begins, because the waits in the table are
    // counted from its first frame. The time scale is changed only afterwards, so that frame runs
    // at normal speed.
    Frames(1);
    engine::Time::SetTimeScale(c.timeScale);
    AdvanceRealTime(c.wait);
    EXPECT_EQ(Offer(*cannon, *ball), c.taken);
    // Back to normal before the clean-up frame, so the next row's cannon and ball also start at
    // scale 1.
    engine::Time::SetTimeScale(1);
    engine::Destroy(cannon->gameObject());
    engine::Destroy(ball->gameObject());
    Frames(1);
  }
}

// Follows one ball through the whole cycle: the opening lock passes, the ball is taken, it is
// swallowed by 0.1 s, it is fired at about 0.3 s, and a new lock of 1 s begins. Each wait ends
// between two of these moments, so a small shift in timing does not change what is checked.
TEST_F(CannonTest, SwallowsAnnouncesAndFiresThenLocksAgainFromTheShot) {
  CannonObstacle* cannon = MakeCannon(1);
  cannon->transform().SetEulerAngles({0, 0, 90});  // its up points to -x
  game::level::PlayerBehaviour* ball = MakeBall({2, 1, 0});
  // A scale other than 1 shows that the shot gives back the scale the ball came with and not a
  // default one.
  ball->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  std::vector<StartImpulse> announced;
  const rx::Disposable watch =
      cannon->StartImpulseStream().Subscribe([&](const StartImpulse& s) { announced.push_back(s); });
  Frames(1);
  AdvanceRealTime(1.05f);
  ASSERT_TRUE(Offer(*cannon, *ball));

  // 0.15 s is past the end of the swallow at 0.1 s and well before the shot at about 0.3 s.
  AdvanceGameTime(0.15f);  // swallowed: at the cannon, shrunk to nothing, still held
  EXPECT_TRUE(Near(ball->transform().position(), {0, 0, 0}));
  EXPECT_TRUE(Near(ball->transform().localScale(), {0, 0, 0}));
  EXPECT_TRUE(ball->IsFreeze());
  // The announcement arrives while the ball is still held, so a listener learns the delay and
  // direction before the shot. This has to be an ASSERT, since the lines below index the first
  // element.
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_FLOAT_EQ(announced[0].Delay(), 0.2f);
  // A sector of 0 to 0 fires straight along the turned up vector.
  EXPECT_TRUE(Near(announced[0].Direction(), {-5, 0, 0})) << Str(announced[0].Direction());

  // Together with the wait above this makes 0.4 s, about 0.1 s after the shot.
  AdvanceGameTime(0.25f);  // fired
  EXPECT_FALSE(ball->IsFreeze());
  EXPECT_TRUE(Near(ball->transform().localScale(), {0.5f, 0.5f, 0.5f}));
  EXPECT_TRUE(Near(ball->Rigidbody()->velocity(), {-5, 0, 0})) << Str(ball->Rigidbody()->velocity());

  // The lock counts from the shot, not from the swallow.
  ball->Rigidbody()->SetVelocity({0, 0, 0});
  // About 0.6 s have passed since the shot at the first offer and about 1.2 s at the second, on
  // either side of the lock of 1 s. The second offer succeeds 0.6 s after the refused one, so a
  // refusal does not restart the lock.
  AdvanceRealTime(0.5f);
  EXPECT_FALSE(Offer(*cannon, *ball));
  AdvanceRealTime(0.6f);
  EXPECT_TRUE(Offer(*cannon, *ball));
}

// A random shot is drawn between the two end vectors one component at a time, not by angle. With
// ends of about (4.33, 2.5, 0) and (-3.54, 3.54, 0), y stays between 2.5 and 3.54, so a shot can
// be slower than 5 and the full (0, 5, 0) never comes up although its angle lies inside the
// sector.
TEST_F(CannonTest, RandomShotsLieBetweenTheSectorsEndsComponentByComponent) {
  CannonObstacle* cannon = MakeCannon(0);
  cannon->sector.Start = -60;
  cannon->sector.End = 45;
  const math::Vector3 from = cannon->GetStartDirection();
  const math::Vector3 to = cannon->GetEndDirection();
  // Start -60 about z turns up towards +x; end 45 towards -x.
  EXPECT_TRUE(Near(from, {5 * std::sin(60 * 3.14159265f / 180), 5 * 0.5f, 0})) << Str(from);
  EXPECT_TRUE(Near(to, {-5 * std::sin(45 * 3.14159265f / 180), 5 * std::cos(45 * 3.14159265f / 180), 0})) << Str(to);
  bool sawLeft = false;
  bool sawRight = false;
  for (int i = 0; i < 200; ++i) {
    const math::Vector3 d = cannon->GetRandomDirection();
    // The start has the larger x but the smaller y, so the bounds take the min and max of each
    // component instead of assuming an order of the ends.
    EXPECT_GE(d.x, std::min(from.x, to.x) - 1e-4f);
    EXPECT_LE(d.x, std::max(from.x, to.x) + 1e-4f);
    EXPECT_GE(d.y, std::min(from.y, to.y) - 1e-4f);
    EXPECT_LE(d.y, std::max(from.y, to.y) + 1e-4f);
    EXPECT_NEAR(d.z, 0, 1e-4f);
    sawLeft = sawLeft || d.x < 0;
    sawRight = sawRight || d.x > 0;
  }
  // The bounds alone would also pass for a cannon that returned the same direction each time;
  // seeing both signs of x rules that out.
  EXPECT_TRUE(sawLeft && sawRight);
}

TEST_F(CannonTest, IgnoresBodiesWithoutABall) {
  // With no lock window, a refusal can come only from the missing ball component.
  CannonObstacle* cannon = MakeCannon(0);
  physics::Rigidbody* body = MakeBody({3, 0, 0});
  std::vector<StartImpulse> announced;
  const rx::Disposable watch =
      cannon->StartImpulseStream().Subscribe([&](const StartImpulse& s) { announced.push_back(s); });
  Frames(1);
  Handler<CannonObstacle>::Call(*cannon, TriggerRecord(*cannon, *body), CollisionType::TriggerEnter);
  // Longer than the swallow and the delay together (0.3 s), so a shot started by mistake would
  // have been announced by now.
  AdvanceGameTime(0.5f);
  EXPECT_TRUE(announced.empty());
  EXPECT_FALSE(body->isKinematic());
  EXPECT_TRUE(Near(body->transform().position(), {3, 0, 0}));
}

TEST_F(CannonTest, ACannonRemovedWithABallInsideGivesTheBallBack) {
  CannonObstacle* cannon = MakeCannon(0);
  game::level::PlayerBehaviour* ball = MakeBall({2, 0, 0});
  Frames(1);
  ASSERT_TRUE(Offer(*cannon, *ball));
  AdvanceGameTime(0.15f);  // shrunk, waiting for the shot
  engine::Destroy(cannon->gameObject());
  // Two frames bring the total to under 0.2 s, before the shot would be due at about 0.3 s, so the
  // ball is freed by the cannon's removal and not by a shot.
  Frames(2);
  EXPECT_FALSE(ball->IsFreeze());
  EXPECT_TRUE(Near(ball->transform().localScale(), {1, 1, 1}));
}

// --- speed lane ---

class SpeedLaneTest : public ImpulseTest {};

TEST_F(SpeedLaneTest, HoldsTheBallAtTheSpeedItTookOnEntry) {
  struct Case {
    const char* name;
    float minConstantSpeed;
    math::Vector3 entry;   // velocity on entry
    math::Vector3 inside;  // velocity when the lane takes hold
    bool isCustomDirection;
    math::Vector3 expected;
  };
  const float g = 9.81f;
  const math::Vector3 diagonal = math::Vector3(1, 1, 0).normalized();
  // The held speed is the entry speed, capped at gravity and then raised to the least speed: 30
  // becomes 9.81 with a least speed of 5 but 12 with a least speed of 12, and 3 becomes 5. The
  // direction is the lane's axis, signed by the ball's movement along it. With a custom direction
  // it is the ball's own line, reversed when the ball moves against the axis, so (1, -1, 0) turns
  // into (-1, 1, 0).
  const Case cases[] = {
      {"fast entry is capped at gravity", 5, {0, 30, 0}, {0, 30, 0}, false, {0, g, 0}},
      {"the least speed wins over gravity", 12, {0, 30, 0}, {0, 30, 0}, false, {0, 12, 0}},
      {"a slow entry is raised to the least speed", 5, {0, 3, 0}, {0, 3, 0}, false, {0, 5, 0}},
      {"a slow entry above the least speed is kept", 1, {0, 3, 0}, {0, 3, 0}, false, {0, 3, 0}},
      {"turned onto the axis", 1, {0, 3, 0}, {2, 2, 0}, false, {0, 3, 0}},
      {"moving against the axis: driven along -a", 1, {0, -3, 0}, {1, -2, 0}, false, {0, -3, 0}},
      {"custom direction keeps the ball's line", 1, {0, 3, 0}, {3, 3, 0}, true, diagonal * 3},
      {"custom direction against the axis turns the ball back", 1, {0, -3, 0}, {1, -1, 0},
       true, math::Vector3(-1, 1, 0).normalized() * 3},
  };
  // Gravity is fixed here because it is the cap the first row expects. The bodies themselves have
  // gravity switched off, so it does not bend their velocities.
  physics::Physics::SetGravity({0, -g, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The least speed comes from the settings, so each row writes its own value and loads the
    // content again before its lane is created.
    content().settings = game_test::SettingsFrom("{\"minConstantSpeed\": " + std::to_string(c.minConstantSpeed) + "}");
    LoadContent();
    auto* lane = MakeObstacle<ConstantSpeedObstacle>({0, 0, 0}, true,
                                                     CollisionType::TriggerEnter | CollisionType::TriggerStay |
                                                         CollisionType::TriggerExit,
                                                     c.name);
    lane->axis = Axis::Y;
    lane->isCustomDirection = c.isCustomDirection;
    physics::Rigidbody* body = MakeBody({30, 0, 0});
    Frames(1);
    body->SetVelocity(c.entry);
    Handler<ConstantSpeedObstacle>::Call(*lane, TriggerRecord(*lane, *body), CollisionType::TriggerEnter);
    // Changing the velocity between entry and stay proves that the lane uses the speed stored on
    // entry: (2, 2, 0) has a speed of about 2.83, yet the ball is held at 3.
    body->SetVelocity(c.inside);
    Handler<ConstantSpeedObstacle>::Call(*lane, TriggerRecord(*lane, *body), CollisionType::TriggerStay);
    EXPECT_TRUE(Near(body->velocity(), c.expected)) << Str(body->velocity());
    // Leaving drops the speed: a later hold is at the least speed alone.
    Handler<ConstantSpeedObstacle>::Call(*lane, TriggerRecord(*lane, *body), CollisionType::TriggerExit);
    EXPECT_EQ(lane->Speed(), 0);
    Handler<ConstantSpeedObstacle>::Call(*lane, TriggerRecord(*lane, *body), CollisionType::TriggerStay);
    // With a stored speed of 0 the least speed wins, so the first row drops from 9.81 to 5. Only
    // the length is compared, as the direction differs from row to row.
    EXPECT_NEAR(body->velocity().magnitude(), c.minConstantSpeed, 1e-3);
    engine::Destroy(lane->gameObject());
    engine::Destroy(body->gameObject());
    Frames(1);
  }
}

TEST_F(SpeedLaneTest, SolidContactsChangeNothing) {
  LoadContent(game_test::SettingsFrom("{\"minConstantSpeed\": 4}"));
  auto* lane = MakeObstacle<ConstantSpeedObstacle>({0, 0, 0}, false, CollisionType::Collision);
  lane->axis = Axis::X;
  physics::Rigidbody* body = MakeBody({30, 0, 0});
  Frames(1);
  // The velocity is at right angles to the lane's axis, so any hold would turn it onto x and be
  // noticed.
  body->SetVelocity({0, 7, 0});
  Handler<ConstantSpeedObstacle>::Call(*lane, TriggerRecord(*lane, *body), CollisionType::Collision);
  EXPECT_TRUE(Near(body->velocity(), {0, 7, 0}));
  EXPECT_EQ(lane->Speed(), 0);
}

// --- speed strip ---

TEST_F(ImpulseTest, SpeedStripScoresAndPushesOnlyABallMovingWithIt) {
  struct Case {
    const char* name;
    bool isHide;
    math::Vector3 velocity;
    bool pushed;
    std::vector<int> added;       // what the ball was handed
    std::vector<int> reported;    // the strip's own stream
  };
  // The sign of the velocity along the strip's axis decides: 0.1 along x is enough for a push,
  // even with 3 across it. A hidden strip still hands over and reports a score, but one of 0, so
  // its lists hold {0} and are not empty.
  const Case cases[] = {
      {"with the strip", false, {3, 0, 0}, true, {7}, {7}},
      {"across it, a little with it", false, {0.1f, 3, 0}, true, {7}, {7}},
      {"against the strip", false, {-3, 0, 0}, false, {}, {}},
      {"hidden, with the strip: pushed, scores nothing", true, {3, 0, 0}, true, {0}, {0}},
      {"hidden, against the strip", true, {-3, 1, 0}, false, {}, {}},
  };
  LoadContent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* strip = MakeObstacle<SpeedUpCollisionObstacle>({0, 0, 0}, true, CollisionType::TriggerEnter, c.name);
    strip->Score().SetValue(7);
    strip->isHide = c.isHide;
    strip->axis = Axis::X;
    strip->impulse = 60;  // one step of 1/60 s adds 1 to a unit mass's speed
    physics::Rigidbody* body = MakeBody({30, 0, 0});
    auto* probe = body->gameObject().AddComponent<ScoreProbe>();
    std::vector<int> reported;
    const rx::Disposable watch = strip->CollisionStream().Subscribe([&](const CollisionWrapper& r) {
      // A record without a score shows up as -1, which no row expects, so it cannot be mistaken
      // for a score of 0.
      reported.push_back(r.Argument().value_or(-1));
    });
    Frames(1);
    body->SetVelocity(c.velocity);
    // The record as the base makes it, with the score the strip had.
    Handler<SpeedUpCollisionObstacle>::Call(*strip, CollisionWrapper(7, TriggerRecord(*strip, *body)),
                                            CollisionType::TriggerEnter);
    // The push is a force, so it reaches the velocity only in a physics step; reading before this
    // frame would show no change. One step gives 60 * 1/60 / 1 = 1.
    Frames(1);
    const math::Vector3 expected = c.pushed ? c.velocity + math::Vector3(1, 0, 0) : c.velocity;
    EXPECT_TRUE(Near(body->velocity(), expected)) << Str(body->velocity());
    EXPECT_EQ(probe->added, c.added);
    EXPECT_EQ(reported, c.reported);
    engine::Destroy(strip->gameObject());
    engine::Destroy(body->gameObject());
    Frames(1);
  }
}

}  // namespace
}  // namespace impulse_test
