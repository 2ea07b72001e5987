#include "utils/scenes/scene_factory.h"

#include <algorithm>

namespace game::utils {

namespace AsyncOperationExtensions {
AsyncOperationAwaiter GetAwaiter(std::shared_ptr<platform::engine::AsyncOperation> operation) {
  if (!operation) throw NullReferenceError("AsyncOperation is null");
  return AsyncOperationAwaiter{std::move(operation)};
}
}  // namespace AsyncOperationExtensions

namespace SceneFactory {

using platform::engine::LoadSceneMode;
using platform::engine::Ref;
using platform::engine::Scene;
using platform::engine::SceneManager;
using platform::tasks::Task;

namespace {
constexpr const char* kLoadingScene = "Loading";

// The transition now running, if any; the next one waits for it.
Task<>& LastTransition() {
  static Task<> last;
  return last;
}
}  // namespace

Task<Scene*> GetLoadingScene() {
  if (Scene* loaded = SceneManager::Instance().GetSceneByName(kLoadingScene)) co_return loaded;
  co_await SceneManager::Instance().LoadSceneAsync(kLoadingScene, LoadSceneMode::Additive);
  co_return SceneManager::Instance().GetSceneByName(kLoadingScene);
}

std::vector<std::string> GetAllAdditiveScenes() {
  std::vector<std::string> names;
  for (Scene* s : SceneManager::Instance().LoadedScenes())
    if (s->name() != kLoadingScene) names.push_back(s->name());
  return names;
}

void ChangeStateRootObjects(Scene& scene, bool isEnable) {
  for (auto* root : scene.GetRootGameObjects()) root->SetActive(isEnable);
}

namespace detail {

Turn::Turn() = default;
Turn::~Turn() { done_.TrySetResult(); }

Task<std::shared_ptr<Turn>> WaitForTurn() {
  Task<> previous = LastTransition();
  auto turn = std::make_shared<Turn>();
  LastTransition() = turn->done_.GetTask();
  // Whatever became of the one before, this one runs after it. (The list is built before the
  // await: GCC 12 miscompiles braced lists inside co_await expressions.)
  if (previous.Valid() && !previous.IsCompleted()) {
    std::vector<Task<>> waitFor;
    waitFor.push_back(previous);
    co_await platform::tasks::WhenAny(std::move(waitFor));
  }
  co_return turn;
}

Task<BaseLoadingOverlay*> BeginTransition(std::vector<std::string>& toUnload, Ref<BaseLoadingOverlay>& overlay) {
  // 1. The persistent loading scene, switched on and made active.
  Scene* loading = co_await GetLoadingScene();
  if (loading == nullptr) throw NullReferenceError("AsyncOperation is null");
  ChangeStateRootObjects(*loading, true);
  SceneManager::Instance().SetActiveScene(loading);
  // 2. Its overlay (none is allowed).
  for (BaseLoadingOverlay* candidate : platform::engine::FindObjectsOfType<BaseLoadingOverlay>())
    if (candidate->isActiveAndEnabled()) {
      overlay = candidate;
      break;
    }
  // 3. What to unload is fixed now, before the overlay starts showing.
  toUnload = GetAllAdditiveScenes();
  // 4. Show the overlay.
  if (overlay) co_await overlay->Show();
  // 5. Unload the old scenes one after the other, 6. then release unused assets once.
  for (const auto& name : toUnload) co_await SceneManager::Instance().UnloadSceneAsync(name);
  co_await SceneManager::Instance().UnloadUnusedAssetsAsync();
  co_return overlay.get();
}

Task<> LoadScenes(const std::string& sceneName, BaseSceneArg* arg, Ref<BaseLoadingOverlay> overlay,
                  const std::vector<std::string>& additiveScenes) {
  // 7. The target scene, 8. the progress receiver, 9. the extra scenes in order.
  co_await SceneManager::Instance().LoadSceneAsync(sceneName, LoadSceneMode::Additive);
  if (arg != nullptr) arg->Progress = overlay.get();
  for (const auto& name : additiveScenes) co_await SceneManager::Instance().LoadSceneAsync(name, LoadSceneMode::Additive);
}

Task<> EndTransition(Ref<BaseLoadingOverlay> overlay, const std::string& activeScene, const std::string& sceneName) {
  // 11. Hide the overlay, 12. activate the requested scene, 13. switch the loading scene off.
  if (overlay) co_await overlay->Hide();
  auto& manager = SceneManager::Instance();
  manager.SetActiveScene(manager.GetSceneByName(activeScene.empty() ? sceneName : activeScene));
  if (Scene* loading = manager.GetSceneByName(kLoadingScene)) ChangeStateRootObjects(*loading, false);
}

}  // namespace detail
}  // namespace SceneFactory
}  // namespace game::utils
