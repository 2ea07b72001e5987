/*
 * Runs the engine's scene operations as coroutines that check for completion once per frame. Both
 * routines treat a null operation as a bad scene name and throw before waiting. UnloadScene chains
 * two waits, so its callback runs after the asset release has finished as well.
 */
#include "corlune/tools/scene_tools.h"

#include <memory>
#include <stdexcept>

#include "platform/tasks/waits.h"

namespace corlune::tools::SceneTools {

using platform::engine::AsyncOperation;
using platform::engine::SceneManager;

namespace {
// Taking the pointer by value keeps the operation alive in the coroutine's frame across the
// yields.
platform::tasks::Task<> WaitUntilDone(std::shared_ptr<AsyncOperation> operation) {
  while (!operation->isDone()) co_await platform::tasks::Yield();
}
}  // namespace

namespace detail {
platform::tasks::Task<> LoadAdditive(std::string sceneName) {
  std::shared_ptr<AsyncOperation> operation =
      SceneManager::Instance().LoadSceneAsync(sceneName, platform::engine::LoadSceneMode::Additive);
  if (!operation) throw std::invalid_argument("Scene '" + sceneName + "' is not in the build");
  co_await WaitUntilDone(operation);
  // A load can also finish with an error, which is known only after the wait.
  if (!operation->error().empty()) throw std::runtime_error(operation->error());
}
}  // namespace detail

platform::tasks::Task<> UnloadScene(std::string sceneName, std::function<void()> onComplete) {
  std::shared_ptr<AsyncOperation> unload = SceneManager::Instance().UnloadSceneAsync(sceneName);
  if (!unload) throw std::invalid_argument("Scene '" + sceneName + "' is not loaded");
  co_await WaitUntilDone(unload);
  co_await WaitUntilDone(SceneManager::Instance().UnloadUnusedAssetsAsync());
  if (onComplete) onComplete();
}

}  // namespace corlune::tools::SceneTools
