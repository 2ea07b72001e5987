#pragma once
/// The silent backend: voices advance with the engine's real clock (virtual in headless runs),
/// so play state, positions and ends are deterministic, and every start is recorded for tests.

#include <map>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace platform::audio {

/// One start of a voice, as the null backend saw it.
struct PlayRecord {
  VoiceId voice = 0;
  std::shared_ptr<const AudioClip> clip;
  VoiceParams params;  ///< the levels the voice started with
  double offset = 0;   ///< seconds into the clip it started at
};

/// Keeps voices without a device. Also the fallback when no sound device can be opened.
class NullAudioBackend final : public AudioBackend {
 public:
  std::string_view name() const override { return "null"; }
  VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params, double offsetSeconds) override;
  void SetParams(VoiceId voice, const VoiceParams& params) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void Seek(VoiceId voice, double seconds) override;
  void Stop(VoiceId voice) override;
  VoiceState State(VoiceId voice) const override;
  double Position(VoiceId voice) const override;
  void Advance(double realSeconds) override;

  /// Every start since the backend was made (or since ClearPlays), oldest first.
  const std::vector<PlayRecord>& plays() const { return plays_; }
  /// Forgets the recorded starts.
  void ClearPlays() { plays_.clear(); }
  /// The current levels of a live voice, or nullptr when it has ended.
  const VoiceParams* CurrentParams(VoiceId voice) const;
  /// Voices that have not ended (playing or paused).
  std::size_t liveVoices() const { return voices_.size(); }

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
    double position = 0;
    bool paused = false;
  };
  std::map<VoiceId, Voice> voices_;
  std::vector<PlayRecord> plays_;
  VoiceId next_ = 1;
};

}  // namespace platform::audio
