#pragma once
/// `AudioClips` (one clip of a sound key with its settings) and `Audio` (all clips of a key).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "sound/audio_settings.h"

namespace game::sound {

/// One clip entry of a sound key. Each entry has its own identity, which its repeat delay is
/// kept under: two entries never share a delay, however alike they are.
class AudioClips {
 public:
  /// An entry without a clip, with default settings, not yet moved.
  AudioClips();
  /// An entry made in code: its settings are current, so there is nothing to move.
  AudioClips(std::shared_ptr<platform::audio::AudioClip> audioClip, AudioSettings settings);
  /// A copy is another entry, with its own identity.
  AudioClips(const AudioClips& other);
  /// Assigning takes the values and keeps this entry's identity.
  AudioClips& operator=(const AudioClips& other);
  /// Moving (as a list grows) keeps the identity with the entry.
  AudioClips(AudioClips&& other) noexcept;
  AudioClips& operator=(AudioClips&& other) noexcept;

  /// The clip, or none (an entry without a clip plays nothing).
  const std::shared_ptr<platform::audio::AudioClip>& AudioClip() const { return audioClip_; }
  /// How the clip plays and how long it rests between plays.
  const AudioSettings& Settings() const { return settings_; }
  /// The settings, for editing.
  AudioSettings& Settings() { return settings_; }
  /// Replaces the settings.
  void SetSettings(AudioSettings value) { settings_ = std::move(value); }

  /// The entry's identity: unique in the process.
  std::uint64_t Identity() const { return identity_; }

  /// Moves the older, obsolete volume into the settings, once: when `isDefaultValuesSet` is
  /// false the settings become defaults, with the stored volume when it is not 1, and the flag
  /// is set. Runs each time an entry is read from a stored asset.
  void MoveObsoleteVolume();

  /// The entry's older volume (kept for assets written before settings existed).
  float volume = 1.0f;
  /// Whether MoveObsoleteVolume has run for this entry.
  bool isDefaultValuesSet = false;

  static void Fields(platform::engine::FieldList<AudioClips>& f) {
    f("audioClip", &AudioClips::audioClip_);
    f("settings", &AudioClips::settings_);
    f("volume", &AudioClips::volume);
    f("isDefaultValuesSet", &AudioClips::isDefaultValuesSet);
  }

 private:
  std::shared_ptr<platform::audio::AudioClip> audioClip_;
  AudioSettings settings_;
  std::uint64_t identity_;
};

}  // namespace game::sound

// Declared before anything lists entries, so every use sees this specialisation.
namespace platform::engine {

/// Entries are read field by field like any nested record, then move their obsolete volume.
template <>
struct FieldTraits<game::sound::AudioClips> {
  static void Read(const Json& j, game::sound::AudioClips& v, ReadContext& ctx);
  static Json Write(const game::sound::AudioClips& v, WriteContext& ctx);
};

}  // namespace platform::engine

namespace game::sound {

/// Every clip entry of one sound key.
class Audio {
 public:
  /// A key without clips.
  Audio() = default;
  /// A key with these clips.
  explicit Audio(std::vector<sound::AudioClips> entries) : audioClip_(std::move(entries)) {}

  /// The key's clip entries, in order.
  const std::vector<sound::AudioClips>& AudioClips() const { return audioClip_; }

  static void Fields(platform::engine::FieldList<Audio>& f) { f("audioClip", &Audio::audioClip_); }

 private:
  std::vector<sound::AudioClips> audioClip_;
};

}  // namespace game::sound
