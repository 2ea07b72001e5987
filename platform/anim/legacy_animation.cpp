/*
 * Plays one clip at a time on its object tree: Begin takes the clip and shows its first frame,
 * Advance adds to the time and applies the wrapped frame, and playback counts as running for as
 * long as playing_ holds a clip.
 */
#include "platform/anim/legacy_animation.h"

#include "platform/engine/scene_object.h"

namespace platform::anim {

bool LegacyAnimation::Begin(std::shared_ptr<AnimationClip> c) {
  if (!c) return false;
  playing_ = std::move(c);
  time_ = 0;
  playing_->Apply(gameObject(), 0);
  return true;
}

bool LegacyAnimation::Play() { return Begin(clip); }

bool LegacyAnimation::Play(std::string_view clipName) {
  if (clip && clip->name() == clipName) return Begin(clip);
  for (const auto& c : clips)
    if (c && c->name() == clipName) return Begin(c);
  return false;
}

void LegacyAnimation::Stop() { playing_.reset(); }

bool LegacyAnimation::IsPlaying(std::string_view clipName) const { return playing_ && playing_->name() == clipName; }

void LegacyAnimation::OnEnable() {
  AnimatedBehaviour::OnEnable();
  if (playAutomatically && !playing_) Play();
}

void LegacyAnimation::OnDisable() {
  AnimatedBehaviour::OnDisable();
  playing_.reset();
}

void LegacyAnimation::Advance(float deltaTime, float) {
  if (!playing_) return;
  time_ += deltaTime;
  const float d = playing_->duration();
  const WrapMode mode = playing_->wrapMode;
  // The frame is applied before the clip is released, so a step past the end still shows the last
  // frame.
  playing_->Apply(gameObject(), playing_->WrapTime(time_, mode));
  if (mode == WrapMode::Once && time_ >= d) playing_.reset();
}

}  // namespace platform::anim
