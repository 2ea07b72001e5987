#pragma once
// Internal to platform/physics (not a public header): the Bullet side of the physics world.
// Components keep an index ("slot") into the tables here; the world owns every Bullet object.
//
// Where a collider's shape lives:
//  - static collider (no body above it): its own static Bullet object;
//  - solid convex collider of a body: a child of the body's shape (the shape itself when it is
//    the body's only one and sits at the body's origin);
//  - trigger of a body, or triangle mesh of a kinematic body: its own kinematic "follower"
//    object, placed at the body's pose before every sub-step (Bullet cannot mix triggers and
//    solids, or triangle meshes, in one body).

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/layers.h"
#include "platform/engine/ref.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/raycast_hit.h"

namespace platform::engine {
class SceneObject;
class Transform;
}

namespace platform::physics {

class HingeJoint;
class Rigidbody;
class DebugDraw;

inline btVector3 ToBt(const math::Vector3& v) { return {v.x, v.y, v.z}; }
inline math::Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const math::Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline math::Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Pose(const math::Vector3& p, const math::Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

constexpr int kNone = -1;

/// Where a collider's shape lives (see the top of this file).
enum class Placement { None, Static, Follower, Child };

/// A Bullet shape with the data it refers to.
struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  std::vector<btScalar> vertices;  // triangle meshes point into these
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::unique_ptr<btTriangleInfoMap> edges;
  math::Vector3 scale{1, 1, 1};
  ShapeKind kind = ShapeKind::Box;  // what was actually built (a hull may stand in for a mesh)
};

/// One collider as the world keeps it.
struct ColliderSlot {
  Collider* collider = nullptr;  // nullptr: free slot
  // Its object and transform, read every step without going through the component.
  const platform::engine::SceneObject* owner = nullptr;
  const platform::engine::Transform* transform = nullptr;
  std::uint64_t serial = 0;  // the collider's creation order
  platform::engine::Ref<Collider> ref;  // a handle made once: events need one per contact
  ShapeDesc desc;                // what the shape was built from
  bool trigger = false;
  int layer = 0;
  bool asHull = false;  // a triangle mesh built as its hull (it sits on a dynamic body)
  BuiltShape built;
  std::unique_ptr<btRigidBody> object;  // own object (Static, Follower)
  Placement placement = Placement::None;
  int body = kNone;
  btTransform local = btTransform::getIdentity();  // pose relative to its body (Child, Follower)
  std::uint64_t stamp = 0;
  bool dirty = true;  // needs (re)placing
  // Whether its object (or its body's) carries a behaviour that may want contact events, as
  // worked out when the engine's component count was `receiversChecked`, with body `receiversBody`.
  bool mayReceive = true;
  std::uint64_t receiversChecked = ~0ull;
  int receiversBody = kNone;
};

/// One body as the world keeps it.
struct BodySlot {
  Rigidbody* rigidbody = nullptr;  // nullptr: free slot
  platform::engine::Ref<Rigidbody> ref;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> empty;  // the shape of a body without solid colliders
  std::vector<int> children;                // collider slots in its shape
  std::vector<int> followers;               // collider slots following it
  bool dirty = true;                        // shape, mass or flags need rebuilding
  bool inWorld = false;
  // What was applied to Bullet, compared each step with the component's fields.
  float mass = 1;
  bool kinematic = false;
  bool gravity = true;
  bool detect = true;
  int constraints = 0;
  float drag = 0, angularDrag = 0, dampingStep = 0;
  int layer = 0;
  std::uint64_t stamp = 0;
  // This step.
  bool moving = false;    // kinematic body with a target pose
  bool fromCode = false;  // the target came from MovePosition / MoveRotation
  btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
  math::Vector3 stepVelocity;  // velocity before the step, for contacts' relative velocity
  float innerRadius = 0.5f;    // half the smallest extent of its shape
  float outerRadius = 0.5f;    // farthest point of its shape from its origin
};

/// One hinge as the world keeps it.
struct JointSlot {
  HingeJoint* joint = nullptr;  // nullptr: free slot
  std::unique_ptr<btHingeConstraint> constraint;
  int bodyA = kNone, bodyB = kNone;  // B none: the world
  bool framesValid = false;          // frames and rest pose were set up
  btTransform frameA = btTransform::getIdentity(), frameB = btTransform::getIdentity();
  btQuaternion rest = btQuaternion::getIdentity();  // rotation of A relative to B at set-up
  btVector3 axisB{1, 0, 0};                          // hinge axis in B's frame (world for the world)
  // The set-up the frames were made for.
  math::Vector3 anchor, axis;
  platform::engine::ObjectHandle connected;
  bool dirty = true;
  // The spring's drive for this step: the hinge speed to reach and the impulse it may take.
  bool driving = false;
  float driveSpeed = 0, driveImpulse = 0;
};

/// One contact point found after a sub-step, between collider slots a and b.
struct RawContact {
  std::uint64_t serialA = 0, serialB = 0;  // a is the collider created first
  int order = 0;                           // finding order, to keep sorting stable
  int a = kNone, b = kNone;
  bool trigger = false;
  int substep = 0;
  btVector3 point, normal;  // normal from b toward a
  float separation = 0;
  float impulse = 0;  // along the normal, on a
};

/// One contact event to send: a pair that began, went on or ended touching this step.
struct ContactEvent {
  enum class Phase { Enter, Stay, Exit };
  Phase phase = Phase::Enter;  // set for exits only; enter and stay come from the merge
  std::size_t first = 0, last = 0;  // its points in the raw contacts (enter and stay)
  btVector3 impulse{0, 0, 0};       // on the pair's first collider
  math::Vector3 velocityA, velocityB;
};

/// An event to send: its phase and its pair (this step's for enter and stay, the last step's
/// for an exit).
struct EventRef {
  ContactEvent::Phase phase;
  std::size_t index;
};

/// A pair of colliders in contact after a step, for comparing with the next one.
struct PairState {
  std::uint64_t lo = 0, hi = 0;  // serials, lo < hi
  bool trigger = false;
  platform::engine::Ref<Collider> a, b;  // a has serial lo
  platform::engine::Ref<Rigidbody> bodyA, bodyB;  // their bodies while in contact
  int slotA = kNone, slotB = kNone;  // their slots then (check the collider before use)
  bool operator<(const PairState& o) const {
    if (lo != o.lo) return lo < o.lo;
    if (hi != o.hi) return hi < o.hi;
    return trigger < o.trigger;
  }
};

class DynamicsWorld;
class PairFilter;

/// The Bullet world and the slot tables. Methods are spread over the world_*.cpp files.
class WorldState {
 public:
  WorldState();
  ~WorldState();
  WorldState(const WorldState&) = delete;
  WorldState& operator=(const WorldState&) = delete;

  // Registration (world_state.cpp).
  void AddCollider(Collider& collider);
  /// A shape field changed: the collider is built again at the next flush.
  void MarkColliderDirty(Collider& collider);
  /// Something the next flush must look at changed (a body's fields, a requested move).
  void Touch() { structureDirty_ = true; }
  void RemoveCollider(Collider& collider);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  /// Applies a body's changed fields at once (a kinematic switch must hold for the next impulse).
  void SyncBodyConfig(Rigidbody& body);
  void AddJoint(HingeJoint& joint);
  void RemoveJoint(HingeJoint& joint);

  // Sync (world_sync.cpp): brings Bullet up to date with the components and transforms.
  // Before a step kinematic bodies take their transform as the step's target; before a query
  // only teleports and static moves are applied.
  void Flush(bool forStep);

  // Stepping (world_step.cpp).
  void Step(float dt);
  int lastSubsteps() const { return lastSubsteps_; }

  // Contacts (world_contacts.cpp).
  /// Gathers the touching points after a sub-step.
  void HarvestContacts(int substep);
  void DispatchContacts();
  void PreparePredictiveContacts(btPersistentManifold& manifold);

  // Queries (world_queries.cpp).
  bool Raycast(const math::Vector3& origin, const math::Vector3& direction, float maxDistance,
               platform::engine::LayerMask mask, bool triggers, RaycastHit* hit);
  std::vector<RaycastHit> RaycastAll(const math::Vector3& origin, const math::Vector3& direction, float maxDistance,
                                     platform::engine::LayerMask mask, bool triggers);
  std::vector<Collider*> OverlapSphere(const math::Vector3& position, float radius, platform::engine::LayerMask mask,
                                       bool triggers);
  void DrawDebug(DebugDraw& draw);

  // Component access.
  btRigidBody* BodyObject(const Rigidbody& rb);
  const btRigidBody* BodyObject(const Rigidbody& rb) const;
  Rigidbody* AttachedBody(const Collider& collider) const;
  math::Bounds Bounds(const Collider& collider);
  void MarkJointDirty(HingeJoint& joint);
  /// Hinge angle (radians) and speed (radians per second) of a set-up joint; false otherwise.
  bool JointState(const HingeJoint& joint, float& angle, float& speed) const;
  /// A body's world pose as Bullet has it.
  btTransform BodyPose(const BodySlot& slot) const;

  math::Vector3 gravity() const { return gravity_; }
  void SetGravity(const math::Vector3& value);
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  bool queriesHitTriggers = true;

  int colliderCount() const;
  int bodyCount() const;

  // Used by the pair filter: whether two Bullet objects may touch at all.
  bool ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const;

  // Slot look-ups; valid indices only.
  ColliderSlot& collider(int i) { return colliders_[static_cast<std::size_t>(i)]; }
  BodySlot& body(int i) { return bodies_[static_cast<std::size_t>(i)]; }
  bool ValidCollider(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < colliders_.size() && colliders_[static_cast<std::size_t>(i)].collider;
  }

 private:
  // world_state.cpp
  void BuildShape(ColliderSlot& slot, const ShapeDesc& desc, const math::Vector3& scale, bool hull);
  void Unplace(int index);
  void Place(int index);
  void RebuildBody(int index);
  void RemoveBodyFromWorld(BodySlot& slot);
  void AddObject(btRigidBody& object, int layer);
  void RemoveObject(btRigidBody& object);
  void DetachJoints(int bodyIndex);
  void SetupJoint(int index);
  void DestroyJoint(JointSlot& slot);
  int FindBody(const Collider& collider) const;
  int Mask(int layer) const { return static_cast<int>(layerMasks_[static_cast<std::size_t>(layer)]); }
  void RefreshFilter(btRigidBody& object, int layer);
  btTransform ColliderWorldPose(const Collider& collider) const;
  btTransform LocalPose(const BodySlot& body, const Collider& collider) const;
  void PlaceFollowers(BodySlot& slot, bool teleport);
  void ApplyBodyConfig(BodySlot& slot, float dt);

  // world_sync.cpp
  void SyncCollider(int index);
  /// Returns true when the body has a move only a step can make.
  bool SyncBody(int index, bool forStep);
  void Teleport(BodySlot& slot, const btTransform& pose);

  // world_step.cpp
  int CountSubsteps(float dt) const;
  void BeginStep(float dt);
  void BeginSubstep(float t, float h);
  void PrepareJoint(JointSlot& slot, float dt);
  void ApplyJoint(JointSlot& slot);
  void EndStep();

  // world_queries.cpp
  bool ContainsPoint(int colliderSlot, const btVector3& point) const;
  void QueryFlush();

 public:
  // Resolves the collider slot a contact point belongs to on one side.
  int ColliderAt(const btCollisionObject* object, const btVector3& worldPoint) const;
  // Whether collider slot `index` is (part of) Bullet object `object`.
  bool Owns(int index, const btCollisionObject* object) const;
  // Whether a contact event for this collider could reach any behaviour (cached per slot).
  bool MayReceive(int slot, const Collider& collider, Rigidbody* body);

 private:
  friend class DynamicsWorld;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<PairFilter> filter_;
  std::unique_ptr<DynamicsWorld> world_;

  std::vector<ColliderSlot> colliders_;
  std::vector<int> freeColliders_;
  std::vector<BodySlot> bodies_;
  std::vector<int> freeBodies_;
  std::vector<JointSlot> joints_;
  std::vector<int> freeJoints_;
  bool structureDirty_ = true;  // something changed that a flush must look at
  // The engine's change counts when the slots were last brought up to date: while neither moves
  // (nor anything above is dirty) a flush has nothing to look at.
  std::uint64_t seenTransformChanges_ = ~0ull;
  std::uint64_t seenLayerChanges_ = ~0ull;

  std::array<std::uint32_t, 32> layerMasks_{};  // bit b of [a]: layers a and b collide
  math::Vector3 gravity_{0, -9.81f, 0};
  float stepLength_ = 0.02f;
  int lastSubsteps_ = 1;

  std::vector<int> meshColliders_;  // slots whose shape follows a mesh's version
  std::vector<RawContact> raw_;
  std::vector<PairState> previous_, current_;
  std::vector<ContactEvent> currentEvents_;  // this step's enter and stay data, by pair
  std::vector<EventRef> events_;
  Collision collision_;  // refilled for every collision event
};

}  // namespace platform::physics
