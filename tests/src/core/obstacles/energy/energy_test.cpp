// Charging rechargeables: the charge step down a chain, the records it publishes and in what
// order, the target and the progress, and the rotating part's energy.

#include <cmath>
#include <limits>

#include "core/obstacles/energy/cable_factory.h"
#include "core/obstacles/energy/rotation_energy_obstacle.h"
#include "energy_fixture.h"
#include "platform/physics/rigidbody.h"

namespace energy_test {
namespace {

using game::obstacles::ChargeProgress;
using game::obstacles::RotationEnergyObstacle;
using game::obstacles::SplineCableFactory;

TEST(ChargeProgressTest, StaysWithinZeroAndOneForEveryTarget) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float current, target, expected;
  } cases[] = {
      {0, 0, 1},      // a target of 0 is charged from the start: full, not NaN
      {5, 0, 1},      // not infinity
      {0, -3, 1},     // a negative target reads like 0
      {5, 10, 0.5f},  //
      {15, 10, 1},    // above the target
      {-2, 10, 0},    // below empty
      {nan, 10, 0},   //
      {inf, 10, 1},   //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("current " + std::to_string(c.current) + " target " + std::to_string(c.target));
    EXPECT_FLOAT_EQ(ChargeProgress(c.current, c.target), c.expected);
  }
}

TEST(ChargeRecordTest, KeepsProgressWithinZeroAndOne) {
  struct Case {
    float given, kept;
  } cases[] = {{0.25f, 0.25f}, {1.5f, 1}, {-0.5f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
               {std::numeric_limits<float>::infinity(), 1}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Charge(c.given).Progress(), c.kept) << c.given;
    EXPECT_FLOAT_EQ(Charge({{1, 2, 3}}, c.given).Progress(), c.kept) << c.given;
  }
  EXPECT_TRUE(Charge(0.5f).CablePoints().empty());
}

// generator -> generator -> generator, the first charged from the start (target 0), each with a
// cable to its child. Every record, in arrival order.
TEST_F(EnergyTest, EnergyRunsDownAChainOfGeneratorsAlongTheirCables) {
  auto* g1 = MakeRechargeable("G1", 0, 5, {0, 0, 0});
  auto* g2 = MakeRechargeable("G2", 10, 5, {4, 0, 0});
  auto* g3 = MakeRechargeable("G3", 10, 0, {8, 0, 0});
  Link(*g1, {g2});
  Link(*g2, {g3});
  for (BaseRechargeable* r : {static_cast<BaseRechargeable*>(g1), static_cast<BaseRechargeable*>(g2)}) {
    r->cableFactory = std::make_shared<SplineCableFactory>();
    r->CreateConnections();
  }
  ChargeLog log;
  log.Watch(*g1, "G1");
  log.Watch(*g2, "G2");
  log.Watch(*g3, "G3");

  g1->Activate();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"G1 charged", "G2 charge 0.50", "G1 charge 1.00 path 50"}));
  EXPECT_FLOAT_EQ(g2->CurrentEnergy(), 5);
  EXPECT_FALSE(g2->IsCharged());

  log.lines.clear();
  g1->Activate();
  // G2 fills, passes the same 5 on to G3 at once, and is activated after G1's record: it then
  // charges G3 with its own energy, which fills G3.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"G2 charge 1.00", "G2 charged", "G3 charge 0.50",
                                                 "G2 charge 1.00 path 50", "G1 charge 1.00 path 50",
                                                 "G3 charge 1.00", "G3 charged", "G2 charge 1.00 path 50"}));
  EXPECT_TRUE(g3->IsCharged());

  // Each object raised `Charged` once, however often it was found charged.
  log.lines.clear();
  g1->Activate();
  g2->Activate();
  for (const std::string& line : log.lines) EXPECT_EQ(line.find("charged"), std::string::npos) << line;

  // The record of a step down a cable carries that cable's world path, from parent to child.
  const Charge& lastRecord = log.records.back();
  ASSERT_EQ(lastRecord.CablePoints().size(), 50u);
  EXPECT_LT(math::Vector3::Distance(lastRecord.CablePoints().front(), g2->transform().position()), 1e-4f);
  EXPECT_LT(math::Vector3::Distance(lastRecord.CablePoints().back(), g3->transform().position()), 0.1f);
}

TEST_F(EnergyTest, TargetOfZeroIsChargedFromTheStartAndPassesTheIncomingEnergy) {
  auto* parent = MakeRechargeable("Parent", 0, 7);
  auto* child = MakeRechargeable("Child", 100, 0);
  Link(*parent, {child});
  EXPECT_TRUE(parent->IsCharged());
  EXPECT_TRUE(parent->IsCanCharge());
  ChargeLog log;
  log.Watch(*parent, "P");
  parent->Charge(Offer(3));
  // Not the parent's own 7: the energy that reached it.
  EXPECT_FLOAT_EQ(child->CurrentEnergy(), 3);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"P charged", "P charge 1.00"}));
}

TEST_F(EnergyTest, ChargeStepFillsUpToTheTargetAndPassesTheWholeEnergyOn) {
  struct Case {
    const char* name;
    float target, current, own, incoming;
    float expectedCurrent;
    std::vector<std::string> expectedLog;
    float expectedChild;
  } cases[] = {
      {"part of the way", 10, 0, 2, 4, 4, {"O charge 0.40"}, 0},
      {"beyond the target is cut off; the child gets all of it", 10, 8, 2, 5, 10,
       {"O charge 1.00", "O charged", "O charge 1.00"}, 5},
      {"no energy of its own: charged, but passes nothing", 10, 8, 0, 5, 10, {"O charge 1.00", "O charged"}, 0},
      {"nothing offered", 10, 3, 2, 0, 3, {}, 0},
      {"a negative offer takes nothing away", 10, 3, 2, -4, 3, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* o = MakeRechargeable("O", c.target, c.own, {}, c.current);
    auto* child = MakeRechargeable("Child", 100, 0);
    Link(*o, {child});
    ChargeLog log;
    log.Watch(*o, "O");
    o->Charge(Offer(c.incoming));
    EXPECT_FLOAT_EQ(o->CurrentEnergy(), c.expectedCurrent);
    EXPECT_EQ(log.lines, c.expectedLog);
    EXPECT_FLOAT_EQ(child->CurrentEnergy(), c.expectedChild);
    engine::DestroyImmediate(&o->gameObject());
    engine::DestroyImmediate(&child->gameObject());
  }
}

TEST_F(EnergyTest, LateSubscriberToChargedOnlyLearnsOfTheCompletion) {
  auto* g = MakeRechargeable("G", 0, 0);
  g->Charge(Offer(1));
  int values = 0, completions = 0;
  auto sub = game::obstacles::Observe<Charged>(*g).Subscribe([&](const Charged&) { ++values; },
                                                            [&] { ++completions; });
  EXPECT_EQ(values, 0);
  EXPECT_EQ(completions, 1);
}

TEST_F(EnergyTest, ChildWithoutCableGetsAnEmptyPath) {
  auto* parent = MakeRechargeable("Parent", 0, 1);
  auto* wired = MakeRechargeable("Wired", 10, 0, {3, 0, 0});
  auto* loose = MakeRechargeable("Loose", 10, 0, {0, 3, 0});
  Link(*parent, {wired});
  parent->cableFactory = std::make_shared<SplineCableFactory>();
  parent->CreateConnections();
  Link(*parent, {loose});  // added after the cables were drawn
  ChargeLog log;
  log.Watch(*parent, "P");
  parent->Charge(Offer(1));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"P charged", "P charge 1.00 path 50", "P charge 1.00"}));
}

class RotationTest : public EnergyTest {
 protected:
  /// A wheel (charged from the start unless `target` says otherwise) whose turning the test
  /// drives by hand, with one child that only collects energy.
  void MakeWheel(float energyEveryDegrees, float energy, float target = 0) {
    wheel = MakeRechargeable<RotationEnergyObstacle>("Wheel", target, energy);
    body = wheel->gameObject().AddComponent<platform::physics::Rigidbody>();
    body->SetUseGravity(false);
    rotor = &engine::SceneObject::Create("Rotor", &wheel->transform())->transform();
    wheel->rigidbody = body;
    wheel->rotateTarget = rotor;
    wheel->energyEveryDegrees = energyEveryDegrees;
    collector = MakeRechargeable("Collector", 1000, 0, {5, 0, 0});
    Link(*wheel, {collector});
    Frames(1);  // the wheel's first frame
  }
  /// Turns the rotor by `degrees` about its axis and runs the wheel's physics step.
  void Turn(float degrees) {
    rotor->SetLocalRotation(math::Quaternion::AngleAxis(degrees, {0, 0, 1}) * rotor->localRotation());
    wheel->FixedUpdate();
  }

  RotationEnergyObstacle* wheel = nullptr;
  platform::physics::Rigidbody* body = nullptr;
  engine::Transform* rotor = nullptr;
  GeneratorObstacle* collector = nullptr;
};

TEST_F(RotationTest, ReportsOnlyPastTheThresholdInProportionToTheWholeAngle) {
  struct Case {
    const char* name;
    std::vector<float> turns;
    std::vector<float> collectedAfterEach;
  } cases[] = {
      // Turns land clear of the threshold: a measured angle is only as exact as floats allow.
      {"three small turns", {10, 10, 11}, {0, 0, 3.1f}},  // 31 degrees: 31/360 of 36
      {"the whole angle counts, not the threshold", {25, 20}, {0, 4.5f}},
      {"backwards turns count too", {-20, -20}, {0, 4}},
      {"the count restarts after a report", {31, 10, 21}, {3.1f, 3.1f, 6.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWheel(30, 36);
    ASSERT_FALSE(body->isKinematic());
    for (std::size_t i = 0; i < c.turns.size(); ++i) {
      Turn(c.turns[i]);
      EXPECT_NEAR(collector->CurrentEnergy(), c.collectedAfterEach[i], 1e-3f) << "after turn " << i;
    }
    engine::DestroyImmediate(&wheel->gameObject());
    engine::DestroyImmediate(&collector->gameObject());
  }
}

TEST_F(RotationTest, StandingWheelReportsNothingEvenWithoutThreshold) {
  MakeWheel(0, 36);
  ChargeLog log;
  log.Watch(*wheel, "W");
  for (int i = 0; i < 5; ++i) wheel->FixedUpdate();
  EXPECT_TRUE(log.lines.empty());
  Turn(90);
  EXPECT_NEAR(collector->CurrentEnergy(), 9, 1e-3f);
}

TEST_F(RotationTest, UnchargedWheelIsHeldUntilActivated) {
  MakeWheel(30, 36, /*target=*/10);
  EXPECT_TRUE(body->isKinematic());
  Turn(90);  // held: nothing is measured
  EXPECT_FLOAT_EQ(collector->CurrentEnergy(), 0);
  wheel->Activate();
  EXPECT_FALSE(body->isKinematic());
}

}  // namespace
}  // namespace energy_test
