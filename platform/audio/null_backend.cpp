/*
 * Simulates playback as pure bookkeeping: a started voice is a map entry whose position Advance
 * moves by elapsed time times pitch. Erasing the entry is what ends a voice, so queries answer an
 * unknown id with stopped, 0 or nullptr, and the setters ignore it. The log of starts is kept
 * apart and outlives the voices.
 */
#include "platform/audio/null_backend.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

VoiceId NullAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                                double offsetSeconds) {
  // Ids count up from 1, which leaves 0 free to mean that nothing started.
  if (!clip) return 0;
  const VoiceId id = next_++;
  const double offset = std::clamp(offsetSeconds, 0.0, clip->length());
  voices_[id] = Voice{clip, params, offset, false};
  plays_.push_back(PlayRecord{id, clip, params, offset});
  return id;
}

void NullAudioBackend::SetParams(VoiceId voice, const VoiceParams& params) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = params;
}

void NullAudioBackend::SetPaused(VoiceId voice, bool paused) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void NullAudioBackend::Seek(VoiceId voice, double seconds) {
  if (auto it = voices_.find(voice); it != voices_.end())
    it->second.position = std::clamp(seconds, 0.0, it->second.clip->length());
}

void NullAudioBackend::Stop(VoiceId voice) { voices_.erase(voice); }

VoiceState NullAudioBackend::State(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return VoiceState::Stopped;
  return it->second.paused ? VoiceState::Paused : VoiceState::Playing;
}

double NullAudioBackend::Position(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.0 : it->second.position;
}

void NullAudioBackend::Advance(double realSeconds) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (!v.paused) v.position += realSeconds * v.params.pitch;
    const double length = v.clip->length();
    // A looping 2 s clip that reaches 2.5 s carries on at 0.5 s. A zero-length clip ends even when
    // looping, as fmod by 0 gives NaN.
    if (v.position >= length) {
      if (v.params.loop && length > 0) {
        v.position = std::fmod(v.position, length);
      } else {
        it = voices_.erase(it);
        continue;
      }
    }
    ++it;
  }
}

const VoiceParams* NullAudioBackend::CurrentParams(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second.params;
}

}  // namespace platform::audio
