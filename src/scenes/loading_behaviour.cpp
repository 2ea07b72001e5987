/*
 * Shows or hides the loading overlay by awaiting a fade of its canvas group, or by switching the
 * object when there is none; the core and root scenes initialise at once.
 */
#include "scenes/loading_behaviour.h"

#include "platform/tween/tween.h"
#include "corlune/tweening/fade.h"

namespace game::scenes {

namespace Fade = corlune::tweening::Fade;
using platform::tween::UpdateLane;

platform::tasks::Task<> LoadingBehaviour::Show() {
  platform::ui::CanvasGroup* group = root_.get();
  if (group == nullptr) {
    gameObject().SetActive(true);
    co_return;
  }
  const platform::tween::Tween fade = Fade::In(*group).SetUpdate(UpdateLane::Unscaled);
  co_await fade.AwaitCompletion();
}

platform::tasks::Task<> LoadingBehaviour::Hide() {
  platform::ui::CanvasGroup* group = root_.get();
  if (group == nullptr) {
    gameObject().SetActive(false);
    co_return;
  }
  // True lets the fade deactivate the overlay at its end.
  const platform::tween::Tween fade = Fade::Out(*group, true).SetUpdate(UpdateLane::Unscaled);
  co_await fade.AwaitCompletion();
}

platform::tasks::Task<> CoreBehaviour::Initialize(std::shared_ptr<LevelArg> arg) {
  (void)arg;
  // With nothing awaited, this co_return is what makes the body a coroutine.
  co_return;
}

platform::tasks::Task<> RootBehaviour::Initialize(std::shared_ptr<game::utils::ProgressSceneArg> arg) {
  (void)arg;
  co_return;
}

}  // namespace game::scenes
