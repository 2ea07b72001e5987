#pragma once
/// `SoundsManager`: the process's sound player. Plays clips of the sound table by key, on a
/// shared source (sounds that replace each other) or on a growing pool of sources (sounds that
/// overlap), keeps the sound and music switches in the preference store, and rate-limits clip
/// entries that ask for a rest between plays. Made on first use; kept across scene loads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "sound/audio_settings.h"
#include "sound/audio_source_settings.h"
#include "sound/struct_comparer.h"

namespace game::sound {

/// The sound player; every operation is static and makes the player when there is none.
class SoundsManager : public platform::engine::Behaviour {
  TR_COMPONENT(SoundsManager, platform::engine::Behaviour)

 public:
  /// Preference key of the sound-effects switch (1 on, 0 off; absent counts as on).
  static constexpr std::string_view IsSoundEnabledKey = "IsSoundEnabled";
  /// Preference key of the music switch (1 on, 0 off; absent counts as on).
  static constexpr std::string_view IsMusicEnabledKey = "IsMusicEnabled";
  /// Name of the player's scene object.
  static constexpr const char* kObjectName = "SoundsManager";

  /// Per-play settings that replace an entry's own for one play; none: the entry's own.
  using OverrideSettings = std::optional<AudioSettings>;

  /// The player, made on first use: an object "SoundsManager" kept across scene loads, with the
  /// sound table from "AudioSourceSettings" and an audio listener when the scenes have none.
  static SoundsManager& Instance();

  /// The sound-effects switch, as the preference store holds it.
  static bool IsSoundEnabled();
  /// Sets the switch and stores it at once; what is playing goes on.
  static void SetIsSoundEnabled(bool value);
  /// The music switch, as the preference store holds it.
  static bool IsMusicEnabled();
  /// Sets the switch and stores it at once; what is playing goes on.
  static void SetIsMusicEnabled(bool value);

  /// Plays entry 0 of `type`: on a free pooled source with `isMultiPlaying`, else on the shared one.
  static void PlayFirst(std::string_view type, bool isMultiPlaying = false, const OverrideSettings& overrideAudioSettings = {});
  /// Plays an entry of `type` chosen uniformly with the engine's random source.
  static void PlayRandom(std::string_view type, bool isMultiPlaying = false, const OverrideSettings& overrideAudioSettings = {});
  /// Plays entry `index` of `type`; an index outside the entries plays nothing.
  static void PlayWithIndex(std::string_view type, int index, bool isMultiPlaying = false,
                            const OverrideSettings& overrideAudioSettings = {});

  /// Plays entry 0 of `type` as looping music.
  static void PlayFirstBackground(std::string_view type, const OverrideSettings& overrideAudioSettings = {});
  /// Plays a uniformly chosen entry of `type` as looping music.
  static void PlayRandomBackground(std::string_view type, const OverrideSettings& overrideAudioSettings = {});
  /// Plays entry `index` of `type` as looping music.
  static void PlayWithIndexBackground(std::string_view type, int index, const OverrideSettings& overrideAudioSettings = {});
  /// Pauses the music.
  static void PauseBackground();
  /// Resumes the music.
  static void UnpauseBackground();
  /// With `isStopSound`, stops every pooled source (the shared source plays on); with
  /// `isStopMusic`, stops the music.
  static void Stop(bool isStopMusic, bool isStopSound);

  /// The sound table in use, or none when the build has none.
  const std::shared_ptr<AudioSourceSettings>& SoundTable() const { return _audioSourceSettings; }
  /// The music source.
  platform::audio::AudioSource* MusicSource() const { return _audioSourceBackground.get(); }
  /// The shared source of sounds that may not overlap.
  platform::audio::AudioSource* SingleSource() const { return _audioSourceSingle.get(); }
  /// The pool of sources of sounds that may overlap; it never shrinks.
  const std::vector<platform::engine::Ref<platform::audio::AudioSource>>& Pool() const { return _audioSourceCollection; }

  /// Reads the switches from the store and adds the music source, then the shared source.
  void Awake() override;

 private:
  using AudioDelays = std::unordered_map<std::uint64_t, double, StructComparer<std::uint64_t>, StructComparer<std::uint64_t>>;
  /// Entry identity to the real time it last played at. Kept for the whole process, so a
  /// rate-limited clip's rest carries over from one level to the next.
  static AudioDelays& audioDelays();
  static platform::engine::Ref<SoundsManager>& instance();

  /// The clips of `type`, or nullptr when the key or the table is missing.
  const Audio* Find(std::string_view type) const;
  /// The entry at `index` when it may play now, else nullptr.
  const AudioClips* Playable(const Audio& audio, int index) const;
  static void Record(const AudioClips& entry);
  void PlaySound(std::string_view type, int index, bool isMultiPlaying, const OverrideSettings& overrideAudioSettings);
  void PlayBackground(std::string_view type, int index, const OverrideSettings& overrideAudioSettings);
  platform::audio::AudioSource& FreePooledSource();

  std::shared_ptr<AudioSourceSettings> _audioSourceSettings;
  platform::engine::Ref<platform::audio::AudioSource> _audioSourceSingle;
  platform::engine::Ref<platform::audio::AudioSource> _audioSourceBackground;
  std::vector<platform::engine::Ref<platform::audio::AudioSource>> _audioSourceCollection;
  bool _isSoundEnabled = true;
  bool _isMusicEnabled = true;
};

}  // namespace game::sound
