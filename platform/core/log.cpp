/*
 * Prints log lines to stderr and passes them on to registered sinks, with the sinks, the id
 * counter and the console threshold held in one mutex-guarded registry. A write prints and copies
 * the sink list under the lock, then calls the copies after releasing it. A capture is one such
 * sink, appending to a state block with its own lock, and its queries work on copies of the
 * collected lines.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform::core {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::pair<std::uint64_t, Log::Sink>> sinks;
  std::uint64_t next = 1;
  LogLevel consoleLevel = InitialLevel();

  // Runs once, when the registry is built, so later changes to the variable have no effect. The
  // match is case-sensitive, and an unset or unrecognised value gives Info.
  static LogLevel InitialLevel() {
    const char* env = std::getenv("TABLERUN_LOG");
    if (env == nullptr) return LogLevel::Info;
    std::string_view v(env);
    if (v == "debug") return LogLevel::Debug;
    if (v == "warning") return LogLevel::Warning;
    if (v == "error") return LogLevel::Error;
    return LogLevel::Info;
  }
};

// Built on the first call, which lets code that logs during static initialisation find a ready
// registry.
Registry& Reg() {
  static Registry registry;
  return registry;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  auto& reg = Reg();
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(reg.mutex);
    if (level >= reg.consoleLevel) {
      // The precision argument is needed because a string_view need not end in a zero byte.
      std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
    }
    sinks.reserve(reg.sinks.size());
    // After this copy, a sink removed by another call still receives the current line.
    for (auto& [id, sink] : reg.sinks) sinks.push_back(sink);
  }
  // Sinks run outside the lock so one may log or remove itself.
  LogEntry entry{level, std::string(message)};
  for (auto& sink : sinks) sink(entry);
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(Reg().mutex);
  Reg().consoleLevel = level;
}

LogLevel Log::ConsoleLevel() {
  std::lock_guard lock(Reg().mutex);
  return Reg().consoleLevel;
}

std::uint64_t Log::AddSink(Sink sink) {
  std::lock_guard lock(Reg().mutex);
  auto id = Reg().next++;
  Reg().sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(std::uint64_t id) {
  std::lock_guard lock(Reg().mutex);
  auto& sinks = Reg().sinks;
  // Ids are not reused, so a stale or unknown id matches nothing and leaves the list as it is.
  sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](auto& s) { return s.first == id; }), sinks.end());
}

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<LogEntry> entries;
};

LogCapture::LogCapture() : state_(std::make_shared<State>()) {
  // The sink keeps the state alive, so a line racing the capture's end stays safe.
  std::shared_ptr<State> state = state_;
  sink_ = Log::AddSink([state](const LogEntry& e) {
    std::lock_guard lock(state->mutex);
    state->entries.push_back(e);
  });
}

LogCapture::~LogCapture() {
  Log::RemoveSink(sink_);
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(state_->mutex);
  return state_->entries;
}

std::vector<LogEntry> LogCapture::AtLeast(LogLevel level) const {
  std::vector<LogEntry> out;
  for (auto& e : Entries())
    if (e.level >= level) out.push_back(e);
  return out;
}

bool LogCapture::Contains(std::string_view text) const {
  for (auto& e : Entries())
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

std::size_t LogCapture::Count(LogLevel level) const {
  std::size_t n = 0;
  for (auto& e : Entries())
    if (e.level == level) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(state_->mutex);
  state_->entries.clear();
}

}  // namespace platform::core
