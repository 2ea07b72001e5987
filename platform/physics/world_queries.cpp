// Ray casts, sphere overlaps and debug drawing.

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "platform/core/log.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/debug_draw.h"
#include "platform/physics/world_internal.h"

namespace platform::physics {

namespace {

// Fractions run from 0 to 1 along the clipped ray passed to rayTest, not along the caller's full
// distance, so RaycastAll has to convert them.
struct RayHitRecord {
  int slot = kNone;
  float fraction = 1;
  btVector3 normal{0, 0, 0};
};

// Collects every hit along the ray, the nearest per collider; filtering happens per collider
// (a compound body's children may sit on different layers, or be triggers).
class RayCollector final : public btCollisionWorld::RayResultCallback {
 public:
  explicit RayCollector(std::function<bool(int)> accept) : accept_(std::move(accept)) {
    // Triangles hit from behind are skipped, so a mesh is only hit on its front side.
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // A hit without shape info gives child -1, which Resolve turns into kNone for a compound and
    // ignores for other objects.
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    const int slot = Resolve(result.m_collisionObject, child);
    // This class never lowers m_closestHitFraction, so returning it leaves the ray at full length.
    // Returning the hit's own fraction would make Bullet drop whatever lies behind it, even when
    // this collider was rejected.
    if (slot == kNone || !accept_(slot)) return m_closestHitFraction;
    btVector3 normal = normalInWorldSpace
                           ? result.m_hitNormalLocal
                           : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // A mesh can report many triangles for one ray. Keeping one record per slot makes a collider
    // appear once in the result, at its nearest hit.
    auto it = std::find_if(hits.begin(), hits.end(), [&](const RayHitRecord& h) { return h.slot == slot; });
    if (it == hits.end()) hits.push_back({slot, result.m_hitFraction, normal.normalized()});
    else if (result.m_hitFraction < it->fraction) *it = {slot, result.m_hitFraction, normal.normalized()};
    m_collisionObject = result.m_collisionObject;
    // Keep going: every hit is wanted, the nearest is picked afterwards.
    return m_closestHitFraction;
  }
  std::vector<RayHitRecord> hits;

 private:
  int Resolve(const btCollisionObject* object, int child) const {
    // Static and follower objects carry their collider slot in the user index. A body's main
    // object has none there and only names its body in the second index, so its collider has to be
    // found through the shape.
    if (const int own = object->getUserIndex(); own >= 0) return own;
    if (object->getUserIndex2() < 0) return kNone;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return shape->getUserIndex();
    // Compound children are convex, so Bullet reports the child's index here.
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (child < 0 || child >= compound->getNumChildShapes()) return kNone;
    return compound->getChildShape(child)->getUserIndex();
  }
  std::function<bool(int)> accept_;
};

class OverlapCollector final : public btCollisionWorld::ContactResultCallback {
 public:
  explicit OverlapCollector(const btCollisionObject& probe) : probe_(probe) {}
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                           int, int) override {
    // Bullet may pass the probe on either side, so the side that is not the probe is the collider.
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == &probe_ ? w1 : w0;
    // The leaf may be a single triangle without an index, so the walk goes up the parents until a
    // shape tagged by BuildShape turns up. The set folds many contact points into one slot.
    for (; other != nullptr; other = other->m_parent)
      if (const int index = other->getCollisionShape()->getUserIndex(); index >= 0) {
        slots.insert(index);
        break;
      }
    return 0;
  }
  std::set<int> slots;

 private:
  const btCollisionObject& probe_;
};

class DebugDrawAdapter final : public btIDebugDraw {
 public:
  explicit DebugDrawAdapter(DebugDraw& draw) : draw_(draw) {}
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    draw_.DrawLine(FromBt(from), FromBt(to), math::Color(color.x(), color.y(), color.z(), 1));
  }
  void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar, int, const btVector3& color) override {
    drawLine(point, point + normal * 0.25f, color);
  }
  void reportErrorWarning(const char* warning) override { platform::core::Log::Warning(std::string("Bullet: ") + warning); }
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  DebugDraw& draw_;
  int mode_ = DBG_DrawWireframe | DBG_DrawContactPoints | DBG_DrawConstraints;
};

}  // namespace

void WorldState::QueryFlush() { Flush(false); }

// Tells whether a world point lies strictly inside a placed collider, by bringing it into the
// shape's own space. A point exactly on the surface counts as outside: with a half extent of 0.5,
// a local x of 0.5 is not contained.
bool WorldState::ContainsPoint(int index, const btVector3& point) const {
  const ColliderSlot& slot = colliders_[static_cast<std::size_t>(index)];
  if (!slot.built.shape || slot.placement == Placement::None) return false;
  // A child collider has no Bullet object of its own, so its pose is the body's pose times its
  // offset in the body.
  const btTransform pose = slot.object ? slot.object->getWorldTransform()
                                       : bodies_[static_cast<std::size_t>(slot.body)].body->getWorldTransform() * slot.local;
  const btVector3 local = pose.invXform(point);
  const btCollisionShape& shape = *slot.built.shape;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      return std::fabs(local.x()) < half.x() && std::fabs(local.y()) < half.y() && std::fabs(local.z()) < half.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const float r = static_cast<const btSphereShape&>(shape).getRadius();
      return local.length2() < r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const int up = capsule.getUpAxis();
      btVector3 onAxis = local;
      // The half height covers only the cylinder, without the round caps. With half height 1 and
      // radius 0.5, a point 1.3 up the axis has its nearest axis point at 1, is 0.3 away and so
      // lies inside.
      onAxis[up] = std::clamp(local[up], -capsule.getHalfHeight(), capsule.getHalfHeight());
      btVector3 nearest(0, 0, 0);
      nearest[up] = onAxis[up];
      return (local - nearest).length2() < capsule.getRadius() * capsule.getRadius();
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
      btGjkEpaSolver2::sResults results;
      // The solver takes the world point and the pose itself, so it gets point rather than local.
      // A negative distance means the point is inside.
      return btGjkEpaSolver2::SignedDistance(point, 0, static_cast<const btConvexShape*>(&shape), pose, results) < 0;
    }
    default:
      return false;  // triangle meshes are surfaces
  }
}

bool WorldState::Raycast(const math::Vector3& origin, const math::Vector3& direction, float maxDistance,
                         platform::engine::LayerMask mask, bool triggers, RaycastHit* hit) {
  // RaycastAll sorts by distance, so the front element is the nearest hit. The caller's hit is
  // left untouched when nothing is struck.
  std::vector<RaycastHit> all = RaycastAll(origin, direction, maxDistance, mask, triggers);
  if (all.empty()) return false;
  if (hit != nullptr) *hit = all.front();
  return true;
}

std::vector<RaycastHit> WorldState::RaycastAll(const math::Vector3& origin, const math::Vector3& direction, float maxDistance,
                                               platform::engine::LayerMask mask, bool triggers) {
  std::vector<RaycastHit> out;
  const math::Vector3 dir = direction.normalized();
  if (dir == math::Vector3::zero() || !std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
    return out;
  // Written as a negation so that NaN is refused along with zero and negative distances. An
  // infinite distance passes and is cut to 100000 on the next line.
  if (!(maxDistance > 0)) return out;
  maxDistance = std::min(maxDistance, 100000.0f);
  QueryFlush();

  // Clip the ray to the space objects occupy: a long ray through a small table would lose
  // the precision of its hit distances.
  btVector3 lo, hi;
  // The one-unit padding keeps surfaces on the edge of the occupied space inside the clipped ray.
  // For a ray from x = -1000 along +x and objects between -1 and 1, the range becomes -2 to 2,
  // giving t0 = 998 and t1 = 1002.
  broadphase_->getBroadphaseAabb(lo, hi);
  lo -= btVector3(1, 1, 1);
  hi += btVector3(1, 1, 1);
  const btVector3 from = ToBt(origin), d = ToBt(dir);
  float t0 = 0, t1 = maxDistance;
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to this pair of planes would divide by almost zero. It either runs between
    // them for its whole length or misses everything.
    if (std::fabs(d[axis]) < 1e-12f) {
      if (from[axis] < lo[axis] || from[axis] > hi[axis]) return out;
      continue;
    }
    float a = (lo[axis] - from[axis]) / d[axis], b = (hi[axis] - from[axis]) / d[axis];
    // A ray heading in the negative direction meets the high plane first.
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return out;
  }

  RayCollector collector([&](int slot) {
    const ColliderSlot& s = colliders_[static_cast<std::size_t>(slot)];
    if (s.collider == nullptr || !s.collider->isActiveAndEnabled()) return false;
    if (!mask.Contains(s.collider->gameObject().layer())) return false;
    if (s.trigger && !triggers) return false;
    // A ray that starts inside a collider does not hit that collider. The test uses the caller's
    // origin, not the clipped start, which may lie further along.
    return !ContainsPoint(slot, from);
  });
  const btVector3 rayFrom = from + d * t0, rayTo = from + d * t1;
  world_->rayTest(rayFrom, rayTo, collector);

  // Equal fractions are ordered by serial, so the result does not depend on the order in which
  // Bullet visits objects.
  std::sort(collector.hits.begin(), collector.hits.end(), [&](const RayHitRecord& x, const RayHitRecord& y) {
    if (x.fraction != y.fraction) return x.fraction < y.fraction;
    return collider(x.slot).collider->serial() < collider(y.slot).collider->serial();
  });
  for (const RayHitRecord& h : collector.hits) {
    RaycastHit r;
    // Maps the clipped fraction back to the caller's distance: with t0 = 998 and t1 = 1002, a
    // fraction of 0.25 gives 999.
    r.distance = t0 + h.fraction * (t1 - t0);
    r.point = origin + dir * r.distance;
    // A ray hits a surface from its front: the normal faces the ray.
    btVector3 n = h.normal;
    if (n.dot(d) > 0) n = -n;
    r.normal = FromBt(n);
    r.colliderRef = platform::engine::Ref<Collider>(collider(h.slot).collider);
    out.push_back(r);
  }
  return out;
}

std::vector<Collider*> WorldState::OverlapSphere(const math::Vector3& position, float radius,
                                                 platform::engine::LayerMask mask, bool triggers) {
  std::vector<Collider*> out;
  if (!(radius >= 0) || !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return out;
  QueryFlush();
  // A zero radius is allowed and acts as a tiny sphere, close to a point test.
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  // The probe is never added to the world; contactTest only needs its shape and pose.
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
  OverlapCollector collector(probe);
  world_->contactTest(&probe, collector);
  for (int slot : collector.slots) {
    const ColliderSlot& s = colliders_[static_cast<std::size_t>(slot)];
    if (s.collider == nullptr || !s.collider->isActiveAndEnabled()) continue;
    if (!mask.Contains(s.collider->gameObject().layer())) continue;
    if (s.trigger && !triggers) continue;
    out.push_back(s.collider);
  }
  // The set is ordered by slot, and slots are reused, so sorting by serial gives callers an order
  // that does not hang on slot reuse.
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
  return out;
}

void WorldState::DrawDebug(DebugDraw& draw) {
  QueryFlush();
  DebugDrawAdapter adapter(draw);
  world_->setDebugDrawer(&adapter);
  world_->debugDrawWorld();
  // The adapter lives on this stack frame, so the world must drop its pointer before the function
  // returns.
  world_->setDebugDrawer(nullptr);
}

}  // namespace platform::physics
