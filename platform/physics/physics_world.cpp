/*
 * Puts a thin shell around WorldState, where the simulation is done. Constructing the world
 * registers a hook for the fixed physics stage, and that hook advances the state by the fixed time
 * step. Ray and sphere queries first reduce the three-way trigger choice to a yes or no, then pass
 * on to the same state.
 */
#include "platform/physics/physics_world.h"

#include "platform/physics/world_state.h"

namespace platform::physics {

PhysicsWorld::PhysicsWorld(platform::engine::Engine& engine) : engine_(engine), state_(std::make_unique<WorldState>()) {
  // The callback captures this, so the token is kept for the destructor. state_ is already built
  // when the hook is added.
  hook_ = engine_.AddHook(platform::engine::FrameStage::FixedPhysics,
                          [this] { Step(platform::engine::Time::fixedDeltaTime()); });
}

// Runs before the members are destroyed, so the hook can no longer fire once state_ is gone.
PhysicsWorld::~PhysicsWorld() { engine_.RemoveHook(hook_); }

void PhysicsWorld::Step(float seconds) {
  state_->Step(seconds);
  // Counted after the state has stepped, so code that runs inside the step still reads the number
  // of earlier steps.
  ++stepCount_;
}

math::Vector3 PhysicsWorld::gravity() const { return state_->gravity(); }
void PhysicsWorld::SetGravity(const math::Vector3& value) { state_->SetGravity(value); }
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) { state_->IgnoreLayerCollision(a, b, ignore); }
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return state_->GetIgnoreLayerCollision(a, b); }
bool PhysicsWorld::queriesHitTriggers() const { return state_->queriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool value) { state_->queriesHitTriggers = value; }

namespace {
bool IncludeTriggers(const WorldState& state, QueryTriggerInteraction triggers) {
  switch (triggers) {
    case QueryTriggerInteraction::Ignore: return false;
    case QueryTriggerInteraction::Collide: return true;
    case QueryTriggerInteraction::UseGlobal: break;
  }
  // UseGlobal ends up here and reads the setting at query time, so a change applies from the next
  // query on.
  return state.queriesHitTriggers;
}
}  // namespace

bool PhysicsWorld::Raycast(const math::Vector3& origin, const math::Vector3& direction, float maxDistance,
                           platform::engine::LayerMask mask, QueryTriggerInteraction triggers, RaycastHit* hit) {
  return state_->Raycast(origin, direction, maxDistance, mask, IncludeTriggers(*state_, triggers), hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const math::Vector3& origin, const math::Vector3& direction,
                                                 float maxDistance, platform::engine::LayerMask mask,
                                                 QueryTriggerInteraction triggers) {
  return state_->RaycastAll(origin, direction, maxDistance, mask, IncludeTriggers(*state_, triggers));
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const math::Vector3& position, float radius,
                                                   platform::engine::LayerMask mask, QueryTriggerInteraction triggers) {
  return state_->OverlapSphere(position, radius, mask, IncludeTriggers(*state_, triggers));
}

void PhysicsWorld::DrawDebug() {
  if (debugDraw_ != nullptr) state_->DrawDebug(*debugDraw_);
}

int PhysicsWorld::lastSubsteps() const { return state_->lastSubsteps(); }
int PhysicsWorld::colliderCount() const { return state_->colliderCount(); }
int PhysicsWorld::bodyCount() const { return state_->bodyCount(); }

}  // namespace platform::physics
