/*
 * Checks that analytics calls are kept in memory and also appended to a file, one JSON object per
 * line with the frame, the call's name and its arguments. The tests make calls through Plover,
 * then compare the kept list with the lines read back. Memory does not depend on the file: when
 * writing fails, the calls are still kept.
 */
#include "platform/sdk/analytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/sdk/plover.h"
#include "sdk_fixture.h"

namespace {

using platform::core::LogCapture;
using platform::core::LogLevel;
using platform::json::Json;
using platform::sdk::AnalyticsLog;
using platform::sdk::Plover;

// A file that cannot be opened gives an empty list rather than an error, so callers check the
// number of lines before indexing.
std::vector<Json> ReadLines(const std::filesystem::path& file) {
  std::vector<Json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(platform::json::Parse(line, file.string()));
  return lines;
}

class PloverAnalytics : public sdk_test::SdkTest {};

TEST_F(PloverAnalytics, EveryCallIsKeptAndAppendedAsOneLine) {
  Plover::trackLevelStarted("1-Intro", 1);
  // Separates the two calls by a frame, so that their recorded frame numbers must differ.
  engine().Frame();
  Plover::trackSoftIncome(5, 120, "level_completed", "coins");

  const auto& calls = Plover::analytics().Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].name, "trackSoftIncome");
  EXPECT_EQ(calls[1].arguments,
            (Json{{"amount", 5}, {"total", 120}, {"place", "level_completed"}, {"extra", "coins"}}));

  const auto file = platform::engine::Application::persistentDataPath() / "analytics.jsonl";
  EXPECT_EQ(Plover::analytics().File(), file);
  const std::vector<Json> lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["call"], "trackLevelStarted");
  EXPECT_EQ(lines[0]["args"], (Json{{"tag", "1-Intro"}, {"level", 1}}));
  EXPECT_LT(lines[0]["frame"].get<int>(), lines[1]["frame"].get<int>());
  EXPECT_EQ(lines[1]["args"], calls[1].arguments);
}

TEST_F(PloverAnalytics, DictionariesAreKeptAsTheyCame) {
  Plover::trackChunkStarted("chunk", 2, Json{{"b", 1}, {"a", "x"}});
  Plover::trackChunkCompleted(std::nullopt);
  // Compared as text because key order matters here: "b" must stay ahead of "a", not be sorted.
  EXPECT_EQ(Plover::analytics().Calls()[0].arguments["extra"].dump(), R"({"b":1,"a":"x"})");
  EXPECT_TRUE(Plover::analytics().Last().arguments["extra"].is_null());
}

TEST_F(PloverAnalytics, AFileThatCannotBeWrittenIsReportedOnceAndLosesNoCall) {
  // An ordinary file stands where the log needs a folder, so its path cannot be created or opened.
  const auto blocker = WriteFile("blocker", "not a folder");
  AnalyticsLog log(blocker / "analytics.jsonl");
  // Capturing starts before the first Record, so both failures fall within it and the count of one
  // shows that the second was not reported again.
  LogCapture capture;
  log.Record("trackScreen", Json{{"screen", "shop"}});
  log.Record("trackScreen", Json{{"screen", "spin"}});
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
  ASSERT_EQ(log.Calls().size(), 2u);
  EXPECT_EQ(log.Last().arguments["screen"], "spin");
}

TEST_F(PloverAnalytics, LastWithoutCallsIsAnError) { EXPECT_THROW(Plover::analytics().Last(), std::logic_error); }

}  // namespace
