/*
 * Carries out file operations through POSIX calls and std::filesystem, turning failures into
 * StorageError, and wraps another file system to simulate a process dying partway. The real side
 * keeps no state between calls. The wrapper sends its changing operations through one step
 * counter; at the chosen number it latches as interrupted, and from then on reads and changes
 * alike throw until it is healed.
 */
#include "platform/storage/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace platform::storage {

namespace {

// The error number arrives as a value because the allocations here could change errno before
// strerror reads it.
[[noreturn]] void ThrowErrno(std::string_view what, const std::filesystem::path& path, int error) {
  throw StorageError(std::string(what) + " " + path.string() + ": " + std::strerror(error));
}

/// Closes a descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would make two owners close the same descriptor.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  /// Closes now, reporting the error that a deferred close would have swallowed.
  int Close() {
    const int result = ::close(fd_);
    // Cleared even when close fails, so the destructor cannot close the number again when it may
    // already belong to another file.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> RealFileSystem::ReadFile(const std::filesystem::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // Only a missing file gives nullopt; a permission error, for example, throws, so callers
    // cannot mistake an unreadable file for an absent one.
    if (errno == ENOENT) return std::nullopt;
    ThrowErrno("cannot open", path, errno);
  }
  std::string bytes;
  char buffer[8192];
  for (;;) {
    // A read may return less than asked: 20000 bytes can arrive as 8192, 8192 and 3616, and then 0
    // marks the end. EINTR means a signal came before any data, so the read is repeated.
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("cannot read", path, errno);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

bool RealFileSystem::Exists(const std::filesystem::path& path) {
  std::error_code error;
  // symlink_status does not follow links, so a dangling link still counts as existing and its name
  // as taken.
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path, error));
  if (error && error != std::errc::no_such_file_or_directory) {
    throw StorageError("cannot look at " + path.string() + ": " + error.message());
  }
  return exists;
}

void RealFileSystem::WriteFileSynced(const std::filesystem::path& path, std::string_view bytes) {
  // O_TRUNC drops the old content at once, so a caller that must keep it through a crash writes to
  // another name and renames.
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) ThrowErrno("cannot create", path, errno);
  std::size_t written = 0;
  while (written < bytes.size()) {
    // A write may accept only part of the bytes; the next round continues after those already
    // taken.
    const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("cannot write", path, errno);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) ThrowErrno("cannot flush", path, errno);
  // Closed by hand because the destructor ignores close errors; on the throwing paths above, the
  // destructor does the closing.
  if (fd.Close() != 0) ThrowErrno("cannot close", path, errno);
}

void RealFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) ThrowErrno("cannot rename " + from.string() + " to", to, errno);
}

void RealFileSystem::SyncDirectory(const std::filesystem::path& folder) {
  // The parent path of a bare file name is empty, which stands for the current folder but cannot
  // be opened as such.
  const std::filesystem::path target = folder.empty() ? std::filesystem::path(".") : folder;
  FileDescriptor fd(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) ThrowErrno("cannot open folder", target, errno);
  // Some file systems refuse fsync on a folder; the rename is then as durable as they make it.
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP) ThrowErrno("cannot flush folder", target, errno);
}

void RealFileSystem::CreateDirectories(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw StorageError("cannot create folder " + folder.string() + ": " + error.message());
}

void FaultInjectingFileSystem::InterruptAtStep(std::optional<std::size_t> step) {
  // Restarts the count but leaves an earlier interruption in force; only Heal() lifts that.
  interruptAt_ = step;
  stepsDone_ = 0;
}

void FaultInjectingFileSystem::Heal() {
  interrupted_ = false;
  interruptAt_.reset();
  stepsDone_ = 0;
}

void FaultInjectingFileSystem::ThrowIfDead(std::string_view what) const {
  if (interrupted_) throw InjectedFault("interrupted earlier; refused " + std::string(what));
}

bool FaultInjectingFileSystem::BeginStep(std::string_view what) {
  ThrowIfDead(what);
  // With step 2 chosen, steps 0 and 1 pass and raise the count to 2, so the third operation is
  // interrupted. The count then stays at 2, as the interrupted step never completed.
  if (interruptAt_ && stepsDone_ == *interruptAt_) {
    interrupted_ = true;
    return true;
  }
  ++stepsDone_;
  return false;
}

std::optional<std::string> FaultInjectingFileSystem::ReadFile(const std::filesystem::path& path) {
  // Reads are not counted, yet they too are refused after the interruption.
  ThrowIfDead("read");
  return inner_.ReadFile(path);
}

bool FaultInjectingFileSystem::Exists(const std::filesystem::path& path) {
  ThrowIfDead("exists");
  return inner_.Exists(path);
}

void FaultInjectingFileSystem::WriteFileSynced(const std::filesystem::path& path, std::string_view bytes) {
  // Half of an odd length rounds down: 7 bytes leave 3 behind.
  if (BeginStep("write")) {
    // A torn write: the first half reached the disk, the rest never did.
    inner_.WriteFileSynced(path, bytes.substr(0, bytes.size() / 2));
    throw InjectedFault("interrupted while writing " + path.string());
  }
  inner_.WriteFileSynced(path, bytes);
}

void FaultInjectingFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Throws before forwarding, so an interrupted rename leaves both names as they were; folder
  // syncs and folder creation behave alike.
  if (BeginStep("rename")) throw InjectedFault("interrupted before renaming " + from.string());
  inner_.Rename(from, to);
}

void FaultInjectingFileSystem::SyncDirectory(const std::filesystem::path& folder) {
  if (BeginStep("sync")) throw InjectedFault("interrupted before flushing " + folder.string());
  inner_.SyncDirectory(folder);
}

void FaultInjectingFileSystem::CreateDirectories(const std::filesystem::path& folder) {
  if (BeginStep("mkdir")) throw InjectedFault("interrupted before creating " + folder.string());
  inner_.CreateDirectories(folder);
}

}  // namespace platform::storage
