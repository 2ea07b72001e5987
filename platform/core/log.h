#pragma once
/// The engine's log: levelled lines to stderr and to any sinks that tests install.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

/// How serious a log line is.
enum class LogLevel : std::uint8_t { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// One line as a sink receives it.
struct LogEntry {
  LogLevel level;
  std::string message;
};

/// Process-wide log. Thread-safe: workers may log too.
class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  static void Write(LogLevel level, std::string_view message);
  static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  /// Lines below this level are dropped before they reach stderr (sinks see every line).
  static void SetConsoleLevel(LogLevel level);
  static LogLevel ConsoleLevel();

  /// Adds a sink; the returned id removes it again.
  static std::uint64_t AddSink(Sink sink);
  static void RemoveSink(std::uint64_t id);
};

/// Collects every line written while it lives; tests use it to check what was logged.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  /// Lines at the given level or above.
  std::vector<LogEntry> AtLeast(LogLevel level) const;
  /// True when some line contains the text.
  bool Contains(std::string_view text) const;
  std::size_t Count(LogLevel level) const;
  void Clear();

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::uint64_t sink_;
};

}  // namespace platform::core
