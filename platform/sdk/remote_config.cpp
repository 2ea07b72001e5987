/*
 * Turns JSON text or an already parsed document into optional version, segment and settings parts.
 * The file reader loads and parses the text, then passes the document to the document reader,
 * which checks each part by itself, so a bad part costs only itself. A file that cannot be opened
 * or parsed gives nullopt instead of a record.
 */
#include "platform/sdk/remote_config.h"

#include <fstream>
#include <sstream>

#include "platform/json/read.h"

namespace platform::sdk {

using platform::core::Log;
using platform::json::Json;

RemoteConfigFile ReadRemoteConfig(const Json& document, std::string_view sourceName) {
  RemoteConfigFile out;
  const std::string source(sourceName);
  if (!document.is_object()) {
    Log::Error(source + ": a remote configuration must be a JSON object, found " +
               platform::json::DescribeValue(document));
    return out;
  }
  // A JSON null counts as absent for each of the three parts, so it logs nothing.
  if (const Json* version = platform::json::FindMember(document, "version"); version && !version->is_null()) {
    try {
      out.version = platform::json::ReadString(*version);
    } catch (const platform::json::Error& error) {
      Log::Error(source + ": version: " + error.what());
    }
  }
  if (const Json* segment = platform::json::FindMember(document, "segment"); segment && !segment->is_null()) {
    try {
      out.segment = platform::json::ReadInteger<int>(*segment);
    } catch (const platform::json::Error& error) {
      Log::Error(source + ": segment: " + error.what());
    }
  }
  if (const Json* settings = platform::json::FindMember(document, "game_settings"); settings && !settings->is_null()) {
    if (settings->is_object()) {
      // Only the object shape is checked here; ApplySettings judges the keys one by one.
      out.gameSettings = *settings;
    } else {
      Log::Error(source + ": \"game_settings\" must be an object, found " + platform::json::DescribeValue(*settings));
    }
  }
  return out;
}

std::optional<RemoteConfigFile> ReadRemoteConfigFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Cannot read the remote configuration " + file.string() + "; the built-in defaults stay");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  try {
    // A file holding [1] parses, so the result is a record with all three parts absent, not
    // nullopt.
    return ReadRemoteConfig(platform::json::Parse(text.str(), file.string()), file.string());
  } catch (const platform::json::ParseError& error) {
    Log::Error(std::string(error.what()) + "; the built-in defaults stay");
    return std::nullopt;
  }
}

}  // namespace platform::sdk
