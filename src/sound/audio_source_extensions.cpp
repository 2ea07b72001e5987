/*
 * Hands each setting to its setter on the source, except DelayNextPlay, which SoundsManager
 * enforces before a play gets this far.
 */
#include "sound/audio_source_extensions.h"

namespace game::sound {

void ApplySettings(platform::audio::AudioSource* source, const AudioSettings* settings) {
  if (source == nullptr || settings == nullptr) return;
  // An empty group is passed on too, so a reused source does not keep the group of its last sound.
  source->SetOutputAudioMixerGroup(settings->AudioMixerGroup());
  source->SetBypassEffects(settings->BypassEffect());
  source->SetBypassListenerEffects(settings->BypassListenerEffect());
  source->SetBypassReverbZones(settings->BypassReverbZones());
  source->SetPriority(settings->Priority());
  source->SetVolume(settings->Volume());
  source->SetPitch(settings->Pitch());
  source->SetPanStereo(settings->StereoPan());
  source->SetSpatialBlend(settings->SpatialBlend());
  source->SetReverbZoneMix(settings->ReverbZoneMix());
}

}  // namespace game::sound
