/*
 * Drives one clip through play, pause, stop and seek, and reports when playback stops. Play and
 * Advance show their frame through Evaluate, which fits time_ into the clip without changing it. A
 * stop sets rewind_ and SetTime clears it, so the next Play starts at initialTime unless a time
 * was set in between.
 */
#include "platform/anim/sequence_player.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/engine/scene_object.h"

namespace platform::anim {

void SequencePlayer::Awake() {
  if (playOnAwake) Play();
}

void SequencePlayer::Play() {
  if (rewind_) time_ = initialTime;
  rewind_ = false;
  playing_ = true;
  paused_ = false;
  Evaluate();
}

void SequencePlayer::Pause() {
  if (playing_) paused_ = true;
}

void SequencePlayer::Resume() { paused_ = false; }

void SequencePlayer::Stop() {
  const bool was = playing_;
  playing_ = false;
  paused_ = false;
  rewind_ = true;
  time_ = initialTime;
  if (was) RaiseStopped();
}

void SequencePlayer::SetTime(double seconds) {
  if (!std::isfinite(seconds)) throw std::invalid_argument("SequencePlayer time must be finite");
  time_ = seconds;
  rewind_ = false;
}

void SequencePlayer::Evaluate() {
  if (!clip) return;
  const double d = clip->duration();
  double t = time_;
  // fmod keeps the sign of its first operand, so the second pass brings negative times into range:
  // -0.5 in a clip of 2 gives 1.5.
  if (wrapMode == SequenceWrapMode::Loop && d > 0) t = std::fmod(std::fmod(t, d) + d, d);
  else t = std::clamp(t, 0.0, d);
  clip->Apply(gameObject(), static_cast<float>(t));
}

void SequencePlayer::Advance(float deltaTime, float unscaledDeltaTime) {
  if (!playing_ || paused_) return;
  time_ += updateMode == SequenceUpdateMode::UnscaledGameTime ? unscaledDeltaTime : deltaTime;
  const double d = duration();
  if (time_ >= d) {
    switch (wrapMode) {
      case SequenceWrapMode::Loop:
        time_ = d > 0 ? std::fmod(time_, d) : 0;
        break;
      case SequenceWrapMode::Hold:
        time_ = d;
        break;
      case SequenceWrapMode::None:
        time_ = d;
        Evaluate();  // the last frame shows before listeners hear of the end
        // The state is settled before listeners run, so one that calls Play restarts from
        // initialTime and keeps playing.
        playing_ = false;
        rewind_ = true;
        RaiseStopped();
        return;
    }
  }
  Evaluate();
}

void SequencePlayer::RaiseStopped() {
  stoppedEvent_.Invoke();
  try {
    stops_.OnNext(rx::Unit{});
  } catch (const std::exception& e) {
    core::Log::Error(std::string("SequencePlayer stopped subscriber failed: ") + e.what());
  }
}

void SequencePlayer::OnDestroy() { stops_.OnCompleted(); }

}  // namespace platform::anim
