// Contact events: the points found after each sub-step, compared with the last step's pairs,
// sent to every behaviour of the objects involved in a fixed order.

#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_internal.h"

namespace platform::physics {

using platform::core::Log;
using platform::engine::Behaviour;
using platform::engine::Ref;
using platform::engine::SceneObject;

namespace {

using Phase = ContactEvent::Phase;

// A behaviour that may handle contacts: any but the physics components, which never do.
bool MayHandleContacts(const engine::Component& c) {
  // Looked up once and kept as references, because types are compared by address below.
  static const engine::TypeInfo& behaviour = Behaviour::StaticType();
  static const engine::TypeInfo& colliderType = Collider::StaticType();
  static const engine::TypeInfo& bodyType = Rigidbody::StaticType();
  static const engine::TypeInfo& hingeType = HingeJoint::StaticType();
  // Walks from the most derived type toward the root, so a Rigidbody matches bodyType before the
  // walk gets to Behaviour. A component that is no Behaviour runs off the end and gives false.
  for (const engine::TypeInfo* t = &c.GetType(); t != nullptr; t = t->base) {
    if (t == &colliderType || t == &bodyType || t == &hingeType) return false;
    if (t == &behaviour) return true;
  }
  return false;
}

// Looks only at which components exist, not at whether they are enabled, so the answer can be
// cached by MayReceive. CollectReceivers applies the enabled test for each event.
bool CarriesHandlers(const SceneObject& object) {
  const auto& components = object.components();
  for (std::size_t i = 1; i < components.size(); ++i)  // the first is the transform
    if (MayHandleContacts(*components[i])) return true;
  return false;
}

// Every active, enabled behaviour of the collider's object, then of its body's object, that
// may handle contacts.
void CollectReceivers(Collider& collider, Rigidbody* body, std::vector<Ref<Behaviour>>& out) {
  // The caller reuses one vector for all events, so the receivers of the last one must go first.
  out.clear();
  auto visit = [&](SceneObject& object) {
    if (object.destroyRequested() || !object.activeInHierarchy()) return;
    const auto& components = object.components();
    for (std::size_t i = 1; i < components.size(); ++i) {  // the first is the transform
      engine::Component* c = components[i].get();
      // The cast holds because MayHandleContacts is true only for types that have Behaviour among
      // their bases.
      if (MayHandleContacts(*c) && static_cast<Behaviour*>(c)->isActiveAndEnabled())
        out.emplace_back(static_cast<Behaviour*>(c));
    }
  };
  SceneObject& own = collider.gameObject();
  visit(own);
  // When collider and body share an object it is visited once, or its behaviours would hear the
  // event twice.
  if (body != nullptr && &body->gameObject() != &own && body->IsAlive()) visit(body->gameObject());
}

// Calls `call` on each receiver still there; a failing one is logged and the others still hear.
template <class F>
void Deliver(const std::vector<Ref<Behaviour>>& receivers, const char* hook, F&& call) {
  for (const Ref<Behaviour>& ref : receivers) {
    // Resolved again for each receiver, since an earlier one in the list may have destroyed or
    // disabled it. Only std::exception is caught; anything else leaves the loop and the dispatch.
    Behaviour* b = ref.get();
    if (b == nullptr || !b->isActiveAndEnabled()) continue;
    try {
      call(*b);
    } catch (const std::exception& e) {
      Log::Error(b->GetType().name + "." + hook + " on '" + b->gameObject().name() + "': " + e.what());
    }
  }
}

const char* HookName(Phase phase, bool trigger) {
  switch (phase) {
    case Phase::Enter: return trigger ? "OnTriggerEnter" : "OnCollisionEnter";
    case Phase::Stay: return trigger ? "OnTriggerStay" : "OnCollisionStay";
    case Phase::Exit: return trigger ? "OnTriggerExit" : "OnCollisionExit";
  }
  return "";
}

}  // namespace

// A cheap filter that spares CollectReceivers for objects without handlers. The answer is kept in
// the collider's slot; true means only that looking is worthwhile.
bool WorldState::MayReceive(int index, const Collider& c, Rigidbody* body) {
  if (!ValidCollider(index) || collider(index).collider != &c) return true;  // not in the world now: look every time
  ColliderSlot& slot = collider(index);
  const std::uint64_t version = SceneObject::componentChangeCount();
  const int bodyIndex = body ? body->slot_ : kNone;
  // The answer goes stale in two ways: the component change count moved, or the collider now
  // belongs to another body. The count is not per object, so a change elsewhere also causes one
  // fresh look.
  if (slot.receiversChecked != version || slot.receiversBody != bodyIndex) {
    slot.mayReceive = CarriesHandlers(c.gameObject()) ||
                      (body != nullptr && &body->gameObject() != &c.gameObject() && CarriesHandlers(body->gameObject()));
    slot.receiversChecked = version;
    slot.receiversBody = bodyIndex;
  }
  return slot.mayReceive;
}

// Tells whether a collider index stored in a contact point really belongs to this Bullet object:
// either the collider's own object or, for a child, the object of its body.
bool WorldState::Owns(int index, const btCollisionObject* object) const {
  if (!ValidCollider(index)) return false;
  const ColliderSlot& slot = colliders_[static_cast<std::size_t>(index)];
  if (slot.object.get() == object) return true;
  // Placement is tested first because slot.body is used as an array index here.
  return slot.placement == Placement::Child && bodies_[static_cast<std::size_t>(slot.body)].body.get() == object;
}

// Finds the collider behind a Bullet object. A user index of 0 or more is the collider itself;
// otherwise a second index of 0 or more is required, and the collider comes from the body's shape.
// Gives kNone when neither index is set.
int WorldState::ColliderAt(const btCollisionObject* object, const btVector3& point) const {
  if (const int own = object->getUserIndex(); own >= 0) return own;
  if (object->getUserIndex2() < 0) return kNone;
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return shape->getUserIndex();
  // Contacts Bullet made ahead of a fast body do not say which child they touch: take the nearest.
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  int best = kNone;
  float bestDistance = std::numeric_limits<float>::max();
  for (int i = 0; i < compound->getNumChildShapes(); ++i) {
    btVector3 lo, hi;
    compound->getChildShape(i)->getAabb(object->getWorldTransform() * compound->getChildTransform(i), lo, hi);
    // Clamps the point into the child's box, which yields the box's nearest point. For a box from
    // (-1, 0, -1) to (1, 2, 1), the point (5, 1, 0) becomes (1, 1, 0), a squared distance of 16. A
    // point inside the box gives 0.
    btVector3 nearest = point;
    nearest.setMax(lo);
    nearest.setMin(hi);
    const float d = nearest.distance2(point);
    // Strictly less, so on a tie the earlier child wins. A compound without children leaves kNone.
    if (d < bestDistance) {
      bestDistance = d;
      best = compound->getChildShape(i)->getUserIndex();
    }
  }
  return best;
}

// Marks each point as predictive and stores its collider indices, which HarvestContacts later
// relies on to judge and place the point.
void WorldState::PreparePredictiveContacts(btPersistentManifold& manifold) {
  const btCollisionObject* o0 = manifold.getBody0();
  const btCollisionObject* o1 = manifold.getBody1();
  for (int i = 0; i < manifold.getNumContacts(); ++i) {
    btManifoldPoint& p = manifold.getContactPoint(i);
    p.m_contactPointFlags |= kPredictiveContactFlag;
    p.m_index0 = ColliderAt(o0, p.getPositionWorldOnA());
    p.m_index1 = ColliderAt(o1, p.getPositionWorldOnB());
    // Both indices must be valid before collider() is used; ColliderAt can return kNone.
    if (ValidCollider(p.m_index0) && ValidCollider(p.m_index1))
      ApplyContactMaterial(p, *collider(p.m_index0).collider, *collider(p.m_index1).collider, *o0, *o1);
  }
}

// Turns the current manifold points into RawContact entries. It only appends to raw_, so the
// points of several sub-steps gather there for DispatchContacts.
void WorldState::HarvestContacts(int substep) {
  const int manifolds = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    const int count = manifold->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    // One side without contact response is enough to make the whole pair a trigger pair.
    const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
    for (int i = 0; i < count; ++i) {
      btManifoldPoint& p = manifold->getContactPoint(i);
      const bool predictive = (p.m_contactPointFlags & kPredictiveContactFlag) != 0;
      int c0 = p.m_index0, c1 = p.m_index1;
      // Stored indices are used only if they fit the object; otherwise the collider is searched
      // for by position.
      if (!Owns(c0, o0)) c0 = ColliderAt(o0, p.getPositionWorldOnA());
      if (!Owns(c1, o1)) c1 = ColliderAt(o1, p.getPositionWorldOnB());
      if (!ValidCollider(c0) || !ValidCollider(c1) || c0 == c1) continue;
      // A predictive point counts only if the solver pushed on it, since the bodies may never have
      // met. Other points count by distance: solid pairs up to kContactOffset apart, triggers only
      // when touching or overlapping. A trigger point at distance 0.001 is thus dropped.
      const bool touching = predictive ? p.getAppliedImpulse() > 0 : p.getDistance() <= (trigger ? 0.0f : kContactOffset);
      if (!touching) continue;
      RawContact r;
      r.a = c0;
      r.b = c1;
      r.serialA = collider(c0).serial;
      r.serialB = collider(c1).serial;
      r.order = static_cast<int>(raw_.size());
      r.trigger = trigger;
      r.substep = substep;
      // A point made ahead of a fast body holds that body's centre where it meets the other;
      // the surface lies a swept radius further along the normal.
      const auto* fast = btRigidBody::upcast(o0);
      // For a centre at (0, 2, 0), normal (0, 1, 0) and radius 0.5, the predictive point becomes
      // (0, 1.5, 0). Ordinary points take the middle between the two surfaces.
      r.point = predictive ? p.getPositionWorldOnB() - p.m_normalWorldOnB * (fast ? fast->getCcdSweptSphereRadius() : 0)
                           : (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
      r.normal = p.m_normalWorldOnB;  // from body 1 toward body 0
      r.separation = predictive ? 0.0f : p.getDistance();
      r.impulse = p.getAppliedImpulse();
      // Gives a pair the same key whichever way round Bullet reports it: serials 7 and 3 are
      // stored as 3 and 7. The normal flips along, so it points from b toward a.
      if (r.serialA > r.serialB) {
        std::swap(r.a, r.b);
        std::swap(r.serialA, r.serialB);
        r.normal = -r.normal;
      }
      raw_.push_back(r);
    }
  }
}

void WorldState::DispatchContacts() {
  // Group the points by pair: in the order of the colliders' creation, then of finding.
  std::sort(raw_.begin(), raw_.end(), [](const RawContact& x, const RawContact& y) {
    // Solid points sort before trigger points of the same pair. The final key, order, is unique,
    // so the result is repeatable although std::sort is not stable.
    if (x.serialA != y.serialA) return x.serialA < y.serialA;
    if (x.serialB != y.serialB) return x.serialB < y.serialB;
    if (x.trigger != y.trigger) return x.trigger < y.trigger;
    return x.order < y.order;
  });

  auto velocityOf = [&](int slot) {
    const int b = collider(slot).body;
    return b == kNone ? math::Vector3::zero() : body(b).stepVelocity;
  };
  current_.clear();
  currentEvents_.clear();
  for (std::size_t i = 0; i < raw_.size();) {
    std::size_t end = i;
    ContactEvent e;
    // One group is a run of points with equal slots and trigger flag. The impulse is summed over
    // all of them, whatever their sub-step, and acts on a because the normals point toward it.
    while (end < raw_.size() && raw_[end].a == raw_[i].a && raw_[end].b == raw_[i].b && raw_[end].trigger == raw_[i].trigger) {
      e.impulse += raw_[end].normal * raw_[end].impulse;
      ++end;
    }
    // The points are those of the last sub-step that saw the pair.
    e.first = end - 1;
    while (e.first > i && raw_[e.first - 1].substep == raw_[end - 1].substep) --e.first;
    // The range is half open. If points 4 to 7 have sub-steps 0, 0, 1, 1, then end is 8, first
    // walks back from 7 to 6, and only points 6 and 7 are reported.
    e.last = end;
    e.velocityA = velocityOf(raw_[i].a);
    e.velocityB = velocityOf(raw_[i].b);
    // Everything from the slots: the components themselves are not touched for a contact.
    const ColliderSlot& a = collider(raw_[i].a);
    const ColliderSlot& b = collider(raw_[i].b);
    PairState pair;
    pair.lo = raw_[i].serialA;
    pair.hi = raw_[i].serialB;
    pair.trigger = raw_[i].trigger;
    // Stored as Refs because the pair is kept until the next step, when the collider or body may
    // no longer exist.
    pair.a = a.ref;
    pair.b = b.ref;
    pair.slotA = raw_[i].a;
    pair.slotB = raw_[i].b;
    if (a.body != kNone) pair.bodyA = body(a.body).ref;
    if (b.body != kNone) pair.bodyB = body(b.body).ref;
    current_.push_back(std::move(pair));
    // Pushed together with the pair, so one index serves both lists.
    currentEvents_.push_back(e);
    i = end;
  }

  // Merge with the last step's pairs, both sorted by the same key. Afterwards previous_ holds
  // this step's pairs and current_ the last step's (for the exits).
  events_.clear();
  std::size_t p = 0, c = 0;
  while (p < previous_.size() || c < current_.size()) {
    // With last pairs A, B and new pairs B, C, the merge gives Exit for A, Stay for B, which
    // advances both sides, and Enter for C. An Exit index refers to the old list, the others to
    // the new one.
    if (c == current_.size() || (p < previous_.size() && previous_[p] < current_[c])) {
      events_.push_back({Phase::Exit, p++});
    } else {
      const bool continues = p < previous_.size() && !(current_[c] < previous_[p]);
      events_.push_back({continues ? Phase::Stay : Phase::Enter, c++});
      if (continues) ++p;
    }
  }
  // Done before any handler runs, so the baseline for the next step is already in place whatever
  // the handlers do.
  std::swap(previous_, current_);
  const std::vector<PairState>& pairs = previous_;
  const std::vector<PairState>& ended = current_;

  // Handlers may disable, destroy or create anything: each event checks its colliders again.
  std::vector<Ref<Behaviour>> receivers;
  // Ended pairs have no entry in currentEvents_, so this one event is refilled for each exit.
  ContactEvent exit;
  exit.phase = Phase::Exit;
  for (const EventRef& ref : events_) {
    const bool isExit = ref.phase == Phase::Exit;
    const PairState& pair = isExit ? ended[ref.index] : pairs[ref.index];
    Collider* a = pair.a.get();
    Collider* b = pair.b.get();
    if (a == nullptr || b == nullptr) continue;  // a destroyed collider has no exit
    const ContactEvent* e = &exit;
    if (isExit) {
      // Reset first, because values from an earlier exit would otherwise stay for a side without a
      // body.
      exit.velocityA = exit.velocityB = math::Vector3::zero();
      if (Rigidbody* body = pair.bodyA.get()) exit.velocityA = body->velocity();
      if (Rigidbody* body = pair.bodyB.get()) exit.velocityB = body->velocity();
    } else {
      e = &currentEvents_[ref.index];
    }
    const Phase phase = ref.phase;
    const char* hook = HookName(phase, pair.trigger);
    // Records whether the first side had receivers. If not, no handler ran and both colliders are
    // still there; if so, both must be checked again before the second side is served.
    bool delivered = false;
    if (pair.trigger) {
      auto send = [&](int slot, Collider& self, Rigidbody* selfBody, Collider& other) {
        if (!MayReceive(slot, self, selfBody)) return;
        CollectReceivers(self, selfBody, receivers);
        delivered |= !receivers.empty();
        Deliver(receivers, hook, [&](Behaviour& receiver) {
          switch (phase) {
            case Phase::Enter: receiver.OnTriggerEnter(other); break;
            case Phase::Stay: receiver.OnTriggerStay(other); break;
            case Phase::Exit: receiver.OnTriggerExit(other); break;
          }
        });
      };
      send(pair.slotA, *a, pair.bodyA.get(), *b);
      if (!delivered || (pair.a.alive() && pair.b.alive())) send(pair.slotB, *b, pair.bodyB.get(), *a);
      continue;
    }
    auto send = [&](int slot, Collider& self, Rigidbody* selfBody, Collider& other, Rigidbody* otherBody, float sign,
                    const math::Vector3& selfVelocity, const math::Vector3& otherVelocity) {
      if (!MayReceive(slot, self, selfBody)) return;
      CollectReceivers(self, selfBody, receivers);
      if (receivers.empty()) return;
      delivered = true;
      // One Collision object is refilled for each side of each event, so a handler that keeps the
      // reference would see later contents.
      Collision& collision = collision_;
      collision.collider_ = Ref<Collider>(&other);
      collision.rigidbody_ = Ref<Rigidbody>(otherBody);
      // Seen from the receiver: falling at (0, -5, 0) onto a static collider gives (0, 5, 0).
      collision.relativeVelocity_ = otherVelocity - selfVelocity;
      collision.impulse_ = FromBt(e->impulse * sign);
      collision.contacts_.clear();
      // An exit has no points, and its range does not refer to raw_.
      if (phase != Phase::Exit) {
        for (std::size_t i = e->first; i < e->last; ++i) {
          const RawContact& r = raw_[i];
          collision.contacts_.push_back(
              ContactPoint{FromBt(r.point), FromBt(r.normal * sign), r.separation, Ref<Collider>(&self), Ref<Collider>(&other)});
        }
      }
      Deliver(receivers, hook, [&](Behaviour& receiver) {
        switch (phase) {
          case Phase::Enter: receiver.OnCollisionEnter(collision); break;
          case Phase::Stay: receiver.OnCollisionStay(collision); break;
          case Phase::Exit: receiver.OnCollisionExit(collision); break;
        }
      });
    };
    // Normals and impulse are stored as seen from a, so a gets sign 1. The call for b passes -1
    // and swaps the velocities, which mirrors the event.
    send(pair.slotA, *a, pair.bodyA.get(), *b, pair.bodyB.get(), 1.0f, e->velocityA, e->velocityB);
    // Handlers on the first side may have destroyed either collider.
    if (!delivered || (pair.a.alive() && pair.b.alive()))
      send(pair.slotB, *b, pair.bodyB.get(), *a, pair.bodyA.get(), -1.0f, e->velocityB, e->velocityA);
  }
}

}  // namespace platform::physics
