/*
 * Runs a spawner as one coroutine that goes through the patterns in rounds until it is cancelled,
 * fails or its object is gone. Init starts it once. For each spawn, the run asks the factory for a
 * target, saves the target's state, hands it to Track and publishes it, then waits by time or for
 * its return. Track works beside the run: a hit or the lifetime timer sends the target back
 * through the factory, whose return stream can release the waiting run. Since every wait may
 * outlive the spawner, the run holds it through a Ref and looks it up again after resuming.
 */
#include "core/obstacles/spawners/spawner_obstacle.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <typeinfo>

#include "core/table/theme_lock.h"
#include "core/obstacles/impulse/mementos.h"
#include "platform/core/log.h"
#include "platform/engine/streams.h"
#include "platform/rx/time_sources.h"
#include "platform/tasks/waits.h"

namespace game::obstacles {

namespace engine = platform::engine;
namespace rx = platform::rx;
namespace tasks = platform::tasks;

namespace {

// The demangler allocates its result with malloc, hence the free; when it fails, the raw type name
// is used.
std::string Demangled(const char* name) {
  int status = 0;
  char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = status == 0 && text != nullptr ? text : name;
  std::free(text);
  return out;
}

/// The failure in its text form: its kind and its message.
std::string Describe(const std::exception& failure) { return Demangled(typeid(failure).name()) + ": " + failure.what(); }

// Replaces the first occurrence only, and leaves the text alone when the key is absent.
void Replace(std::string& text, const std::string& key, const std::string& value) {
  const auto at = text.find(key);
  if (at != std::string::npos) text.replace(at, key.size(), value);
}

}  // namespace

void Pattern::Fields(engine::FieldList<Pattern>& f) {
  f("obstacle", &Pattern::obstacle);
  f("count", &Pattern::count);
  f("waitType", &Pattern::waitType);
  f("delay", &Pattern::delay);
  f("hideDelay", &Pattern::hideDelay);
  f("lifetime", &Pattern::lifetime);
  f("setDefaultRotation", &Pattern::setDefaultRotation);
  // A theme's spawner keeps the designer's patterns but takes the template's spawn points.
  level::LockField(f, "spawnPoints", &Pattern::spawnPoints, false);
}

void SpawnerObstacle::Fields(engine::FieldList<SpawnerObstacle>& f) {
  f("delay", &SpawnerObstacle::delay);
  f("spawnFactory", &SpawnerObstacle::spawnFactory);
  level::LockField(f, "patterns", &SpawnerObstacle::patterns, true);
}

SpawnerObstacle::SpawnerObstacle() = default;

SpawnerObstacle::~SpawnerObstacle() { process.Cancel(); }

// With message "x" and failure "std::runtime_error: x" the result is: Message: "x" Type:
// "std::runtime_error: x".
std::string SpawnerObstacle::FailureText(const std::string& message, const std::string& failure) {
  std::string text = kFailureFormat;
  Replace(text, "{0}", message);
  Replace(text, "{1}", failure);
  return text;
}

void SpawnerObstacle::Init(const InitializedWrapper& wrapper) {
  // The camera is handed over on every call, even when the run has already started, so a later
  // Init can still change it.
  if (spawnFactory) spawnFactory->SetCamera(wrapper.Camera());
  if (started_ || disposed_) return;  // one run per spawner
  started_ = true;
  running_ = true;
  Run(process.Token()).Forget();
}

rx::Disposable SpawnerObstacle::Subscribe(std::shared_ptr<rx::IObserver<SpawnWrapper>> observer) {
  return spawn.AsObservable().Subscribe(std::move(observer));
}

rx::Disposable SpawnerObstacle::Subscribe(std::shared_ptr<rx::IObserver<ReturnWrapper>> observer) {
  if (!spawnFactory) return rx::Disposable::Empty();
  return spawnFactory->Subscribe(std::move(observer));
}

// Setting disposed_ also bars a later Init from starting a run. The watches in tracked_ stay until
// OnDestroy, so targets already out can still be taken back.
void SpawnerObstacle::Dispose() {
  disposed_ = true;
  process.Cancel();
  if (spawnFactory) spawnFactory->Dispose();
}

void SpawnerObstacle::OnDestroy() {
  process.Cancel();
  for (const auto& t : tracked_) {
    // Marked done before the group goes, so a callback already under way returns without calling
    // the factory.
    t->done = true;
    t->group.Dispose();
  }
  tracked_.clear();
}

void SpawnerObstacle::Track(const Pattern& pattern, ScoreObstacle* target) {
  // Finished watches are dropped here, at the next spawn, rather than inside takeBack, which may
  // be running from one of them.
  std::erase_if(tracked_, [](const std::shared_ptr<Tracked>& t) { return t->done; });
  auto once = std::make_shared<Tracked>();
  tracked_.push_back(once);
  std::weak_ptr<ISpawnFactory> factory = spawnFactory;
  engine::Ref<ScoreObstacle> targetRef(target);
  // Hit and timer share this closure, and the done flag lets only the first through. It is set
  // before Return, so a nested call stops at once. The closure owns the record whose group holds
  // it; disposing the group breaks that cycle. The factory is held weakly, so a pending watch
  // doesn't keep it alive.
  auto takeBack = [once, factory, pattern, targetRef]() {
    if (once->done) return;
    once->done = true;
    once->group.Dispose();
    if (auto f = factory.lock()) f->Return(pattern, targetRef.get());
  };
  // WaitDestroy targets get no timer: here only a hit takes them back, whatever their lifetime
  // says.
  if (pattern.waitType == WaitType::Delay) {
    once->group.Add(rx::Timer(SpawnWaitSeconds(pattern.lifetime)).Subscribe([takeBack](const std::int64_t&) { takeBack(); }));
  }
  // The timer may have fired while being subscribed; adding a collision watch then would leave one
  // on a returned target.
  if (!once->done) {
    once->group.Add(target->CollisionStream().Subscribe([takeBack](const CollisionWrapper&) { takeBack(); }));
  }
}

tasks::Task<> SpawnerObstacle::Run(tasks::CancellationToken token) {
  engine::Ref<SpawnerObstacle> self(this);
  try {
    tasks::Task<> first = tasks::Delay(SpawnWaitSeconds(delay), tasks::TimeKind::Scaled, token);
    co_await first;
    while (true) {
      // Records whether this round suspended at all. With no patterns, or only counts of 0, the
      // outer loop would otherwise spin without ever giving up the thread.
      bool awaited = false;
      for (std::size_t p = 0;; ++p) {
        SpawnerObstacle* me = self.get();
        if (me == nullptr) co_return;
        if (p >= me->patterns.size()) break;
        // A copy, because the patterns vector may change while the run is suspended; the index is
        // checked against the current size at each step.
        const Pattern pattern = me->patterns[p];
        for (int j = 0; j < pattern.count; ++j) {
          token.ThrowIfCancellationRequested();
          me = self.get();
          if (me == nullptr) co_return;
          engine::Transform* point = &me->transform();
          if (!pattern.spawnPoints.empty()) {
            // Spawn points are used in turn: with 2 points and a count of 3, the spawns go to
            // points 0, 1 and 0. A point that no longer exists gives null and skips the spawn.
            point = pattern.spawnPoints[static_cast<std::size_t>(j) % pattern.spawnPoints.size()].get();
          }
          ScoreObstacle* target = nullptr;
          if (me->spawnFactory && point != nullptr) {
            target = me->spawnFactory->Create(SpawnFactoryArgs(pattern, &me->transform().root(), point, &me->transform()));
          }
          if (target == nullptr) {
            // Nothing to announce or wait for: still give the frame loop its turn.
            tasks::Task<> idle = tasks::Yield(token);
            co_await idle;
            awaited = true;
            continue;
          }
          target->SetIsCanCollision(true);
          // Saved before the target is tracked or announced, so the stored state is free of
          // changes made by hits or subscribers.
          if (auto* memento = target->GetComponent<BaseObstacleMemento>()) memento->Save();
          me->Track(pattern, target);
          me->spawn.OnNext(SpawnWrapper(target, point));

          // Subscribers to the announcement may have destroyed the spawner, so it is looked up
          // again before use.
          me = self.get();
          if (me == nullptr) co_return;
          if (pattern.waitType == WaitType::WaitDestroy && me->spawnFactory) {
            // This target's own return releases the wait; a record that names none counts too.
            auto returned = std::make_shared<bool>(false);
            engine::Ref<ScoreObstacle> mine(target);
            rx::Disposable watch = Observe<ReturnWrapper>(*me->spawnFactory).Subscribe([returned, mine](const ReturnWrapper& r) {
              if (!r.ReturnedObstacle.assigned() || r.ReturnedObstacle.get() == mine.get()) *returned = true;
            });
            std::function<bool()> isReturned = [returned] { return *returned; };
            tasks::Task<> back = tasks::WaitUntil(isReturned, token);
            try {
              co_await back;
            } catch (...) {
              // Cancellation leaves the wait as an exception; the subscription has to end on this
              // path as well.
              watch.Dispose();
              throw;
            }
            watch.Dispose();
          } else {
            tasks::Task<> pause = tasks::Delay(SpawnWaitSeconds(pattern.delay), tasks::TimeKind::Scaled, token);
            co_await pause;
          }
          awaited = true;
        }
      }
      if (!awaited) {
        // No pattern spawned or waited this round: one frame before the next round.
        tasks::Task<> idle = tasks::Yield(token);
        co_await idle;
      }
    }
  } catch (const tasks::OperationCanceledError&) {
    // A stopped run ends quietly.
  } catch (const std::exception& failure) {
    // A failure ends the run for good, since started_ stays set and Init won't start another.
    const std::string text = FailureText(failure.what(), Describe(failure));
    SpawnerObstacle* me = self.get();
    platform::core::Log::Info(me != nullptr ? text + " (SpawnerObstacle on '" + me->name() + "')" : text);
  }
  // Reached after cancellation and failure alike; the early co_return exits skip it only when
  // there is no object left to update.
  if (SpawnerObstacle* me = self.get()) me->running_ = false;
}

}  // namespace game::obstacles
