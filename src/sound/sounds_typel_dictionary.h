#pragma once
/// `SoundsTypelDictionary`: the sound table's map from sound key to its clips, kept in the
/// order the asset lists them and stored as one JSON object {"Coin": {...}, "Win": {...}}.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sound/audio_clips.h"

namespace game::sound {

/// Sound key to `Audio`, in insertion order; keys are unique and not empty.
class SoundsTypelDictionary {
 public:
  /// The clips of `key`, or nullptr when the table has no such key.
  const Audio* TryGetValue(std::string_view key) const;
  /// The clips of `key` for editing, or nullptr.
  Audio* TryGetValue(std::string_view key);
  /// Whether the table has `key`.
  bool ContainsKey(std::string_view key) const { return TryGetValue(key) != nullptr; }
  /// Adds or replaces the clips of `key`; throws std::invalid_argument for an empty key.
  void Set(std::string key, Audio audio);
  /// Removes every key.
  void Clear();
  /// Number of keys.
  std::size_t Count() const { return entries_.size(); }
  /// The keys in table order.
  std::vector<std::string> Keys() const;
  /// Key and clips in table order.
  const std::vector<std::pair<std::string, Audio>>& Entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, Audio>> entries_;
  std::map<std::string, std::size_t, std::less<>> index_;
};

}  // namespace game::sound

namespace platform::engine {

/// A JSON object from key to `Audio`; an empty key is refused with the place in the file.
template <>
struct FieldTraits<game::sound::SoundsTypelDictionary> {
  static void Read(const Json& j, game::sound::SoundsTypelDictionary& v, ReadContext& ctx);
  static Json Write(const game::sound::SoundsTypelDictionary& v, WriteContext& ctx);
};

}  // namespace platform::engine
