#pragma once
/// Playing an authored sequence and awaiting its end.

#include <memory>

#include "platform/anim/sequence_player.h"
#include "platform/engine/ref.h"
#include "platform/tasks/task.h"

namespace corlune::extensions::SequencePlayerExtensions {

/// Whether the player still plays. With `isIgnoreLoops` (what every caller passes) a holding or
/// looping sequence counts as playing until something stops it; without, a holding sequence
/// counts as done once its time reached the duration (a looping one cannot tell from one
/// look, see PlayAsync). False for a missing player.
bool IsPlaying(const platform::anim::SequencePlayer* player, bool isIgnoreLoops);

/// Plays the player's own clip and completes when it no longer plays (see IsPlaying).
platform::tasks::Task<> PlayAsync(platform::engine::Ref<platform::anim::SequencePlayer> player,
                                  bool isIgnoreLoops = true);
/// Plays `asset` on the player and completes, resuming frame by frame, when it no longer plays.
/// Without `isIgnoreLoops` the wait also ends after one pass of a holding or looping sequence
/// (a looping one when its time wraps round). A missing player or asset completes at once; a
/// player destroyed on the way ends the wait.
platform::tasks::Task<> PlayAsync(platform::engine::Ref<platform::anim::SequencePlayer> player,
                                  std::shared_ptr<platform::anim::AnimationClip> asset, bool isIgnoreLoops = true);

}  // namespace corlune::extensions::SequencePlayerExtensions
