#pragma once
/// `HolderLock`: the holder built around the finish. When the level is won the win sequence
/// awaits its `Animate`, which plays an authored animation or breaks the holder apart.

#include <memory>
#include <vector>

#include "platform/anim/sequence_player.h"
#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/render/text_mesh.h"
#include "platform/tasks/task.h"

namespace game::obstacles {
class BaseFinishObstacle;
}

namespace game::level {

/// The holder around the finish object.
class HolderLock : public platform::engine::Behaviour {
  TR_COMPONENT(HolderLock, platform::engine::Behaviour)

 public:
  /// Pause between two broken pieces, in seconds of game time.
  static constexpr float kPieceInterval = 0.3f;

  void Awake() override;

  /// Ends the holder: its authored animation with `isAnimation`, else piece by piece.
  platform::tasks::Task<> Animate();

  /// The finish under the holder and the holder's text (found when the object is created).
  obstacles::BaseFinishObstacle* FinishObstacle() const { return finishObstacle_.get(); }
  platform::render::TextMesh* TextAdapter() const { return textAdapter_.get(); }

  // --- set on the holder by the level's designer ---
  bool isAnimation = false;
  std::shared_ptr<platform::engine::Template> destroyParticle;  ///< may be absent
  platform::engine::Ref<platform::anim::SequencePlayer> playableDirector;
  std::vector<platform::engine::Ref<platform::engine::SceneObject>> pieces;

  static void Fields(platform::engine::FieldList<HolderLock>& f) {
    f("isAnimation", &HolderLock::isAnimation);
    f("destroyParticle", &HolderLock::destroyParticle);
    f("playableDirector", &HolderLock::playableDirector);
    f("pieces", &HolderLock::pieces);
  }

 private:
  platform::engine::Ref<obstacles::BaseFinishObstacle> finishObstacle_;
  platform::engine::Ref<platform::render::TextMesh> textAdapter_;
};

}  // namespace game::level
