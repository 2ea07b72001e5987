/*
 * Keeps the sound table as a list of entries in insertion order, plus an index from key to
 * position in that list. Lookups go through the index, while listing and writing walk the entries.
 * Set and Clear change both together, and since single keys are never removed, stored positions
 * stay valid. The field traits load a table from JSON through Set and write it back from the
 * entries.
 */
#include "sound/sounds_typel_dictionary.h"

#include <stdexcept>

namespace game::sound {

const Audio* SoundsTypelDictionary::TryGetValue(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

// The pointer is good only until the table changes: adding a key may move the entries, and Clear
// destroys them.
Audio* SoundsTypelDictionary::TryGetValue(std::string_view key) {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void SoundsTypelDictionary::Set(std::string key, Audio audio) {
  if (key.empty()) throw std::invalid_argument("SoundsTypelDictionary: a sound key cannot be empty");
  if (auto it = index_.find(key); it != index_.end()) {
    // A known key keeps its place in the order; only its clips change.
    entries_[it->second].second = std::move(audio);
    return;
  }
  // The index goes first: the size is still the new entry's position (2 when two keys exist), and
  // the key has not yet been moved away.
  index_.emplace(key, entries_.size());
  entries_.emplace_back(std::move(key), std::move(audio));
}

void SoundsTypelDictionary::Clear() {
  entries_.clear();
  index_.clear();
}

std::vector<std::string> SoundsTypelDictionary::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& [key, audio] : entries_) keys.push_back(key);
  return keys;
}

}  // namespace game::sound

namespace platform::engine {

void FieldTraits<game::sound::SoundsTypelDictionary>::Read(const Json& j, game::sound::SoundsTypelDictionary& v,
                                                          ReadContext& ctx) {
  if (!j.is_object()) detail::FieldError(ctx, "an object from sound key to clips", j);
  // Filled apart from v, so an error halfway leaves v as it was.
  game::sound::SoundsTypelDictionary read;
  const std::string base = ctx.path;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key().empty()) throw SerializationError(base + ": a sound key cannot be empty");
    // Extends the path for errors inside this entry: with base "sounds" and key "Coin" it reads
    // "sounds.Coin".
    ctx.path = base + "." + it.key();
    game::sound::Audio audio;
    FieldTraits<game::sound::Audio>::Read(it.value(), audio, ctx);
    read.Set(it.key(), std::move(audio));
  }
  // Restores the caller's path, so errors in later fields do not name the last sound key.
  ctx.path = base;
  v = std::move(read);
}

Json FieldTraits<game::sound::SoundsTypelDictionary>::Write(const game::sound::SoundsTypelDictionary& v,
                                                           WriteContext& ctx) {
  Json out = Json::object();
  for (const auto& [key, audio] : v.Entries()) out[key] = FieldTraits<game::sound::Audio>::Write(audio, ctx);
  return out;
}

}  // namespace platform::engine
