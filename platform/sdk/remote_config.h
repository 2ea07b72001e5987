#pragma once
/// The remote configuration as the SDK holds it: its runtime facts and the "game_settings"
/// object, read from an optional local file, and the key-by-key copy into the game's document.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/json/json.h"
#include "platform/json/mapping.h"

namespace platform::sdk {

/// Facts about the running SDK.
struct RuntimeInfo {
  std::string version = "1.0";  ///< the SDK's version text, as the remote configuration reports it
};

/// Facts the remote configuration carries about this player.
struct RemoteConfigRuntime {
  int segment = 0;  ///< the analytics segment the player belongs to
};

/// The remote configuration in use.
struct RemoteConfig {
  RemoteConfigRuntime runtime;                                         ///< the player's segment
  platform::json::Json gameSettings = platform::json::Json::object();  ///< the object "game_settings"
};

/// What a remote-configuration file holds; each part is absent when the file does not give it.
/// The file: {"version": "2.1", "segment": 3, "game_settings": {"key": value, ...}}.
struct RemoteConfigFile {
  std::optional<std::string> version;                ///< "version": a text (a number is taken as its text)
  std::optional<int> segment;                        ///< "segment": an integer
  std::optional<platform::json::Json> gameSettings;  ///< "game_settings": an object
};

/// Reads a remote-configuration document. Every part that is malformed is logged as an error
/// naming `sourceName` and left out; the others are kept.
RemoteConfigFile ReadRemoteConfig(const platform::json::Json& document, std::string_view sourceName);

/// Reads a remote-configuration file; nullopt (with a logged error naming the file and, for bad
/// JSON, the position) when it cannot be read or is not JSON.
std::optional<RemoteConfigFile> ReadRemoteConfigFile(const std::filesystem::path& file);

/// Copies `settings` into `record` key by key, as the record's JSON member list names and types
/// them: a key that is absent or null keeps the record's value; a value of the wrong type is
/// logged as an error and keeps it too; a key the record does not have is logged as a warning.
/// Returns how many keys were applied.
template <class T>
int ApplySettings(T& record, const platform::json::Json& settings, std::string_view sourceName) {
  using platform::core::Log;
  if (!settings.is_object()) {
    Log::Error(std::string(sourceName) + ": \"game_settings\" is not an object; every key keeps its default");
    return 0;
  }
  int applied = 0;
  const auto& entries = platform::json::Members<T>::Of().Entries();
  for (const auto& entry : entries) {
    const platform::json::Json* value = platform::json::FindMember(settings, entry.name);
    if (value == nullptr || value->is_null()) continue;
    try {
      entry.read(record, *value);
      ++applied;
    } catch (const platform::json::Error& error) {
      Log::Error(std::string(sourceName) + ": game_settings." + entry.name + ": " + error.what() +
                 "; the key keeps its default");
    }
  }
  for (const auto& [key, value] : settings.items()) {
    bool known = false;
    for (const auto& entry : entries) known = known || platform::json::EqualsIgnoreCase(entry.name, key);
    if (!known) Log::Warning(std::string(sourceName) + ": game_settings has the unknown key \"" + key + "\"");
  }
  return applied;
}

}  // namespace platform::sdk
