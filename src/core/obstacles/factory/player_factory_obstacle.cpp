/*
 * A strike passes the contact, count and delay checks in Collision, then MakeBall builds a ball
 * from the template and Collision marks it as a clone and gives it its score. The count and the
 * time of the last ball change only after a ball was really made, so a failed attempt uses up
 * neither.
 */
#include "core/obstacles/factory/player_factory_obstacle.h"

#include "platform/render/text_mesh.h"

#include <algorithm>
#include <climits>

#include "core/table/ball_interface.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/math/quaternion.h"

namespace game::obstacles {

namespace engine = platform::engine;
namespace math = platform::math;
using platform::core::Log;

// Strikes within the first delayBetweenCollision seconds after this are ignored too.
void PlayerFactoryObstacle::Start() { lastCreate = engine::Time::realtimeSinceStartup(); }

void PlayerFactoryObstacle::Collision(const CollisionWrapper& collisionData, CollisionType) {
  // Only solid strikes make balls.
  if (collisionData.Collision() == nullptr) return;
  // Also covers a countPlayers of 0 or less, which makes no balls at all.
  if (currentPlayersCreated >= countPlayers) return;
  const float now = engine::Time::realtimeSinceStartup();
  if (now - lastCreate < delayBetweenCollision) return;

  // The first contact point; a contact that reports none makes the ball where the striking
  // ball is.
  math::Vector3 position = transform().position();
  if (!collisionData.CollisionPoints().empty()) {
    position = collisionData.CollisionPoints().front().Point;
  } else if (const engine::Transform* other = collisionData.Other()) {
    position = other->position();
  }
  IBall* ball = MakeBall(position);
  if (ball == nullptr) return;

  ball->SetIsClone(true);
  // Clamped before the cast to int: with a 32-bit int, 3000000000 becomes 2147483647 instead of a
  // negative score.
  const unsigned int score = std::min(startCloneScore, static_cast<unsigned int>(INT_MAX));
  ball->Score().SetValue(static_cast<int>(score));
  if (auto* text = ball->Text()) text->SetEnabled(false);
  // Renders only while the ball's text may still follow its score.
  ball->RenderScore();

  ++currentPlayersCreated;
  lastCreate = now;
  // With countPlayers at 3, the third ball gets here with the count at 3 and ends the factory.
  if (currentPlayersCreated >= countPlayers) Dispose();
}

IBall* PlayerFactoryObstacle::MakeBall(const math::Vector3& position) {
  auto complain = [this](const char* what) {
    // One flag serves all three failures, so only the first one met is logged.
    if (reportedBadPrefab_) return;
    reportedBadPrefab_ = true;
    Log::Error("Ball factory \"" + gameObject().name() + "\": " + what + "; it makes no balls.");
  };
  if (!playerPrefab) {
    complain("no ball template (playerPrefab) is set");
    return nullptr;
  }
  engine::SceneObject* made = engine::Instantiate(*playerPrefab, position, math::Quaternion::identity());
  if (made == nullptr) {
    complain("its ball template could not be made");
    return nullptr;
  }
  auto* ball = made->GetComponent<IBall>();
  if (ball == nullptr) {
    complain("its ball template has no PlayerBehaviour on its root");
    // The object already exists in the scene and would stay there as a stray.
    engine::Destroy(made);
    return nullptr;
  }
  return ball;
}

}  // namespace game::obstacles
