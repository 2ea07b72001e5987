// One fixed step: sub-step count, forces and hinge drives, Bullet's step, poses back to transforms.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_internal.h"

namespace platform::physics {

namespace {

// A fast body near a moving one may move (relative to it) at most this share of its own inner
// radius per sub-step: then the discrete collision test always sees the overlap before the
// centre could cross a flipper or a thin wall.
constexpr float kSubstepMotion = 0.5f;
constexpr int kMaxSubsteps = 64;
// A moving body counts when it is this much bigger than the fast one (two balls do not).
constexpr float kMoverSizeRatio = 1.5f;

float Radians(float degrees) { return degrees * SIMD_RADS_PER_DEG; }

float WrapAngle(float a) {
  while (a > SIMD_PI) a -= SIMD_2_PI;
  while (a < -SIMD_PI) a += SIMD_2_PI;
  return a;
}

}  // namespace

void WorldState::Step(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  stepLength_ = dt;
  Flush(true);
  BeginStep(dt);
  const int substeps = CountSubsteps(dt);
  lastSubsteps_ = substeps;
  raw_.clear();
  const float h = dt / static_cast<float>(substeps);
  for (int i = 0; i < substeps; ++i) {
    BeginSubstep(static_cast<float>(i + 1) / static_cast<float>(substeps), h);
    world_->stepSimulation(h, 0, h);
    for (auto& b : bodies_) {
      if (!b.rigidbody || b.kinematic || !b.inWorld) continue;
      const float cap = b.rigidbody->maxAngularVelocity_;
      const btVector3 w = b.body->getAngularVelocity();
      if (cap >= 0 && w.length2() > cap * cap) b.body->setAngularVelocity(w * (cap / w.length()));
    }
    HarvestContacts(i);
  }
  EndStep();
  DispatchContacts();
}

void WorldState::BeginStep(float dt) {
  for (auto& j : joints_)
    if (j.joint && j.constraint) PrepareJoint(j, dt);
  for (auto& b : bodies_) {
    if (!b.rigidbody) continue;
    if (b.kinematic) b.stepVelocity = b.moving ? FromBt((b.to.getOrigin() - b.from.getOrigin()) / dt) : math::Vector3::zero();
    else b.stepVelocity = FromBt(b.body->getLinearVelocity());
  }
}

int WorldState::CountSubsteps(float dt) const {
  // Fast bodies: dynamic, awake and with a size. Movers: kinematic bodies on the move, and
  // awake dynamic bodies clearly bigger than a fast one (two balls do not count).
  float smallest = std::numeric_limits<float>::max(), largest = 0;
  bool kinematicMoving = false;
  for (const BodySlot& b : bodies_) {
    if (!b.rigidbody || !b.inWorld || !b.detect) continue;
    if (b.kinematic) {
      kinematicMoving |= b.moving;
      continue;
    }
    largest = std::max(largest, b.outerRadius);
    if (b.innerRadius > 0 && b.body->isActive()) smallest = std::min(smallest, b.outerRadius);
  }
  // The usual case: no mover at all, so nothing to look at pair by pair.
  if (smallest == std::numeric_limits<float>::max() || (!kinematicMoving && largest < kMoverSizeRatio * smallest))
    return 1;
  std::vector<std::size_t> fast;
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    const BodySlot& b = bodies_[i];
    if (!b.rigidbody || b.kinematic || !b.inWorld || !b.detect || b.innerRadius <= 0 || !b.body->isActive()) continue;
    fast.push_back(i);
  }
  // How fast each mover's surface may go this step: linear speed plus turning speed times its
  // size; a sprung hinge counts at the speed its spring drives it to.
  struct Mover {
    std::size_t index;
    float surface;
  };
  std::vector<Mover> movers;
  for (std::size_t k = 0; k < bodies_.size(); ++k) {
    const BodySlot& m = bodies_[k];
    if (!m.rigidbody || !m.inWorld || !m.detect) continue;
    float surface = 0;
    if (m.kinematic) {
      if (!m.moving) continue;
      const float turn = m.from.getRotation().angleShortestPath(m.to.getRotation());
      surface = ((m.to.getOrigin() - m.from.getOrigin()).length() + turn * m.outerRadius) / dt;
    } else {
      if (m.outerRadius < kMoverSizeRatio * smallest || !m.body->isActive()) continue;
      float turning = m.body->getAngularVelocity().length();
      for (const auto& j : joints_)
        if (j.joint && j.constraint && j.driving && j.bodyA == static_cast<int>(k))
          turning = std::max(turning, std::fabs(j.driveSpeed));
      surface = m.body->getLinearVelocity().length() + turning * m.outerRadius;
    }
    movers.push_back({k, surface});
  }
  int substeps = 1;
  for (const Mover& m : movers) {
    const BodySlot& mover = bodies_[m.index];
    for (std::size_t i : fast) {
      const BodySlot& body = bodies_[i];
      if (i == m.index || (!mover.kinematic && mover.outerRadius < kMoverSizeRatio * body.outerRadius)) continue;
      const float limit = kSubstepMotion * body.innerRadius;
      // A still mover is swept against by Bullet's continuous collision; only motion needs steps.
      if (m.surface * dt < 0.25f * limit) continue;
      const float relative = (body.body->getLinearVelocity().length() + m.surface) * dt;
      const float reach = relative + body.outerRadius + mover.outerRadius;
      if ((mover.body->getWorldTransform().getOrigin() - body.body->getWorldTransform().getOrigin()).length2() > reach * reach)
        continue;
      substeps = std::max(substeps, static_cast<int>(std::ceil(relative / limit)));
    }
  }
  return std::min(substeps, kMaxSubsteps);
}

void WorldState::BeginSubstep(float t, float h) {
  for (auto& b : bodies_) {
    if (!b.rigidbody || !b.inWorld) continue;
    Rigidbody& rb = *b.rigidbody;
    if (b.kinematic) {
      if (b.moving) {
        btTransform pose;
        pose.setOrigin(b.from.getOrigin().lerp(b.to.getOrigin(), t));
        pose.setRotation(b.from.getRotation().slerp(b.to.getRotation(), t));
        // Only the world transform: Bullet works out the body's velocity from the last one.
        b.body->setWorldTransform(pose);
      }
    } else {
      // Bullet clears forces after every sub-step; the step's forces act in each of them.
      const btVector3 force = ToBt(rb.force_ + rb.acceleration_ * rb.mass_);
      const btVector3 torque = ToBt(rb.torque_);
      if (!force.fuzzyZero()) b.body->applyCentralForce(force);
      if (!torque.fuzzyZero()) b.body->applyTorque(torque);
      if (!(rb.angularAcceleration_ == math::Vector3::zero()))
        b.body->setAngularVelocity(b.body->getAngularVelocity() + ToBt(rb.angularAcceleration_ * h) * b.body->getAngularFactor());
      if (!force.fuzzyZero() || !torque.fuzzyZero()) b.body->activate(true);
    }
    PlaceFollowers(b, false);
  }
  for (auto& j : joints_)
    if (j.joint && j.constraint) ApplyJoint(j);
}

void WorldState::PrepareJoint(JointSlot& slot, float dt) {
  slot.driving = false;
  HingeJoint& joint = *slot.joint;
  if (!joint.useSpring_) return;
  float angle = 0, speed = 0;
  JointState(joint, angle, speed);
  btRigidBody& a = *body(slot.bodyA).body;
  btRigidBody* b = slot.bodyB != kNone ? body(slot.bodyB).body.get() : nullptr;
  const btVector3 axis = quatRotate(b ? b->getWorldTransform().getRotation() : btQuaternion::getIdentity(), slot.axisB).normalized();
  // How hard the hinge is to turn: both sides' inertia about the axis, without frozen rotations.
  auto inverseAbout = [&](const btRigidBody& body) {
    const btVector3 free = axis * body.getAngularFactor();
    return free.dot(body.getInvInertiaTensorWorld() * free);
  };
  const float inverse = inverseAbout(a) + (b ? inverseAbout(*b) : 0);
  if (inverse <= 0) return;
  // An implicit spring-damper over the whole fixed step: the speed the step ends with, and the
  // impulse that takes. Solved implicitly it stays stable for stiff springs (the flippers use
  // 10000); solved once per step, the flipper moves the same however many sub-steps run.
  const float inertia = 1.0f / inverse;
  const JointSpring& s = joint.spring_;
  const float error = WrapAngle(Radians(s.targetPosition) - angle);
  slot.driveSpeed = (inertia * speed / dt + s.spring * error) / (inertia / dt + s.spring * dt + s.damper);
  slot.driveImpulse = std::fabs(s.spring * (error - dt * slot.driveSpeed) - s.damper * slot.driveSpeed) * dt;
  slot.driving = true;
  if (std::fabs(error) > 1e-4f || std::fabs(speed) > 1e-4f) {
    a.activate(true);
    if (b) b->activate(true);
  }
}

void WorldState::ApplyJoint(JointSlot& slot) {
  HingeJoint& joint = *slot.joint;
  btHingeConstraint& hinge = *slot.constraint;
  if (joint.useLimits_) hinge.setLimit(Radians(joint.limits_.min), Radians(joint.limits_.max));
  else hinge.setLimit(1, -1);  // lower above upper: free
  // Every sub-step may use the step's impulse: the hinge reaches the step's speed in the first
  // one and holds it against what it pushes.
  if (slot.driving) hinge.enableAngularMotor(true, slot.driveSpeed, slot.driveImpulse);
  else hinge.enableMotor(false);
}

void WorldState::EndStep() {
  const std::uint64_t changesBefore = engine::Transform::changeCount();
  for (auto& b : bodies_) {
    if (!b.rigidbody || !b.inWorld) continue;
    Rigidbody& rb = *b.rigidbody;
    engine::Transform& t = rb.transform();
    const btTransform& pose = b.body->getWorldTransform();
    if (b.kinematic) {
      // A move made by code takes the transform along; one made by setting the transform is
      // there already.
      if (b.moving && b.fromCode) t.SetPositionAndRotation(FromBt(b.to.getOrigin()), FromBt(b.to.getRotation()));
    } else if (b.body->isActive()) {
      t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    }
    rb.force_ = rb.torque_ = rb.acceleration_ = rb.angularAcceleration_ = math::Vector3::zero();
    b.moving = b.fromCode = false;
  }
  // Stamps last: writing one body's pose may move another body or collider below it.
  const bool quiet = !structureDirty_ && changesBefore == seenTransformChanges_;  // no code ran since the flush
  for (auto& b : bodies_) {
    if (!b.rigidbody) continue;
    b.stamp = b.rigidbody->transform().changeStamp();
    for (int c : b.children) collider(c).stamp = collider(c).collider->transform().changeStamp();
    for (int c : b.followers) collider(c).stamp = collider(c).collider->transform().changeStamp();
  }
  // Our own writes are no news to the next flush: anything else that moves is.
  if (quiet) seenTransformChanges_ = engine::Transform::changeCount();
}

}  // namespace platform::physics
