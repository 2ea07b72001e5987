#pragma once
/// The sound of one table object (the ball's wall contacts, the wall buttons): its key and an
/// optional random volume and pitch, embedded in components or kept as a data asset.

#include <optional>

#include "platform/engine/field_traits.h"
#include "platform/engine/resources.h"
#include "sound/audio_key.h"
#include "sound/audio_settings.h"
#include "utils/helpers/min_max_value.h"

namespace game::meta {

/// A sound key with the volume and pitch ranges a play may draw from.
class SoundSettings {
 public:
  SoundSettings() = default;
  SoundSettings(sound::AudioKey soundKey, bool hasOverrideAudioSettings, utils::MinMaxValue pitch,
                utils::MinMaxValue volume)
      : soundKey(std::move(soundKey)),
        hasOverrideAudioSettings(hasOverrideAudioSettings),
        pitch(pitch),
        volume(volume) {}

  const sound::AudioKey& SoundKey() const { return soundKey; }  ///< the sound to play
  /// Whether a play draws its volume and pitch from the ranges instead of the clip's own settings.
  bool HasOverrideAudioSettings() const { return hasOverrideAudioSettings; }
  const utils::MinMaxValue& Pitch() const { return pitch; }    ///< pitch range (-3 to 3 in the editor)
  const utils::MinMaxValue& Volume() const { return volume; }  ///< volume range (0 to 1 in the editor)

  static void Fields(platform::engine::FieldList<SoundSettings>& f) {
    f("soundKey", &SoundSettings::soundKey);
    f("hasOverrideAudioSettings", &SoundSettings::hasOverrideAudioSettings);
    f("pitch", &SoundSettings::pitch);
    f("volume", &SoundSettings::volume);
  }

 private:
  sound::AudioKey soundKey;
  bool hasOverrideAudioSettings = false;
  utils::MinMaxValue pitch{1.0f, 1.0f};
  utils::MinMaxValue volume{1.0f, 1.0f};
};

/// One SoundSettings kept as a data asset ("Level/Settings/WallSoundSettings", ...).
class SoundSettingsAsset : public platform::engine::DataAsset {
  TR_TYPE(SoundSettingsAsset, platform::engine::DataAsset)
 public:
  SoundSettingsAsset() = default;
  explicit SoundSettingsAsset(meta::SoundSettings settings) : soundSettings(std::move(settings)) {}

  const meta::SoundSettings& SoundSettings() const { return soundSettings; }  ///< the kept settings

  static void Fields(platform::engine::FieldList<SoundSettingsAsset>& f) {
    f("soundSettings", &SoundSettingsAsset::soundSettings);
  }

 private:
  meta::SoundSettings soundSettings;
};

namespace SoundSettingsExtensions {
/// The settings of one play: none without settings or without the override (the clip's own
/// settings then apply); otherwise a random volume, then a random pitch, from the ranges, with
/// priority 0 and reverb-zone mix 0 and everything else zero or none.
std::optional<sound::AudioSettings> GetAudioSettings(const SoundSettings* soundSettings);
}  // namespace SoundSettingsExtensions

}  // namespace game::meta
