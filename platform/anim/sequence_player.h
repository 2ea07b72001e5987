#pragma once
/// `SequencePlayer`: plays one authored clip on its object tree with play, pause, stop, a
/// settable time and an explicit evaluate, and tells when it stopped.
///
/// Wrap modes: None plays to the end, shows the last frame and stops (raising `stopped`);
/// Hold shows the last frame and keeps playing (no stop); Loop starts again. Stopping never
/// puts values back: what was last evaluated stays, so "play, set time 0, evaluate, stop" leaves
/// the first frame showing.

#include <memory>

#include "platform/anim/animation_service.h"
#include "platform/anim/clip.h"
#include "platform/core/event.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"

namespace platform::anim {

/// What a sequence does at its end.
enum class SequenceWrapMode { None = 0, Hold = 1, Loop = 2 };
/// Which clock drives a sequence.
enum class SequenceUpdateMode { GameTime = 0, UnscaledGameTime = 1 };

/// Plays one clip; see the file comment.
class SequencePlayer : public AnimatedBehaviour {
  TR_COMPONENT(SequencePlayer, AnimatedBehaviour)

 public:
  std::shared_ptr<AnimationClip> clip;
  SequenceWrapMode wrapMode = SequenceWrapMode::None;
  SequenceUpdateMode updateMode = SequenceUpdateMode::GameTime;
  /// Start playing when the object is first enabled.
  bool playOnAwake = false;
  /// Where Play starts after a Stop.
  float initialTime = 0;

  /// Plays from the current time (from `initialTime` after a stop), applying the frame now.
  void Play();
  /// Keeps the time and the shown frame; Resume continues.
  void Pause();
  void Resume();
  /// Stops, rewinding to `initialTime` without applying it; raises `stopped` when it was playing.
  void Stop();
  /// Applies the clip at the current time now.
  void Evaluate();

  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  /// Seconds into the clip.
  double time() const { return time_; }
  void SetTime(double seconds);
  /// The clip's duration (0 without a clip).
  double duration() const { return clip ? clip->duration() : 0; }

  /// Raised when playback stops: at the end with None, or by Stop.
  core::Event<>& stopped() { return stoppedEvent_; }
  /// The same as a stream.
  rx::Observable<rx::Unit> onStopped() const { return stops_.AsObservable(); }

  void Advance(float deltaTime, float unscaledDeltaTime) override;
  void Awake() override;
  void OnDestroy() override;

  static void Fields(engine::FieldList<SequencePlayer>& f) {
    f("clip", &SequencePlayer::clip);
    f("wrapMode", &SequencePlayer::wrapMode);
    f("updateMode", &SequencePlayer::updateMode);
    f("playOnAwake", &SequencePlayer::playOnAwake);
    f("initialTime", &SequencePlayer::initialTime);
  }

 private:
  void RaiseStopped();
  bool playing_ = false;
  bool paused_ = false;
  bool rewind_ = true;
  double time_ = 0;
  core::Event<> stoppedEvent_;
  rx::Subject<rx::Unit> stops_;
};

}  // namespace platform::anim
