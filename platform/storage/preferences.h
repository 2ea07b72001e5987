#pragma once
/// The preference store: typed key-value pairs kept in one JSON file, saved on every change.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"
#include "platform/storage/file_system.h"

namespace platform::storage {

/// The usual name of the preference file inside the data directory.
inline constexpr std::string_view kPreferencesFileName = "preferences.json";

/// Where the game keeps its data: `$XDG_DATA_HOME/tablerun`, else `$HOME/.local/share/tablerun`.
/// Throws StorageError when neither variable gives an absolute path.
std::filesystem::path DefaultDataDirectory();

/// Typed preferences in one JSON object file. Each value keeps its type: reading a key as
/// another type gives the default. Every change is written through at once: to `<file>.tmp`,
/// flushed, the old file renamed to `<file>.bak`, the new one renamed into place. A file that
/// does not parse or has the wrong shape is moved aside to `<file>.corrupt-<n>` (never
/// overwritten) and the backup read instead. Main thread only.
class Preferences {
 public:
  /// Opens the store kept in `file` on the real file system.
  explicit Preferences(std::filesystem::path file);
  /// Opens the store kept in `file`, doing every file operation through `fileSystem`.
  Preferences(std::filesystem::path file, std::shared_ptr<FileSystem> fileSystem);

  /// The integer stored under `key`, or `fallback` when there is none of that type.
  int GetInt(std::string_view key, int fallback = 0) const;
  /// The float stored under `key`, or `fallback` when there is none of that type.
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  /// The string stored under `key`, or `fallback` when there is none of that type.
  std::string GetString(std::string_view key, std::string_view fallback = "") const;

  /// Stores an integer under `key` (replacing a value of any type) and saves.
  void SetInt(std::string_view key, int value);
  /// Stores a float; throws std::invalid_argument for NaN or infinity, which JSON cannot hold.
  void SetFloat(std::string_view key, float value);
  /// Stores a string; throws std::invalid_argument when it is not valid UTF-8.
  void SetString(std::string_view key, std::string_view value);

  /// True when some value is stored under `key`.
  bool HasKey(std::string_view key) const;
  /// Removes the value under `key`, if any, and saves.
  void DeleteKey(std::string_view key);
  /// Removes every value and saves.
  void DeleteAll();
  /// The stored keys, in the order they were first set.
  std::vector<std::string> Keys() const;

  /// Writes the current values now; throws StorageError when that fails. Changes normally save
  /// themselves; this is for retrying after a failed write (which the setters only log).
  void Save();

  /// The file this store lives in.
  const std::filesystem::path& File() const { return file_; }

  /// Makes `store` the process-wide default (nullptr clears it).
  static void SetDefault(std::shared_ptr<Preferences> store);
  /// The process-wide default store; throws std::logic_error when none was set.
  static Preferences& Default();

 private:
  using Json = platform::json::Json;

  void Load();
  /// The parsed document in `path`, or null when absent or moved aside for being bad.
  std::optional<Json> LoadFrom(const std::filesystem::path& path);
  void MoveAside(const std::filesystem::path& path, const std::string& reason);
  /// Replaces the document with `next` and saves it, logging a failed write.
  void Commit(Json next);
  void Write(const std::string& text);

  std::filesystem::path file_;
  std::shared_ptr<FileSystem> fileSystem_;
  Json values_ = Json::object();
};

}  // namespace platform::storage
