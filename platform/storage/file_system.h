#pragma once
/// The file operations the preference store needs, behind an interface so tests can cut a
/// write short at any step.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::storage {

/// A file operation that failed, or stored data that cannot be kept safe.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The few file operations that crash-safe saving is built from. Every failure throws.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// The whole file, or nullopt when there is no such file; throws when it exists but cannot be read.
  virtual std::optional<std::string> ReadFile(const std::filesystem::path& path) = 0;
  /// True when something exists at `path`.
  virtual bool Exists(const std::filesystem::path& path) = 0;
  /// Creates or truncates `path`, writes `bytes` and flushes them to the disk before returning.
  virtual void WriteFileSynced(const std::filesystem::path& path, std::string_view bytes) = 0;
  /// Renames `from` to `to`, atomically replacing `to` when it exists.
  virtual void Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  /// Flushes the folder's entries, so renames inside it survive a power cut.
  virtual void SyncDirectory(const std::filesystem::path& folder) = 0;
  /// Creates the folder and its parents when missing.
  virtual void CreateDirectories(const std::filesystem::path& folder) = 0;
};

/// The operating system's files (POSIX calls, with fsync).
class RealFileSystem final : public FileSystem {
 public:
  std::optional<std::string> ReadFile(const std::filesystem::path& path) override;
  bool Exists(const std::filesystem::path& path) override;
  void WriteFileSynced(const std::filesystem::path& path, std::string_view bytes) override;
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void SyncDirectory(const std::filesystem::path& folder) override;
  void CreateDirectories(const std::filesystem::path& folder) override;
};

/// The failure a FaultInjectingFileSystem raises where the simulated interruption happens.
class InjectedFault : public StorageError {
 public:
  using StorageError::StorageError;
};

/// Test double over another file system: the chosen step (a write, rename, folder sync or
/// folder creation; reads are not steps) is interrupted, as if the process died there. An
/// interrupted write leaves the first half of its bytes behind. After the interruption every
/// operation fails, until Heal().
class FaultInjectingFileSystem final : public FileSystem {
 public:
  /// Forwards to `inner`, which must outlive this object.
  explicit FaultInjectingFileSystem(FileSystem& inner) : inner_(inner) {}

  /// Interrupts the step with this 0-based number, counted from now; nullopt never interrupts.
  void InterruptAtStep(std::optional<std::size_t> step);
  /// Steps completed since the last InterruptAtStep (or since construction).
  std::size_t StepsDone() const { return stepsDone_; }
  /// True once the interruption has happened.
  bool Interrupted() const { return interrupted_; }
  /// Lets operations through again, as a restarted process would.
  void Heal();

  std::optional<std::string> ReadFile(const std::filesystem::path& path) override;
  bool Exists(const std::filesystem::path& path) override;
  void WriteFileSynced(const std::filesystem::path& path, std::string_view bytes) override;
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void SyncDirectory(const std::filesystem::path& folder) override;
  void CreateDirectories(const std::filesystem::path& folder) override;

 private:
  /// Counts a step; true when this one is to be interrupted. Throws when already interrupted.
  bool BeginStep(std::string_view what);
  void ThrowIfDead(std::string_view what) const;

  FileSystem& inner_;
  std::optional<std::size_t> interruptAt_;
  std::size_t stepsDone_ = 0;
  bool interrupted_ = false;
};

}  // namespace platform::storage
