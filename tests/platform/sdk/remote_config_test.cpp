/*
 * Tests how the SDK fills a game's own settings type from a configuration file or from JSON
 * applied while running. A test that uses a file names it first, then starts the SDK and reads the
 * typed document, with no frame needed in between. Values under "game_settings" go to the members
 * of Tuning, while "version" and "segment" go to the SDK's runtime record. The fixture counts
 * update announcements through the callback in its start record.
 */
#include "platform/sdk/remote_config.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/sdk/plover.h"
#include "sdk_fixture.h"

namespace {

using platform::core::LogCapture;
using platform::core::LogLevel;
using platform::json::Json;
using platform::sdk::Plover;

/// A document of the kind the game keeps: every key with a default.
struct Tuning {
  int lives = 3;
  float speed = 1.5f;
  std::string title = "table";
  bool sound = true;
  // The names given here are the JSON keys looked up under "game_settings"; a key that is not
  // listed, such as "colour" in a test below, is reported as unknown. The member initialisers
  // above supply the value when a configuration leaves a key out.
  static void JsonMembers(platform::json::Members<Tuning>& m) {
    m("lives", &Tuning::lives);
    m("speed", &Tuning::speed);
    m("title", &Tuning::title);
    m("sound", &Tuning::sound);
  }
};

/// Another document type, which the SDK must refuse once it keeps a Tuning.
struct Other {
  int value = 0;
  static void JsonMembers(platform::json::Members<Other>& m) { m("value", &Other::value); }
};

class PloverRemoteConfig : public sdk_test::SdkTest {
 protected:
  void Start() {
    platform::sdk::PloverConfig config;
    config.appKey = "tablrun";
    // The callback keeps a pointer to the fixture, which stays valid because TearDown destroys the
    // engine before the fixture object goes away.
    config.remoteConfigUpdated = [this] { ++updates; };
    Plover::init(config);
  }
  int updates = 0;
};

TEST_F(PloverRemoteConfig, WithoutAFileTheDocumentHoldsItsDefaults) {
  Start();
  const Tuning& tuning = Plover::gameConfig<Tuning>();
  EXPECT_EQ(tuning.lives, 3);
  EXPECT_EQ(tuning.title, "table");
  EXPECT_EQ(Plover::runtimeInfo().version, "1.0");
  EXPECT_EQ(Plover::remoteConfig().runtime.segment, 0);
}

TEST_F(PloverRemoteConfig, AFileOverridesOnlyTheKeysItNames) {
  Plover::SetRemoteConfigFile(
      WriteFile("remote.json", R"({"version": "2.1", "segment": 3, "game_settings": {"lives": 5, "title": "night"}})"));
  Start();
  const Tuning& tuning = Plover::gameConfig<Tuning>();
  EXPECT_EQ(tuning.lives, 5);
  EXPECT_EQ(tuning.title, "night");
  EXPECT_FLOAT_EQ(tuning.speed, 1.5f);
  EXPECT_TRUE(tuning.sound);
  EXPECT_EQ(Plover::runtimeInfo().version, "2.1");
  EXPECT_EQ(Plover::remoteConfig().runtime.segment, 3);
}

TEST_F(PloverRemoteConfig, AValueOfTheWrongTypeKeepsItsDefaultAndIsReported) {
  Plover::SetRemoteConfigFile(
      WriteFile("remote.json", R"({"game_settings": {"lives": "many", "speed": 2, "colour": "red"}})"));
  LogCapture log;
  Start();
  const Tuning& tuning = Plover::gameConfig<Tuning>();
  // One bad member does not stop the others: "many" is refused for an int, yet speed is still
  // read, and the JSON integer 2 is accepted for a float.
  EXPECT_EQ(tuning.lives, 3);
  EXPECT_FLOAT_EQ(tuning.speed, 2.0f);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("game_settings.lives"));
  EXPECT_TRUE(log.Contains("\"colour\""));  // the unknown key is a warning
}

struct BadFileCase {
  const char* name;
  const char* text;  // nullptr: no file at all
  const char* reported;
};

class PloverBadRemoteConfig : public PloverRemoteConfig, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(PloverBadRemoteConfig, KeepsTheDefaultsAndSaysWhy) {
  // The fixture empties its folder before the test, so "missing.json" cannot be left over from an
  // earlier run.
  const auto path = GetParam().text ? WriteFile("remote.json", GetParam().text) : folder() / "missing.json";
  Plover::SetRemoteConfigFile(path);
  // The capture opens after the file is named, so the report has to come from Start or from the
  // first gameConfig call.
  LogCapture log;
  Start();
  EXPECT_EQ(Plover::gameConfig<Tuning>().lives, 3);
  EXPECT_GE(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(GetParam().reported)) << "log did not mention " << GetParam().reported;
}

INSTANTIATE_TEST_SUITE_P(Files, PloverBadRemoteConfig,
                         ::testing::Values(BadFileCase{"Missing", nullptr, "missing.json"},
                                           BadFileCase{"NotJson", "{\"game_settings\": {", "remote.json"},
                                           BadFileCase{"NotAnObject", "[1, 2]", "must be a JSON object"},
                                           BadFileCase{"SettingsNotAnObject", R"({"game_settings": "lives=5"})",
                                                       "must be an object"},
                                           BadFileCase{"BadSegment", R"({"segment": "third"})", "segment"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PloverRemoteConfig, TheStartRecordCanForceTheSegment) {
  Plover::SetRemoteConfigFile(WriteFile("remote.json", R"({"segment": 3})"));
  platform::sdk::PloverConfig config;
  config.appKey = "tablrun";
  // The file says 3 and the start record says 7, and the record wins.
  config.overrideAnalyticSegment = 7;
  Plover::init(config);
  EXPECT_EQ(Plover::remoteConfig().runtime.segment, 7);
}

TEST_F(PloverRemoteConfig, ANewConfigurationRefillsTheSameDocumentAndIsAnnounced) {
  Plover::SetRemoteConfigFile(WriteFile("remote.json", R"({"game_settings": {"lives": 5}})"));
  Start();
  // The reference is taken once and read again after ApplyRemoteConfig, so the SDK must refill
  // this object in place and not replace it.
  const Tuning& tuning = Plover::gameConfig<Tuning>();
  EXPECT_EQ(updates, 0) << "announced before the SDK was ready";
  engine().Frame();
  EXPECT_EQ(updates, 1);

  // Applying starts again from the defaults and does not build on the earlier file, so lives goes
  // from 5 back to 3. The announcement comes within the call, as updates reaches 2 without another
  // frame.
  Plover::ApplyRemoteConfig(Json{{"game_settings", {{"title", "dawn"}}}});
  EXPECT_EQ(tuning.title, "dawn");
  EXPECT_EQ(tuning.lives, 3) << "a key the new configuration leaves out goes back to its default";
  EXPECT_EQ(updates, 2);
}

TEST_F(PloverRemoteConfig, TheSdkKeepsOneDocumentType) {
  Start();
  // The first call fixes the document type for this SDK, and asking for a different one afterwards
  // throws.
  Plover::gameConfig<Tuning>();
  EXPECT_THROW(Plover::gameConfig<Other>(), std::logic_error);
}

}  // namespace
