/*
 * Keeps preferences as one JSON object in memory and writes the whole object out on each change.
 * Construction loads the main file, or the backup when the main one is missing or malformed.
 * Setters edit a copy and hand it to Commit, which serializes it, replaces the values in memory
 * and then writes through a temporary file. Getters read memory only. The process-wide default
 * store must be set before it is asked for; its mutex covers the pointer, not the values in the
 * store.
 */
#include "platform/storage/preferences.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/json/mapping.h"

namespace platform::storage {

namespace {

using platform::core::Log;
using platform::json::Json;

// Appends to the whole name, so prefs.json becomes prefs.json.bak and stays in the same folder, as
// the renames need.
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path result = file;
  result += std::string(suffix);
  return result;
}

// Signed and unsigned values need separate range tests, since a large unsigned one would not fit
// the signed type. With a 32-bit int, 2147483647 passes and 2147483648 does not.
bool IsStoredInt(const Json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    const auto v = value.get<std::int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
  }
  return value.is_number_unsigned() && value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
}

/// Why `document` is not a preference file, or empty when it is one.
std::string ShapeProblem(const Json& document) {
  if (!document.is_object()) return "expected an object of values, found " + platform::json::DescribeValue(document);
  for (const auto& [key, value] : document.items()) {
    // One bad entry rejects the whole file: a boolean, a null, an array, a nested object or an
    // integer outside the range of int.
    if (!IsStoredInt(value) && !value.is_number_float() && !value.is_string()) {
      return "value of \"" + key + "\" is " + platform::json::DescribeValue(value) +
             ", not an int, float or string";
    }
  }
  return {};
}

std::mutex gDefaultMutex;
std::shared_ptr<Preferences> gDefault;

}  // namespace

std::filesystem::path DefaultDataDirectory() {
  // Relative values are ignored, as the XDG base directory rules say.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    const std::filesystem::path base(xdg);
    // A relative value falls through to HOME: with XDG_DATA_HOME=data and HOME=/home/user the
    // result is /home/user/.local/share/tablerun.
    if (base.is_absolute()) return base / "tablerun";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    const std::filesystem::path base(home);
    if (base.is_absolute()) return base / ".local" / "share" / "tablerun";
  }
  throw StorageError("no data directory: neither XDG_DATA_HOME nor HOME is an absolute path");
}

Preferences::Preferences(std::filesystem::path file)
    : Preferences(std::move(file), std::make_shared<RealFileSystem>()) {}

Preferences::Preferences(std::filesystem::path file, std::shared_ptr<FileSystem> fileSystem)
    : file_(std::move(file)), fileSystem_(std::move(fileSystem)) {
  // Checked before Load(), which uses the file system at once.
  if (!fileSystem_) throw std::invalid_argument("Preferences needs a file system");
  Load();
}

void Preferences::Load() {
  if (auto main = LoadFrom(file_)) {
    values_ = std::move(*main);
    return;
  }
  // The main file is missing (a write stopped between keeping the backup and the final rename,
  // or this is the first run) or was bad and has been moved aside.
  const auto backupPath = WithSuffix(file_, ".bak");
  // When neither file is usable, values_ keeps its initial content. A backup read here is not
  // written back as the main file until the next save.
  if (auto backup = LoadFrom(backupPath)) {
    Log::Warning("preferences: reading the backup " + backupPath.string());
    values_ = std::move(*backup);
  }
}

// Gives nullopt both for a missing file and for a malformed one, which has been moved aside by
// then. A file that exists but cannot be read throws, and so fails construction.
std::optional<Json> Preferences::LoadFrom(const std::filesystem::path& path) {
  std::optional<std::string> text;
  try {
    text = fileSystem_->ReadFile(path);
  } catch (const std::exception& error) {
    // Starting empty would let the next save bury a file we never read.
    throw StorageError(std::string("preferences: ") + error.what());
  }
  if (!text) return std::nullopt;
  try {
    Json document = platform::json::Parse(*text, path.string());
    if (const std::string problem = ShapeProblem(document); !problem.empty()) {
      MoveAside(path, path.string() + ": " + problem);
      return std::nullopt;
    }
    return document;
  } catch (const platform::json::ParseError& error) {
    MoveAside(path, error.what());
    return std::nullopt;
  }
}

// Renaming keeps the bad bytes and, for the main file, stops the next Write() from making them the
// backup in place of a good one.
void Preferences::MoveAside(const std::filesystem::path& path, const std::string& reason) {
  std::filesystem::path aside;
  try {
    for (int n = 1;; ++n) {
      // Takes the first free number, because a rename onto an existing name would replace an
      // earlier moved file.
      aside = WithSuffix(path, ".corrupt-" + std::to_string(n));
      if (!fileSystem_->Exists(aside)) break;
    }
    fileSystem_->Rename(path, aside);
  } catch (const std::exception& error) {
    throw StorageError("preferences: " + reason + "; could not move it aside: " + error.what());
  }
  Log::Error("preferences: " + reason + "; moved it aside to " + aside.string());
}

int Preferences::GetInt(std::string_view key, int fallback) const {
  const auto it = values_.find(key);
  // A value of another type gives the fallback, with no conversion; GetFloat on a key stored by
  // SetInt also returns its fallback.
  return it != values_.end() && IsStoredInt(*it) ? it->get<int>() : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  const auto it = values_.find(key);
  return it != values_.end() && it->is_number_float() ? static_cast<float>(it->get<double>()) : fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  const auto it = values_.find(key);
  return it != values_.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

void Preferences::SetInt(std::string_view key, int value) {
  // The change is made on a copy so that Commit can refuse it with values_ untouched.
  Json next = values_;
  next[std::string(key)] = value;
  Commit(std::move(next));
}

void Preferences::SetFloat(std::string_view key, float value) {
  // JSON has no form for NaN or infinity, so they are refused before anything changes.
  if (!std::isfinite(value)) throw std::invalid_argument("preferences: " + std::string(key) + " must be a finite number");
  Json next = values_;
  next[std::string(key)] = platform::json::ToJsonValue(value);
  Commit(std::move(next));
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  Json next = values_;
  next[std::string(key)] = std::string(value);
  Commit(std::move(next));
}

bool Preferences::HasKey(std::string_view key) const { return values_.contains(key); }

void Preferences::DeleteKey(std::string_view key) {
  // Returning early spares a write that would also replace the backup.
  if (!values_.contains(key)) return;
  Json next = values_;
  next.erase(std::string(key));
  Commit(std::move(next));
}

// The previous main file becomes the backup, so the deleted values stay on disk there until a
// later write replaces it.
void Preferences::DeleteAll() { Commit(Json::object()); }

std::vector<std::string> Preferences::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, value] : values_.items()) keys.push_back(key);
  return keys;
}

void Preferences::Save() {
  try {
    Write(platform::json::Dump(values_) + "\n");
  } catch (const StorageError&) {
    // Already a storage failure with its own message; other exceptions are wrapped below, so
    // callers need to catch only StorageError.
    throw;
  } catch (const std::exception& error) {
    throw StorageError(std::string("preferences: cannot save ") + file_.string() + ": " + error.what());
  }
}

// Serializing comes first because it can refuse the data while memory and disk still agree. After
// that the new values stand in memory whatever the disk does: a failed write is only logged, so a
// setter's caller sees no exception, whereas Save() throws.
void Preferences::Commit(Json next) {
  std::string text;
  try {
    text = platform::json::Dump(next) + "\n";
  } catch (const platform::json::Error& error) {
    // Nothing has changed yet: the caller's bad value is refused whole.
    throw std::invalid_argument(std::string("preferences: ") + error.what());
  }
  values_ = std::move(next);
  try {
    Write(text);
  } catch (const std::exception& error) {
    // The value stays in memory, so the next change or Save() writes it.
    Log::Error("preferences: cannot save " + file_.string() + ": " + error.what());
  }
}

void Preferences::Write(const std::string& text) {
  const auto folder = file_.parent_path();
  const auto temporary = WithSuffix(file_, ".tmp");
  const auto backup = WithSuffix(file_, ".bak");
  fileSystem_->CreateDirectories(folder);
  // Must finish before the main file is touched; a torn write then damages only .tmp, which Load()
  // does not read.
  fileSystem_->WriteFileSynced(temporary, text);
  // From here until the final rename the main file may be missing; loading then reads the
  // backup, which holds the old values whole.
  if (fileSystem_->Exists(file_)) fileSystem_->Rename(file_, backup);
  fileSystem_->Rename(temporary, file_);
  // One flush covers both renames, since they happen in the same folder. If it fails, the new file
  // is already in place but the save is still reported as failed.
  fileSystem_->SyncDirectory(folder);
}

void Preferences::SetDefault(std::shared_ptr<Preferences> store) {
  const std::lock_guard lock(gDefaultMutex);
  gDefault = std::move(store);
}

Preferences& Preferences::Default() {
  const std::lock_guard lock(gDefaultMutex);
  if (!gDefault) throw std::logic_error("Preferences::Default(): no default store has been set");
  // The reference does not keep the store alive: after SetDefault() replaces it, it stays valid
  // only while another shared_ptr owns the old store.
  return *gDefault;
}

}  // namespace platform::storage
