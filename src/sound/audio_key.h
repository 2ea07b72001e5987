#pragma once
/// `AudioKey`: a sound key chosen on a component, stored in scenes as {"key": "Coin"}.

#include <string>

#include "platform/engine/field_traits.h"

namespace game::sound {

/// A sound key set on a component; the component hands `Key()` to the sound player.
class AudioKey {
 public:
  /// No key chosen.
  AudioKey() = default;
  /// A chosen key.
  explicit AudioKey(std::string key) : key_(std::move(key)) {}

  /// The sound key.
  const std::string& Key() const { return key_; }
  /// Chooses another key.
  void SetKey(std::string value) { key_ = std::move(value); }

  friend bool operator==(const AudioKey&, const AudioKey&) = default;

  static void Fields(platform::engine::FieldList<AudioKey>& f) { f("key", &AudioKey::key_); }

 private:
  std::string key_;
};

}  // namespace game::sound
