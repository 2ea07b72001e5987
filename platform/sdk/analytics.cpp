/*
 * Keeps analytics calls in a list and appends each one to a file as a line of JSON. Record stores
 * the call before it touches the disk, so Last and Calls answer the same whether or not the write
 * succeeds. The failure flag carries over from one Record to the next.
 */
#include "platform/sdk/analytics.h"

#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/core/log.h"
#include "platform/engine/time.h"

namespace platform::sdk {

using platform::json::Json;

AnalyticsLog::AnalyticsLog(std::filesystem::path file) : file_(std::move(file)) {}

const AnalyticsCall& AnalyticsLog::Last() const {
  if (calls_.empty()) throw std::logic_error("No analytics call was recorded");
  return calls_.back();
}

void AnalyticsLog::Record(std::string name, Json arguments) {
  Json line = Json::object();
  line["frame"] = platform::engine::Time::frameCount();
  line["time"] = platform::engine::Time::realtimeSinceStartupAsDouble();
  line["call"] = name;
  line["args"] = arguments;
  calls_.push_back({std::move(name), std::move(arguments)});

  std::string problem;
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) {
    problem = ec.message();
  } else {
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    try {
      out << platform::json::Dump(line, /*pretty=*/false) << '\n';
    } catch (const platform::json::Error& error) {
      problem = error.what();
    }
    // Flushing turns a buffered write error into a stream state that the next check can see.
    out.flush();
    if (problem.empty() && !out) problem = "the write failed";
  }
  if (!problem.empty()) {
    // Of three failed writes in a row only the first is logged; a success re-arms the message.
    if (!failing_) platform::core::Log::Error("Plover: cannot append to " + file_.string() + ": " + problem);
    failing_ = true;
  } else {
    failing_ = false;
  }
}

}  // namespace platform::sdk
