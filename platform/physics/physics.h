#pragma once
/// `Physics`: the world-wide physics calls game code makes (ray casts, sphere overlaps, gravity,
/// the layer collision matrix), and `RaycastHit`. Also includes every physics component.

#include <vector>

#include "platform/engine/layers.h"
#include "platform/engine/ref.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/colliders.h"
#include "platform/physics/collision.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"

namespace platform::physics {

/// Static access to the running engine's physics world.
class Physics {
 public:
  /// The length queries use for "unlimited": large, but finite so distances stay exact.
  static constexpr float Infinity() { return 100000.0f; }

  /// The first collider along the ray (direction need not be unit length) within maxDistance.
  /// A collider the ray starts inside is not reported.
  static bool Raycast(const math::Vector3& origin, const math::Vector3& direction, RaycastHit& hit,
                      float maxDistance = Infinity(),
                      platform::engine::LayerMask mask = platform::engine::LayerMask::Everything(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Whether anything is hit, without the details.
  static bool Raycast(const math::Vector3& origin, const math::Vector3& direction, float maxDistance = Infinity(),
                      platform::engine::LayerMask mask = platform::engine::LayerMask::Everything(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const math::Ray& ray, RaycastHit& hit, float maxDistance = Infinity(),
                      platform::engine::LayerMask mask = platform::engine::LayerMask::Everything(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Every collider along the ray, nearest first (each collider once).
  static std::vector<RaycastHit> RaycastAll(const math::Vector3& origin, const math::Vector3& direction,
                                            float maxDistance = Infinity(),
                                            platform::engine::LayerMask mask = platform::engine::LayerMask::Everything(),
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(const math::Ray& ray, float maxDistance = Infinity(),
                                            platform::engine::LayerMask mask = platform::engine::LayerMask::Everything(),
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Every collider touching or inside the sphere, in creation order.
  static std::vector<Collider*> OverlapSphere(const math::Vector3& position, float radius,
                                              platform::engine::LayerMask mask = platform::engine::LayerMask::Everything(),
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  /// Gravity, world units per second squared ((0, -9.81, 0) until the game sets its own).
  static math::Vector3 gravity();
  static void SetGravity(const math::Vector3& value);
  /// Stops (or restores) contacts between layers a and b (0 to 31; std::out_of_range otherwise).
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  /// Whether queries report triggers by default (true until set).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);

 private:
  static PhysicsWorld& World();
};

}  // namespace platform::physics
