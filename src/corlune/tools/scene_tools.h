#pragma once
/// Additive scene loading and unloading as per-frame routines (tasks that resume every frame
/// until the engine's operation is done).

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/tasks/task.h"

namespace corlune::tools::SceneTools {

namespace detail {
/// Starts loading the scene additively and resumes every frame until it is loaded. A name the
/// build does not have fails the task with std::invalid_argument.
platform::tasks::Task<> LoadAdditive(std::string sceneName);
}  // namespace detail

/// Loads the named scene additively, then hands the first active loaded component of type T
/// (nullptr when there is none) to `onComplete` when given.
template <class T>
platform::tasks::Task<> LoadSceneAdditive(std::string sceneName, std::function<void(T*)> onComplete = {}) {
  co_await detail::LoadAdditive(std::move(sceneName));
  T* found = platform::engine::FindObjectOfType<T>();
  if (onComplete) onComplete(found);
}

/// Unloads the named scene, waiting frame by frame, then releases the assets nothing uses any
/// more, waiting again, then calls `onComplete` when given. A scene that is not loaded fails
/// the task with std::invalid_argument.
platform::tasks::Task<> UnloadScene(std::string sceneName, std::function<void()> onComplete = {});

}  // namespace corlune::tools::SceneTools
