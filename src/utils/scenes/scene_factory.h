#pragma once
/// The one way the game changes scenes: show the loading overlay of the persistent "Loading"
/// scene, unload everything else, load the target scene and its extra scenes, initialise the
/// target's scene behaviour with its argument, hide the overlay and activate the scene.

#include <coroutine>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/tasks/tasks.h"

namespace game::utils {

/// The engine's missing-object error, as the awaiter of engine operations raises it.
class NullReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Names the scene a scene behaviour belongs to. Put `TR_SCENE_NAME("Core")` in the class;
/// derived classes inherit it.
#define TR_SCENE_NAME(name)                              \
 public:                                                 \
  struct SceneNameAttribute {                            \
    static constexpr const char* Name = name;            \
  };

/// One loading-progress report.
struct Progress {
  float Value = 0;
  std::string Text;
};

/// Receives progress reports (the overlay does).
class IProgress {
 public:
  virtual ~IProgress() = default;
  virtual void Report(const Progress& value) = 0;
};

/// Base of scene arguments: the loader sets `Progress` to the overlay before initialisation.
class BaseSceneArg {
 public:
  virtual ~BaseSceneArg() = default;
  IProgress* Progress = nullptr;  ///< none when there was no overlay
};

/// The plain argument of scenes that need nothing more.
class ProgressSceneArg : public BaseSceneArg {};

/// Base of scene behaviours: one asynchronous initialisation taking the scene's argument.
/// `BaseScene<>` is the base for scenes whose argument is a plain ProgressSceneArg.
template <class TArg = ProgressSceneArg>
class BaseScene : public platform::engine::Behaviour {
 public:
  using Arg = TArg;
  /// `arg` may be none.
  virtual platform::tasks::Task<> Initialize(std::shared_ptr<TArg> arg) = 0;
};

/// The loading overlay's base: shows and hides itself, and receives progress.
class BaseLoadingOverlay : public platform::engine::Behaviour, public IProgress {
  TR_COMPONENT(BaseLoadingOverlay, platform::engine::Behaviour)
 public:
  void Report(const Progress& value) final { OnReport(value); }
  virtual platform::tasks::Task<> Show() = 0;
  virtual platform::tasks::Task<> Hide() = 0;
  /// Does nothing in the base.
  virtual void OnReport(const Progress&) {}
};

/// Makes engine operations (scene loads and unloads, asset release) awaitable.
namespace AsyncOperationExtensions {

/// Awaits one operation; at most one continuation may be registered.
struct AsyncOperationAwaiter {
  std::shared_ptr<platform::engine::AsyncOperation> operation;
  bool registered = false;

  bool await_ready() const { return operation->isDone(); }
  void await_suspend(std::coroutine_handle<> continuation) {
    if (registered) throw std::logic_error("Continuation is already registered.");
    registered = true;
    operation->OnCompleted([continuation] { continuation.resume(); });
  }
  void await_resume() {
    registered = false;
    operation.reset();
  }
};

/// Throws NullReferenceError("AsyncOperation is null") for a missing operation.
AsyncOperationAwaiter GetAwaiter(std::shared_ptr<platform::engine::AsyncOperation> operation);

}  // namespace AsyncOperationExtensions

/// The scene loader. Keeps no state of its own between transitions, except that a transition
/// started while another runs waits for it (a double tap must not interleave two).
namespace SceneFactory {

/// The name of the scene a scene-behaviour type belongs to; throws
/// "Set SceneNameAttribute on <Type>" when the type names none.
template <class TScene>
std::string GetNameBySceneType() {
  if constexpr (requires { TScene::SceneNameAttribute::Name; }) {
    return TScene::SceneNameAttribute::Name;
  } else {
    throw std::runtime_error("Set SceneNameAttribute on " + TScene::StaticType().name);
  }
}

/// The loaded "Loading" scene, loaded additively first when it is not.
platform::tasks::Task<platform::engine::Scene*> GetLoadingScene();
/// Names of all loaded scenes in the engine's order, except "Loading".
std::vector<std::string> GetAllAdditiveScenes();
/// Activates or deactivates every root object of a scene.
void ChangeStateRootObjects(platform::engine::Scene& scene, bool isEnable);

namespace detail {
/// Held by a running transition; the next one starts when it is released (at the end of the
/// transition, whatever its outcome).
class Turn {
 public:
  Turn();
  ~Turn();
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;

 private:
  platform::tasks::CompletionSource<> done_;
  friend platform::tasks::Task<std::shared_ptr<Turn>> WaitForTurn();
};
/// Waits until every transition started before has ended.
platform::tasks::Task<std::shared_ptr<Turn>> WaitForTurn();
platform::tasks::Task<BaseLoadingOverlay*> BeginTransition(std::vector<std::string>& toUnload,
                                                           platform::engine::Ref<BaseLoadingOverlay>& overlay);
platform::tasks::Task<> LoadScenes(const std::string& sceneName, BaseSceneArg* arg,
                                   platform::engine::Ref<BaseLoadingOverlay> overlay,
                                   const std::vector<std::string>& additiveScenes);
platform::tasks::Task<> EndTransition(platform::engine::Ref<BaseLoadingOverlay> overlay, const std::string& activeScene,
                                      const std::string& sceneName);
}  // namespace detail

/// The whole transition, step by step, each awaited before the next.
template <class TScene, class TArg>
platform::tasks::Task<> LoadSceneAsync(std::string sceneName, std::shared_ptr<TArg> arg, std::string activeScene,
                                       std::vector<std::string> additiveScenes) {
  std::shared_ptr<detail::Turn> turn = co_await detail::WaitForTurn();
  std::vector<std::string> toUnload;
  platform::engine::Ref<BaseLoadingOverlay> overlay;
  co_await detail::BeginTransition(toUnload, overlay);
  co_await detail::LoadScenes(sceneName, arg.get(), overlay, additiveScenes);
  platform::engine::Ref<TScene> scene;
  for (TScene* candidate : platform::engine::FindObjectsOfType<TScene>())
    if (candidate->isActiveAndEnabled()) {
      scene = candidate;
      break;
    }
  if (scene) co_await scene->Initialize(arg);
  co_await detail::EndTransition(overlay, activeScene, sceneName);
}

/// The game's entry point: the scene name comes from TScene's SceneNameAttribute.
template <class TScene, class TArg>
platform::tasks::Task<> LoadSceneByNamesAsync(std::shared_ptr<TArg> arg, std::string activeScene,
                                              std::vector<std::string> additiveScenes = {}) {
  std::string name = GetNameBySceneType<TScene>();  // fails before anything is loaded
  co_await LoadSceneAsync<TScene, TArg>(std::move(name), std::move(arg), std::move(activeScene),
                                        std::move(additiveScenes));
}

}  // namespace SceneFactory

}  // namespace game::utils

namespace platform::engine {
/// `co_await` on an engine operation, through the awaiter above.
inline game::utils::AsyncOperationExtensions::AsyncOperationAwaiter operator co_await(
    std::shared_ptr<AsyncOperation> operation) {
  return game::utils::AsyncOperationExtensions::GetAwaiter(std::move(operation));
}
}  // namespace platform::engine
