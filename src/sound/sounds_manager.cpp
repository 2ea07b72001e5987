/*
 * Plays clips from the sound table by key. The static Play calls get the player from Instance,
 * which builds it when there is none, and pass a key and an index to PlaySound or PlayBackground.
 * Both take the same path: Find looks up the key, the sound or music switch is checked, Playable
 * vets the entry, ApplySettings sets up a source, and Record notes the time for entries that ask
 * for a rest. The switches are held in the player and in the preference store, while the play
 * times are static and outlast any one player.
 */
#include "sound/sounds_manager.h"

#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/math/random.h"
#include "platform/storage/preferences.h"
#include "sound/audio_source_extensions.h"

namespace game::sound {

namespace {

using platform::audio::AudioSource;
using platform::engine::Ref;

// Real-time clocks are sums of frame times; a rest of exactly the asked length must count as over.
constexpr double kClockTolerance = 1e-6;

/// The preference store, or nullptr (reported once) when the game set none.
platform::storage::Preferences* Store() {
  // The store is asked for again on each call, so one that is set later is picked up even after
  // the error has been reported.
  try {
    return &platform::storage::Preferences::Default();
  } catch (const std::logic_error& e) {
    static bool reported = false;
    if (!reported) {
      reported = true;
      platform::core::Log::Error(std::string("SoundsManager: ") + e.what() +
                                 " The sound and music switches count as on and are not saved.");
    }
    return nullptr;
  }
}

bool ReadSwitch(std::string_view key) {
  platform::storage::Preferences* store = Store();
  // Only a stored 1 means on; any other stored number reads as off.
  return store == nullptr || store->GetInt(key, 1) == 1;
}

void WriteSwitch(std::string_view key, bool value) {
  if (platform::storage::Preferences* store = Store()) store->SetInt(key, value ? 1 : 0);
}

/// The live player, without making one.
SoundsManager* Live(const Ref<SoundsManager>& ref) { return ref.get(); }

}  // namespace

Ref<SoundsManager>& SoundsManager::instance() {
  static Ref<SoundsManager> ref;
  return ref;
}

SoundsManager::AudioDelays& SoundsManager::audioDelays() {
  static AudioDelays delays;
  return delays;
}

SoundsManager& SoundsManager::Instance() {
  // When the reference no longer yields a player, the code below makes a new one.
  if (SoundsManager* live = Live(instance())) return *live;
  platform::engine::SceneObject* object = platform::engine::SceneObject::Create(kObjectName);
  SoundsManager* player = object->AddComponent<SoundsManager>();
  instance() = Ref<SoundsManager>(player);
  // A build without a sound table plays nothing, and says nothing about it.
  using platform::engine::Resources;
  // Checking first avoids a Load for a table that is not there. The player's table then stays
  // empty, and Find returns nullptr for every key.
  if (Resources::Exists(AudioSourceSettings::kResourcePath, typeid(AudioSourceSettings)))
    player->_audioSourceSettings = Resources::Load<AudioSourceSettings>(AudioSourceSettings::kResourcePath);
  if (platform::engine::FindObjectOfType<platform::audio::AudioListener>() == nullptr)
    object->AddComponent<platform::audio::AudioListener>();
  platform::engine::DontDestroyOnLoad(*object);
  return *player;
}

void SoundsManager::Awake() {
  _isSoundEnabled = ReadSwitch(IsSoundEnabledKey);
  _isMusicEnabled = ReadSwitch(IsMusicEnabledKey);
  // The pool starts empty and is filled by FreePooledSource as sounds overlap; only the two fixed
  // sources are made here.
  _audioSourceCollection.clear();
  auto addSource = [this] {
    AudioSource* source = gameObject().AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    return Ref<AudioSource>(source);
  };
  _audioSourceBackground = addSource();
  _audioSourceSingle = addSource();
}

bool SoundsManager::IsSoundEnabled() {
  // Before the player exists the store is the truth; the player reads it when it is made.
  if (SoundsManager* live = Live(instance())) return live->_isSoundEnabled;
  return ReadSwitch(IsSoundEnabledKey);
}

// The player's copy and the store change together, because reads use the copy while a player
// exists and the store otherwise. The copy also keeps the choice in force when there is no store.
void SoundsManager::SetIsSoundEnabled(bool value) {
  if (SoundsManager* live = Live(instance())) live->_isSoundEnabled = value;
  WriteSwitch(IsSoundEnabledKey, value);
}

bool SoundsManager::IsMusicEnabled() {
  if (SoundsManager* live = Live(instance())) return live->_isMusicEnabled;
  return ReadSwitch(IsMusicEnabledKey);
}

void SoundsManager::SetIsMusicEnabled(bool value) {
  if (SoundsManager* live = Live(instance())) live->_isMusicEnabled = value;
  WriteSwitch(IsMusicEnabledKey, value);
}

const Audio* SoundsManager::Find(std::string_view type) const {
  return _audioSourceSettings ? _audioSourceSettings->Sounds().TryGetValue(type) : nullptr;
}

// Tests the index, then the clip, then the rest since the last play. The pointer returned points
// into the sound table, so it is meant for use within the current play and not for keeping.
const AudioClips* SoundsManager::Playable(const Audio& audio, int index) const {
  if (index < 0 || index >= static_cast<int>(audio.AudioClips().size())) return nullptr;
  const AudioClips& entry = audio.AudioClips()[static_cast<std::size_t>(index)];
  if (!entry.AudioClip()) return nullptr;
  const float delay = entry.Settings().DelayNextPlay();
  if (delay > 0) {
    const AudioDelays& delays = audioDelays();
    // An entry with no recorded time has not played yet and needs no rest.
    if (auto it = delays.find(entry.Identity()); it != delays.end()) {
      const double elapsed = platform::engine::Time::realtimeSinceStartupAsDouble() - it->second;
      // With a delay of 0.5 and a last play at 10.0, a call at 10.4 has 0.4 elapsed and is
      // refused; a call at 10.5 is let through, even if rounding makes the difference slightly
      // less than 0.5.
      if (elapsed + kClockTolerance < delay) return nullptr;
    }
  }
  return &entry;
}

void SoundsManager::Record(const AudioClips& entry) {
  // Entries with a delay of 0 stay out of the map, as Playable would not look them up. A new play
  // overwrites the old time, so the rest runs from the latest one.
  if (entry.Settings().DelayNextPlay() != 0)
    audioDelays()[entry.Identity()] = platform::engine::Time::realtimeSinceStartupAsDouble();
}

// Reuses the first pooled source that is not playing and adds one only when all are busy or gone.
// Three overlapping sounds thus leave three sources, which later sounds share.
AudioSource& SoundsManager::FreePooledSource() {
  for (const Ref<AudioSource>& pooled : _audioSourceCollection)
    if (AudioSource* source = pooled.get(); source != nullptr && !source->isPlaying()) return *source;
  AudioSource* added = gameObject().AddComponent<AudioSource>();
  added->SetPlayOnAwake(false);
  _audioSourceCollection.emplace_back(added);
  return *added;
}

void SoundsManager::PlaySound(std::string_view type, int index, bool isMultiPlaying,
                              const OverrideSettings& overrideAudioSettings) {
  const Audio* audio = Find(type);
  // Leaving before Record means that a sound muted by the switch does not start its rest.
  if (audio == nullptr || !_isSoundEnabled) return;
  const AudioClips* entry = Playable(*audio, index);
  if (entry == nullptr) return;
  // Refers to the override or the table's own settings without copying; both outlive this call.
  const AudioSettings& settings = overrideAudioSettings ? *overrideAudioSettings : entry->Settings();
  AudioSource* source = isMultiPlaying ? &FreePooledSource() : _audioSourceSingle.get();
  if (source == nullptr) return;
  // The settings go on the source first and the clip then starts at the source's volume: one
  // application of the settings' volume, and sounds already ringing on a shared source keep
  // the levels they started with.
  ApplySettings(source, &settings);
  source->PlayOneShot(entry->AudioClip(), 1.0f);
  // Reached only after a play was started, so refused calls do not lengthen the rest.
  Record(*entry);
}

void SoundsManager::PlayBackground(std::string_view type, int index, const OverrideSettings& overrideAudioSettings) {
  const Audio* audio = Find(type);
  if (audio == nullptr || !_isMusicEnabled) return;
  const AudioClips* entry = Playable(*audio, index);
  if (entry == nullptr) return;
  const AudioSettings& settings = overrideAudioSettings ? *overrideAudioSettings : entry->Settings();
  AudioSource* music = _audioSourceBackground.get();
  if (music == nullptr) return;
  // Set ahead of Play so that the music does not begin at the previous entry's level.
  music->SetVolume(settings.Volume());
  music->SetClip(entry->AudioClip());
  music->SetLoop(true);
  music->Play();
  // Covers the remaining settings and sets the same volume again; it leaves the clip and the loop
  // flag alone.
  ApplySettings(music, &settings);
  Record(*entry);
}

void SoundsManager::PlayFirst(std::string_view type, bool isMultiPlaying, const OverrideSettings& overrideAudioSettings) {
  Instance().PlaySound(type, 0, isMultiPlaying, overrideAudioSettings);
}

void SoundsManager::PlayRandom(std::string_view type, bool isMultiPlaying, const OverrideSettings& overrideAudioSettings) {
  SoundsManager& player = Instance();
  const Audio* audio = player.Find(type);
  if (audio == nullptr) return;
  // A key without clips plays nothing whatever number is drawn, since Playable refuses every index
  // of an empty list.
  const int index = platform::math::Random::Range(0, static_cast<int>(audio->AudioClips().size()));
  player.PlaySound(type, index, isMultiPlaying, overrideAudioSettings);
}

void SoundsManager::PlayWithIndex(std::string_view type, int index, bool isMultiPlaying,
                                  const OverrideSettings& overrideAudioSettings) {
  Instance().PlaySound(type, index, isMultiPlaying, overrideAudioSettings);
}

void SoundsManager::PlayFirstBackground(std::string_view type, const OverrideSettings& overrideAudioSettings) {
  Instance().PlayBackground(type, 0, overrideAudioSettings);
}

void SoundsManager::PlayRandomBackground(std::string_view type, const OverrideSettings& overrideAudioSettings) {
  SoundsManager& player = Instance();
  const Audio* audio = player.Find(type);
  if (audio == nullptr) return;
  // The draw comes before PlayBackground checks the music switch, so it uses up a random number
  // even with music off.
  const int index = platform::math::Random::Range(0, static_cast<int>(audio->AudioClips().size()));
  player.PlayBackground(type, index, overrideAudioSettings);
}

void SoundsManager::PlayWithIndexBackground(std::string_view type, int index, const OverrideSettings& overrideAudioSettings) {
  Instance().PlayBackground(type, index, overrideAudioSettings);
}

void SoundsManager::PauseBackground() {
  if (AudioSource* music = Instance()._audioSourceBackground.get()) music->Pause();
}

void SoundsManager::UnpauseBackground() {
  if (AudioSource* music = Instance()._audioSourceBackground.get()) music->UnPause();
}

// Going through Instance means that even a stop makes the player when there is none.
void SoundsManager::Stop(bool isStopMusic, bool isStopSound) {
  SoundsManager& player = Instance();
  if (isStopSound)
    for (const Ref<AudioSource>& pooled : player._audioSourceCollection)
      if (AudioSource* source = pooled.get()) source->Stop();
  if (isStopMusic)
    if (AudioSource* music = player._audioSourceBackground.get()) music->Stop();
}

}  // namespace game::sound
