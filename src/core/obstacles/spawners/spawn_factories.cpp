/*
 * Puts score targets into the level in three ways and reports on returnObstacle when they are
 * given back. Pooled targets appear at a spawn point and shrink away before they return to their
 * pool; a line sweeps from one point to another and ends itself by a timer; a dropped target lands
 * where the view ray through the main ball meets the floor. Create gives nullptr when it cannot
 * place anything. Callbacks that run later hold the factory weakly and scene objects by Ref, since
 * either may be gone by then.
 */
#include "core/obstacles/spawners/spawn_factories.h"

#include <algorithm>
#include <cmath>

#include "core/table/ball_interface.h"
#include "core/observers/observers.h"
#include "core/obstacles/impulse/mementos.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/streams.h"
#include "platform/engine/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/rx/time_sources.h"
#include "platform/tween/transform_tweens.h"

namespace game::obstacles {

namespace engine = platform::engine;
namespace math = platform::math;
namespace rx = platform::rx;
using platform::physics::Physics;
using platform::physics::RaycastHit;


// --- pooled targets at the spawn points ---

utils::UniversalObjectsPool<ScoreObstacle>* TargetSpawnerFactory::Pool(const engine::Template* prefab) const {
  // Looks up without creating: nullptr means that Create has not yet made a pool for this
  // template.
  auto it = pools.find(prefab);
  return it == pools.end() ? nullptr : it->second.get();
}

ScoreObstacle* TargetSpawnerFactory::Create(const SpawnFactoryArgs& args) {
  const auto& prefab = args.Pattern.obstacle;
  if (!prefab) {
    platform::core::Log::Error("TargetSpawnerFactory: a pattern has no obstacle template; it spawns nothing.");
    return nullptr;
  }
  // Pools are keyed by the template's address, so patterns that share a template also share its
  // pool.
  auto it = pools.find(prefab.get());
  if (it == pools.end()) {
    templates_.push_back(prefab);
    it = pools.emplace(prefab.get(), std::make_unique<utils::UniversalObjectsPool<ScoreObstacle>>(prefab, 1)).first;
  }
  auto& pool = *it->second;
  // The pool serves several spawn points, so it has to be given this point's placement before
  // Rent; otherwise it would still hold the previous one.
  pool.SetTransform(args.SpawnParent->position(), args.SpawnParent->localEulerAngles());
  ScoreObstacle* target = pool.Rent();
  auto& placed = target->transform();
  if (args.Root != nullptr) placed.SetParent(args.Root, true);
  // A reused target comes back with the scale 0 that the shrink in Return left on it, so without
  // this it would stay invisible. It follows SetParent because changing the parent can alter the
  // local scale.
  placed.SetLocalScale(math::Vector3::one());
  if (args.Pattern.setDefaultRotation) placed.SetLocalRotation(math::Quaternion::identity());
  if (auto* texts = target->GetComponent<observers::TextCollisionObserver>()) {
    if (auto* camera = Camera()) texts->SetLookTransform(&camera->transform());
  }
  return target;
}

void TargetSpawnerFactory::Return(const Pattern& pattern, ScoreObstacle* target) {
  if (target == nullptr) return;
  // Collisions go off at once, not when the target disappears, so it cannot be hit during the hide
  // delay and the shrink.
  target->SetIsCanCollision(false);
  std::weak_ptr<TargetSpawnerFactory> weak = weak_from_this();
  engine::Ref<ScoreObstacle> ref(target);
  // Used only as a lookup key in Pool and not dereferenced, so it does no harm if the template is
  // gone when the tween ends.
  const engine::Template* key = pattern.obstacle.get();
  auto finished = std::make_shared<bool>(false);
  // Runs once, when the shrink completes or is killed with its target: the spawner waiting
  // for a return must hear of it either way.
  auto done = [weak, ref, key, finished]() {
    // The same callback is registered for completion and for the kill, and a completed tween can
    // be killed afterwards. The flag is shared by both copies, so the target goes back to the pool
    // once.
    if (*finished) return;
    *finished = true;
    auto self = weak.lock();
    ScoreObstacle* live = ref.get();
    if (live != nullptr) {
      // The saved state is put back before the target enters the pool, so the next Rent does not
      // get one that still carries marks of its last use.
      if (auto* memento = live->GetComponent<BaseObstacleMemento>()) memento->Apply();
    }
    if (self == nullptr) return;
    // A target that is gone or about to be destroyed must not enter the pool, where a later Rent
    // would hand it out. The record below is sent even then, with nullptr if the target no longer
    // exists.
    if (auto* pool = self->Pool(key); pool != nullptr && live != nullptr && !live->destroyRequested()) pool->Return(live);
    self->returnObstacle.OnNext(ReturnWrapper(live));
  };
  platform::tween::DOScale(target->transform(), 0.0f, kHideDuration)
      .SetDelay(static_cast<float>(SpawnWaitSeconds(pattern.hideDelay)))
      .SetLink(target->gameObject())
      .OnComplete(done)
      .OnKill(done);
}

// --- the sweeping line ---

ScoreObstacle* LineRendererSpawnFactory::Create(const SpawnFactoryArgs& args) {
  const Pattern& pattern = args.Pattern;
  // The first two spawn points are the ends of the sweep; further ones are ignored.
  if (pattern.spawnPoints.size() < 2) return nullptr;
  engine::Transform* from = pattern.spawnPoints[0].get();
  engine::Transform* to = pattern.spawnPoints[1].get();
  if (from == nullptr || to == nullptr || !pattern.obstacle || args.Spawner == nullptr) return nullptr;
  const math::Vector3 startPoint = from->position();
  const math::Vector3 endPoint = to->position();

  engine::SceneObject* copy = engine::Instantiate(*pattern.obstacle, args.Spawner);
  if (copy == nullptr) return nullptr;
  copy->transform().SetLocalPosition(math::Vector3::zero());
  copy->transform().SetLocalEulerAngles(math::Vector3::zero());
  auto* target = copy->GetComponent<ScoreObstacle>();
  auto* box = copy->GetComponentInChildren<platform::physics::BoxCollider>(true);
  auto* line = copy->GetComponentInChildren<platform::render::LineRenderer>(true);
  if (target == nullptr || box == nullptr || line == nullptr) {
    platform::core::Log::Error("LineRendererSpawnFactory: the template '" + copy->name() +
                               "' needs a score target, a box collider and a line renderer; it spawns nothing.");
    // The copy is not in lineRenderers yet, so neither TakeBack nor Dispose would ever remove it.
    engine::DestroyImmediate(copy);
    return nullptr;
  }
  const double startTime = engine::Time::realtimeSinceStartupAsDouble();
  // The effects become children of the line and so disappear with it. A missing template or
  // particle system gives an empty Ref, which the update below skips.
  auto particle = [line](const std::shared_ptr<engine::Template>& prefab) -> engine::Ref<platform::render::ParticleSystem> {
    if (!prefab) return {};
    engine::SceneObject* made = engine::Instantiate(*prefab, &line->transform());
    return made != nullptr ? engine::Ref<platform::render::ParticleSystem>(made->GetComponent<platform::render::ParticleSystem>())
                           : engine::Ref<platform::render::ParticleSystem>();
  };
  engine::Ref<platform::render::ParticleSystem> start = particle(particleStart);
  engine::Ref<platform::render::ParticleSystem> end = particle(particleEnd);
  engine::Ref<platform::render::ParticleSystem> moving = particle(movableParticle);
  lineRenderers.emplace_back(copy);

  engine::Ref<engine::Transform> spawner(args.Spawner);
  engine::Ref<platform::physics::BoxCollider> boxRef(box);
  engine::Ref<platform::render::LineRenderer> lineRef(line);
  const float lifetime = pattern.lifetime;
  // Members are copied into locals so that the update captures values and not the factory, which
  // may be gone while the line still sweeps.
  const engine::LayerMask passes = mask;
  const float runDuration = movableParticleDuration;
  auto update = [=](const std::int64_t&) {
    engine::Transform* s = spawner.get();
    auto* collider = boxRef.get();
    auto* renderer = lineRef.get();
    if (s == nullptr || collider == nullptr || renderer == nullptr) return;
    const math::Vector3 origin = s->position();
    const double elapsed = engine::Time::realtimeSinceStartupAsDouble() - startTime;
    // The share of the sweep done so far: with a lifetime of 4 s, 1 s gives 0.25, a quarter of the
    // way from start to end. A lifetime of 0 aims at the end point straight away.
    const float t = lifetime > 0 ? static_cast<float>(elapsed / lifetime) : 1.0f;
    engine::Transform& turned = collider->transform();
    const math::Vector3 d = math::Vector3::Lerp(startPoint, endPoint, std::clamp(t, 0.0f, 1.0f)) - origin;
    // A zero vector has no direction to look along, so the line keeps its last rotation.
    if (d != math::Vector3::zero()) {
      turned.SetRotation(math::Quaternion::LookRotation(d) * math::Quaternion::Euler(90, 0, 0));
      const math::Vector3 e = turned.localEulerAngles();
      turned.SetLocalEulerAngles(math::Vector3(0, 0, e.z));
    }
    // The first thing along the line other than the line's own collider.
    const RaycastHit* hit = nullptr;
    // `mask` names the layers the line passes through, so it is inverted for the ray: with only
    // bit 2 set, everything except layer 2 can stop the line. `hit` points into this vector, which
    // must therefore live as long as `hit` is used.
    const std::vector<RaycastHit> hits = Physics::RaycastAll(origin, turned.up(), Physics::Infinity(), engine::LayerMask(~passes.value));
    for (const RaycastHit& h : hits) {
      if (h.collider() != collider) {
        hit = &h;
        break;
      }
    }
    math::Vector3 lineEnd;
    if (hit != nullptr) {
      // SetPosition needs the point to exist, so the line is given at least two points first.
      renderer->SetPositionCount(std::max(renderer->positionCount(), 2));
      renderer->SetPosition(0, origin);
      renderer->SetPosition(1, hit->point);
      lineEnd = hit->point;
    } else {
      // With nothing hit, the line keeps its last end point instead of growing without limit; if
      // it never had one, its length is 0.
      lineEnd = renderer->positionCount() >= 2 ? renderer->GetPosition(1) : origin;
    }
    const float length = math::Vector3::Distance(origin, lineEnd);
    math::Vector3 size = collider->size();
    // A box grows both ways from its centre, so the centre moves to half the length: a length of 6
    // with the centre at 3 covers 0 to 6 along the line, starting at the spawner's end.
    size.y = length;
    collider->SetSize(size);
    math::Vector3 centre = collider->center();
    centre.y = length * 0.5f;
    collider->SetCenter(centre);
    const math::Vector3 p0 = renderer->positionCount() >= 1 ? renderer->GetPosition(0) : origin;
    const math::Vector3 p1 = renderer->positionCount() >= 2 ? renderer->GetPosition(1) : origin;
    if (auto* ps = start.get()) ps->transform().SetPosition(p0);
    if (auto* ps = end.get()) ps->transform().SetPosition(p1);
    if (auto* ps = moving.get()) {
      const float u = runDuration > 0 ? static_cast<float>(std::fmod(elapsed, static_cast<double>(runDuration))) : 0.0f;
      // `u` drops back to just above 0 when a new run begins. Restarting the effect there clears
      // what it left behind, so the jump from p1 back to p0 leaves no streak. Without a run
      // duration `u` stays 0 and nothing is restarted.
      if (u > 0 && u < kRestartWindow) {
        ps->Stop();
        ps->Clear();
        ps->Play();
      }
      ps->transform().SetPosition(math::Vector3::Lerp(p0, p1, std::clamp(u, 0.0f, 1.0f)));
    }
  };
  // Tied to the copy, so the updates stop when the line is destroyed.
  engine::AddTo(rx::EveryUpdate().Subscribe(update), *copy);
  std::weak_ptr<LineRendererSpawnFactory> weak = weak_from_this();
  engine::Ref<engine::SceneObject> lineObject(copy);
  // The line ends by itself after its lifetime, without a call to Return.
  engine::AddTo(rx::Timer(SpawnWaitSeconds(lifetime)).Subscribe([weak, lineObject](const std::int64_t&) {
    if (auto self = weak.lock()) self->TakeBack(lineObject.get());
  }),
                *copy);
  return target;
}

void LineRendererSpawnFactory::TakeBack(engine::SceneObject* line) {
  ScoreObstacle* target = line != nullptr ? line->GetComponent<ScoreObstacle>() : nullptr;
  if (line != nullptr) engine::Destroy(line);
  // The list is put in order before the record goes out, because an observer may react by creating
  // the next line. Entries whose object has already gone are dropped on the way.
  std::erase_if(lineRenderers, [line](const engine::Ref<engine::SceneObject>& r) { return r.get() == line || !r.alive(); });
  returnObstacle.OnNext(ReturnWrapper(target));
}

// Removes the lines still in the level without publishing return records for them.
void LineRendererSpawnFactory::Dispose() {
  for (auto& ref : lineRenderers)
    if (auto* object = ref.get()) engine::Destroy(object);
  lineRenderers.clear();
}

// --- dropped on the floor under the ball ---

ScoreObstacle* PlayerPositionSpawnerFactory::Create(const SpawnFactoryArgs& args) {
  if (!args.Pattern.obstacle) {
    platform::core::Log::Error("PlayerPositionSpawnerFactory: a pattern has no obstacle template; it spawns nothing.");
    return nullptr;
  }
  // The level is looked up once and kept; the search is repeated only when the Ref is empty.
  if (levelBalls.get() == nullptr) levelBalls = engine::FindObjectOfType<ILevelBalls>();
  ILevelBalls* level = levelBalls.get();
  platform::render::Camera* camera = Camera();
  if (level == nullptr || camera == nullptr) return nullptr;
  IBall* ball = level->MainBall();
  if (ball == nullptr) return nullptr;
  math::Vector3 point;
  if (!DropPoint(camera->transform().position(), ball->AsBehaviour().transform().position(), point)) return nullptr;
  engine::SceneObject* copy = engine::Instantiate(*args.Pattern.obstacle, point, math::Quaternion::identity(), args.Root);
  if (copy == nullptr) return nullptr;
  copy->transform().SetLocalEulerAngles(math::Vector3::zero());
  auto* target = copy->GetComponent<ScoreObstacle>();
  if (target == nullptr) {
    platform::core::Log::Error("PlayerPositionSpawnerFactory: the template '" + copy->name() + "' has no score target.");
    engine::DestroyImmediate(copy);
  }
  return target;
}

// Only the floor layer is tested, so the ball and other obstacles do not stop the ray. An eye at
// (0, 10, 0) and a ball at (1, 5, 0) over a floor at height 0 give (2, 0, 0). `point` is written
// only on success.
bool PlayerPositionSpawnerFactory::DropPoint(const math::Vector3& eye, const math::Vector3& ball, math::Vector3& point) {
  const int floor = engine::LayerMask::NameToLayer(FLOOR_LAYER);
  if (floor < 0) {
    platform::core::Log::Error(std::string("PlayerPositionSpawnerFactory: the project has no layer \"") + FLOOR_LAYER + "\".");
    return false;
  }
  const math::Vector3 direction = ball - eye;
  // With the camera exactly at the ball there is no direction to cast along.
  if (direction == math::Vector3::zero()) return false;
  RaycastHit hit;
  if (!Physics::Raycast(eye, direction, hit, Physics::Infinity(), engine::LayerMask::Layer(floor))) return false;
  point = hit.point;
  return true;
}

void PlayerPositionSpawnerFactory::Return(const Pattern& pattern, ScoreObstacle* target) {
  if (target == nullptr || target->destroyRequested()) return;
  engine::Destroy(&target->gameObject(), static_cast<float>(SpawnWaitSeconds(pattern.hideDelay)));
  // Sent at once, while the object stays until its hide delay is over; the pooled factory reports
  // only after the shrink.
  returnObstacle.OnNext(ReturnWrapper(target));
}

}  // namespace game::obstacles
