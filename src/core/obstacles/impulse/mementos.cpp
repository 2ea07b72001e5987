/*
 * Keeps each snapshot inside the memento component itself, so `Save` has to run before `Apply` for
 * real state to come back. A container forwards both calls to its list, which may hold further
 * containers. References whose target has gone are skipped.
 */
#include "core/obstacles/impulse/mementos.h"

#include "platform/core/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

namespace game::obstacles {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;

void ColliderMemento::Save() {
  for (const auto& ref : components) {
    physics::Collider* collider = ref.get();
    if (collider == nullptr) continue;
    bool known = false;
    // A known collider is not saved again: if it was enabled at the first save and play has since
    // disabled it, a second `Save` still leaves "enabled" to be restored. Colliders listed twice
    // get one entry, and ones added to the list later are picked up.
    for (const Saved& saved : savedState) known = known || saved.collider.get() == collider;
    if (!known) savedState.push_back(Saved{ref, collider->enabled()});
  }
}

void ColliderMemento::Apply() {
  for (const Saved& saved : savedState)
    if (physics::Collider* collider = saved.collider.get()) collider->SetEnabled(saved.enabled);
}

// `activeSelf` is the object's own flag, so an inactive parent does not change what is saved.
void SceneObjectMemento::Save() { isActive = gameObject().activeSelf(); }

void SceneObjectMemento::Apply() { gameObject().SetActive(isActive); }

void RigidbodyMemento::Awake() { rigidbody = GetComponent<physics::Rigidbody>(); }

physics::Rigidbody* RigidbodyMemento::Body() {
  // A target made inactive has not woken yet: find the body on first use instead.
  if (!rigidbody.assigned()) rigidbody = GetComponent<physics::Rigidbody>();
  return rigidbody.get();
}

void RigidbodyMemento::Save() {
  physics::Rigidbody* body = Body();
  if (body == nullptr) return;
  isSleep = body->IsSleeping();
  isKinematic = body->isKinematic();
  const math::Vector3 v = body->velocity();
  velocity = math::Vector2(v.x, v.y);
}

void RigidbodyMemento::Apply() {
  physics::Rigidbody* body = Body();
  if (body == nullptr) return;
  body->SetIsKinematic(isKinematic);
  // The z velocity is not saved and comes back as 0.
  body->SetVelocity(math::Vector3(velocity.x, velocity.y, 0));
  // Sleep goes last, since setting a velocity afterwards could wake the body.
  if (isSleep) body->Sleep();
}

bool TransformMemento::Has(TransformParameters value) const {
  const int bits = static_cast<int>(value);
  // `Position` is 0, so its test is 0 == 0 and passes for any setting. With `Scale` (2), the
  // `Rotation` test gives 2 & 1 = 0, not 1, and fails.
  return (static_cast<int>(saveParameters) & bits) == bits;
}

void TransformMemento::Save() {
  engine::Transform& t = transform();
  if (Has(TransformParameters::Position)) position = t.position();
  if (Has(TransformParameters::Rotation)) rotation = t.rotation();
  if (Has(TransformParameters::Scale)) scale = t.localScale();
}

void TransformMemento::Apply() {
  engine::Transform& t = transform();
  if (Has(TransformParameters::Position)) t.SetPosition(position);
  if (Has(TransformParameters::Rotation)) t.SetRotation(rotation);
  if (Has(TransformParameters::Scale)) t.SetLocalScale(scale);
}

void MementoContainer::Save() { Each(&BaseObstacleMemento::Save); }

void MementoContainer::Apply() { Each(&BaseObstacleMemento::Apply); }

void MementoContainer::Each(void (BaseObstacleMemento::*operation)()) {
  // A container that lists itself, or two that list each other, would never end.
  if (running_) {
    platform::core::Log::Error("MementoContainer '" + gameObject().name() + "' is listed inside itself; skipped.");
    return;
  }
  running_ = true;
  // Saving and applying both run front to back, so where two mementos touch the same state, the
  // later one in the list wins on `Apply`.
  for (const auto& ref : mementoes)
    if (BaseObstacleMemento* memento = ref.get()) (memento->*operation)();
  running_ = false;
}

}  // namespace game::obstacles
