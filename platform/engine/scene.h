#pragma once
/// Scenes and the scene manager: single and additive loads from `assets/Scenes/NAME.json`,
/// asynchronous unloads, the active scene, objects kept across loads and the build's scene list.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/engine/scene_object.h"

namespace platform::engine {

/// How a load treats the scenes already loaded.
enum class LoadSceneMode { Single = 0, Additive = 1 };

/// A loaded scene: owns its root objects.
class Scene {
 public:
  Scene(std::string name, std::string path, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  /// "Scenes/NAME.json" for a scene from the build, empty for one made at run time.
  const std::string& path() const { return path_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  std::size_t rootCount() const;
  /// Root objects in order, without destroyed ones.
  std::vector<SceneObject*> GetRootGameObjects() const;
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

 private:
  friend class SceneObject;
  friend class Transform;
  friend class SceneManager;
  friend class Engine;
  friend class Lifecycle;
  std::string name_;
  std::string path_;
  int buildIndex_;
  bool loaded_ = false;
  bool unloading_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

/// An operation that completes at a later frame (scene load or unload, asset release).
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : progress_; }
  /// Set when the operation failed (the scene file was malformed); the operation is still done.
  const std::string& error() const { return error_; }
  /// Runs `callback` once the operation is done (at once when it already is).
  void OnCompleted(std::function<void()> callback);

  /// Completes the operation and runs its callbacks. Engine use.
  void Complete(std::string error = {});

 private:
  bool done_ = false;
  float progress_ = 0;
  std::string error_;
  std::vector<std::function<void()>> callbacks_;
};

/// Owns the loaded scenes. Reached through `SceneManager::Instance()` or the engine.
class SceneManager {
 public:
  static SceneManager& Instance();

  /// Loads at once (this call returns with the objects awake). Throws on a missing or malformed file.
  Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  /// Queues a load that happens at the end of this frame; nullptr (and a logged error) for a
  /// name the build does not have.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  /// Queues an unload for the end of this frame: every root object is destroyed.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
  /// Queues a release of cached resources nobody holds, done at the end of this frame.
  std::shared_ptr<AsyncOperation> UnloadUnusedAssetsAsync();
  /// Loads a scene from a document rather than a file (tools and tests).
  Scene* LoadSceneFromJson(const Json& document, std::string_view name, LoadSceneMode mode = LoadSceneMode::Additive);
  /// An empty scene made at run time.
  Scene* CreateScene(std::string_view name);

  Scene* GetActiveScene() const { return active_; }
  bool SetActiveScene(Scene* scene);
  Scene* GetSceneByName(std::string_view name) const;
  /// Loaded scenes in load order, without the scene of kept objects.
  int sceneCount() const;
  Scene* GetSceneAt(int index) const;
  std::vector<Scene*> LoadedScenes() const;
  /// The hidden scene that holds objects kept across loads.
  Scene& keptScene();

  /// Every scene file under `assets/Scenes/`, sorted by name; the index is the build index.
  const std::vector<std::string>& BuildScenes() const;
  int sceneCountInBuildSettings() const { return static_cast<int>(BuildScenes().size()); }
  /// -1 when the build has no scene of that name.
  int BuildIndexOf(std::string_view name) const;

  platform::core::Event<Scene*, LoadSceneMode>& sceneLoaded() { return sceneLoaded_; }
  platform::core::Event<Scene*>& sceneUnloaded() { return sceneUnloaded_; }
  platform::core::Event<Scene*, Scene*>& activeSceneChanged() { return activeSceneChanged_; }

  /// Runs queued loads and unloads; the engine calls it at the end of every frame.
  void AdvanceOperations();
  /// Destroys every scene at once (engine shutdown).
  void Shutdown();

 private:
  friend class Engine;
  SceneManager();
  struct Pending {
    enum class Kind { Load, Unload, ReleaseAssets } kind;
    std::string name;
    LoadSceneMode mode;
    Scene* scene;
    std::shared_ptr<AsyncOperation> op;
  };
  Scene* DoLoad(const Json& document, std::string_view name, std::string path, LoadSceneMode mode);
  void DoUnload(Scene* scene);
  void FreeUnloaded();

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> kept_;
  Scene* active_ = nullptr;
  std::vector<Pending> pending_;
  mutable std::vector<std::string> buildScenes_;
  mutable bool buildScanned_ = false;
  platform::core::Event<Scene*, LoadSceneMode> sceneLoaded_;
  platform::core::Event<Scene*> sceneUnloaded_;
  platform::core::Event<Scene*, Scene*> activeSceneChanged_;
};

/// Keeps a root object (and its subtree) across scene loads.
void DontDestroyOnLoad(SceneObject& object);

}  // namespace platform::engine
