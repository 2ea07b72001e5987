/*
 * Runs the frame loop and owns the state behind it: clocks, hooks, the behaviour list, the start
 * queue and the destroy queues. A frame advances the clocks, runs queued starts, then fixed steps,
 * updates, late updates and rendering hooks, and carries out destroys at its end. Starting and
 * destroying are requested at one point and done at a later, fixed one, so the lists can be walked
 * while game code changes them. The static Time, Application, Screen, QualitySettings and
 * SystemInfo accessors read and write the current engine's state, so nearly all of them need a
 * running engine.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/engine/lifecycle.h"
#include "platform/math/random.h"

namespace platform::engine {

namespace {
Engine* gCurrent = nullptr;

// The environment variable wins over the compiled-in folder, and an empty variable counts as
// unset. The last resort is relative to the working directory.
std::filesystem::path DefaultAssetsRoot() {
  if (const char* env = std::getenv("TABLERUN_ASSETS"); env != nullptr && *env != '\0') return env;
#ifdef TABLERUN_ASSETS_DIR
  return TABLERUN_ASSETS_DIR;
#else
  return "assets";
#endif
}

std::filesystem::path DefaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    return std::filesystem::path(xdg) / "tablerun";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".local" / "share" / "tablerun";
  return std::filesystem::temp_directory_path() / "tablerun";
}

// Seconds since the first call, which itself returns about zero. The steady clock does not jump
// when the system time is changed.
double WallClock() {
  using clock = std::chrono::steady_clock;
  static const auto start = clock::now();
  return std::chrono::duration<double>(clock::now() - start).count();
}

// Logs a std::exception under the given label and returns, so one failing hook or behaviour does
// not end the frame for the rest.
template <class F>
void Guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    core::Log::Error(std::string(what) + ": " + e.what());
  }
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  // Engines may nest: the destructor puts the previous one back, so they must be destroyed in
  // reverse order of construction.
  previous_ = gCurrent;
  gCurrent = this;
  if (options_.assetsRoot.empty()) options_.assetsRoot = DefaultAssetsRoot();
  settings_.dataDirectory = options_.dataDirectory.empty() ? DefaultDataDirectory() : options_.dataDirectory;
  settings_.screenWidth = options_.screenWidth;
  settings_.screenHeight = options_.screenHeight;
  settings_.safeArea = math::Rect(0, 0, static_cast<float>(options_.screenWidth), static_cast<float>(options_.screenHeight));
  Resources::SetAssetsRoot(options_.assetsRoot);
  LayerMask::Reload();
  math::Random::InitState(options_.randomSeed);
  scheduler_ = std::make_unique<platform::tasks::Scheduler>();
  scenes_.reset(new SceneManager());
  lastRealClock_ = WallClock();
}

Engine::~Engine() {
  // Scenes first (their OnDestroy hooks may still use the scheduler), then pending tasks.
  scenes_->Shutdown();
  // Carries out the destroys queued during shutdown while the scene manager and scheduler still
  // exist.
  FlushDestroys();
  scenes_.reset();
  while (!services_.empty()) services_.pop_back();
  scheduler_.reset();
  Resources::Clear();
  gCurrent = previous_;
}

Engine& Engine::Current() {
  if (gCurrent == nullptr) throw std::logic_error("No engine is running.");
  return *gCurrent;
}

Engine* Engine::TryCurrent() { return gCurrent; }

// Carries the frame clocks, not fixedTime, even when it is handed to TickFixed.
platform::tasks::FrameClock Engine::Clock() const {
  return {time_.time, time_.unscaledTime, time_.realtimeSinceStartup, time_.frameCount};
}

HookToken Engine::AddHook(FrameStage stage, std::function<void()> hook, int order) {
  Hook h{nextHookId_++, stage, order, std::move(hook)};
  // Keeps hooks sorted by stage, then order. upper_bound puts a new hook behind its equals: with
  // orders 0, 0, 5 in a stage, another 0 becomes the third, so equal hooks run in the order they
  // were added.
  auto pos = std::upper_bound(hooks_.begin(), hooks_.end(), h, [](const Hook& a, const Hook& b) {
    return a.stage != b.stage ? a.stage < b.stage : a.order < b.order;
  });
  hooks_.insert(pos, std::move(h));
  return {hooks_.empty() ? 0 : nextHookId_ - 1};
}

void Engine::RemoveHook(HookToken token) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.id == token.id; }),
               hooks_.end());
}

// A hook removed by an earlier hook of the same pass still runs in that pass, and one added during
// it waits for the next.
void Engine::RunHooks(FrameStage stage) {
  // Snapshot: a hook may add or remove hooks.
  std::vector<std::function<void()>> run;
  for (const Hook& h : hooks_)
    if (h.stage == stage) run.push_back(h.fn);
  for (auto& fn : run) Guarded("frame hook", fn);
}

// The stored index lets UnregisterBehaviour find the slot without a search; whatever moves an
// entry must update it.
void Engine::RegisterBehaviour(Behaviour& b) {
  b.registryIndex_ = behaviours_.size();
  behaviours_.push_back(&b);
}

void Engine::UnregisterBehaviour(Behaviour& b) {
  if (b.registryIndex_ < behaviours_.size() && behaviours_[b.registryIndex_] == &b) {
    // The slot is emptied, not erased, so that an index walk in progress neither skips nor repeats
    // a neighbour. FlushDestroys closes the gaps later.
    behaviours_[b.registryIndex_] = nullptr;
    ++removedBehaviours_;
  }
  // The largest index fails the range check above, so unregistering twice does nothing and the gap
  // count stays right.
  b.registryIndex_ = static_cast<std::size_t>(-1);
}

void Engine::QueueStart(Component& c) {
  if (c.inStartQueue_ || c.started_) return;
  c.inStartQueue_ = true;
  startQueue_.emplace_back(&c);
}

template <class F>
void Engine::ForEachBehaviour(F&& call) {
  // Behaviours added during the walk sit past `count` and join from the next frame.
  const std::size_t count = behaviours_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Read by index on each pass, since a callback may add a behaviour and make the vector
    // reallocate.
    Behaviour* b = behaviours_[i];
    if (b == nullptr || !b->started_ || !b->isActiveAndEnabled()) continue;
    call(*b);
  }
}

void Engine::RunStarts() {
  std::vector<Ref<Component>> queue;
  // Components queued by a Start hook go into the emptied member queue and wait for the next call.
  queue.swap(startQueue_);
  for (auto& ref : queue) {
    Component* c = ref.get();
    if (c == nullptr) continue;
    // Cleared before the checks below, so that a component skipped as disabled can be queued again
    // by QueueStart.
    c->inStartQueue_ = false;
    auto* b = dynamic_cast<Behaviour*>(c);
    if (b == nullptr || c->started_) continue;
    // A component disabled again before its first frame starts when it is next enabled.
    if (!b->isActiveAndEnabled()) continue;
    // Set before the call, so a Start that throws is not retried and the behaviour still gets its
    // updates.
    b->started_ = true;
    Guarded((b->GetType().name + ".Start").c_str(), [&] { b->Start(); });
  }
}

void Engine::QueueDestroy(Object& object, double delaySeconds) {
  // The delay counts in scaled game time: at time 10 a delay of 2.5 falls due at 12.5, and a time
  // scale of 0 holds it back.
  if (delaySeconds > 0) {
    delayedDestroys_.push_back({Ref<Object>(&object), time_.time + delaySeconds});
    return;
  }
  if (auto* o = dynamic_cast<SceneObject*>(&object)) {
    // A repeated request ends here, which keeps each target in the queue once.
    if (o->destroyRequested()) return;
    Lifecycle::MarkDestroyed(*o);
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    if (c->destroyRequested()) return;
    if (dynamic_cast<Transform*>(c) != nullptr)
      throw std::invalid_argument("A transform cannot be destroyed alone; destroy its object.");
    Lifecycle::MarkDestroyed(*c);
  } else {
    return;
  }
  // The target is only marked so far; FlushDestroys finishes it.
  destroyTargets_.push_back(&object);
}

void Engine::RunDelayedDestroys() {
  if (delayedDestroys_.empty()) return;
  std::vector<DelayedDestroy> due;
  // Moves the due entries to the back in their queued order. At time 12.5, dues of 12.5, 20 and 11
  // leave 20 waiting and pass on 12.5, then 11.
  auto it = std::stable_partition(delayedDestroys_.begin(), delayedDestroys_.end(),
                                  [&](const DelayedDestroy& d) { return d.due > time_.time; });
  due.assign(std::make_move_iterator(it), std::make_move_iterator(delayedDestroys_.end()));
  delayedDestroys_.erase(it, delayedDestroys_.end());
  for (auto& d : due)
    if (Object* o = d.target.get()) QueueDestroy(*o, 0);
}

void Engine::FlushDestroys() {
  // OnDestroy hooks may destroy more; keep going until nothing is left.
  while (!destroyTargets_.empty()) {
    std::vector<Object*> batch;
    // Taking the batch out first lets hooks queue further targets without disturbing this loop.
    batch.swap(destroyTargets_);
    for (Object* target : batch) {
      if (auto* o = dynamic_cast<SceneObject*>(target)) {
        // A child whose ancestor is also in the batch goes with the ancestor.
        bool ancestorQueued = false;
        for (SceneObject* p = o->parent(); p != nullptr; p = p->parent())
          if (std::find(batch.begin(), batch.end(), p) != batch.end()) ancestorQueued = true;
        if (!ancestorQueued) Lifecycle::Finish(*o);
      } else if (auto* c = dynamic_cast<Component*>(target)) {
        // A component whose object is being destroyed too is left to the object's own destroy.
        if (!c->gameObject().destroyRequested()) Lifecycle::Finish(*c);
      }
    }
  }
  // Compacts only when gaps are both numerous and the majority: 65 gaps in 120 slots qualify, 65
  // in 200 do not. The write position never passes the read position, so it works in place.
  if (removedBehaviours_ > 64 && removedBehaviours_ * 2 > behaviours_.size()) {
    std::size_t out = 0;
    for (Behaviour* b : behaviours_) {
      if (b == nullptr) continue;
      b->registryIndex_ = out;
      behaviours_[out++] = b;
    }
    behaviours_.resize(out);
    removedBehaviours_ = 0;
  }
}

void Engine::Frame() {
  // Clocks.
  double real;
  if (options_.headless) {
    // A frame time set in advance applies to one frame; the reset below drops it, used or not.
    real = nextFrameTime_.value_or(options_.headlessFrameTime);
  } else {
    double now = WallClock();
    real = now - lastRealClock_;
    lastRealClock_ = now;
  }
  nextFrameTime_.reset();
  time_.realtimeSinceStartup += real;
  // A long stall is capped before scaling. With a maximum of 0.1 and a scale of 0.5, a 2-second
  // frame adds 2 to realtimeSinceStartup, 0.1 to unscaledTime and 0.05 to time.
  double capped = std::min(real, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = capped;
  time_.deltaTime = capped * time_.timeScale;
  time_.unscaledTime += capped;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  // 1. Input.
  RunHooks(FrameStage::Input);
  // 2. Start of everything enabled since the last frame.
  RunStarts();
  // 3. Fixed steps.
  time_.accumulator += time_.deltaTime;
  // Read once per frame, so a step length changed during a step applies from the next frame.
  const double step = time_.fixedDeltaTime;
  // Whatever is left carries over: 0.05 seconds at a step of 0.02 gives two steps and leaves 0.01.
  // The small tolerance stops rounding from delaying a step that is due, and the step > 0 test
  // keeps the loop finite.
  while (step > 0 && time_.accumulator + 1e-9 >= step) {
    time_.accumulator -= step;
    time_.fixedTime += step;
    time_.fixedUnscaledTime += step;
    // While this is set, Time::deltaTime and Time::time report fixed-step values, also to the
    // tasks and hooks run below.
    time_.inFixedTimeStep = true;
    ForEachBehaviour([](Behaviour& b) { Guarded("FixedUpdate", [&] { b.FixedUpdate(); }); });
    scheduler_->TickFixed(Clock());
    RunHooks(FrameStage::FixedPhysics);
    RunHooks(FrameStage::FixedLate);
    time_.inFixedTimeStep = false;
  }
  // 4. Update, streams, timers, tasks, delayed destroys, tweens.
  ForEachBehaviour([](Behaviour& b) { Guarded("Update", [&] { b.Update(); }); });
  // Tasks run after every Update, so they see this frame's changes.
  scheduler_->Tick(Clock());
  RunDelayedDestroys();
  RunHooks(FrameStage::Update);
  // 5. LateUpdate, visibility, render.
  ForEachBehaviour([](Behaviour& b) { Guarded("LateUpdate", [&] { b.LateUpdate(); }); });
  RunHooks(FrameStage::PostLate);
  RunHooks(FrameStage::Render);
  // 6. End of frame.
  FlushDestroys();
  RunHooks(FrameStage::EndOfFrame);
  scenes_->AdvanceOperations();
  // Picks up what the end-of-frame hooks and scene operations queued after the first flush.
  FlushDestroys();
}

void Engine::RunFrames(int count) {
  // The quit flag is tested between frames, so the frame that asks to quit still completes.
  for (int i = 0; i < count && !settings_.quitRequested; ++i) Frame();
}

// Tests the condition before each frame and once after the last, so zero frames still gives an
// answer. It does not look at the quit flag.
bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Frame();
  }
  return done();
}

// ---- Free functions --------------------------------------------------------------------------

void Destroy(Object* object, float delaySeconds) {
  if (object == nullptr || !object->IsAlive()) return;
  Engine::Current().QueueDestroy(*object, delaySeconds);
}

void DestroyImmediate(Object* object) {
  if (object == nullptr || !object->IsAlive()) return;
  Engine& e = Engine::Current();
  e.QueueDestroy(*object, 0);
  // Flushes the whole queue, so targets queued earlier in the frame are finished now as well.
  e.FlushDestroys();
}

// Visits the loaded scenes, then the kept scene. A visitor returning false ends the whole search,
// not just the current root.
void ForEachObject(bool includeInactive, const std::function<bool(SceneObject&)>& visit) {
  auto& manager = SceneManager::Instance();
  std::vector<Scene*> scenes = manager.LoadedScenes();
  scenes.push_back(&manager.keptScene());
  for (Scene* scene : scenes)
    for (const auto& root : scene->roots())
      if (!root->Walk(includeInactive, [&](const SceneObject& o) { return visit(const_cast<SceneObject&>(o)); }))
        return;
}

// For "A/B/C" each active object named A is tried in turn, looking up "B/C" below it, until one
// has an active match. Without a slash the first active object of that name is returned.
SceneObject* FindObject(std::string_view nameOrPath) {
  auto slash = nameOrPath.find('/');
  std::string_view first = nameOrPath.substr(0, slash);
  SceneObject* found = nullptr;
  ForEachObject(false, [&](SceneObject& o) {
    if (o.name() != first) return true;
    if (slash == std::string_view::npos) {
      found = &o;
    } else if (Transform* t = o.transform().Find(nameOrPath.substr(slash + 1))) {
      if (t->gameObject().activeInHierarchy()) found = &t->gameObject();
    }
    return found == nullptr;
  });
  return found;
}

std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) {
  std::vector<SceneObject*> out;
  ForEachObject(false, [&](SceneObject& o) {
    if (o.CompareTag(tag)) out.push_back(&o);
    return true;
  });
  return out;
}

// ---- Time ------------------------------------------------------------------------------------

namespace {
// Throws std::logic_error when no engine is running, as does S() below.
TimeState& T() { return Engine::Current().time(); }
}  // namespace

float Time::deltaTime() {
  auto& t = T();
  return static_cast<float>(t.inFixedTimeStep ? t.fixedDeltaTime : t.deltaTime);
}
float Time::unscaledDeltaTime() {
  auto& t = T();
  return static_cast<float>(t.inFixedTimeStep ? t.fixedDeltaTime : t.unscaledDeltaTime);
}
float Time::fixedDeltaTime() { return static_cast<float>(T().fixedDeltaTime); }
void Time::SetFixedDeltaTime(float seconds) {
  // Written as a negation so that NaN is refused too.
  if (!(seconds > 0)) {
    core::Log::Error("Time.fixedDeltaTime must be positive; kept " + std::to_string(T().fixedDeltaTime));
    return;
  }
  T().fixedDeltaTime = seconds;
}
float Time::maximumDeltaTime() { return static_cast<float>(T().maximumDeltaTime); }
void Time::SetMaximumDeltaTime(float seconds) {
  if (seconds > 0) T().maximumDeltaTime = seconds;
}
float Time::timeScale() { return static_cast<float>(T().timeScale); }
void Time::SetTimeScale(float scale) {
  // Zero is allowed and stops scaled time; negative, NaN and infinite values leave the old scale
  // in place.
  if (!(scale >= 0) || !std::isfinite(scale)) {
    core::Log::Error("Time.timeScale must be zero or positive; kept " + std::to_string(T().timeScale));
    return;
  }
  T().timeScale = scale;
}
float Time::time() {
  auto& t = T();
  return static_cast<float>(t.inFixedTimeStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
// Keeps the precision a float loses: past 131072 seconds, about 36 hours, neighbouring floats are
// 1/64 second apart.
double Time::realtimeSinceStartupAsDouble() { return T().realtimeSinceStartup; }
float Time::timeSinceLevelLoad() { return static_cast<float>(T().time - T().levelLoadTime); }
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
std::int64_t Time::frameCount() { return T().frameCount; }
bool Time::inFixedTimeStep() { return T().inFixedTimeStep; }

// ---- Application, Screen, QualitySettings, SystemInfo ----------------------------------------

namespace {
Engine::Settings& S() { return Engine::Current().settings(); }
}  // namespace

int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
// Uses TryCurrent, so it can be asked without an engine.
bool Application::isPlaying() { return Engine::TryCurrent() != nullptr; }
bool Application::isHeadless() { return Engine::Current().options().headless; }
const std::filesystem::path& Application::persistentDataPath() { return S().dataDirectory; }
std::string Application::version() { return "1.0.0"; }
void Application::Quit() { S().quitRequested = true; }
bool Application::quitRequested() { return S().quitRequested; }

int Screen::width() { return S().screenWidth; }
int Screen::height() { return S().screenHeight; }
math::Rect Screen::safeArea() { return S().safeArea; }
float Screen::dpi() { return S().dpi; }
bool Screen::fullScreen() { return S().fullScreen; }
void Screen::SetSize(int w, int h) {
  auto& s = S();
  // Must be worked out before the size changes. A safe area covering all of 800x600 follows a
  // resize to 1024x768, while a custom one stays as set.
  bool safeWasFull = s.safeArea.x == 0 && s.safeArea.y == 0 && s.safeArea.width == static_cast<float>(s.screenWidth) &&
                     s.safeArea.height == static_cast<float>(s.screenHeight);
  s.screenWidth = std::max(1, w);
  s.screenHeight = std::max(1, h);
  if (safeWasFull) s.safeArea = math::Rect(0, 0, static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight));
}
void Screen::SetSafeArea(const math::Rect& area) { S().safeArea = area; }
void Screen::SetDpi(float value) { S().dpi = value; }
void Screen::SetFullScreen(bool value) { S().fullScreen = value; }

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> kNames{"Low", "Medium", "High"};
  return kNames;
}
int QualitySettings::GetQualityLevel() { return S().qualityLevel; }
void QualitySettings::SetQualityLevel(int level) {
  // Out-of-range levels go to the nearest end: with three names, 7 becomes 2 and -1 becomes 0.
  S().qualityLevel = std::clamp(level, 0, static_cast<int>(names().size()) - 1);
}

int SystemInfo::graphicsMemorySize() { return S().graphicsMemory; }
void SystemInfo::SetGraphicsMemorySize(int megabytes) { S().graphicsMemory = megabytes; }
std::string SystemInfo::deviceModel() { return "Desktop"; }

}  // namespace platform::engine
