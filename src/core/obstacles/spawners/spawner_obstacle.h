#pragma once
/// `SpawnerObstacle`: keeps putting score targets on the table during play. It walks its
/// patterns round and round, asks its factory for each target, announces it, takes it back after
/// its first hit or its lifetime, and waits a fixed time or until a target has been taken back.

#include <memory>
#include <string>
#include <vector>

#include "core/table/obstacle_interfaces.h"
#include "core/obstacles/spawners/spawn_factories.h"
#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"
#include "platform/tasks/cancellation.h"
#include "platform/tasks/task.h"

namespace game::obstacles {

class SpawnerObstacle : public platform::engine::Behaviour,
                        public IStartInitialized,
                        public virtual platform::rx::IObservable<SpawnWrapper>,
                        public virtual platform::rx::IObservable<ReturnWrapper>,
                        public virtual platform::rx::IDisposable {
  TR_COMPONENT(SpawnerObstacle, platform::engine::Behaviour)

 public:
  using Pattern = obstacles::Pattern;

  /// The text a failed run is logged with: {0} the failure's message, {1} the failure itself.
  static constexpr const char* kFailureFormat = "Message: \"{0}\" Type: \"{1}\"";

  SpawnerObstacle();
  ~SpawnerObstacle() override;

  /// Start of play: hands the camera to the factory and starts the run (once).
  void Init(const InitializedWrapper& wrapper) override;
  /// One record per spawned target.
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<SpawnWrapper>> observer) override;
  /// The factory's returns; nothing without a factory.
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<ReturnWrapper>> observer) override;
  /// Stops the run and disposes the factory.
  void Dispose() override;
  void OnDestroy() override;

  platform::rx::Observable<SpawnWrapper> SpawnStream() { return Observe<SpawnWrapper>(*this); }
  platform::rx::Observable<ReturnWrapper> ReturnStream() { return Observe<ReturnWrapper>(*this); }

  /// True while the run goes on.
  bool IsRunning() const { return running_; }

  /// The failure text of the log: the format above with a failure's message and kind.
  static std::string FailureText(const std::string& message, const std::string& failure);

  /// Seconds of game time before the first spawn.
  float delay = 0;
  std::shared_ptr<ISpawnFactory> spawnFactory;
  std::vector<Pattern> patterns;

  static void Fields(platform::engine::FieldList<SpawnerObstacle>& f);

 private:
  platform::tasks::Task<> Run(platform::tasks::CancellationToken token);
  /// Takes a target back once, by its first hit or its lifetime.
  void Track(const Pattern& pattern, ScoreObstacle* target);

  /// The per-target watches still waiting (ended with the spawner's object).
  struct Tracked {
    platform::rx::CompositeDisposable group;
    bool done = false;
  };
  std::vector<std::shared_ptr<Tracked>> tracked_;

  platform::rx::Subject<SpawnWrapper> spawn;
  platform::tasks::CancellationTokenSource process;
  bool started_ = false;
  bool running_ = false;
  bool disposed_ = false;
};

}  // namespace game::obstacles
