/*
 * Loads, activates, unloads and lists scenes, and runs the queued operations that do this later.
 * Direct loads and queued ones meet in DoLoad, which builds the objects, adds the scene to the
 * list, may make it active, activates its roots and then announces it. Unloading has two steps:
 * DoUnload destroys the roots and clears the loaded flag, and FreeUnloaded later deletes the scene
 * itself. Queued work waits until AdvanceOperations is called. A separate kept scene, outside the
 * normal list, holds objects that must outlive scene changes.
 */
#include "platform/engine/scene.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/serialization.h"

namespace platform::engine {

// ---- Scene -----------------------------------------------------------------------------------

Scene::Scene(std::string name, std::string path, int buildIndex)
    : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

// Roots marked for destruction can still be in the list, so they are left out here and in
// GetRootGameObjects, which keeps the two in agreement.
std::size_t Scene::rootCount() const {
  return static_cast<std::size_t>(std::count_if(roots_.begin(), roots_.end(), [](auto& r) { return !r->destroyRequested(); }));
}

std::vector<SceneObject*> Scene::GetRootGameObjects() const {
  std::vector<SceneObject*> out;
  for (const auto& r : roots_)
    if (!r->destroyRequested()) out.push_back(r.get());
  return out;
}

// ---- AsyncOperation --------------------------------------------------------------------------

void AsyncOperation::OnCompleted(std::function<void()> callback) {
  // A callback added after completion runs at once, inside this call.
  if (done_) callback();
  else callbacks_.push_back(std::move(callback));
}

// Only the first call counts; later ones change neither the error nor the callbacks. Progress
// becomes 1 after a failure too, so the error text is what tells the two apart.
void AsyncOperation::Complete(std::string error) {
  if (done_) return;
  done_ = true;
  progress_ = 1;
  error_ = std::move(error);
  // The list is moved out and `done_` is already set, so a callback that adds another one has it
  // run immediately and does not disturb this loop.
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& cb : callbacks) {
    try {
      cb();
    } catch (const std::exception& e) {
      core::Log::Error(std::string("AsyncOperation continuation: ") + e.what());
    }
  }
}

// ---- SceneManager ----------------------------------------------------------------------------

SceneManager::SceneManager() : kept_(std::make_unique<Scene>("DontDestroyOnLoad", "", -1)) { kept_->loaded_ = true; }

SceneManager& SceneManager::Instance() { return Engine::Current().scenes(); }

// This scene is not in `scenes_`, so it is not counted, found by name or unloaded by a Single
// load, and SetActiveScene refuses it.
Scene& SceneManager::keptScene() { return *kept_; }

// Scans the folder once and keeps the result, so scene files added later are not noticed. Build
// indices are positions in the sorted names: Boss, Level1 and Menu get 0, 1 and 2.
const std::vector<std::string>& SceneManager::BuildScenes() const {
  if (!buildScanned_) {
    buildScanned_ = true;
    std::error_code ec;
    auto dir = Resources::AssetsRoot() / "Scenes";
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
      if (it->is_regular_file() && it->path().extension() == ".json") buildScenes_.push_back(it->path().stem().string());
    }
    std::sort(buildScenes_.begin(), buildScenes_.end());
  }
  return buildScenes_;
}

int SceneManager::BuildIndexOf(std::string_view name) const {
  const auto& scenes = BuildScenes();
  auto it = std::find(scenes.begin(), scenes.end(), name);
  return it == scenes.end() ? -1 : static_cast<int>(it - scenes.begin());
}

namespace {
Json ReadSceneFile(std::string_view name) {
  auto file = Resources::AssetsRoot() / "Scenes" / (std::string(name) + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SerializationError("Scene '" + std::string(name) + "' is not in the build (no " + file.string() + ")");
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return platform::json::Parse(ss.str(), "Scenes/" + std::string(name) + ".json");
  } catch (const std::exception& e) {
    // Parse errors are rethrown as SerializationError, so a missing file and a malformed one reach
    // the caller as the same type.
    throw SerializationError(e.what());
  }
}
}  // namespace

// Loads before returning and throws for an unknown name, while LoadSceneAsync logs the same
// mistake and returns nullptr.
Scene* SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  if (BuildIndexOf(name) < 0)
    throw SerializationError("Scene '" + std::string(name) + "' is not in the build.");
  Json doc = ReadSceneFile(name);
  return DoLoad(doc, name, "Scenes/" + std::string(name) + ".json", mode);
}

Scene* SceneManager::LoadSceneFromJson(const Json& document, std::string_view name, LoadSceneMode mode) {
  return DoLoad(document, name, "", mode);
}

Scene* SceneManager::DoLoad(const Json& document, std::string_view name, std::string path, LoadSceneMode mode) {
  std::string source = path.empty() ? "scene '" + std::string(name) + "'" : path;
  if (!document.is_object()) throw SerializationError(source + ": expected a JSON object at the top");
  auto objects = document.find("objects");
  if (objects == document.end()) throw SerializationError(source + ": the scene has no \"objects\" array");
  if (mode == LoadSceneMode::Single) {
    // LoadedScenes returns a separate vector, so handlers that run during an unload may change
    // `scenes_` without breaking this loop. The shape checks above come first, so a document
    // failing them leaves the current scenes loaded.
    for (Scene* s : LoadedScenes()) DoUnload(s);
    FreeUnloaded();
  }
  auto scene = std::make_unique<Scene>(std::string(name), path, BuildIndexOf(name));
  Scene* raw = scene.get();
  std::vector<SceneObject*> roots;
  try {
    // Built fully before it joins the scene list, so a malformed file leaves nothing behind.
    roots = BuildObjects(*objects, *raw, nullptr, source);
  } catch (...) {
    // Roots already attached to the half-built scene are marked destroyed before they are freed,
    // and the scene goes with its unique_ptr.
    for (auto& r : raw->roots_) Lifecycle::MarkDestroyed(*r);
    raw->roots_.clear();
    throw;
  }
  // Must be set before SetActiveScene, which refuses a scene that is not loaded.
  raw->loaded_ = true;
  scenes_.push_back(std::move(scene));
  if (active_ == nullptr || mode == LoadSceneMode::Single) SetActiveScene(raw);
  if (mode == LoadSceneMode::Single) Engine::Current().time().levelLoadTime = Engine::Current().time().time;
  // Activation waits until the scene is listed and active, so code it runs can already find the
  // scene. One root may destroy a later one, hence the check just before each turn.
  for (SceneObject* r : roots)
    if (r->IsAlive()) Lifecycle::Activate(*r);
  sceneLoaded_.Invoke(raw, mode);
  return raw;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  if (BuildIndexOf(name) < 0) {
    core::Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build.");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({Pending::Kind::Load, std::string(name), mode, nullptr, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  return UnloadSceneAsync(GetSceneByName(name));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
  if (scene == nullptr || !scene->loaded_ || scene->unloading_ || scene == kept_.get()) return nullptr;
  // Set at once, not when the work runs: a second request gets nullptr and GetSceneByName skips
  // the scene, though it still counts as loaded until then.
  scene->unloading_ = true;
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({Pending::Kind::Unload, scene->name(), LoadSceneMode::Additive, scene, op});
  return op;
}

// Queued with the scene operations and run in order, so a request made after an unload sees the
// cache once that scene's objects have been destroyed.
std::shared_ptr<AsyncOperation> SceneManager::UnloadUnusedAssetsAsync() {
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({Pending::Kind::ReleaseAssets, "", LoadSceneMode::Additive, nullptr, op});
  return op;
}

// The new scene is empty, counts as loaded immediately and has build index -1. It becomes active
// only when no other scene is, and `sceneLoaded_` is not raised.
Scene* SceneManager::CreateScene(std::string_view name) {
  auto scene = std::make_unique<Scene>(std::string(name), "", -1);
  scene->loaded_ = true;
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  if (active_ == nullptr) SetActiveScene(raw);
  return raw;
}

bool SceneManager::SetActiveScene(Scene* scene) {
  if (scene == nullptr || !scene->loaded_ || scene == kept_.get()) return false;
  Scene* old = active_;
  active_ = scene;
  if (old != scene) activeSceneChanged_.Invoke(old, scene);
  return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (const auto& s : scenes_)
    if (s->loaded_ && !s->unloading_ && s->name() == name) return s.get();
  return nullptr;
}

int SceneManager::sceneCount() const { return static_cast<int>(LoadedScenes().size()); }

// The index counts loaded scenes in list order and is not a build index; it shifts when an earlier
// scene is unloaded.
Scene* SceneManager::GetSceneAt(int index) const {
  auto scenes = LoadedScenes();
  if (index < 0 || index >= static_cast<int>(scenes.size())) throw std::out_of_range("No scene at index " + std::to_string(index));
  return scenes[static_cast<std::size_t>(index)];
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_)
    if (s->loaded_) out.push_back(s.get());
  return out;
}

void SceneManager::DoUnload(Scene* scene) {
  scene->unloading_ = true;
  for (auto& r : scene->roots_) Engine::Current().QueueDestroy(*r, 0);
  // Flushing now means the roots are dealt with before the scene stops counting as loaded and
  // before listeners hear of it.
  Engine::Current().FlushDestroys();
  scene->loaded_ = false;
  if (active_ == scene) {
    // Cleared first, so listeners get null as the old scene. The first scene still loaded takes
    // over; if there is none, the active scene stays null and no change is announced.
    active_ = nullptr;
    for (const auto& s : scenes_)
      if (s->loaded_) {
        SetActiveScene(s.get());
        break;
      }
  }
  // The pointer is still valid for listeners because the scene object stays in `scenes_` until
  // FreeUnloaded runs.
  sceneUnloaded_.Invoke(scene);
}

// A scene that still has roots is kept, since deleting it would delete them too; a later call
// tries again.
void SceneManager::FreeUnloaded() {
  scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [](auto& s) { return !s->loaded_ && s->roots_.empty(); }),
                scenes_.end());
}

void SceneManager::AdvanceOperations() {
  if (pending_.empty()) return;
  std::vector<Pending> work;
  // Taking the whole queue first means that operations requested by callbacks or scene code during
  // this pass wait for the next call.
  work.swap(pending_);
  for (auto& p : work) {
    std::string error;
    if (p.kind == Pending::Kind::Load) {
      try {
        Json doc = ReadSceneFile(p.name);
        DoLoad(doc, p.name, "Scenes/" + p.name + ".json", p.mode);
      } catch (const std::exception& e) {
        // A failed load still completes its operation, carrying this text, so waiting callbacks
        // run either way.
        error = e.what();
        core::Log::Error(error);
      }
    } else if (p.kind == Pending::Kind::Unload) {
      DoUnload(p.scene);
    } else {
      Resources::UnloadUnusedAssets();
    }
    FreeUnloaded();
    p.op->Complete(error);
  }
}

// Dropped operations are not completed, so their callbacks do not run. Every root, kept ones
// included, is queued and flushed while its scene still exists; the scenes are freed last, and no
// unload or active-scene events are raised.
void SceneManager::Shutdown() {
  pending_.clear();
  for (const auto& s : scenes_)
    for (auto& r : s->roots_) Engine::Current().QueueDestroy(*r, 0);
  for (auto& r : kept_->roots_) Engine::Current().QueueDestroy(*r, 0);
  Engine::Current().FlushDestroys();
  for (const auto& s : scenes_) s->loaded_ = false;
  active_ = nullptr;
  scenes_.clear();
}

// Moves a whole tree: called on a "Hand" below "Player", it keeps "Player" and everything under
// it. An object already in the kept scene is left alone.
void DontDestroyOnLoad(SceneObject& object) {
  SceneObject* root = &object;
  if (root->parent() != nullptr) {
    core::Log::Warning("DontDestroyOnLoad only works for root objects; keeping '" + object.transform().root().gameObject().name() + "'");
    root = &object.transform().root().gameObject();
  }
  Scene& kept = SceneManager::Instance().keptScene();
  if (root->scene() == &kept) return;
  // Detach hands over ownership and Attach takes it, with a null parent making the object a root
  // of the kept scene.
  std::unique_ptr<SceneObject> owned = Lifecycle::Detach(*root);
  if (owned) Lifecycle::Attach(std::move(owned), &kept, nullptr);
}

}  // namespace platform::engine
