#pragma once
/// `PhysicsWorld`: the engine service that owns the Bullet world, steps it in the fixed-step
/// part of the frame and sends contact events.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/math/math.h"
#include "platform/physics/debug_draw.h"
#include "platform/physics/raycast_hit.h"

namespace platform::physics {

class Collider;
class Rigidbody;
class HingeJoint;
class WorldState;

/// The physics of one engine (`engine.GetService<PhysicsWorld>()`, made when the first physics
/// component is enabled). Each fixed step, in the `FrameStage::FixedPhysics` hook: push moved
/// kinematic bodies, static colliders and teleported bodies into Bullet; step it by exactly
/// `Time::fixedDeltaTime()` (split into sub-steps only while a fast body is near a moving one,
/// so nothing passes through); write the dynamic bodies' poses back to their transforms; then
/// send collision and trigger events in a fixed order (pairs sorted by the colliders' creation
/// order). Headless and windowed runs step the same way.
class PhysicsWorld final : public platform::engine::EngineService {
 public:
  explicit PhysicsWorld(platform::engine::Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One fixed step of `seconds` (the frame loop calls this; tools may too).
  void Step(float seconds);

  math::Vector3 gravity() const;
  void SetGravity(const math::Vector3& value);
  /// Layers 0 to 31; throws std::out_of_range for others.
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  bool queriesHitTriggers() const;
  void SetQueriesHitTriggers(bool value);

  /// The nearest hit along the ray within maxDistance, written to `hit` when given.
  bool Raycast(const math::Vector3& origin, const math::Vector3& direction, float maxDistance,
               platform::engine::LayerMask mask, QueryTriggerInteraction triggers, RaycastHit* hit);
  /// Every collider along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const math::Vector3& origin, const math::Vector3& direction, float maxDistance,
                                     platform::engine::LayerMask mask, QueryTriggerInteraction triggers);
  /// Every collider touching or inside the sphere, in creation order.
  std::vector<Collider*> OverlapSphere(const math::Vector3& position, float radius, platform::engine::LayerMask mask,
                                       QueryTriggerInteraction triggers);

  /// Where DrawDebug sends its lines (nullptr: nowhere). Not owned.
  void SetDebugDraw(DebugDraw* draw) { debugDraw_ = draw; }
  DebugDraw* debugDraw() const { return debugDraw_; }
  /// Draws every collider, contact and hinge to the debug draw (the renderer calls this).
  void DrawDebug();

  /// Steps taken so far.
  std::int64_t stepCount() const { return stepCount_; }
  /// Bullet sub-steps the last step was split into (1 unless fast bodies needed more).
  int lastSubsteps() const;
  /// Colliders and bodies taking part now.
  int colliderCount() const;
  int bodyCount() const;

  /// Internal: the Bullet side, for the components of this folder.
  WorldState& state() { return *state_; }

 private:
  platform::engine::Engine& engine_;
  platform::engine::HookToken hook_;
  std::unique_ptr<WorldState> state_;
  DebugDraw* debugDraw_ = nullptr;
  std::int64_t stepCount_ = 0;
};

}  // namespace platform::physics
