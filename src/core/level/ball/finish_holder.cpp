/*
 * Ends the holder around the finish as a task the caller can await. Awake looks up the finish and
 * the text, so it has to run before Animate can detach the one and hide the other. Animate then
 * waits for the authored sequence or destroys the pieces in turn.
 */
#include "core/level/ball/finish_holder.h"

#include "core/obstacles/finishes/finish_obstacle.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/math/math.h"
#include "platform/tasks/waits.h"
#include "corlune/extensions/sequence_player_extensions.h"

namespace game::level {

void HolderLock::Awake() {
  finishObstacle_ = GetComponentInChildren<obstacles::BaseFinishObstacle>(true);
  textAdapter_ = GetComponentInChildren<platform::render::TextMesh>(true);
}

platform::tasks::Task<> HolderLock::Animate() {
  if (isAnimation) {
    platform::tasks::Task<> playing = corlune::extensions::SequencePlayerExtensions::PlayAsync(playableDirector, true);
    co_await playing;
    co_return;
  }
  // The finish leaves the holder first, since destroying the holder itself would take a child
  // finish with it.
  if (auto* finish = finishObstacle_.get()) finish->transform().SetParent(nullptr, true);
  if (auto* text = textAdapter_.get()) text->gameObject().SetActive(false);

  // Everything the loop needs is taken now: the holder itself may be the piece that goes.
  std::vector<platform::engine::Ref<platform::engine::SceneObject>> broken = pieces;
  if (broken.empty()) broken.emplace_back(&gameObject());
  const std::shared_ptr<platform::engine::Template> particle = destroyParticle;
  for (const auto& piece : broken) {
    if (auto* object = piece.get()) {
      if (particle) {
        platform::engine::Instantiate(*particle, object->transform().position(), platform::math::Quaternion::identity());
      }
      platform::engine::Destroy(object);
    }
    // Waits after each entry, dead handles and the last one included: four pieces take 1.2
    // seconds.
    platform::tasks::Task<> pause = platform::tasks::Delay(kPieceInterval, platform::tasks::TimeKind::Scaled);
    co_await pause;
  }
}

}  // namespace game::level
