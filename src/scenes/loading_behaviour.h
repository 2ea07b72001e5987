#pragma once
/// The loading overlay of the persistent scene "Loading", and the behaviours that name the core
/// and root scenes for the scene loader.

#include <memory>

#include "platform/engine/ref.h"
#include "platform/tasks/task.h"
#include "platform/ui/canvas.h"
#include "meta/content.h"
#include "utils/scenes/scene_factory.h"

namespace game::scenes {

/// Fades its canvas group in while scenes change and out when the new scene is ready. The
/// fades run in unscaled time, so a transition started while the game is paused (time scale
/// 0) still finishes.
class LoadingBehaviour : public game::utils::BaseLoadingOverlay {
  TR_COMPONENT(LoadingBehaviour, game::utils::BaseLoadingOverlay)

 public:
  /// Activates and fades in the overlay; ends when the fade ends.
  platform::tasks::Task<> Show() override;
  /// Fades out and deactivates the overlay; ends when the fade ends.
  platform::tasks::Task<> Hide() override;

  /// The overlay's canvas group; without one Show and Hide only switch the object.
  platform::ui::CanvasGroup* Root() const { return root_.get(); }
  void SetRoot(platform::ui::CanvasGroup* value) { root_ = value; }

  static void Fields(platform::engine::FieldList<LoadingBehaviour>& f) { f("root", &LoadingBehaviour::root_); }

 private:
  platform::engine::Ref<platform::ui::CanvasGroup> root_;
};

/// What the core scene is given to start a level.
using LevelArg = game::meta::LevelArg;

/// The core scene's behaviour (scene "Core"). Only declared here: its initialisation belongs to
/// the level flow and completes at once.
class CoreBehaviour : public game::utils::BaseScene<LevelArg> {
  TR_COMPONENT(CoreBehaviour, platform::engine::Behaviour)
  TR_SCENE_NAME("Core")

 public:
  platform::tasks::Task<> Initialize(std::shared_ptr<LevelArg> arg) override;
};

/// The root scene's behaviour (scene "Root"). Only declared here; its initialisation completes
/// at once.
class RootBehaviour : public game::utils::BaseScene<game::utils::ProgressSceneArg> {
  TR_COMPONENT(RootBehaviour, platform::engine::Behaviour)
  TR_SCENE_NAME("Root")

 public:
  platform::tasks::Task<> Initialize(std::shared_ptr<game::utils::ProgressSceneArg> arg) override;
};

}  // namespace game::scenes
