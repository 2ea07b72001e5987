#pragma once
/// The SDK's analytics: every call is kept in memory (for tests) and appended as one JSON line
/// to a file in the data directory.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/json.h"

namespace platform::sdk {

/// Where an item came from, as the SDK numbers it.
enum class PloverItemSource : int { Free = 1, Ads = 2, SoftCurrency = 3, HardCurrency = 4, IAP = 5 };

/// An analytics dictionary: a JSON object of extra values, or none.
using AnalyticsDictionary = std::optional<platform::json::Json>;

/// One analytics call as the SDK received it.
struct AnalyticsCall {
  std::string name;                ///< the SDK call, e.g. "trackLevelStarted"
  platform::json::Json arguments;  ///< its arguments by name, in the call's order
  friend bool operator==(const AnalyticsCall&, const AnalyticsCall&) = default;
};

/// The record of analytics calls. Each line of the file is
/// {"frame": N, "time": seconds since start-up, "call": name, "args": {...}}.
class AnalyticsLog {
 public:
  /// Lines go to `file`; its folder is made on the first write.
  explicit AnalyticsLog(std::filesystem::path file);

  /// Keeps the call and appends its line. A failed write is logged (once until one succeeds)
  /// and the call is still kept in memory.
  void Record(std::string name, platform::json::Json arguments);

  /// Every call so far, in order.
  const std::vector<AnalyticsCall>& Calls() const { return calls_; }
  /// The last call; throws std::logic_error when there is none.
  const AnalyticsCall& Last() const;
  /// Forgets the calls kept in memory (the file keeps its lines).
  void Clear() { calls_.clear(); }
  /// The file the lines go to.
  const std::filesystem::path& File() const { return file_; }

 private:
  std::filesystem::path file_;
  std::vector<AnalyticsCall> calls_;
  bool failing_ = false;
};

}  // namespace platform::sdk
