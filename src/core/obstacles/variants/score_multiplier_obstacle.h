#pragma once
/// `ScoreMultiplierObstacle`: the arithmetic gate. A ball passing it has its score changed by the
/// gate's value: added, subtracted, multiplied or divided.

#include <string>

#include "core/table/ball_interface.h"
#include "core/obstacles/base/base_collision_obstacle.h"
#include "platform/engine/ref.h"
#include "utils/adapters/adapters.h"

namespace game::obstacles {

/// What a gate does with the ball's score.
enum class ArithmeticOperations : int {
  Sum = 0,
  Minus = 1,
  Multiplier = 2,
  Divide = 3,
};

/// The arithmetic gate. Its raw contact records carry the score change the gate gives the ball
/// that touched it, which the level's score-gate stream reads.
class ScoreMultiplierObstacle : public BaseCollisionTriggeredObstacle {
  TR_COMPONENT(ScoreMultiplierObstacle, BaseCollisionTriggeredObstacle)

 public:
  /// Seconds the shrink of a gate that vanishes after its first pass lasts.
  static constexpr float DISPOSE_DURATION = 1.0f;

  /// The sign the label shows before the value: "+", "-", "x", "÷"; an unknown operation shows
  /// its number.
  static std::string Sign(ArithmeticOperations operation);
  /// The label of a gate: the sign followed by the value in the shortest form that reads back
  /// the same float ("x2", "+10", "÷2", "x1.5").
  static std::string Label(ArithmeticOperations operation, float value);

  /// The gate's value.
  float Multiplier() const { return multiplier; }
  /// Stores the value and rewrites the label; does nothing on subtracting and dividing gates.
  void SetMultiplier(float value);
  ArithmeticOperations Operation() const { return operation; }

  /// The score change the gate gives this ball (0 without a ball), truncated toward zero:
  /// + the value; - its magnitude; x (at least doubling) the score times max(value - 1, 1);
  /// ÷ what leaves the ball its score divided by the value (no change for a value of 0).
  int GetCalculatedScore(IBall* ball) const;
  /// The same for a score (the rule without the ball).
  static int CalculateScore(ArithmeticOperations operation, float value, int score);

  /// First frame: writes the label.
  void Start() override;

  ArithmeticOperations operation = ArithmeticOperations::Sum;
  float multiplier = 1;
  /// The label (may be missing: the gate then works without one).
  platform::engine::Ref<utils::TextAdapterBehaviour> textAdapterBehaviour;
  /// The gate vanishes after its first pass.
  bool isDisposable = false;

  static void Fields(platform::engine::FieldList<ScoreMultiplierObstacle>& f) {
    f("operation", &ScoreMultiplierObstacle::operation);
    f("multiplier", &ScoreMultiplierObstacle::multiplier);
    f("textAdapterBehaviour", &ScoreMultiplierObstacle::textAdapterBehaviour);
    f("isDisposable", &ScoreMultiplierObstacle::isDisposable);
  }

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  /// The base record with the change for the touching ball as its argument.
  CollisionWrapper GetWrapper(const platform::physics::Collision* contact, platform::physics::Rigidbody* body) override;
  /// A pass: the ball's score changes and is redrawn; a disposable gate then shrinks away.
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

 private:
  void RenderLabel();
  bool labelReported_ = false;
};

}  // namespace game::obstacles
