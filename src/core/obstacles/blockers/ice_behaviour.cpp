/*
 * Breaks a block apart strike by strike. Awake and Init set how many strikes it takes, and
 * Collision counts them and hands the next slice of `parts` to Release, which throws each piece
 * aside and shrinks it away. The last strike also turns the collider off, schedules the block's
 * destruction and signals completion. The strike count only goes up, so a block breaks once.
 */
#include "core/obstacles/blockers/ice_behaviour.h"

#include <algorithm>
#include <cstddef>
#include <exception>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/tween/transform_tweens.h"

namespace game::obstacles {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;
namespace tween = platform::tween;

void IceBehaviour::Awake() {
  BaseCollisionTriggeredObstacle::Awake();
  cacheDestroyCount = std::max(startDestroyCount, 1);
  // Counts as a strike for the delay, so contacts within `collisionDelay` of creation are ignored.
  previousCollisionTime = engine::Time::unscaledTime();
}

// Call before the first strike, since the slices are worked out from this number at each strike.
// The minimum of 1 also keeps the division there valid.
void IceBehaviour::Init(int destroyCount) { cacheDestroyCount = std::max(destroyCount, 1); }

void IceBehaviour::Collision(const CollisionWrapper& collisionData, CollisionType) {
  // Contacts can still arrive in the step of the last strike: the ice is broken once.
  if (IsBroken()) return;
  const float now = engine::Time::unscaledTime();
  // An ignored strike does not move the stamp: with a delay of 0.5, strikes at 1.0, 1.3 and 1.6
  // count as two.
  if (now - previousCollisionTime < collisionDelay) return;

  const int k = currentCollisionCount;
  const int n = cacheDestroyCount;
  const bool last = k + 1 >= n;
  const std::size_t count = parts.size();
  // Ten pieces and three strikes give slices 0-2, 3-5 and 6-9. Two pieces and three strikes give a
  // share of 0, so both fall at the last strike.
  const std::size_t share = count / static_cast<std::size_t>(n);
  const std::size_t from = std::min(count, static_cast<std::size_t>(k) * share);
  const std::size_t to = last ? count : std::min(count, from + share);
  for (std::size_t i = from; i < to; ++i)
    if (physics::Rigidbody* piece = parts[i].get()) Release(*piece);

  if (collisionParticle) {
    const math::Vector3 at =
        collisionData.CollisionPoints().empty() ? math::Vector3::zero() : collisionData.CollisionPoints().front().Point;
    // A particle that cannot be made is only logged, so the strike still counts.
    try {
      if (engine::SceneObject* particle = engine::Instantiate(*collisionParticle, &transform()))
        particle->transform().SetPositionAndRotation(at, math::Quaternion::identity());
    } catch (const std::exception& e) {
      platform::core::Log::Error("IceBehaviour '" + gameObject().name() + "': the strike particle: " + e.what());
    }
  }

  previousCollisionTime = now;
  // Written before completion is signalled, so a subscriber that asks IsBroken gets true.
  currentCollisionCount = k + 1;
  if (!last) return;
  if (auto* collider = GetComponent<physics::Collider>()) collider->SetEnabled(false);
  engine::Destroy(gameObject(), std::max(destroyDelayTo, 0.0f));
  complete.OnNext(CompleteWrapper{});
}

void IceBehaviour::Release(physics::Rigidbody& piece) {
  // Must come before the force, which a kinematic body would not respond to.
  piece.SetIsKinematic(false);
  const float x = math::Mathf::Lerp(-1.0f, 1.0f, math::Random::value());
  piece.AddForce(math::Vector3(x, 0, 0) * impulse, physics::ForceMode::Impulse);
  const float wait = std::max(0.0f, math::Mathf::Lerp(destroyDelayFrom, destroyDelayTo, math::Random::value()));
  engine::SceneObject& object = piece.gameObject();
  // The piece may be gone before the tween ends, so the callback holds a handle and checks it.
  const engine::Ref<engine::SceneObject> pieceRef(&object);
  tween::Tween shrink = tween::DOScale(piece.transform(), 0.0f, std::max(hideDuration, 0.0f))
                            .SetDelay(wait)
                            .SetLink(object)
                            .OnComplete([pieceRef] {
                              if (engine::SceneObject* gone = pieceRef.get()) engine::Destroy(*gone);
                            });
  if (scaleCurve.length() > 0) shrink.SetEase(scaleCurve);
}

}  // namespace game::obstacles
