#pragma once
/// File-system helpers over std::filesystem and file streams. Errors of the file system reach
/// the caller unchanged (std::filesystem::filesystem_error, naming the path).

#include <chrono>
#include <fstream>
#include <string>
#include <string_view>

namespace corlune::tools::FileTools {

/// The two paths joined with the platform's separator (a rooted second path replaces the first).
std::string CombinePath(std::string_view path1, std::string_view path2);
/// True when a directory exists at the path.
bool DirectoryExists(std::string_view path);
/// True when a regular file exists at the path.
bool FileExists(std::string_view path);
/// Creates the directory and any missing parents (nothing when it exists).
void CreateDirectory(std::string_view path);
/// Deletes the file; a missing file is no error.
void DeleteFile(std::string_view path);
/// The file's last write time in UTC.
std::chrono::system_clock::time_point GetLastFileWriteTimeUtc(std::string_view path);
/// A text reader over the file.
std::ifstream OpenTextFile(std::string_view path);
/// A read-only binary stream over the file.
std::ifstream OpenFile(std::string_view path);
/// A write-only binary stream: an existing file is emptied first, a missing one is created.
std::ofstream CreateOrRewriteFile(std::string_view path);

}  // namespace corlune::tools::FileTools
