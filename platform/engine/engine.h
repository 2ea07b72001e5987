#pragma once
/// The engine: owns scenes, clocks and the main-loop scheduler, and runs the frame loop in one
/// fixed order (see `Engine::Frame`). Also the free functions game code calls: Instantiate,
/// Destroy and the object finds.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/layers.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/tasks/scheduler.h"

namespace platform::engine {

/// How an engine starts.
struct EngineOptions {
  bool headless = true;
  /// Folder with `Resources/` and `Scenes/`; empty: $TABLERUN_ASSETS, else the source tree's assets.
  std::filesystem::path assetsRoot;
  /// Where preferences and logs go; empty: $XDG_DATA_HOME/tablerun (or ~/.local/share/tablerun).
  std::filesystem::path dataDirectory;
  /// Length of one headless frame in seconds (the virtual clock).
  double headlessFrameTime = 1.0 / 60.0;
  std::uint32_t randomSeed = 12345;
  int screenWidth = 1080;
  int screenHeight = 2340;
};

/// Where in the frame a hook runs. The order of the enumerators is the order of the frame.
enum class FrameStage {
  Input,         ///< SDL or injected events become touches and pointer events
  FixedPhysics,  ///< once per fixed step after FixedUpdate: the physics step and contact dispatch
  FixedLate,     ///< once per fixed step after physics: the physics-step tween lane
  Update,        ///< after Update hooks and task continuations: tweens
  PostLate,      ///< after LateUpdate: visibility
  Render,        ///< drawing
  EndOfFrame,    ///< after destroys, before scene operations advance
};

/// Identifies an added hook.
struct HookToken {
  std::uint64_t id = 0;
};

/// A per-engine service (the physics world, the renderer, the audio device): made on first use,
/// destroyed after the scenes, in reverse order of creation.
class EngineService {
 public:
  virtual ~EngineService() = default;
};

/// The running engine. Exactly one is current at a time; tests make one per test.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();

  const EngineOptions& options() const { return options_; }

  /// One frame, in this order: input; Start of components not started yet; fixed steps
  /// (FixedUpdate, step streams and waits, physics, physics tween lane) while the accumulator
  /// holds a step; Update, every-frame streams, timers and task continuations, due delayed
  /// destroys, tweens; LateUpdate, visibility, render; destroys; scene operations.
  void Frame();
  void RunFrames(int count);
  /// Runs frames until `done` holds (checked after each frame); false when maxFrames ran out.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);
  /// Headless: the next frame lasts `seconds` instead of the default frame time.
  void SetNextFrameTime(double seconds) { nextFrameTime_ = seconds; }

  /// The engine's service of type T, made with `T(Engine&)` on first use.
  template <class T>
  T& GetService() {
    if (T* existing = TryGetService<T>()) return *existing;
    auto made = std::make_unique<T>(*this);
    T* raw = made.get();
    services_.push_back({typeid(T), std::move(made)});
    return *raw;
  }
  template <class T>
  T* TryGetService() const {
    for (const auto& s : services_)
      if (s.type == typeid(T)) return static_cast<T*>(s.service.get());
    return nullptr;
  }

  HookToken AddHook(FrameStage stage, std::function<void()> hook, int order = 0);
  void RemoveHook(HookToken token);

  SceneManager& scenes() { return *scenes_; }
  TimeState& time() { return time_; }
  platform::tasks::Scheduler& scheduler() { return *scheduler_; }

  // Used by the object model; game code calls the free functions below.
  void RegisterBehaviour(Behaviour& behaviour);
  void UnregisterBehaviour(Behaviour& behaviour);
  void QueueStart(Component& component);
  void QueueDestroy(Object& object, double delaySeconds);
  void FlushDestroys();

  struct Settings {
    int targetFrameRate = -1;
    int qualityLevel = 2;
    int graphicsMemory = 2048;
    int screenWidth = 1080, screenHeight = 2340;
    math::Rect safeArea{0, 0, 1080, 2340};
    float dpi = 160;
    bool fullScreen = false;
    bool quitRequested = false;
    std::filesystem::path dataDirectory;
  };
  Settings& settings() { return settings_; }

 private:
  struct Hook {
    std::uint64_t id;
    FrameStage stage;
    int order;
    std::function<void()> fn;
  };
  void RunHooks(FrameStage stage);
  void RunStarts();
  void RunDelayedDestroys();
  template <class F>
  void ForEachBehaviour(F&& call);
  platform::tasks::FrameClock Clock() const;

  struct ServiceEntry {
    std::type_index type;
    std::unique_ptr<EngineService> service;
  };

  EngineOptions options_;
  Settings settings_;
  std::vector<ServiceEntry> services_;
  TimeState time_;
  std::unique_ptr<platform::tasks::Scheduler> scheduler_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<Hook> hooks_;
  std::uint64_t nextHookId_ = 1;
  std::vector<Behaviour*> behaviours_;  // creation order; nullptr where one was removed
  std::size_t removedBehaviours_ = 0;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Object>> destroyQueue_;  // handles are dead already; kept for identity
  std::vector<Object*> destroyTargets_;
  struct DelayedDestroy {
    Ref<Object> target;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  std::optional<double> nextFrameTime_;
  double lastRealClock_ = 0;
  Engine* previous_ = nullptr;
};

/// Marks an object (with its subtree) or a component for destruction: handles go dead and
/// finds skip it at once; OnDisable and OnDestroy run at the end of the frame. With a delay
/// (scaled seconds) the mark itself happens later.
void Destroy(Object* object, float delaySeconds = 0);
inline void Destroy(Object& object, float delaySeconds = 0) { Destroy(&object, delaySeconds); }
/// Destroys at once, running OnDisable and OnDestroy now. For tools and shutdown.
void DestroyImmediate(Object* object);

/// A deep copy of a template as a new object under `parent` (or at the active scene's root),
/// keeping the template root's local placement.
SceneObject* Instantiate(const Template& original, Transform* parent = nullptr);
SceneObject* Instantiate(const Template& original, const math::Vector3& position, const math::Quaternion& rotation,
                         Transform* parent = nullptr);
/// A deep copy of a live object; references inside the copied hierarchy point into the copy,
/// references outside stay as they were.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
SceneObject* Instantiate(const SceneObject& original, const math::Vector3& position, const math::Quaternion& rotation,
                         Transform* parent = nullptr);
/// Copies the component's object and returns the copy's component of the same position.
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, Transform* parent = nullptr) {
  const SceneObject& source = original.gameObject();
  std::size_t index = 0;
  for (; index < source.components().size(); ++index)
    if (source.components()[index].get() == &original) break;
  SceneObject* copy = Instantiate(source, parent);
  return copy ? dynamic_cast<T*>(copy->components().at(index).get()) : nullptr;
}
/// Instantiates a template and returns its root's component of type T (nullptr when it has none).
template <class T>
T* InstantiateAs(const Template& original, Transform* parent = nullptr) {
  SceneObject* copy = Instantiate(original, parent);
  return copy ? copy->GetComponent<T>() : nullptr;
}

/// Every loaded scene's objects in scene order, then hierarchy order (pre-order).
void ForEachObject(bool includeInactive, const std::function<bool(SceneObject&)>& visit);

/// Every component of type T (class or interface) in the loaded scenes, in stable order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  ForEachObject(includeInactive, [&](SceneObject& o) {
    for (T* t : o.GetComponents<T>()) out.push_back(t);
    return true;
  });
  return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  ForEachObject(includeInactive, [&](SceneObject& o) {
    found = o.GetComponent<T>();
    return found == nullptr;
  });
  return found;
}
/// The first active object with that name (or path "a/b"), nullptr when none.
SceneObject* FindObject(std::string_view nameOrPath);
std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag);

}  // namespace platform::engine
