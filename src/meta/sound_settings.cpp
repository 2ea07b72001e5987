#include "meta/sound_settings.h"

namespace game::meta {

std::optional<sound::AudioSettings> SoundSettingsExtensions::GetAudioSettings(const SoundSettings* soundSettings) {
  if (soundSettings == nullptr || !soundSettings->HasOverrideAudioSettings()) return std::nullopt;
  // The volume is drawn first: the order fixes which random numbers each value takes.
  const float volume = utils::MinMaxValueExtensions::RandomiseValue(soundSettings->Volume());
  const float pitch = utils::MinMaxValueExtensions::RandomiseValue(soundSettings->Pitch());
  return sound::AudioSettings(nullptr, false, false, false, /*priority=*/0, volume, pitch, /*stereoPan=*/0.0f,
                              /*spatialBlend=*/0.0f, /*reverbZoneMix=*/0.0f);
}

}  // namespace game::meta
