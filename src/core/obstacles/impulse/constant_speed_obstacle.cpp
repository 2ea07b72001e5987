/*
 * Holds one speed per lane, not per ball: entering sets it, staying rewrites the body's velocity
 * from it, and leaving clears it. The content's least speed is applied during the stay, so it also
 * covers a cleared or slow entry.
 */
#include "core/obstacles/impulse/constant_speed_obstacle.h"

#include <algorithm>

#include "meta/content.h"
#include "meta/db.h"
#include "platform/core/log.h"
#include "platform/engine/transform.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace game::obstacles {

namespace math = platform::math;

namespace {

float MinConstantSpeed() {
  if (const auto& content = meta::Db::Instance().Content().Value()) return content->Settings().MinConstantSpeed();
  // A stay can ask for this value again and again, so the error is logged once.
  static bool reported = false;
  if (!reported) {
    reported = true;
    platform::core::Log::Error("ConstantSpeedObstacle: no content is loaded; the least constant speed is 0.");
  }
  return 0;
}

}  // namespace

void ConstantSpeedObstacle::Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) {
  platform::physics::Rigidbody* body = collisionData.Rigidbody();
  switch (currentCollisionType) {
    case CollisionType::TriggerEnter:
      if (body != nullptr)
        speed = std::min(body->velocity().magnitude(), platform::physics::Physics::gravity().magnitude());
      break;
    case CollisionType::TriggerStay: {
      if (body == nullptr) break;
      const math::Vector3 v = body->velocity().normalized();
      const math::Vector3 a = utils::AxisExtension::GetDirection(axis, transform());
      math::Vector3 d = isCustomDirection ? v : a;
      // On the plain axis setting this keeps the ball's way of travel: axis (1, 0, 0) with
      // velocity (-3, 1, 0) has a negative dot product, so the lane pushes along (-1, 0, 0).
      if (math::Vector3::Dot(a, v) < 0) d = -d;
      body->SetVelocity(d * std::max(speed, MinConstantSpeed()));
      break;
    }
    case CollisionType::TriggerExit:
      speed = 0;
      break;
    default:
      break;
  }
}

}  // namespace game::obstacles
