// Bringing Bullet up to date with the components and their transforms.

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_internal.h"

namespace platform::physics {

namespace {
bool SameScale(const math::Vector3& a, const math::Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

void WorldState::Flush(bool forStep) {
  if (!structureDirty_ && engine::Transform::changeCount() == seenTransformChanges_ &&
      engine::SceneObject::layerChangeCount() == seenLayerChanges_) {
    // Nothing moved and no field changed since the last look; only meshes change on their own.
    bool meshChanged = false;
    for (int index : meshColliders_) meshChanged |= collider(index).desc.mesh->version() != collider(index).desc.meshVersion;
    if (!meshChanged) return;
  }
  // Colliders first: placing them marks the bodies whose shapes must be rebuilt.
  for (std::size_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i].collider) SyncCollider(static_cast<int>(i));
  bool waiting = false;  // something only a step can take up (a kinematic move)
  for (std::size_t i = 0; i < bodies_.size(); ++i)
    if (bodies_[i].rigidbody) waiting |= SyncBody(static_cast<int>(i), forStep);
  for (std::size_t i = 0; i < joints_.size(); ++i) {
    JointSlot& j = joints_[i];
    if (!j.joint) continue;
    // Scene loads and copies write fields directly: compare with what the hinge was set up for.
    if (j.framesValid && (!(j.anchor == j.joint->anchor_) || !(j.axis == j.joint->axis_) ||
                          j.connected != j.joint->connectedBody_.handle()))
      j.framesValid = false, j.dirty = true;
    if (j.dirty) SetupJoint(static_cast<int>(i));
  }
  // A joint still waiting for its body, or a move waiting for the step, keeps the next flush looking.
  structureDirty_ = waiting || std::any_of(joints_.begin(), joints_.end(), [](const JointSlot& j) { return j.joint && j.dirty; });
  seenTransformChanges_ = engine::Transform::changeCount();
  seenLayerChanges_ = engine::SceneObject::layerChangeCount();
}

void WorldState::SyncCollider(int index) {
  ColliderSlot& slot = collider(index);
  Collider& c = *slot.collider;
  const engine::Transform& t = *slot.transform;
  const bool moved = t.changeStamp() != slot.stamp;
  // Every collider is looked at every step: the common case (nothing changed) must stay cheap.
  if (!slot.dirty && !moved && c.isTrigger() == slot.trigger && slot.owner->layer() == slot.layer &&
      (!slot.desc.mesh || slot.desc.mesh->version() == slot.desc.meshVersion))
    return;
  if (!slot.dirty) {
    // Anything that changes where or how the shape is built places it again. Shape fields are
    // marked by their setters (and after a scene wrote them); meshes by their version.
    if (c.isTrigger() != slot.trigger) slot.dirty = true;
    else if (slot.desc.mesh && slot.desc.mesh->version() != slot.desc.meshVersion) slot.dirty = true;
    else if (moved && FindBody(c) != slot.body) slot.dirty = true;
    else if (moved && slot.built.shape && !SameScale(t.lossyScale(), slot.built.scale)) slot.dirty = true;
    else if (slot.body != kNone && slot.desc.kind == ShapeKind::TriangleMesh &&
             body(slot.body).rigidbody->isKinematic() == slot.asHull)
      slot.dirty = true;
  }
  if (slot.dirty) {
    Place(index);
    return;
  }
  if (const int layer = slot.owner->layer(); layer != slot.layer) {
    slot.layer = layer;
    if (slot.object) RefreshFilter(*slot.object, layer);
  }
  if (!moved) return;
  slot.stamp = t.changeStamp();
  switch (slot.placement) {
    case Placement::None: break;
    case Placement::Static: {
      btTransform pose = ColliderWorldPose(c);
      slot.object->setWorldTransform(pose);
      slot.object->setInterpolationWorldTransform(pose);
      world_->updateSingleAabb(slot.object.get());
      break;
    }
    case Placement::Follower: {
      slot.local = LocalPose(body(slot.body), c);
      btTransform pose = BodyPose(body(slot.body)) * slot.local;
      slot.object->setWorldTransform(pose);
      world_->updateSingleAabb(slot.object.get());
      break;
    }
    case Placement::Child: {
      BodySlot& b = body(slot.body);
      const btTransform local = LocalPose(b, c);
      const bool same = (local.getOrigin() - slot.local.getOrigin()).length2() < 1e-10f &&
                        std::fabs(std::fabs(local.getRotation().dot(slot.local.getRotation())) - 1.0f) < 1e-7f;
      if (same) break;
      slot.local = local;
      // The child moved within its body (game code moved a child object): rebuild the body's shape.
      b.dirty = true;
      break;
    }
  }
}

void WorldState::Teleport(BodySlot& slot, const btTransform& pose) {
  slot.body->setCenterOfMassTransform(pose);
  slot.body->setInterpolationWorldTransform(pose);
  slot.body->activate(true);
  if (slot.inWorld) world_->updateSingleAabb(slot.body.get());
  PlaceFollowers(slot, true);
}

bool WorldState::SyncBody(int index, bool forStep) {
  BodySlot& slot = body(index);
  Rigidbody& rb = *slot.rigidbody;
  SyncBodyConfig(rb);
  if (slot.dirty) RebuildBody(index);

  engine::Transform& t = rb.transform();
  const bool moved = t.changeStamp() != slot.stamp;
  const bool moveRequested = rb.hasMovePosition_ || rb.hasMoveRotation_;
  if (slot.kinematic) {
    // A kinematic body travels to its new pose during the step, so it pushes what is in the way.
    if (!forStep) return moved || moveRequested;
    const btTransform current = slot.body->getWorldTransform();
    btTransform target = moved ? Pose(t.position(), t.rotation()) : current;
    if (rb.hasMovePosition_) target.setOrigin(ToBt(rb.movePosition_));
    if (rb.hasMoveRotation_) target.setRotation(ToBt(rb.moveRotation_));
    slot.moving = moved || moveRequested;
    slot.fromCode = moveRequested;
    slot.from = current;
    slot.to = target;
    rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    return false;
  }
  if (!moved && !moveRequested) return false;
  // Game code placed a dynamic body: it jumps there, keeping its velocity.
  btTransform target = moved ? Pose(t.position(), t.rotation()) : slot.body->getWorldTransform();
  if (rb.hasMovePosition_) target.setOrigin(ToBt(rb.movePosition_));
  if (rb.hasMoveRotation_) target.setRotation(ToBt(rb.moveRotation_));
  rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
  Teleport(slot, target);
  if (moveRequested) t.SetPositionAndRotation(FromBt(target.getOrigin()), FromBt(target.getRotation()));
  slot.stamp = t.changeStamp();
  for (int c : slot.children) collider(c).stamp = collider(c).collider->transform().changeStamp();
  for (int c : slot.followers) collider(c).stamp = collider(c).collider->transform().changeStamp();
  return false;
}

}  // namespace platform::physics
