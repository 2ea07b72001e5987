/*
 * Wraps std::filesystem queries and file streams so that a failed open surfaces like other
 * file-system failures, as a filesystem_error naming the path. The two existence queries swallow
 * errors and answer false, while creating, deleting and reading the write time let them through.
 * The three open functions share one sequence: refuse a directory, clear errno, open, then turn a
 * failed stream into an exception.
 */
#include "corlune/tools/file_tools.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace corlune::tools::FileTools {

namespace fs = std::filesystem;

namespace {
[[noreturn]] void ThrowOpenError(const char* what, std::string_view path, int error) {
  // An error_code of 0 would read as success, so a missing code becomes EIO.
  throw fs::filesystem_error(what, fs::path(path), std::error_code(error != 0 ? error : EIO, std::generic_category()));
}

// The error of a failed open: the system's when it set one, else "no such file" for a missing
// file.
int OpenError(std::string_view path) {
  // Streams need not set errno, so this means something only because callers zero it just before
  // opening.
  if (errno != 0) return errno;
  std::error_code ec;
  return fs::exists(fs::path(path), ec) ? EACCES : ENOENT;
}
}  // namespace

// An empty second path leaves a trailing separator after the first.
std::string CombinePath(std::string_view path1, std::string_view path2) {
  return (fs::path(path1) / fs::path(path2)).string();
}

bool DirectoryExists(std::string_view path) {
  std::error_code ec;
  return fs::is_directory(fs::path(path), ec);
}

bool FileExists(std::string_view path) {
  std::error_code ec;
  return fs::is_regular_file(fs::path(path), ec);
}

void CreateDirectory(std::string_view path) { fs::create_directories(fs::path(path)); }

// An empty directory is removed too; one with contents throws.
void DeleteFile(std::string_view path) { fs::remove(fs::path(path)); }

std::chrono::system_clock::time_point GetLastFileWriteTimeUtc(std::string_view path) {
  const fs::file_time_type written = fs::last_write_time(fs::path(path));
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written));
}

namespace {
// A directory opens as a stream on some systems and then reads nothing: refuse it up front.
void RefuseDirectory(std::string_view path) {
  // A failed check counts as "not a directory", leaving the open itself to report the problem.
  std::error_code ec;
  if (fs::is_directory(fs::path(path), ec)) ThrowOpenError("the path is a directory", path, EISDIR);
}
}  // namespace

std::ifstream OpenTextFile(std::string_view path) {
  RefuseDirectory(path);
  errno = 0;
  std::ifstream in{fs::path(path)};
  if (!in) ThrowOpenError("cannot open the file for reading", path, OpenError(path));
  return in;
}

std::ifstream OpenFile(std::string_view path) {
  RefuseDirectory(path);
  errno = 0;
  std::ifstream in{fs::path(path), std::ios::binary};
  if (!in) ThrowOpenError("cannot open the file for reading", path, OpenError(path));
  return in;
}

std::ofstream CreateOrRewriteFile(std::string_view path) {
  RefuseDirectory(path);
  errno = 0;
  // Truncation happens at the open, so old contents are gone even if nothing is written.
  std::ofstream out{fs::path(path), std::ios::binary | std::ios::trunc};
  if (!out) ThrowOpenError("cannot create the file", path, OpenError(path));
  return out;
}

}  // namespace corlune::tools::FileTools
