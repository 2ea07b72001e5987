/*
 * Mirrors colliders, bodies and hinge joints into Bullet through three slot tables, where each
 * component keeps its index in slot_. Many changes only mark a slot dirty; Place, RebuildBody and
 * SetupJoint then make the Bullet objects. That order matters: a body's shape is assembled from
 * its placed colliders, and a constraint needs both its bodies rebuilt first. A collider ends up
 * as a static object, a child of its body's shape, or a follower object carried along with the
 * body. Contacts find their way back to colliders through indices stored on shapes and objects.
 */
#include "platform/physics/world_state.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/colliders.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_internal.h"

namespace platform::physics {

using platform::core::Log;

namespace {

// Floor for half extents, radii and box margins, so that a zero size or scale still gives a shape
// with some volume.
constexpr float kMinSize = 1e-4f;
constexpr float kBoxMargin = 0.04f;
// A hull's margin is added outside its points, so it is kept small to avoid a visible gap.
constexpr float kHullMargin = 0.005f;
// Below this sliding speed a contact uses static friction.
constexpr float kStaticSlideSpeed = 0.05f;
// Sleep thresholds in world units (and radians) per second; Bullet's defaults suit metre-sized
// crates, not a 0.25-unit ball.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;

float MaxAbs(const math::Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Walks from the leaf shape a contact was found on up to the shape of a collider.
const btCollisionShape* ColliderShape(const btCollisionObjectWrapper* wrapper) {
  for (; wrapper != nullptr; wrapper = wrapper->m_parent)
    if (wrapper->getCollisionShape()->getUserIndex() >= 0) return wrapper->getCollisionShape();
  return nullptr;
}

// Bullet calls this for every contact point it finds or finds again, each step (all our objects
// ask for it): it records which colliders the point belongs to (compound bodies hide that
// otherwise), smooths the seams of triangle meshes, and sets the pair's material, so sliding and
// edited materials take effect at once.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                    const btCollisionObjectWrapper* wrap1, int, int) {
  // The utility expects the mesh on the normal's side; the other order is rare and left alone.
  if (wrap1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(point, wrap1, wrap0, wrap1->m_partId, wrap1->m_index);
  const btCollisionShape* s0 = ColliderShape(wrap0);
  const btCollisionShape* s1 = ColliderShape(wrap1);
  // These fields otherwise hold Bullet's own part or triangle indices. From here on they hold
  // collider slots, or kNone when no tagged shape was found.
  point.m_index0 = s0 ? s0->getUserIndex() : kNone;
  point.m_index1 = s1 ? s1->getUserIndex() : kNone;
  if (s0 != nullptr && s1 != nullptr)
    ApplyContactMaterial(point, *static_cast<const Collider*>(s0->getUserPointer()),
                         *static_cast<const Collider*>(s1->getUserPointer()), *wrap0->getCollisionObject(),
                         *wrap1->getCollisionObject());
  return true;
}

}  // namespace

void ApplyContactMaterial(btManifoldPoint& point, const Collider& a, const Collider& b, const btCollisionObject& objectA,
                          const btCollisionObject& objectB) {
  // Friction depends on how fast the surfaces slide over each other at the point, so it is worked
  // out per contact point. Bounce does not depend on motion.
  CombinedMaterial m = PhysicMaterial::Combine(a.materialOrDefault(), b.materialOrDefault());
  point.m_combinedRestitution = m.bounciness;
  // With equal frictions the sliding speed makes no difference, so the velocity work is skipped.
  if (m.staticFriction == m.dynamicFriction) {
    point.m_combinedFriction = m.dynamicFriction;
    return;
  }
  auto velocityAt = [](const btCollisionObject& o, const btVector3& p) {
    const btRigidBody* body = btRigidBody::upcast(&o);
    // The velocity at a point includes the body's spin, which is why the offset from the centre of
    // mass is passed. Objects that are not rigid bodies count as still.
    return body ? body->getVelocityInLocalPoint(p - body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
  };
  btVector3 relative = velocityAt(objectA, point.getPositionWorldOnA()) - velocityAt(objectB, point.getPositionWorldOnB());
  // Removes the part of the motion along the normal, so an impact is not mistaken for sliding. A
  // relative velocity of (0.03, -2, 0) on a floor with normal (0, 1, 0) leaves 0.03, which is
  // below 0.05 and takes static friction.
  btVector3 tangential = relative - point.m_normalWorldOnB * relative.dot(point.m_normalWorldOnB);
  point.m_combinedFriction = tangential.length2() < kStaticSlideSpeed * kStaticSlideSpeed ? m.staticFriction : m.dynamicFriction;
}

// ---- Bullet world and pair filter --------------------------------------------------------------

DynamicsWorld::DynamicsWorld(WorldState& owner, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                             btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), owner_(owner) {}

// Bullet makes these manifolds anew in each step, so their materials have to be set each time,
// after the base call has filled the list.
void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
  for (int i = 0; i < m_predictiveManifolds.size(); ++i) owner_.PreparePredictiveContacts(*m_predictiveManifolds[i]);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  // Installing a filter callback replaces Bullet's own group and mask test, so it is repeated
  // here. Both sides must accept the other's layer.
  if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
      (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0)
    return false;
  return owner_.ShouldPair(*static_cast<const btCollisionObject*>(proxy0->m_clientObject),
                           *static_cast<const btCollisionObject*>(proxy1->m_clientObject));
}

// Bullet's parts hold plain pointers to one another, so each is made after those it refers to. The
// pair filter is installed before any object is added, because adding an object can already create
// pairs.
WorldState::WorldState() {
  // Each row holds one bit per other layer, and a set bit means the two collide. At the start all
  // layers collide with each other.
  layerMasks_.fill(0xFFFFFFFFu);
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<DynamicsWorld>(*this, dispatcher_.get(), broadphase_.get(), solver_.get(), configuration_.get());
  filter_ = std::make_unique<PairFilter>(*this);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(ToBt(gravity_));
  // Static colliders only move when we move them (and then we update their bounds ourselves).
  world_->setForceUpdateAllAabbs(false);
  // This callback is one global for the whole process and carries no world pointer, so
  // OnContactAdded works only from what the shapes and objects store. Bullet calls it for objects
  // that have the custom material flag.
  gContactAddedCallback = &OnContactAdded;
}

WorldState::~WorldState() {
  // Bullet's world refers to everything added to it: take it all out before anything is freed.
  for (auto& j : joints_) DestroyJoint(j);
  // Child colliders have no object of their own; they leave together with their body.
  for (auto& c : colliders_)
    if (c.object && c.object->getBroadphaseHandle()) world_->removeRigidBody(c.object.get());
  for (auto& b : bodies_) RemoveBodyFromWorld(b);
  // Components that outlive the world (the engine normally ends them first) forget it.
  for (auto& c : colliders_)
    if (c.collider) c.collider->slot_ = -1, c.collider->world_ = nullptr;
  for (auto& b : bodies_)
    if (b.rigidbody) b.rigidbody->slot_ = -1, b.rigidbody->world_ = nullptr;
  for (auto& j : joints_)
    if (j.joint) j.joint->slot_ = -1, j.joint->world_ = nullptr;
  // Constraints refer to bodies, and bodies refer to shapes owned by the collider slots, so the
  // tables are emptied in that order. The world goes while its broadphase, dispatcher and solver
  // still exist.
  joints_.clear();
  bodies_.clear();
  colliders_.clear();
  world_.reset();
}

// The second user index names the body for a body's main object and for its followers, and is
// kNone for a static collider. So a solid kinematic body and a static wall make no pair, while a
// trigger carried by that same body does pair with the wall.
bool WorldState::ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const {
  const int bodyA = a.getUserIndex2(), bodyB = b.getUserIndex2();
  if (bodyA != kNone && bodyA == bodyB) return false;  // parts of one body
  if (bodyA == kNone && bodyB == kNone) return false;  // two static colliders
  auto slot = [&](int i) -> const BodySlot& { return bodies_[static_cast<std::size_t>(i)]; };
  if ((bodyA != kNone && !slot(bodyA).detect) || (bodyB != kNone && !slot(bodyB).detect)) return false;
  // A trigger pair needs a body on one side, which holds here.
  if (!a.hasContactResponse() || !b.hasContactResponse()) return true;
  // Solid contacts only matter when something on one side can respond.
  auto dynamic = [&](int i) { return i != kNone && !slot(i).kinematic; };
  return dynamic(bodyA) || dynamic(bodyB);
}

void WorldState::SetGravity(const math::Vector3& value) {
  if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z))
    throw std::invalid_argument("Physics.gravity must be a finite vector");
  gravity_ = value;
  world_->setGravity(ToBt(value));
  for (auto& b : bodies_)
    if (b.body && !b.kinematic) b.body->activate(true);
}

void WorldState::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31)
    throw std::out_of_range("Physics.IgnoreLayerCollision: layers must be 0 to 31, got " + std::to_string(a) + " and " +
                            std::to_string(b));
  // The matrix is kept symmetric: ignoring layers 3 and 5 clears bit 5 of row 3 and bit 3 of row
  // 5. GetIgnoreLayerCollision relies on this and reads a single row.
  auto set = [&](int row, int column) {
    if (ignore) layerMasks_[static_cast<std::size_t>(row)] &= ~(1u << column);
    else layerMasks_[static_cast<std::size_t>(row)] |= (1u << column);
  };
  set(a, b);
  set(b, a);
  // Pairs that exist already must be found again under the new rule.
  for (auto& c : colliders_)
    if (c.object) RefreshFilter(*c.object, c.layer);
  // Colliders that are children of a body have no object to refresh. They are filtered by the
  // layer of the body's own object.
  for (auto& body : bodies_)
    if (body.body && body.inWorld) RefreshFilter(*body.body, body.layer);
}

bool WorldState::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31)
    throw std::out_of_range("Physics.GetIgnoreLayerCollision: layers must be 0 to 31, got " + std::to_string(a) +
                            " and " + std::to_string(b));
  return (layerMasks_[static_cast<std::size_t>(a)] & (1u << b)) == 0;
}

int WorldState::colliderCount() const {
  // Freed slots stay in the table with a null collider until they are reused, so the table's size
  // is not the count.
  return static_cast<int>(std::count_if(colliders_.begin(), colliders_.end(), [](auto& c) { return c.collider != nullptr; }));
}

int WorldState::bodyCount() const {
  return static_cast<int>(std::count_if(bodies_.begin(), bodies_.end(), [](auto& b) { return b.rigidbody != nullptr; }));
}

// ---- Bullet objects ------------------------------------------------------------------------------

void WorldState::AddObject(btRigidBody& object, int layer) {
  // The group is the single bit of the layer. For layer 31 the value turns negative as an int,
  // which is harmless because the filter only tests bits.
  world_->addRigidBody(&object, static_cast<int>(1u << layer), Mask(layer));
}

void WorldState::RemoveObject(btRigidBody& object) {
  // An object without a broadphase handle is not in the world, so removing it twice does nothing.
  if (object.getBroadphaseHandle()) world_->removeRigidBody(&object);
}

void WorldState::RefreshFilter(btRigidBody& object, int layer) {
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (proxy == nullptr) return;
  // The new group and mask are written to the old proxy first, because Bullet copies them from
  // there when it drops the object's pairs and makes a fresh proxy. The proxy pointer must not be
  // used after that call.
  proxy->m_collisionFilterGroup = static_cast<int>(1u << layer);
  proxy->m_collisionFilterMask = Mask(layer);
  world_->refreshBroadphaseProxy(&object);
}

btTransform WorldState::ColliderWorldPose(const Collider& collider) const {
  const engine::Transform& t = collider.transform();
  // Scale moves the centre through TransformPoint but is not part of the pose; BuildShape puts it
  // into the shape's dimensions instead.
  return Pose(t.TransformPoint(collider.center()), t.rotation());
}

btTransform WorldState::LocalPose(const BodySlot& body, const Collider& collider) const {
  const engine::Transform& t = body.rigidbody->transform();
  // Relative to the body's transform, not Bullet's pose: they differ while a teleport is pending.
  return Pose(t.position(), t.rotation()).inverseTimes(ColliderWorldPose(collider));
}

btTransform WorldState::BodyPose(const BodySlot& slot) const { return slot.body->getWorldTransform(); }

// Climbs from the collider's own object towards the root, so the nearest body wins. A Rigidbody
// without a slot is passed over and the search goes on above it.
int WorldState::FindBody(const Collider& collider) const {
  for (const engine::SceneObject* o = &collider.gameObject(); o != nullptr; o = o->parent())
    if (const Rigidbody* rb = o->GetComponent<Rigidbody>(); rb != nullptr && rb->slot_ >= 0) return rb->slot_;
  return kNone;
}

// ---- Shapes ------------------------------------------------------------------------------------

void WorldState::BuildShape(ColliderSlot& slot, const ShapeDesc& desc, const math::Vector3& scale, bool hull) {
  // The result is assembled on the side and moved into the slot at the end. Callers must have
  // unplaced the collider first, since replacing the slot's shape frees the one a Bullet object
  // may still use. When nothing usable can be built, the shape stays null.
  BuiltShape built;
  built.scale = scale;
  built.kind = hull ? ShapeKind::ConvexMesh : desc.kind;
  // Boxes, spheres and capsules look the same mirrored, so they use the scale without its sign.
  // Meshes below keep the sign.
  const math::Vector3 s(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
  switch (built.kind) {
    case ShapeKind::Box: {
      btVector3 half(std::max(kMinSize, std::fabs(desc.size.x) * s.x * 0.5f), std::max(kMinSize, std::fabs(desc.size.y) * s.y * 0.5f),
                     std::max(kMinSize, std::fabs(desc.size.z) * s.z * 0.5f));
      // The margin is half the smallest half extent, held between the two limits: a wall with half
      // thickness 0.03 gets 0.015, while a box with half extents of 0.5 gets 0.04.
      auto box = std::make_unique<btBoxShape>(half);
      // The margin sits inside a box; thin walls need a thinner one.
      box->setMargin(std::clamp(0.5f * std::min({half.x(), half.y(), half.z()}), kMinSize, kBoxMargin));
      built.shape = std::move(box);
      break;
    }
    case ShapeKind::Sphere:
      // A sphere cannot be stretched, so the largest axis scale applies: radius 0.5 under scale
      // (1, 3, 2) becomes 1.5.
      built.shape = std::make_unique<btSphereShape>(std::max(kMinSize, desc.radius * MaxAbs(s)));
      break;
    case ShapeKind::Capsule: {
      const int axis = std::clamp(desc.direction, 0, 2);
      const float axial = s[axis];
      // The radius follows the larger scale of the two axes across the capsule, and the height
      // follows the scale along it.
      const float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float radius = std::max(kMinSize, desc.radius * radial);
      // The described height includes both round caps, but Bullet wants only the cylinder between
      // them. Height 2 with radius 0.5 gives 1; height 0.8 with the same radius would be negative
      // and is held at 0, which leaves a sphere.
      const float cylinder = std::max(0.0f, desc.height * axial - 2 * radius);
      if (axis == 0) built.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
      else if (axis == 1) built.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
      else built.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      break;
    }
    case ShapeKind::ConvexMesh: {
      if (!desc.mesh || desc.mesh->vertices().empty()) break;
      auto shape = std::make_unique<btConvexHullShape>();
      // Passing false puts off the bounds update for each point; recalcLocalAabb does it once,
      // after the margin is set.
      for (const auto& v : desc.mesh->vertices()) shape->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
      shape->optimizeConvexHull();
      shape->setMargin(kHullMargin);
      shape->recalcLocalAabb();
      built.shape = std::move(shape);
      break;
    }
    case ShapeKind::TriangleMesh: {
      if (!desc.mesh || desc.mesh->triangleCount() == 0 || !desc.mesh->Problem().empty()) break;
      for (const auto& v : desc.mesh->vertices()) {
        built.vertices.push_back(v.x * scale.x);
        built.vertices.push_back(v.y * scale.y);
        built.vertices.push_back(v.z * scale.z);
      }
      built.indices = desc.mesh->triangles();
      // Bullet keeps pointers into these two arrays instead of copying them. They must live as
      // long as the shape and must not be resized after this point.
      built.mesh = std::make_unique<btTriangleIndexVertexArray>(
          desc.mesh->triangleCount(), built.indices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(desc.mesh->vertices().size()), built.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
      auto shape = std::make_unique<btBvhTriangleMeshShape>(built.mesh.get(), true, true);
      // The edge map tells which triangles share an edge, and at what angle. OnContactAdded needs
      // it to straighten normals at the seams, so it has to stay alive beside the shape.
      built.edges = std::make_unique<btTriangleInfoMap>();
      btGenerateInternalEdgeInfo(shape.get(), built.edges.get());
      built.shape = std::move(shape);
      break;
    }
  }
  if (built.shape) {
    // The index comes from the slot's position in the table, so slot must be an element of
    // colliders_ and not a copy. Contacts and ray hits use this index to get back to the collider.
    built.shape->setUserIndex(static_cast<int>(&slot - colliders_.data()));
    built.shape->setUserPointer(slot.collider);
  }
  slot.built = std::move(built);
}

// ---- Placing colliders -----------------------------------------------------------------------

void WorldState::Unplace(int index) {
  // Takes the collider out of Bullet but keeps its built shape. Calling it on an unplaced collider
  // changes nothing that matters, so Place can always start with it.
  ColliderSlot& slot = collider(index);
  switch (slot.placement) {
    case Placement::None: break;
    case Placement::Static:
      RemoveObject(*slot.object);
      slot.object.reset();
      break;
    case Placement::Follower: {
      RemoveObject(*slot.object);
      slot.object.reset();
      auto& list = body(slot.body).followers;
      list.erase(std::remove(list.begin(), list.end(), index), list.end());
      break;
    }
    case Placement::Child: {
      auto& list = body(slot.body).children;
      // The index leaves the list before the rebuild, or the new compound would take in the shape
      // that is being removed.
      list.erase(std::remove(list.begin(), list.end(), index), list.end());
      // At once: the body's shape refers to this collider's shape, which may go next.
      RebuildBody(slot.body);
      break;
    }
  }
  slot.placement = Placement::None;
  slot.body = kNone;
}

void WorldState::Place(int index) {
  // The old Bullet object or compound must let go of the current shape before BuildShape replaces
  // it further down.
  Unplace(index);
  ColliderSlot& slot = collider(index);
  Collider& c = *slot.collider;
  slot.dirty = false;
  slot.desc = c.Describe();
  slot.trigger = c.isTrigger();
  slot.layer = c.gameObject().layer();
  slot.stamp = c.transform().changeStamp();
  const int bodyIndex = FindBody(c);
  const bool kinematicBody = bodyIndex != kNone && body(bodyIndex).rigidbody->isKinematic();

  // Without a body the collider is static. Under a body, a trigger becomes a follower, since one
  // compound cannot be part solid and part trigger. A triangle mesh is a follower on a kinematic
  // body and a convex hull child on a moving one. Everything else is a plain child.
  Placement placement = Placement::Static;
  bool hull = false;
  if (bodyIndex != kNone) {
    placement = Placement::Child;
    if (slot.trigger) {
      placement = Placement::Follower;
    } else if (slot.desc.kind == ShapeKind::TriangleMesh) {
      if (kinematicBody) {
        placement = Placement::Follower;
      } else {
        hull = true;
        // asHull still holds the result of the previous placement here, so the warning is logged
        // when the hull is first used and not again at each later placement.
        if (!slot.asHull)
          Log::Warning("MeshCollider on '" + c.gameObject().name() +
                       "': a moving body needs a convex mesh; its convex hull is used");
      }
    }
  }
  slot.asHull = hull;
  // Removing the index before adding it again keeps the list free of duplicates when a collider is
  // placed repeatedly.
  meshColliders_.erase(std::remove(meshColliders_.begin(), meshColliders_.end(), index), meshColliders_.end());
  if (slot.desc.mesh) meshColliders_.push_back(index);
  BuildShape(slot, slot.desc, c.transform().lossyScale(), hull);
  if (!slot.built.shape) {
    // Nothing to build (a mesh collider without a usable mesh): it waits for its fields to change.
    if (slot.desc.kind == ShapeKind::TriangleMesh || slot.desc.kind == ShapeKind::ConvexMesh)
      Log::Warning("MeshCollider on '" + c.gameObject().name() + "' has no usable mesh; it takes no part in physics");
    return;
  }

  if (placement == Placement::Child) {
    // A child gets no Bullet object here. It joins the body's list, and the next RebuildBody puts
    // its shape into the body.
    slot.placement = Placement::Child;
    slot.body = bodyIndex;
    BodySlot& b = body(bodyIndex);
    slot.local = LocalPose(b, c);
    b.children.push_back(index);
    b.dirty = true;
    structureDirty_ = true;
    return;
  }

  btTransform pose = ColliderWorldPose(c);
  if (placement == Placement::Follower) {
    slot.local = LocalPose(body(bodyIndex), c);
    // The offset comes from the scene transforms, but the object starts from Bullet's pose of the
    // body, so it sits where the simulated body really is.
    pose = BodyPose(body(bodyIndex)) * slot.local;
  }
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot.built.shape.get());
  info.m_startWorldTransform = pose;
  slot.object = std::make_unique<btRigidBody>(info);
  btRigidBody& o = *slot.object;
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (slot.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (placement == Placement::Follower) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // A kinematic object that fell asleep would no longer pass on its motion, so followers never
    // sleep.
    o.setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  }
  o.setCollisionFlags(flags);
  o.setUserIndex(index);
  o.setUserIndex2(placement == Placement::Follower ? bodyIndex : kNone);
  const PhysicMaterial& m = c.materialOrDefault();
  o.setFriction(m.dynamicFriction());
  o.setRestitution(m.bounciness());
  // Flags and user indices must be in place by now, because adding an object can run the pair
  // filter at once, and ShouldPair reads them.
  AddObject(o, slot.layer);
  slot.placement = placement;
  if (placement == Placement::Follower) {
    slot.body = bodyIndex;
    body(bodyIndex).followers.push_back(index);
  }
}

// Moves each follower to the body's present Bullet pose. Bullet derives a kinematic object's
// velocity from the difference between its old and new poses, which is why a teleport also
// overwrites the old one.
void WorldState::PlaceFollowers(BodySlot& slot, bool teleport) {
  const btTransform& pose = slot.body->getWorldTransform();
  for (int f : slot.followers) {
    ColliderSlot& c = collider(f);
    if (!c.object) continue;
    btTransform world = pose * c.local;
    c.object->setWorldTransform(world);
    // A teleport must not look like a very fast move to what the follower touches.
    if (teleport) c.object->setInterpolationWorldTransform(world);
    // Updates the bounds right away, so that queries made before the next step find the follower
    // in its new place.
    if (c.object->getBroadphaseHandle()) world_->updateSingleAabb(c.object.get());
  }
}

// ---- Bodies ------------------------------------------------------------------------------------

void WorldState::AddBody(Rigidbody& rb) {
  // Slots are reused before the table grows, and indices of other bodies never shift, so the
  // indices stored in colliders, joints and Bullet objects stay valid.
  int index;
  if (!freeBodies_.empty()) {
    index = freeBodies_.back();
    freeBodies_.pop_back();
  } else {
    index = static_cast<int>(bodies_.size());
    bodies_.emplace_back();
  }
  BodySlot& slot = body(index);
  slot = BodySlot{};
  slot.rigidbody = &rb;
  slot.ref = platform::engine::Ref<Rigidbody>(&rb);
  rb.slot_ = index;
  // Bullet needs a shape at all times, so a body without child colliders uses this empty one.
  slot.empty = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot.empty.get());
  const engine::Transform& t = rb.transform();
  info.m_startWorldTransform = Pose(t.position(), t.rotation());
  slot.body = std::make_unique<btRigidBody>(info);
  slot.body->setUserIndex(kNone);
  slot.body->setUserIndex2(index);
  // Velocities kept on the component while it had no Bullet body are handed over here; RemoveBody
  // stores them back.
  slot.body->setLinearVelocity(ToBt(rb.pendingVelocity_));
  slot.body->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
  slot.stamp = t.changeStamp();
  slot.dirty = true;
  structureDirty_ = true;
  // Colliders under the new body now belong to it (or to a nearer body below it).
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(false))
    if (c->slot_ >= 0) collider(c->slot_).dirty = true;
  for (auto& j : joints_)
    if (j.joint && (j.joint->connectedBody() == &rb || j.joint->GetComponent<Rigidbody>() == &rb)) j.dirty = true;
  // Puts the body into the world at once with the empty shape. Its colliders were only marked
  // dirty above, and placing them as children marks the body dirty again for another rebuild.
  RebuildBody(index);
}

void WorldState::RemoveBody(Rigidbody& rb) {
  const int index = rb.slot_;
  if (index < 0) return;
  BodySlot& slot = body(index);
  // A constraint holds references to its bodies, so it has to go before the body does. The joint
  // stays registered and dirty, ready to be set up again.
  DetachJoints(index);
  if (slot.body) {
    rb.pendingVelocity_ = FromBt(slot.body->getLinearVelocity());
    rb.pendingAngularVelocity_ = FromBt(slot.body->getAngularVelocity());
  }
  RemoveBodyFromWorld(slot);
  // Its colliders become static (or join a body further up) at the next flush.
  std::vector<int> owned = slot.children;
  owned.insert(owned.end(), slot.followers.begin(), slot.followers.end());
  for (int c : owned) {
    ColliderSlot& cs = collider(c);
    if (cs.placement == Placement::Follower) RemoveObject(*cs.object);
    cs.object.reset();
    cs.placement = Placement::None;
    cs.body = kNone;
    cs.dirty = true;
  }
  rb.slot_ = -1;
  // This frees the body and its compound. The collider shapes survive, since they belong to the
  // collider slots.
  slot = BodySlot{};
  freeBodies_.push_back(index);
  structureDirty_ = true;
}

void WorldState::RemoveBodyFromWorld(BodySlot& slot) {
  if (slot.body && slot.inWorld) RemoveObject(*slot.body);
  slot.inWorld = false;
}

btRigidBody* WorldState::BodyObject(const Rigidbody& rb) {
  return rb.slot_ >= 0 ? body(rb.slot_).body.get() : nullptr;
}

const btRigidBody* WorldState::BodyObject(const Rigidbody& rb) const {
  return rb.slot_ >= 0 ? bodies_[static_cast<std::size_t>(rb.slot_)].body.get() : nullptr;
}

void WorldState::ApplyBodyConfig(BodySlot& slot, float dt) {
  Rigidbody& rb = *slot.rigidbody;
  btRigidBody& b = *slot.body;
  // Drag: each step the velocity shrinks by 1 / (1 + drag × dt); Bullet damps by (1 - d)^dt.
  auto damping = [dt](float drag) {
    if (!(drag > 0) || !(dt > 0)) return 0.0f;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
  };
  b.setDamping(damping(rb.drag_), damping(rb.angularDrag_));
  slot.drag = rb.drag_;
  slot.angularDrag = rb.angularDrag_;
  // The damping value only fits this step length, so it is remembered and SyncBodyConfig applies
  // the settings again when the step changes.
  slot.dampingStep = dt;

  // The low three bits lock movement along x, y and z, the next three lock rotation about them. A
  // value of 10, which is 2 + 8, locks movement along y and rotation about x.
  const int c = static_cast<int>(rb.constraints_);
  b.setLinearFactor(btVector3((c & 1) ? 0 : 1, (c & 2) ? 0 : 1, (c & 4) ? 0 : 1));
  b.setAngularFactor(btVector3((c & 8) ? 0 : 1, (c & 16) ? 0 : 1, (c & 32) ? 0 : 1));
  slot.constraints = c;

  if (rb.useGravity_) {
    b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(ToBt(gravity_));
  } else {
    // Zero gravity alone would not last: Bullet gives world gravity to bodies when they are added
    // or when the world's gravity changes, unless this flag is set.
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
  slot.gravity = rb.useGravity_;
  slot.detect = rb.detectCollisions_;
}

// Takes the body out of the world, assembles its shape, mass and settings from the component and
// its child colliders, and adds it again. Child colliders must already have a shape and an offset.
// Joints on the body lose their constraints and are marked dirty.
void WorldState::RebuildBody(int index) {
  BodySlot& slot = body(index);
  Rigidbody& rb = *slot.rigidbody;
  btRigidBody& b = *slot.body;
  DetachJoints(index);
  // Bullet sorts objects by their flags and bounds when they are added, so shape, mass and flags
  // are changed only while the body is outside.
  RemoveBodyFromWorld(slot);

  // Children in creation order, so the same scene always builds the same compound.
  std::sort(slot.children.begin(), slot.children.end(),
            [&](int x, int y) { return collider(x).collider->serial() < collider(y).collider->serial(); });
  btCollisionShape* shape = slot.empty.get();
  slot.compound.reset();
  // A quaternion and its negative are the same rotation, so w may be near 1 or -1. A single child
  // without an offset is used directly, which spares the compound and lets a convex shape use the
  // continuous collision set up below.
  auto identity = [](const btTransform& t) {
    return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(t.getRotation().w()) - 1.0f) < 1e-6f;
  };
  if (slot.children.size() == 1 && identity(collider(slot.children[0]).local)) {
    shape = collider(slot.children[0]).built.shape.get();
  } else if (!slot.children.empty()) {
    // More than four children make it worth having Bullet keep a bounding tree over them. The
    // compound only points to the child shapes; the collider slots own them.
    slot.compound = std::make_unique<btCompoundShape>(slot.children.size() > 4);
    for (int child : slot.children) slot.compound->addChildShape(collider(child).local, collider(child).built.shape.get());
    shape = slot.compound.get();
  }
  b.setCollisionShape(shape);

  slot.kinematic = rb.isKinematic_;
  slot.mass = rb.mass_;
  int flags = (b.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT)) |
              btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (slot.kinematic) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setMassProps(0, btVector3(0, 0, 0));
    b.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    // A zero mass would make Bullet treat the body as immovable, so it is raised to a tiny
    // positive one.
    const float mass = std::max(rb.mass_, 1e-6f);
    // The empty shape has no inertia to compute. A simple stand-by value keeps the body able to
    // turn: a mass of 2 gives 0.2 about each axis.
    if (shape == slot.empty.get()) inertia = btVector3(1, 1, 1) * (0.1f * mass);
    else shape->calculateLocalInertia(mass, inertia);
    b.setMassProps(mass, inertia);
    // Bullet's ordinary activation calls do not override a disabled deactivation, so a body that
    // was kinematic needs the forced change before it can sleep again.
    if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
    b.activate(true);
  }
  b.setCollisionFlags(flags);
  b.updateInertiaTensor();
  b.setSleepingThresholds(kSleepLinear, kSleepAngular);
  ApplyBodyConfig(slot, stepLength_);

  // Sizes for continuous collision detection and sub-stepping.
  btVector3 lo, hi;
  shape->getAabb(btTransform::getIdentity(), lo, hi);
  if (shape == slot.empty.get()) {
    slot.innerRadius = slot.outerRadius = 0;
  } else {
    btVector3 half = (hi - lo) * 0.5f;
    // A centred box with half extents 1, 2 and 3 gets an inner radius of 1 and an outer one of
    // about 3.74. A sphere's bounding box has corners beyond its surface, so its outer radius is
    // taken from the inner one.
    slot.innerRadius = std::min({half.x(), half.y(), half.z()});
    slot.outerRadius = std::max(lo.length(), hi.length());
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) slot.outerRadius = slot.innerRadius;
  }
  // Bullet sweeps a sphere a little smaller than the body, so resting contacts stay ordinary ones.
  if (!slot.kinematic && shape->isConvex() && slot.innerRadius > 0) {
    // A ball of radius 0.25 is swept once it moves more than 0.125 in a step, with a sphere of
    // radius 0.2. A zero threshold turns sweeping off, which applies to kinematic bodies,
    // compounds and empty bodies.
    b.setCcdMotionThreshold(slot.innerRadius * 0.5f);
    b.setCcdSweptSphereRadius(slot.innerRadius * 0.8f);
  } else {
    b.setCcdMotionThreshold(0);
    b.setCcdSweptSphereRadius(0);
  }

  slot.layer = rb.gameObject().layer();
  AddObject(b, slot.layer);
  slot.inWorld = true;
  slot.dirty = false;
  // Joints are matched both by the body indices of a live constraint and by their own component,
  // because DetachJoints has already cleared the indices of those it took apart.
  for (auto& j : joints_)
    if (j.joint && (j.bodyA == index || j.bodyB == index || j.joint->GetComponent<Rigidbody>() == &rb)) {
      j.dirty = true;
      structureDirty_ = true;
    }
}

void WorldState::SyncBodyConfig(Rigidbody& rb) {
  if (rb.slot_ < 0) return;
  BodySlot& slot = body(rb.slot_);
  // Mass and kinematic state change the inertia, the flags and how the body is added, so they need
  // the full rebuild. The other settings can be changed on a body that stays in the world.
  if (slot.dirty || rb.isKinematic_ != slot.kinematic || rb.mass_ != slot.mass) {
    RebuildBody(rb.slot_);
    return;
  }
  if (rb.drag_ != slot.drag || rb.angularDrag_ != slot.angularDrag || slot.dampingStep != stepLength_ ||
      static_cast<int>(rb.constraints_) != slot.constraints || rb.useGravity_ != slot.gravity)
    ApplyBodyConfig(slot, stepLength_);
  if (rb.detectCollisions_ != slot.detect || rb.gameObject().layer() != slot.layer) {
    slot.detect = rb.detectCollisions_;
    slot.layer = rb.gameObject().layer();
    if (slot.inWorld) RefreshFilter(*slot.body, slot.layer);
    for (int f : slot.followers)
      if (collider(f).object) RefreshFilter(*collider(f).object, collider(f).layer);
  }
}

// ---- Colliders -----------------------------------------------------------------------------------

void WorldState::AddCollider(Collider& c) {
  // Only registers the collider. No shape or Bullet object is made here, so a new collider has no
  // placement until Place runs.
  int index;
  if (!freeColliders_.empty()) {
    index = freeColliders_.back();
    freeColliders_.pop_back();
  } else {
    index = static_cast<int>(colliders_.size());
    colliders_.emplace_back();
    // Shapes remember their slot by index, so growing the table is harmless.
  }
  ColliderSlot& slot = collider(index);
  slot = ColliderSlot{};
  slot.collider = &c;
  slot.owner = &c.gameObject();
  slot.transform = &c.transform();
  slot.serial = c.serial();
  slot.ref = platform::engine::Ref<Collider>(&c);
  c.slot_ = index;
  structureDirty_ = true;
}

void WorldState::MarkColliderDirty(Collider& c) {
  if (c.slot_ < 0) return;
  collider(c.slot_).dirty = true;
  structureDirty_ = true;
}

void WorldState::RemoveCollider(Collider& c) {
  const int index = c.slot_;
  if (index < 0) return;
  // Must come before the slot is cleared: it needs the old placement and body, and it makes the
  // body let go of the shape that clearing the slot frees.
  Unplace(index);
  meshColliders_.erase(std::remove(meshColliders_.begin(), meshColliders_.end(), index), meshColliders_.end());
  ColliderSlot& slot = collider(index);
  slot = ColliderSlot{};
  c.slot_ = -1;
  freeColliders_.push_back(index);
}

Rigidbody* WorldState::AttachedBody(const Collider& c) const {
  if (c.slot_ < 0) return nullptr;
  const ColliderSlot& slot = colliders_[static_cast<std::size_t>(c.slot_)];
  // A dirty slot may still name an old body, so the hierarchy is searched instead. That gives the
  // right answer without a flush.
  int b = slot.dirty ? FindBody(c) : slot.body;
  return b == kNone ? nullptr : bodies_[static_cast<std::size_t>(b)].rigidbody;
}

math::Bounds WorldState::Bounds(const Collider& c) {
  Flush(false);
  const engine::Transform& t = c.transform();
  if (c.slot_ < 0) return math::Bounds(t.position(), math::Vector3::zero());
  const ColliderSlot& slot = collider(c.slot_);
  // A collider without a slot, placement or shape reports an empty box at its transform's position
  // instead of failing.
  if (slot.placement == Placement::None || !slot.built.shape) return math::Bounds(t.position(), math::Vector3::zero());
  btTransform pose = slot.object ? slot.object->getWorldTransform() : BodyPose(body(slot.body)) * slot.local;
  btVector3 lo, hi;
  slot.built.shape->getAabb(pose, lo, hi);
  math::Bounds out;
  out.SetMinMax(FromBt(lo), FromBt(hi));
  return out;
}

// ---- Joints --------------------------------------------------------------------------------------

void WorldState::AddJoint(HingeJoint& joint) {
  int index;
  if (!freeJoints_.empty()) {
    index = freeJoints_.back();
    freeJoints_.pop_back();
  } else {
    index = static_cast<int>(joints_.size());
    joints_.emplace_back();
  }
  JointSlot& slot = joints_[static_cast<std::size_t>(index)];
  slot = JointSlot{};
  slot.joint = &joint;
  joint.slot_ = index;
  structureDirty_ = true;
}

void WorldState::RemoveJoint(HingeJoint& joint) {
  if (joint.slot_ < 0) return;
  JointSlot& slot = joints_[static_cast<std::size_t>(joint.slot_)];
  // The constraint leaves the world before the slot that owns it is cleared.
  DestroyJoint(slot);
  slot = JointSlot{};
  freeJoints_.push_back(joint.slot_);
  joint.slot_ = -1;
}

void WorldState::MarkJointDirty(HingeJoint& joint) {
  if (joint.slot_ < 0) return;
  JointSlot& slot = joints_[static_cast<std::size_t>(joint.slot_)];
  // Forces SetupJoint to measure the hinge again from the present poses, which also makes the
  // present pose the new zero angle.
  slot.framesValid = false;
  slot.dirty = true;
  structureDirty_ = true;
}

// The world must forget the constraint before it is freed. A slot without a constraint is
// accepted, so callers need not check.
void WorldState::DestroyJoint(JointSlot& slot) {
  if (slot.constraint) world_->removeConstraint(slot.constraint.get());
  slot.constraint.reset();
  slot.bodyA = slot.bodyB = kNone;
}

// Leaves framesValid alone, unlike MarkJointDirty. When a body is merely rebuilt, the joint comes
// back with its old frames and its angle does not jump to zero.
void WorldState::DetachJoints(int bodyIndex) {
  for (auto& j : joints_) {
    if (!j.joint || !j.constraint || (j.bodyA != bodyIndex && j.bodyB != bodyIndex)) continue;
    DestroyJoint(j);
    j.dirty = true;
    structureDirty_ = true;
  }
}

void WorldState::SetupJoint(int index) {
  JointSlot& slot = joints_[static_cast<std::size_t>(index)];
  HingeJoint& joint = *slot.joint;
  DestroyJoint(slot);
  Rigidbody* own = joint.GetComponent<Rigidbody>();
  if (own == nullptr || own->slot_ < 0) return;  // stays dirty until its body is there
  const int a = own->slot_;
  Rigidbody* other = joint.connectedBody();
  int b = other != nullptr ? other->slot_ : kNone;
  if (b == a) {
    Log::Error("HingeJoint on '" + joint.gameObject().name() + "' is connected to its own body; it hinges on the world");
    b = kNone;
  }
  // RebuildBody destroys the constraints on its body and marks their joints dirty, so it has to
  // run before this joint's constraint is made and its dirty flag cleared.
  if (body(a).dirty) RebuildBody(a);
  if (b != kNone && body(b).dirty) RebuildBody(b);

  // Frames are measured again only when the anchor, axis or connected body has changed. Otherwise
  // the stored ones are used, even if the bodies have moved since.
  const bool setupChanged = !slot.framesValid || !(slot.anchor == joint.anchor_) || !(slot.axis == joint.axis_) ||
                            slot.connected != joint.connectedBody_.handle();
  if (setupChanged) {
    math::Vector3 axis = joint.axis_.normalized();
    if (axis == math::Vector3::zero()) {
      Log::Error("HingeJoint on '" + joint.gameObject().name() + "' has a zero axis; x is used");
      axis = math::Vector3::right();
    }
    const btTransform poseA = BodyPose(body(a));
    const btTransform poseB = b != kNone ? BodyPose(body(b)) : btTransform::getIdentity();
    const btVector3 anchorWorld = ToBt(joint.transform().TransformPoint(joint.anchor_));
    btVector3 z = ToBt(axis), x, y;
    // Bullet's hinge turns about the z axis of its frame, so the joint axis becomes z, and this
    // call finds two directions at right angles to it. They form the columns of the basis below.
    btPlaneSpace1(z, x, y);
    slot.frameA.setOrigin(poseA.invXform(anchorWorld));
    slot.frameA.setBasis(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()));
    // Frame B is chosen so that both frames coincide in the world at set-up, so the new constraint
    // has nothing to correct.
    slot.frameB = poseB.inverseTimes(poseA * slot.frameA);
    // Keeps A's rotation as seen from B at set-up; JointState measures the angle from it.
    slot.rest = poseB.getRotation().inverse() * poseA.getRotation();
    slot.axisB = quatRotate(slot.rest, z);
    slot.anchor = joint.anchor_;
    slot.axis = joint.axis_;
    slot.connected = joint.connectedBody_.handle();
    slot.framesValid = true;
  }
  btRigidBody& bodyA = *body(a).body;
  // Without a connected body the hinge holds on to Bullet's shared fixed body, which matches the
  // identity pose used for B above.
  btRigidBody& bodyB = b != kNone ? *body(b).body : btTypedConstraint::getFixedBody();
  slot.constraint = std::make_unique<btHingeConstraint>(bodyA, bodyB, slot.frameA, slot.frameB, false);
  // The second argument turns off collisions between the two linked bodies.
  world_->addConstraint(slot.constraint.get(), true);
  slot.bodyA = a;
  slot.bodyB = b;
  slot.dirty = false;
}

bool WorldState::JointState(const HingeJoint& joint, float& angle, float& speed) const {
  // Both outputs are zero whenever the function returns false.
  angle = speed = 0;
  if (joint.slot_ < 0) return false;
  const JointSlot& slot = joints_[static_cast<std::size_t>(joint.slot_)];
  if (!slot.constraint) return false;
  const btRigidBody& a = *bodies_[static_cast<std::size_t>(slot.bodyA)].body;
  const btRigidBody* b = slot.bodyB != kNone ? bodies_[static_cast<std::size_t>(slot.bodyB)].body.get() : nullptr;
  const btQuaternion qB = b ? b->getWorldTransform().getRotation() : btQuaternion::getIdentity();
  // The rotation since set-up, in B's frame, is a turn about the hinge axis.
  const btQuaternion d = (qB.inverse() * a.getWorldTransform().getRotation()) * slot.rest.inverse();
  const btVector3 axisB = slot.axisB.normalized();
  // The vector part along the axis is the sine of half the angle, and w is its cosine. A 30 degree
  // turn gives 0.259 and 0.966, so theta is 0.524.
  float s = d.x() * axisB.x() + d.y() * axisB.y() + d.z() * axisB.z();
  float theta = 2.0f * std::atan2(s, d.w());
  // The negated quaternion stands for the same turn but gives -5.760 for those 30 degrees; adding
  // a full turn brings it back to 0.524. The result lies between -pi and pi, so whole turns are
  // not counted.
  if (theta > SIMD_PI) theta -= SIMD_2_PI;
  if (theta < -SIMD_PI) theta += SIMD_2_PI;
  angle = theta;
  const btVector3 axisWorld = quatRotate(qB, axisB);
  const btVector3 relative = a.getAngularVelocity() - (b ? b->getAngularVelocity() : btVector3(0, 0, 0));
  // Only the spin about the hinge axis counts, and it is positive when the angle grows. Without a
  // body B the world counts as still.
  speed = relative.dot(axisWorld);
  return true;
}

}  // namespace platform::physics
