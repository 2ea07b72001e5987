// Arithmetic gates: the change each operation gives a ball, the label, the value setter that
// subtracting and dividing gates refuse, and the gate that vanishes after its first pass.

#include <string>
#include <vector>

#include "core/obstacles/variants/score_multiplier_obstacle.h"
#include "platform/render/text_mesh.h"
#include "utils/adapters/adapters.h"
#include "variants_fixture.h"

namespace variants_test {
namespace {

using game::obstacles::ArithmeticOperations;
using game::obstacles::ScoreMultiplierObstacle;

class GateTest : public VariantTest {
 protected:
  /// A trigger gate with a label, awake and past its first frame.
  ScoreMultiplierObstacle* Gate(ArithmeticOperations operation, float value, const math::Vector3& position = {0, 0, 0},
                                bool isDisposable = false) {
    // The obstacle is created on an inactive object, so it wakes only at SetActive below, when the
    // box, label, operation and value are all in place.
    auto* gate = Sleeping<ScoreMultiplierObstacle>(position, "Gate");
    engine::SceneObject& object = gate->gameObject();
    auto* box = object.AddComponent<physics::BoxCollider>();
    box->SetSize({1, 1, 1});
    box->SetIsTrigger(true);
    object.AddComponent<platform::render::TextMesh>();
    object.AddComponent<game::utils::StyledTextAdapter>();
    gate->textAdapterBehaviour = object.AddComponent<game::utils::TextAdapterBehaviour>();
    gate->collisionType = CollisionType::TriggerEnter;
    gate->operation = operation;
    gate->multiplier = value;
    gate->isDisposable = isDisposable;
    object.SetActive(true);
    Frames(1);
    return gate;
  }
  // Works only for gates made by Gate, which sets the text adapter; the bare gate in the last test
  // is given none.
  static std::string LabelOf(ScoreMultiplierObstacle* gate) { return gate->textAdapterBehaviour->Text(); }
};

struct GateCase {
  // Becomes part of the test's name through the lambda at the instantiation, so it has to be
  // unique and made of letters, digits or underscores.
  const char* name;
  ArithmeticOperations operation;
  float value;
  // The difference added to a score of 7, not the resulting score.
  int change;
  // In the division cases the sign is split from the digit into two literals, because a hex escape
  // takes in every hex digit that follows: "\xB72" would be read as one escape.
  const char* label;
};

class GatesOnSeven : public GateTest, public ::testing::WithParamInterface<GateCase> {};

// A ball with score 7 passes each gate: the raw record carries the change, the ball keeps the
// changed score and the label shows the sign and the value.
TEST_P(GatesOnSeven, BallPassingTheGateGetsTheChangeTheRecordCarries) {
  const GateCase& c = GetParam();
  auto* gate = Gate(c.operation, c.value);
  std::vector<std::optional<int>> raw;
  auto sub = gate->DetectCollision().Subscribe([&](const CollisionWrapper& w) { raw.push_back(w.Argument()); });
  // The ball waits at x 5, clear of the gate, so that the change is asked for while its score is
  // still 7. After the pass the score differs and the same question could give another answer.
  PlayerBehaviour* ball = MakePlayer({5, 0, 0}, 7);
  EXPECT_EQ(gate->GetCalculatedScore(ball), c.change);
  ball->transform().SetPosition({0, 0, 0});
  Frames(3);

  EXPECT_EQ(raw, (std::vector<std::optional<int>>{c.change}));
  EXPECT_EQ(ball->Score().Value(), 7 + c.change);
  EXPECT_EQ(LabelOf(gate), c.label);
  sub.Dispose();
}

// The changes show the rounding. Times 3 gives 21, a change of 14, and times 1.5 gives 14, so the
// factor counts as 2. Dividing rounds the result up: 7/2 becomes 4 (-3) and 7/3 becomes 3 (-4).
// Minus uses the size of its value, so -3 still takes 3 away while the label shows both signs. The
// unknown operation is labelled with its own number, 7, followed by the value 2.
INSTANTIATE_TEST_SUITE_P(
    Operations, GatesOnSeven,
    ::testing::Values(GateCase{"Sum3", ArithmeticOperations::Sum, 3, 3, "+3"},
                      GateCase{"Minus3", ArithmeticOperations::Minus, 3, -3, "-3"},
                      GateCase{"MinusOfNegative3", ArithmeticOperations::Minus, -3, -3, "--3"},
                      GateCase{"Times3", ArithmeticOperations::Multiplier, 3, 14, "x3"},
                      GateCase{"TimesOneAndAHalfDoubles", ArithmeticOperations::Multiplier, 1.5f, 7, "x1.5"},
                      GateCase{"Divide2", ArithmeticOperations::Divide, 2, -3, "\xC3\xB7" "2"},
                      GateCase{"Divide3", ArithmeticOperations::Divide, 3, -4, "\xC3\xB7" "3"},
                      GateCase{"DivideByZeroLeavesTheScore", ArithmeticOperations::Divide, 0, 0, "\xC3\xB7" "0"},
                      GateCase{"UnknownOperationDoubles", static_cast<ArithmeticOperations>(7), 2, 7, "72"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GateTest, WithoutABallTheChangeIsZeroAndNothingIsScored) {
  auto* gate = Gate(ArithmeticOperations::Sum, 5);
  EXPECT_EQ(gate->GetCalculatedScore(nullptr), 0);
  // A body on the ball's layer that is not a ball passes without effect.
  std::vector<std::optional<int>> raw;
  auto sub = gate->DetectCollision().Subscribe([&](const CollisionWrapper& w) { raw.push_back(w.Argument()); });
  auto* stone = MakeBall({0, 0, 0});
  Frames(3);
  EXPECT_EQ(raw, (std::vector<std::optional<int>>{0}));
  EXPECT_TRUE(stone->added.empty());
  sub.Dispose();
}

struct SetterCase {
  const char* name;
  ArithmeticOperations operation;
  bool takesValue;
};

class GateSetter : public GateTest, public ::testing::WithParamInterface<SetterCase> {};

// The score-multiplier booster raises gates through the setter: adding and multiplying gates
// take the value and relabel; subtracting and dividing gates keep theirs.
TEST_P(GateSetter, TakesTheValueOnlyOnAddingAndMultiplyingGates) {
  // The gate starts at 2 and is offered 4, so the value it ends with tells whether the setter took
  // effect.
  const SetterCase& c = GetParam();
  auto* gate = Gate(c.operation, 2);
  const std::string before = LabelOf(gate);
  gate->SetMultiplier(4);
  EXPECT_EQ(gate->Multiplier(), c.takesValue ? 4.0f : 2.0f);
  EXPECT_EQ(LabelOf(gate), c.takesValue ? ScoreMultiplierObstacle::Sign(c.operation) + "4" : before);
  PlayerBehaviour* ball = MakePlayer({5, 0, 0}, 7);
  // The expectation uses the gate's own arithmetic, so this checks which value is in force and not
  // the formula. A multiplying gate gives 7 * 4 - 7 = 21; a dividing one stays at 2 and gives -3.
  const int expected = ScoreMultiplierObstacle::CalculateScore(c.operation, c.takesValue ? 4.0f : 2.0f, 7);
  EXPECT_EQ(gate->GetCalculatedScore(ball), expected);
}

INSTANTIATE_TEST_SUITE_P(Operations, GateSetter,
                         ::testing::Values(SetterCase{"Sum", ArithmeticOperations::Sum, true},
                                           SetterCase{"Minus", ArithmeticOperations::Minus, false},
                                           SetterCase{"Multiplier", ArithmeticOperations::Multiplier, true},
                                           SetterCase{"Divide", ArithmeticOperations::Divide, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GateTest, DisposableGateChangesTheScoreOnceThenShrinksAway) {
  auto* gate = Gate(ArithmeticOperations::Sum, 10, {0, 0, 0}, /*isDisposable=*/true);
  // The gate's object is destroyed during the test, so its end is observed through a reference
  // that then reads null; the raw `gate` pointer must not be used after that.
  engine::Ref<engine::SceneObject> object(&gate->gameObject());
  int completions = 0;
  auto sub = gate->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });
  // Created inside the gate, so it passes at once: 7 + 10 = 17.
  PlayerBehaviour* ball = MakePlayer({0, 0, 0}, 7);
  Frames(3);
  EXPECT_EQ(ball->Score().Value(), 17);
  EXPECT_EQ(completions, 1);
  // Out and back in while it shrinks: no second change.
  ball->transform().SetPosition({5, 0, 0});
  Frames(2);
  ball->transform().SetPosition({0, 0, 0});
  Frames(2);
  EXPECT_EQ(ball->Score().Value(), 17);
  // Proves that the gate was still there when the ball came back, so the unchanged score is due to
  // the gate refusing a second pass and not to its absence.
  ASSERT_TRUE(object.get() != nullptr);
  Seconds(1.2f);
  EXPECT_EQ(object.get(), nullptr);
  sub.Dispose();
}

TEST_F(GateTest, GateWithoutALabelStillChangesTheScore) {
  auto* gate = Sleeping<ScoreMultiplierObstacle>({0, 0, 0}, "Bare");
  auto* box = gate->gameObject().AddComponent<physics::BoxCollider>();
  box->SetIsTrigger(true);
  gate->collisionType = CollisionType::TriggerEnter;
  gate->operation = ArithmeticOperations::Multiplier;
  gate->multiplier = 2;
  gate->gameObject().SetActive(true);
  Frames(1);
  // Setting the value normally relabels the gate, and here there is no label to write. The final
  // score of 5 * 3 = 15, instead of 10, shows that the new value was taken all the same.
  gate->SetMultiplier(3);
  PlayerBehaviour* ball = MakePlayer({0, 0, 0}, 5);
  Frames(3);
  EXPECT_EQ(ball->Score().Value(), 15);
}

}  // namespace
}  // namespace variants_test
