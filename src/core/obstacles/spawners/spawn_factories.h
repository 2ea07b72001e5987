#pragma once
/// What a spawner obstacle spawns and how: its patterns, the records it publishes, and the
/// factories that make and take back its targets: `TargetSpawnerFactory` (pooled copies at the
/// spawn points), `LineRendererSpawnFactory` (a sweeping line between two points) and
/// `PlayerPositionSpawnerFactory` (a copy dropped on the floor under the ball).

#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/table/ball_interface.h"
#include "core/obstacles/base/score_obstacle.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/layers.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/strategy.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"
#include "utils/helpers/universal_objects_pool.h"

namespace game::obstacles {

/// A wait in seconds that the clocks accept: negative and NaN count as 0.
inline double SpawnWaitSeconds(float value) { return std::isfinite(value) && value > 0 ? value : 0.0; }

/// What the spawner waits for after each spawn.
enum class WaitType : int {
  Delay = 0,        ///< a fixed time (the pattern's `delay`)
  WaitDestroy = 1,  ///< until the factory has taken a target back
};

/// One step of a spawner's program: `count` spawns of one template, and how they live and wait.
struct Pattern {
  /// The template to spawn; its root carries a score target.
  std::shared_ptr<platform::engine::Template> obstacle;
  int count = 0;
  WaitType waitType = WaitType::Delay;
  /// Seconds of game time after each spawn (Delay patterns).
  float delay = 0;
  /// Seconds a returned target stays before it goes.
  float hideDelay = 0;
  /// Seconds a spawned target lives unless hit first (Delay patterns; the line's sweep).
  float lifetime = 0;
  /// Reset the target's local rotation to identity.
  bool setDefaultRotation = false;
  /// Where targets appear, in turn; none: at the spawner itself.
  std::vector<platform::engine::Ref<platform::engine::Transform>> spawnPoints;

  const std::shared_ptr<platform::engine::Template>& Obstacle() const { return obstacle; }
  int Count() const { return count; }
  WaitType GetWaitType() const { return waitType; }
  float Delay() const { return delay; }
  float HideDelay() const { return hideDelay; }
  float Lifetime() const { return lifetime; }
  bool SetDefaultRotation() const { return setDefaultRotation; }
  const std::vector<platform::engine::Ref<platform::engine::Transform>>& SpawnPoints() const { return spawnPoints; }

  /// Listed in the spawner's own field list (its spawn points stay with a theme's template).
  static void Fields(platform::engine::FieldList<Pattern>& f);
};

/// What a factory needs for one spawn.
struct SpawnFactoryArgs {
  SpawnFactoryArgs(obstacles::Pattern pattern, platform::engine::Transform* root, platform::engine::Transform* spawnParent,
                   platform::engine::Transform* spawner)
      : Pattern(std::move(pattern)), Root(root), SpawnParent(spawnParent), Spawner(spawner) {}

  obstacles::Pattern Pattern;
  /// The spawner's root transform.
  platform::engine::Transform* Root = nullptr;
  /// The chosen spawn point.
  platform::engine::Transform* SpawnParent = nullptr;
  /// The spawner's own transform.
  platform::engine::Transform* Spawner = nullptr;
};

/// One spawned target, where it appeared.
struct SpawnWrapper {
  SpawnWrapper(ScoreObstacle* spawnedObstacle, platform::engine::Transform* spawnParent)
      : SpawnedObstacle(spawnedObstacle), SpawnParent(spawnParent) {}
  platform::engine::Ref<ScoreObstacle> SpawnedObstacle;
  platform::engine::Ref<platform::engine::Transform> SpawnParent;
};

/// A factory has taken a target back. It names the target, so that a spawner waiting for its
/// own target is not released by the return of an earlier one (none: any target).
struct ReturnWrapper {
  ReturnWrapper() = default;
  explicit ReturnWrapper(ScoreObstacle* returned) : ReturnedObstacle(returned) {}
  platform::engine::Ref<ScoreObstacle> ReturnedObstacle;
};

/// Makes a spawner's targets and takes them back; publishes a `ReturnWrapper` for each one gone.
class ISpawnFactory : public virtual platform::rx::IObservable<ReturnWrapper>, public virtual platform::rx::IDisposable {
 public:
  ~ISpawnFactory() override = default;
  /// The level camera (the floating texts face it; the floor factory casts from it).
  virtual platform::render::Camera* Camera() const = 0;
  virtual void SetCamera(platform::render::Camera* camera) = 0;
  /// A new target for one spawn, or nullptr when this spawn makes none.
  virtual ScoreObstacle* Create(const SpawnFactoryArgs& args) = 0;
  /// Takes a target of `pattern` back.
  virtual void Return(const Pattern& pattern, ScoreObstacle* target) = 0;
};

/// The shared parts of the three factories: the return stream and the camera.
class SpawnFactoryBase : public ISpawnFactory {
 public:
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<ReturnWrapper>> observer) override {
    return returnObstacle.AsObservable().Subscribe(std::move(observer));
  }
  platform::render::Camera* Camera() const override { return camera_.get(); }
  void SetCamera(platform::render::Camera* camera) override { camera_ = camera; }
  void Dispose() override {}

 protected:
  platform::rx::Subject<ReturnWrapper> returnObstacle;

 private:
  platform::engine::Ref<platform::render::Camera> camera_;
};

/// Rents targets from one pool per template, at the spawn points; a target taken back shrinks
/// away after the pattern's `hideDelay`, gets its saved state back and returns to its pool.
class TargetSpawnerFactory final : public SpawnFactoryBase, public std::enable_shared_from_this<TargetSpawnerFactory> {
  TR_STRATEGY(TargetSpawnerFactory, ISpawnFactory)

 public:
  /// Seconds the shrinking of a returned target takes.
  static constexpr float kHideDuration = 0.2f;

  ScoreObstacle* Create(const SpawnFactoryArgs& args) override;
  void Return(const Pattern& pattern, ScoreObstacle* target) override;

  /// The pool of a template (nullptr before its first spawn).
  utils::UniversalObjectsPool<ScoreObstacle>* Pool(const platform::engine::Template* prefab) const;

  static void Fields(platform::engine::FieldList<TargetSpawnerFactory>&) {}

 private:
  std::unordered_map<const platform::engine::Template*, std::unique_ptr<utils::UniversalObjectsPool<ScoreObstacle>>> pools;
  /// Keeps the templates of the pools alive (the pools are keyed by their address).
  std::vector<std::shared_ptr<platform::engine::Template>> templates_;
};

/// A line target that sweeps from spawn point 0 to spawn point 1 over the pattern's lifetime,
/// from the spawner to whatever it meets first; it ends by its own timer.
class LineRendererSpawnFactory final : public SpawnFactoryBase, public std::enable_shared_from_this<LineRendererSpawnFactory> {
  TR_STRATEGY(LineRendererSpawnFactory, ISpawnFactory)

 public:
  /// Elapsed seconds within one run of the moving particle below which it restarts.
  static constexpr float kRestartWindow = 0.015f;

  ScoreObstacle* Create(const SpawnFactoryArgs& args) override;
  /// Nothing: the line goes by its own timer.
  void Return(const Pattern&, ScoreObstacle*) override {}
  /// Destroys every live line.
  void Dispose() override;

  /// The objects of the live lines.
  const std::vector<platform::engine::Ref<platform::engine::SceneObject>>& LineRenderers() const { return lineRenderers; }

  /// Layers the line passes through.
  platform::engine::LayerMask mask = platform::engine::LayerMask::Nothing();
  std::shared_ptr<platform::engine::Template> particleStart;
  std::shared_ptr<platform::engine::Template> particleEnd;
  std::shared_ptr<platform::engine::Template> movableParticle;
  /// Seconds one run of the moving particle along the line takes.
  float movableParticleDuration = 1;

  static void Fields(platform::engine::FieldList<LineRendererSpawnFactory>& f) {
    f("mask", &LineRendererSpawnFactory::mask);
    f("particleStart", &LineRendererSpawnFactory::particleStart);
    f("particleEnd", &LineRendererSpawnFactory::particleEnd);
    f("movableParticle", &LineRendererSpawnFactory::movableParticle);
    f("movableParticleDuration", &LineRendererSpawnFactory::movableParticleDuration);
  }

 private:
  void TakeBack(platform::engine::SceneObject* line);
  std::vector<platform::engine::Ref<platform::engine::SceneObject>> lineRenderers;
};

/// Drops a copy of the template on the floor under the level's ball (seen from the camera).
class PlayerPositionSpawnerFactory final : public SpawnFactoryBase {
  TR_STRATEGY(PlayerPositionSpawnerFactory, ISpawnFactory)

 public:
  /// The layer the target must land on.
  static constexpr const char* FLOOR_LAYER = "Floor";

  ScoreObstacle* Create(const SpawnFactoryArgs& args) override;
  /// Destroys the target after the pattern's `hideDelay` and reports it gone.
  void Return(const Pattern& pattern, ScoreObstacle* target) override;

  /// Where the ray from `eye` through `ball` meets the floor; false when it meets none.
  static bool DropPoint(const platform::math::Vector3& eye, const platform::math::Vector3& ball, platform::math::Vector3& point);

  static void Fields(platform::engine::FieldList<PlayerPositionSpawnerFactory>&) {}

 private:
  platform::engine::Ref<ILevelBalls> levelBalls;
};

}  // namespace game::obstacles
