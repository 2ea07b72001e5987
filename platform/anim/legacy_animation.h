#pragma once
/// `LegacyAnimation`: the simple clip player. It holds a default clip and a list of named
/// clips (named by their resource names), plays one at a time by its clip's wrap mode, and can
/// start by itself when enabled.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_service.h"
#include "platform/anim/clip.h"

namespace platform::anim {

/// Plays one of its clips at a time; see the file comment.
class LegacyAnimation : public AnimatedBehaviour {
  TR_COMPONENT(LegacyAnimation, AnimatedBehaviour)

 public:
  /// Played by Play().
  std::shared_ptr<AnimationClip> clip;
  /// Further clips, played by name.
  std::vector<std::shared_ptr<AnimationClip>> clips;
  /// Play the default clip when enabled.
  bool playAutomatically = true;

  /// Plays the default clip from its start; false when there is none.
  bool Play();
  /// Plays the named clip (the default clip or one of `clips`) from its start; false when none
  /// has that name.
  bool Play(std::string_view clipName);
  /// Stops; the last applied frame stays.
  void Stop();
  bool isPlaying() const { return playing_ != nullptr; }
  bool IsPlaying(std::string_view clipName) const;
  /// Seconds into the playing clip.
  float time() const { return time_; }
  /// The playing clip, or nullptr.
  const AnimationClip* playingClip() const { return playing_.get(); }

  void Advance(float deltaTime, float unscaledDeltaTime) override;
  void OnEnable() override;
  void OnDisable() override;

  static void Fields(engine::FieldList<LegacyAnimation>& f) {
    f("clip", &LegacyAnimation::clip);
    f("clips", &LegacyAnimation::clips);
    f("playAutomatically", &LegacyAnimation::playAutomatically);
  }

 private:
  bool Begin(std::shared_ptr<AnimationClip> c);
  std::shared_ptr<AnimationClip> playing_;
  float time_ = 0;
};

}  // namespace platform::anim
