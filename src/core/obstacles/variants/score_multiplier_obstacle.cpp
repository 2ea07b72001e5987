/*
 * Works out a gate's effect as a change to the ball's score, not as the new score. The rule runs
 * twice for a contact: GetWrapper puts the change into the record, and Collision computes it again
 * from the ball's current score and applies it. The label is written at Start and after each
 * accepted SetMultiplier. A disposable gate stops its contacts on its first pass, then shrinks and
 * destroys its object.
 */
#include "core/obstacles/variants/score_multiplier_obstacle.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/table/ball_interface.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/tween/transform_tweens.h"
#include "utils/adapters/adapters.h"

namespace game::obstacles {

namespace {

/// A score change truncated toward zero and kept inside the range of int.
int Truncated(double value) {
  // Casting NaN or an out-of-range double to int is undefined in C++, so these cases are settled
  // before the cast.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::lowest())) return std::numeric_limits<int>::lowest();
  return static_cast<int>(value);
}

/// The shortest text that reads back as the same float ("2", "1.5", "0.1").
std::string FloatText(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  if (result.ec != std::errc()) return std::to_string(value);
  // std::to_chars writes no terminating zero, so the string is built from the end pointer it
  // returns.
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string ScoreMultiplierObstacle::Sign(ArithmeticOperations operation) {
  switch (operation) {
    case ArithmeticOperations::Sum: return "+";
    case ArithmeticOperations::Minus: return "-";
    case ArithmeticOperations::Multiplier: return "x";
    case ArithmeticOperations::Divide: return "\xC3\xB7";  // ÷
  }
  return std::to_string(static_cast<int>(operation));
}

std::string ScoreMultiplierObstacle::Label(ArithmeticOperations operation, float value) {
  return Sign(operation) + FloatText(value);
}

void ScoreMultiplierObstacle::SetMultiplier(float value) {
  if (operation == ArithmeticOperations::Minus || operation == ArithmeticOperations::Divide) return;
  multiplier = value;
  RenderLabel();
}

int ScoreMultiplierObstacle::CalculateScore(ArithmeticOperations operation, float value, int score) {
  // A double holds every int exactly, and the products below cannot overflow as int arithmetic
  // would; Truncated brings the result back into range.
  const double s = score;
  const double m = value;
  switch (operation) {
    case ArithmeticOperations::Sum: return Truncated(m);
    // The sign of the value does not matter: 5 and -5 both take 5 away.
    case ArithmeticOperations::Minus: return Truncated(-std::fabs(m));
    // Every multiplying gate at least doubles: a gate of 1.5 doubles like one of 2.
    case ArithmeticOperations::Multiplier: return Truncated(std::max(m - 1.0, 1.0) * s);
    case ArithmeticOperations::Divide:
      // Dividing by 0 has no result: the gate leaves the score as it is.
      if (m == 0.0) return 0;
      // A score of 10 divided by 4 loses 7.5, truncated to -7, so the ball keeps 3.
      return Truncated(-(s - s / m));
  }
  return score;
}

int ScoreMultiplierObstacle::GetCalculatedScore(IBall* ball) const {
  if (ball == nullptr) return 0;
  return CalculateScore(operation, multiplier, ball->Score().Value());
}

void ScoreMultiplierObstacle::Start() {
  if (operation == ArithmeticOperations::Divide && multiplier == 0.0f) {
    platform::core::Log::Error("ScoreMultiplierObstacle '" + gameObject().name() +
                               "': a dividing gate of 0 leaves the ball's score unchanged.");
  }
  RenderLabel();
}

void ScoreMultiplierObstacle::RenderLabel() {
  utils::TextAdapterBehaviour* label = textAdapterBehaviour.get();
  if (label == nullptr) {
    // RenderLabel runs again with each accepted SetMultiplier, so a missing label is reported only
    // once.
    if (!labelReported_) {
      labelReported_ = true;
      platform::core::Log::Error("ScoreMultiplierObstacle '" + gameObject().name() +
                                 "' has no label (textAdapterBehaviour); its value is not shown.");
    }
    return;
  }
  label->SetText(Label(operation, multiplier));
}

CollisionWrapper ScoreMultiplierObstacle::GetWrapper(const platform::physics::Collision* contact,
                                                     platform::physics::Rigidbody* body) {
  // The base record comes first because it supplies the touching object; one without a ball gets a
  // change of 0.
  CollisionWrapper record = BaseCollisionTriggeredObstacle::GetWrapper(contact, body);
  IBall* ball =
      record.Other() != nullptr ? record.Other()->GetComponent<IBall>() : nullptr;
  return CollisionWrapper(GetCalculatedScore(ball), record);
}

void ScoreMultiplierObstacle::Collision(const CollisionWrapper& collisionData, CollisionType) {
  platform::engine::Transform* other = collisionData.Other();
  IBall* ball = other != nullptr ? other->GetComponent<IBall>() : nullptr;
  if (ball == nullptr) return;
  ball->UpdateScore(GetCalculatedScore(ball), true);
  ball->RenderScore();
  if (!isDisposable) return;
  // Contacts end before the shrink begins, so the gate cannot change a score again while it is
  // still visible.
  Dispose();
  platform::engine::SceneObject* self = &gameObject();
  // The tween is linked to the object, and the callback holds a Ref, not the raw pointer, because
  // the object may be gone before the shrink ends.
  platform::tween::DOScale(transform(), 0.0f, DISPOSE_DURATION)
      .SetEase(platform::tween::Ease::InElastic)
      .SetLink(*self)
      .OnComplete([ref = platform::engine::Ref<platform::engine::SceneObject>(self)] {
        if (platform::engine::SceneObject* object = ref.get()) platform::engine::Destroy(object);
      });
}

}  // namespace game::obstacles
