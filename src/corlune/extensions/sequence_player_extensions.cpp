/*
 * Starts a sequence and waits for its end by polling once per frame. IsPlaying decides whether the
 * wait goes on, while PlayAsync itself detects a loop by comparing successive times. No event is
 * subscribed, so a stopped or destroyed player is noticed at the next check.
 */
#include "corlune/extensions/sequence_player_extensions.h"

#include "platform/tasks/waits.h"

namespace corlune::extensions::SequencePlayerExtensions {

using platform::anim::SequencePlayer;
using platform::anim::SequenceWrapMode;
using platform::engine::Ref;

bool IsPlaying(const SequencePlayer* player, bool isIgnoreLoops) {
  if (player == nullptr || !player->isPlaying()) return false;
  if (isIgnoreLoops || player->wrapMode == SequenceWrapMode::None) return true;
  return player->time() < player->duration();
}

platform::tasks::Task<> PlayAsync(Ref<SequencePlayer> player, bool isIgnoreLoops) {
  SequencePlayer* p = player.get();
  if (p == nullptr) return PlayAsync(player, nullptr, isIgnoreLoops);
  return PlayAsync(player, p->clip, isIgnoreLoops);
}

platform::tasks::Task<> PlayAsync(Ref<SequencePlayer> player, std::shared_ptr<platform::anim::AnimationClip> asset,
                                  bool isIgnoreLoops) {
  SequencePlayer* p = player.get();
  if (p == nullptr || !asset) co_return;
  p->clip = std::move(asset);
  p->Play();
  double lastTime = p->time();
  while (IsPlaying(player.get(), isIgnoreLoops)) {
    co_await platform::tasks::Yield();
    // Looked up again after each wait, since the player may be destroyed while this coroutine is
    // suspended.
    const SequencePlayer* now = player.get();
    if (!isIgnoreLoops && now != nullptr && now->wrapMode == SequenceWrapMode::Loop) {
      // With successive times 0.9 and 0.1, the drop ends the wait.
      if (now->time() < lastTime) break;  // wrapped round: one pass played
      lastTime = now->time();
    }
  }
}

}  // namespace corlune::extensions::SequencePlayerExtensions
