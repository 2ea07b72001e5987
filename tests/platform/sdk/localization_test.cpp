/*
 * Checks marker replacement and text lookup: first ReplaceMarkers alone over a table of cases,
 * then the lookup through the Plover facade and through LocalizedStrings objects loaded by hand.
 * The PloverTexts tests run inside the fixture's fresh engine, whose assets root is this folder's
 * test data, so the expected texts depend on the tables kept there. Where log messages matter, the
 * LogCapture is constructed before the load that writes them.
 */
#include "platform/sdk/localization.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/log.h"
#include "platform/sdk/plover.h"
#include "sdk_fixture.h"

namespace {

using platform::core::LogCapture;
using platform::core::LogLevel;
using platform::sdk::LocalizedStrings;
using platform::sdk::MarkerValues;
using platform::sdk::Plover;
using platform::sdk::PloverLanguage;
using platform::sdk::ReplaceMarkers;

struct MarkerCase {
  const char* text;
  MarkerValues values;
  const char* expected;
};

class Markers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(Markers, ReplaceOnlyTheGivenValues) {
  EXPECT_EQ(ReplaceMarkers(GetParam().text, GetParam().values), GetParam().expected);
}

// Marker {n} takes the n-th value counted from one, so "{2}/{5}" reads list entries 1 and 4. A
// marker without a value stays in the text, and inserted text is not scanned again, which is why
// "{1}{1}" survives.
INSTANTIATE_TEST_SUITE_P(
    Cases, Markers,
    ::testing::Values(MarkerCase{"You won {1} coins", {"30"}, "You won 30 coins"},
                      MarkerCase{"You won {1} coins", {}, "You won {1} coins"},
                      MarkerCase{"{1} and {1}", {"a"}, "a and a"},
                      MarkerCase{"{2}/{5}", {std::nullopt, "two", std::nullopt, std::nullopt, "five"}, "two/five"},
                      MarkerCase{"{1}", {"{1}{1}"}, "{1}{1}"},
                      MarkerCase{"{6} {0}", {"a", "b", "c", "d", "e"}, "{6} {0}"}));

class PloverTexts : public sdk_test::SdkTest {};

TEST_F(PloverTexts, AnswersFromTheLanguagesTable) {
  EXPECT_EQ(Plover::getLocalizedString("greeting"), "Hello");
  EXPECT_EQ(Plover::getLocalizedString("reward", "30", "7"), "You won 30 coins on level 7");
  // The nullopt holds the first place, so "7" still goes to the second marker.
  EXPECT_EQ(Plover::getLocalizedString("reward", std::nullopt, "7"), "You won {1} coins on level 7");
}

TEST_F(PloverTexts, AnUnknownKeyAnswersItself) {
  EXPECT_EQ(Plover::getLocalizedString("notification_unknown", "1"), "notification_unknown");
}

TEST_F(PloverTexts, SeveralVariantsArePickedAtRandom) {
  std::set<std::string> seen;
  // With three equally likely texts, 200 draws miss one with a chance of about 3 * (2/3)^200, so a
  // failure here is not bad luck.
  for (int i = 0; i < 200; ++i) seen.insert(Plover::getLocalizedString("cheer"));
  EXPECT_EQ(seen, (std::set<std::string>{"Great!", "Well done!", "Superb!"}));
}

TEST_F(PloverTexts, TheStartRecordChoosesTheLanguage) {
  platform::sdk::PloverConfig config;
  config.appKey = "tablrun";
  config.overrideSystemLanguage = PloverLanguage::German;
  Plover::init(config);
  EXPECT_EQ(Plover::getLocalizedString("greeting"), "Hallo");
  // A single key that the German table cannot answer comes back as itself, with no fallback to
  // English.
  EXPECT_EQ(Plover::getLocalizedString("reward"), "reward");
}

TEST_F(PloverTexts, ALanguageWithoutATableFallsBackToEnglish) {
  LocalizedStrings strings;
  LogCapture log;
  strings.Load(PloverLanguage::Japanese);
  EXPECT_EQ(strings.Get("greeting", {}), "Hello");
  EXPECT_TRUE(log.Contains("Japanese"));
}

TEST_F(PloverTexts, BadEntriesAreSkippedWithAnError) {
  LocalizedStrings strings;
  LogCapture log;
  strings.Load(PloverLanguage::English);
  EXPECT_EQ(strings.Get("bad_number", {}), "bad_number");
  EXPECT_EQ(strings.Get("bad_list", {}), "bad_list");
  EXPECT_TRUE(log.Contains("\"bad_number\""));
  EXPECT_TRUE(log.Contains("\"bad_list\""));
  EXPECT_EQ(strings.Get("greeting", {}), "Hello");
}

TEST_F(PloverTexts, ATableThatIsNotAnObjectLeavesEveryKeyAnsweringItself) {
  LocalizedStrings strings;
  LogCapture log;
  strings.LoadFrom(platform::json::Json::array({"greeting"}), "test");
  EXPECT_EQ(strings.Get("greeting", {}), "greeting");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

}  // namespace
