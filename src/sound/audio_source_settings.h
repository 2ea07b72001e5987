#pragma once
/// `AudioSourceSettings`: the sound table, loaded from the resource path "AudioSourceSettings".

#include <memory>

#include "platform/core/event.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/resources.h"
#include "sound/sound_keys.h"
#include "sound/sounds_typel_dictionary.h"

namespace game::sound {

/// Sound key to clips, with the key list it follows.
class AudioSourceSettings : public platform::engine::DataAsset {
  TR_TYPE(AudioSourceSettings, platform::engine::DataAsset)

 public:
  /// Resource path of the game's sound table.
  static constexpr const char* kResourcePath = "AudioSourceSettings";

  /// Joins the key lists' `validate`, so an edited list reshapes this table.
  AudioSourceSettings();

  const SoundsTypelDictionary& Sounds() const { return sounds; }
  /// The key list the table follows, or none.
  const std::shared_ptr<SoundKeys>& KeyList() const { return _soundKey; }

  /// Brings the table in step with its key list: nothing without a list; empty when the list
  /// is empty; otherwise one entry per distinct listed key, in list order, keeping the clips
  /// the table had for it (or none), dropping keys no longer listed.
  void RebuildFromKeys();

  static void Fields(platform::engine::FieldList<AudioSourceSettings>& f) {
    f("_soundKey", &AudioSourceSettings::_soundKey);
    f("sounds", &AudioSourceSettings::sounds);
  }

 private:
  std::shared_ptr<SoundKeys> _soundKey;
  SoundsTypelDictionary sounds;
  platform::core::ScopedEventToken validateToken_;
};

}  // namespace game::sound
