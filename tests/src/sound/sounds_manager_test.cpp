// The sound player on the null backend: rate limits in real time, the shared source and the
// pool, the switches and their store, the random choice, music, and the player's own object.

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/engine/time.h"
#include "platform/math/random.h"
#include "sounds_fixture.h"

namespace {

using game::sound::AudioSettings;
using game::sound::SoundsManager;
using platform::audio::AudioSource;

// Gives the tests without a parameter a suite name of their own. That name also goes into the path
// of the test's folder, so each test works on its own preference file.
class SoundsManagerTest : public sound_test::SoundsFixture {};

// --- repeat delays ------------------------------------------------------------------------

class RepeatDelay : public sound_test::SoundsFixture, public ::testing::WithParamInterface<float> {};

// With a time scale of 0, scaled time stands still, so the second play can only get through if the
// rest is counted in unscaled time. The refused attempt at 0.3 s must not start the rest again: if
// it did, only 0.2 s of it would have passed at the third call, and the count would stay at 1.
TEST_P(RepeatDelay, CountsRealTimeWhateverTheTimeScale) {
  platform::engine::Time::SetTimeScale(GetParam());
  SoundsManager::PlayFirst("Limited", true);  // "Limited" rests 0.5 s between plays
  Advance(0.3);
  SoundsManager::PlayFirst("Limited", true);
  EXPECT_EQ(backend().plays().size(), 1u) << "0.3 s after the first play";
  Advance(0.2);
  SoundsManager::PlayFirst("Limited", true);
  EXPECT_EQ(backend().plays().size(), 2u) << "0.5 s after the first play";
}

// The outer `param` is gtest's description of the case and the inner one its value. gtest allows
// only letters, digits and underscores in these names, so the floats are turned into words.
INSTANTIATE_TEST_SUITE_P(TimeScales, RepeatDelay, ::testing::Values(0.0f, 1.0f),
                         [](const auto& param) { return param.param == 0.0f ? "Paused" : "Normal"; });

// The settings passed in decide how the clip sounds, but the rest still comes from the table. The
// second call comes 0.3 s into the entry's 0.5 s and is refused, although `louder` is given no
// delay here.
TEST_F(SoundsManagerTest, PlayWithOwnSettingsIsStillLimitedByTheEntry) {
  const AudioSettings louder(0.9f, AudioSettings::SetupValue::Volume);
  SoundsManager::PlayFirst("Limited", true, louder);
  Advance(0.3);
  SoundsManager::PlayFirst("Limited", true, louder);
  ASSERT_EQ(backend().plays().size(), 1u);
  EXPECT_FLOAT_EQ(backend().plays()[0].params.gain, 0.9f) << "the settings handed in replace the entry's";
}

// Both calls fall in the same frame, so a delay of 10 s taken from `resting` would leave only one
// play. The rest is a property of the table entry, not of the settings passed for a single play.
TEST_F(SoundsManagerTest, DelayInSettingsForOnePlayLimitsNothing) {
  AudioSettings resting;
  resting.SetDelayNextPlay(10);
  SoundsManager::PlayFirst("Quiet", true, resting);
  SoundsManager::PlayFirst("Quiet", true, resting);
  EXPECT_EQ(backend().plays().size(), 2u);
}

// If rests were looked up by comparing entry values, the play of entry 0 would also block entry 1
// and the count would be 1. Tracked per entry, the calls 0, 1, 0 in one frame give play, play,
// refused.
TEST_F(SoundsManagerTest, EntriesAlikeInEveryValueKeepTheirOwnDelays) {
  SoundsManager::PlayWithIndex("Twins", 0, true);
  SoundsManager::PlayWithIndex("Twins", 1, true);
  SoundsManager::PlayWithIndex("Twins", 0, true);
  EXPECT_EQ(backend().plays().size(), 2u) << "entry 1 is not held back by entry 0's play; entry 0 is";
}

// --- sources ------------------------------------------------------------------------------

TEST_F(SoundsManagerTest, OverlappingPlaysGrowThePoolAndReuseIdleSources) {
  // Passing true asks for a pooled source. None of them is idle while the earlier plays run, so
  // each call has to add one.
  for (int i = 0; i < 3; ++i) SoundsManager::PlayFirst("Long", true);
  SoundsManager& player = SoundsManager::Instance();
  ASSERT_EQ(player.Pool().size(), 3u);
  for (const auto& source : player.Pool()) EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(backend().liveVoices(), 3u);

  // One idle source is enough for the reuse check, so only the first is waited for. The assertion
  // ends the test here if the clip does not finish in time, as the next play would then rightly
  // grow the pool.
  ASSERT_TRUE(engine.RunUntil([&] { return !player.Pool()[0]->isPlaying(); }, 200));
  SoundsManager::PlayFirst("Long", true);
  EXPECT_EQ(player.Pool().size(), 3u) << "an idle pooled source is reused";
}

// Passing false sends both plays through the one shared source. The volume must be applied once,
// either on the source or on the play: applied on both, 0.4 would come out as 0.16. The second
// play must not alter the first either, though they share a source.
TEST_F(SoundsManagerTest, SharedSourcePlaysAtTheSettingsVolumeOnceAndLeavesEarlierSoundsAlone) {
  SoundsManager::PlayFirst("Quiet", false);  // volume 0.4
  SoundsManager::PlayFirst("Loud", false);   // volume 0.8, same shared source
  ASSERT_EQ(backend().plays().size(), 2u);
  EXPECT_TRUE(SoundsManager::Instance().Pool().empty());
  // Both records are copied, so they stay valid whatever the backend does with its list during the
  // frame below.
  const auto quiet = backend().plays()[0];
  const auto loud = backend().plays()[1];
  EXPECT_FLOAT_EQ(quiet.params.gain, 0.4f) << "not 0.4 squared";
  EXPECT_FLOAT_EQ(loud.params.gain, 0.8f);
  // A frame has to pass here, because a source that passes its current volume on to running voices
  // would do so during an update.
  Advance(0.1);
  ASSERT_NE(backend().CurrentParams(quiet.voice), nullptr);
  EXPECT_FLOAT_EQ(backend().CurrentParams(quiet.voice)->gain, 0.4f) << "the later play did not change it";
}

// "Many" has entries 0 to 3, so index 4 is one past the end, while -1 and -100 lie below the
// start. An unknown key, an empty list and an entry without a clip count as nothing to play too,
// and none of them may log a warning or worse.
TEST_F(SoundsManagerTest, PlaysThatFindNothingToPlayAreQuiet) {
  struct Case {
    const char* key;
    int index;
  };
  platform::core::LogCapture log;
  for (Case c : {Case{"Unknown", 0}, Case{"Empty", 0}, Case{"NoClip", 0}, Case{"Many", 4}, Case{"Many", -1},
                 Case{"Many", -100}}) {
    SoundsManager::PlayWithIndex(c.key, c.index, true);
    EXPECT_TRUE(backend().plays().empty()) << c.key << " " << c.index;
  }
  SoundsManager::PlayRandom("Empty", true);
  EXPECT_TRUE(backend().plays().empty());
  EXPECT_EQ(log.AtLeast(platform::core::LogLevel::Warning).size(), 0u);
}

// A second generator with the same seed predicts the choices. This holds only while the player
// draws exactly one number per play, from the range 0 to 3: one extra draw would shift all later
// names. All 40 calls come in one frame, so the entries of "Many" must not have a rest.
TEST_F(SoundsManagerTest, RandomPlaysFollowTheSeededRandomSource) {
  constexpr std::uint32_t kSeed = 777;
  // Seeding has to come directly before the plays, since any draw in between would put the two
  // generators out of step.
  platform::math::Random::InitState(kSeed);
  for (int i = 0; i < 40; ++i) SoundsManager::PlayRandom("Many", true);

  platform::math::RandomSource same(kSeed);
  const std::vector<std::string> names = {"A", "B", "C", "D"};
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) expected.push_back(names[static_cast<std::size_t>(same.Range(0, 4))]);
  EXPECT_EQ(Played(), expected);
  const auto played = Played();
  EXPECT_EQ(std::set<std::string>(played.begin(), played.end()).size(), 4u) << "every entry can come up";
}

// --- switches -----------------------------------------------------------------------------

struct SwitchCase {
  // Becomes the last part of the test's name, so it must be a valid gtest name.
  const char* name;
  // The value -1 leaves the key unwritten, which keeps "never stored" apart from a stored 0.
  int storedSound;  // -1: absent
  int storedMusic;
  bool sound, music;
};

// gtest finds this function through the type's namespace and uses it to print the parameter;
// without it, a failure would show the raw bytes of the struct.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class Switches : public sound_test::SoundsFixture, public ::testing::WithParamInterface<SwitchCase> {};

// The switches must be readable without a player, for example by a settings screen, so the first
// reads go straight to the store and must not create the object. The same answers are then
// expected again after the play calls.
TEST_P(Switches, ReadTheStoreBeforeAndAfterThePlayerExists) {
  const SwitchCase& c = GetParam();
  if (c.storedSound >= 0) prefs().SetInt(SoundsManager::IsSoundEnabledKey, c.storedSound);
  if (c.storedMusic >= 0) prefs().SetInt(SoundsManager::IsMusicEnabledKey, c.storedMusic);
  EXPECT_EQ(SoundsManager::IsSoundEnabled(), c.sound) << "before the player exists";
  EXPECT_EQ(SoundsManager::IsMusicEnabled(), c.music);
  EXPECT_EQ(platform::engine::FindObject(SoundsManager::kObjectName), nullptr) << "reading makes no player";

  SoundsManager::PlayFirst("Quiet", true);
  SoundsManager::PlayFirstBackground("Music");
  EXPECT_EQ(SoundsManager::IsSoundEnabled(), c.sound) << "after";
  EXPECT_EQ(SoundsManager::IsMusicEnabled(), c.music);
  // Each switch governs only its own kind of play: with sound off and music on the sum is 0 + 1,
  // and on a fresh store it is 1 + 1.
  std::size_t expectedPlays = (c.sound ? 1u : 0u) + (c.music ? 1u : 0u);
  EXPECT_EQ(backend().plays().size(), expectedPlays);
}

// Absent keys read as on. A stored 1 is on and a stored 0 is off, and 2 is off as well, so a
// switch is not simply on for every value other than zero.
INSTANTIATE_TEST_SUITE_P(Store, Switches,
                         ::testing::Values(SwitchCase{"FreshStore", -1, -1, true, true},
                                           SwitchCase{"SoundOff", 0, -1, false, true},
                                           SwitchCase{"MusicOff", 1, 0, true, false},
                                           SwitchCase{"OddValueIsOff", 2, 1, false, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// Switching off only refuses later plays. The first "Long" goes on, the second call leaves the
// count at 1, and after switching on again the third brings it to 2.
TEST_F(SoundsManagerTest, SwitchesAreStoredAtOnceAndDoNotStopWhatPlays) {
  SoundsManager::PlayFirst("Long", true);
  SoundsManager::SetIsSoundEnabled(false);
  SoundsManager::SetIsMusicEnabled(false);
  // The fallback of -1 makes sure that the 0 was really stored and is not just the answer for an
  // absent key.
  EXPECT_EQ(prefs().GetInt(SoundsManager::IsSoundEnabledKey, -1), 0);
  EXPECT_EQ(prefs().GetInt(SoundsManager::IsMusicEnabledKey, -1), 0);
  EXPECT_TRUE(SoundsManager::Instance().Pool()[0]->isPlaying());
  SoundsManager::PlayFirst("Long", true);
  EXPECT_EQ(backend().plays().size(), 1u);

  // A second store on the same file sees only what has reached the disk. No save call comes before
  // it, so the setter itself must have written the value.
  platform::storage::Preferences reopened(prefs().File());
  EXPECT_EQ(reopened.GetInt(SoundsManager::IsSoundEnabledKey, -1), 0) << "written to the file";
  SoundsManager::SetIsSoundEnabled(true);
  EXPECT_EQ(prefs().GetInt(SoundsManager::IsSoundEnabledKey, -1), 1);
  SoundsManager::PlayFirst("Long", true);
  EXPECT_EQ(backend().plays().size(), 2u);
}

// --- migration ----------------------------------------------------------------------------

TEST_F(SoundsManagerTest, EntryWithTheOldVolumePlaysAtItWithDefaultsForTheRest) {
  SoundsManager::PlayFirst("Old", true);  // stored: volume 0.4, settings not yet moved (pitch 2, pan -1)
  ASSERT_EQ(backend().plays().size(), 1u);
  // The stored pitch of 2 and pan of -1 must not be heard: until an entry has been moved, only its
  // old volume counts, and the rest takes the neutral values 1 and 0.
  const auto& params = backend().plays()[0].params;
  EXPECT_FLOAT_EQ(params.gain, 0.4f);
  EXPECT_FLOAT_EQ(params.pitch, 1.0f);
  EXPECT_FLOAT_EQ(params.pan, 0.0f);
  const auto& entry = SoundsManager::Instance().SoundTable()->Sounds().TryGetValue("Old")->AudioClips()[0];
  // The flag on the table entry shows that the move was made in the table itself and not just in
  // the parameters of this play.
  EXPECT_TRUE(entry.isDefaultValuesSet);
  EXPECT_EQ(entry.Settings().Priority(), 128);
  EXPECT_EQ(entry.Settings().ReverbZoneMix(), 1.0f);
}

// --- music --------------------------------------------------------------------------------

TEST_F(SoundsManagerTest, MusicLoopsPausesAndStopsApartFromSounds) {
  SoundsManager::PlayFirstBackground("Music");
  SoundsManager::PlayFirst("Long", false);
  SoundsManager::PlayFirst("Long", true);
  SoundsManager& player = SoundsManager::Instance();
  AudioSource* music = player.MusicSource();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop());
  EXPECT_FLOAT_EQ(music->volume(), 0.7f);
  EXPECT_EQ(music->outputAudioMixerGroup(), engine.GetService<platform::audio::AudioSystem>().musicGroup());
  Advance(1.5);  // longer than the 1 s clip
  EXPECT_TRUE(music->isPlaying()) << "it loops";

  // A paused source reports that it is not playing, so the resume has to be checked through the
  // same call.
  SoundsManager::PauseBackground();
  EXPECT_FALSE(music->isPlaying());
  SoundsManager::UnpauseBackground();
  EXPECT_TRUE(music->isPlaying());

  // Starts both kinds of sound again, so that the checks on Stop do not depend on what is left of
  // the first plays after 1.5 s.
  SoundsManager::PlayFirst("Long", false);
  SoundsManager::PlayFirst("Long", true);
  // The first flag stops the music and the second the pooled sounds. Neither reaches the shared
  // source, which plays on.
  SoundsManager::Stop(false, true);
  EXPECT_FALSE(player.Pool()[0]->isPlaying());
  EXPECT_TRUE(player.SingleSource()->isPlaying()) << "the shared source is not in the pool";
  EXPECT_TRUE(music->isPlaying());
  SoundsManager::Stop(true, false);
  EXPECT_FALSE(music->isPlaying());
}

// --- the player object --------------------------------------------------------------------

TEST_F(SoundsManagerTest, PlayerIsMadeOnceAndOutlivesSceneLoads) {
  SoundsManager& player = SoundsManager::Instance();
  EXPECT_EQ(&SoundsManager::Instance(), &player);
  auto& object = player.gameObject();
  EXPECT_EQ(object.name(), SoundsManager::kObjectName);
  // The order of the two sources is part of what is checked: both have the same type, so only
  // their position on the object tells them apart here.
  const auto sources = object.GetComponents<AudioSource>();
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0], player.MusicSource()) << "music source first";
  EXPECT_EQ(sources[1], player.SingleSource());
  EXPECT_NE(object.GetComponent<platform::audio::AudioListener>(), nullptr) << "no scene had a listener";
  ASSERT_NE(player.SoundTable(), nullptr);

  SoundsManager::PlayFirst("Long", true);
  // Loading in Single mode replaces the current scene, and the new one has no objects. The player,
  // its pool and the running clip can only survive if they are not tied to the scene that goes
  // away.
  engine.scenes().LoadSceneFromJson(platform::json::Json::parse(R"({"objects": []})"), "Next",
                                    platform::engine::LoadSceneMode::Single);
  engine.Frame();
  EXPECT_EQ(&SoundsManager::Instance(), &player);
  EXPECT_EQ(player.Pool().size(), 1u);
  EXPECT_TRUE(player.Pool()[0]->isPlaying());
}

TEST_F(SoundsManagerTest, SceneListenerIsUsedRatherThanAddingAnother) {
  // The listener has to exist before the first call to Instance(), because the player looks for
  // one when it is made.
  platform::engine::SceneObject::Create("Camera")->AddComponent<platform::audio::AudioListener>();
  SoundsManager& player = SoundsManager::Instance();
  EXPECT_EQ(player.gameObject().GetComponent<platform::audio::AudioListener>(), nullptr);
}

// Uses no fixture, because it needs an engine whose assets root holds no sound table. The steps
// the fixture would take are done by hand in the same order: the store is set first, then the
// engine is built.
TEST(SoundsManagerWithoutTable, PlaysNothingAndSaysNothing) {
  const auto folder = sound_test::TestFolder();
  platform::storage::Preferences::SetDefault(sound_test::FreshStore(folder));
  {
    // The inner block destroys the engine before the default store is cleared and the folder
    // removed, so nothing in it still uses either.
    platform::engine::EngineOptions o;
    o.assetsRoot = folder;  // no Resources at all
    o.dataDirectory = folder;
    platform::engine::Engine engine(o);
    platform::core::LogCapture log;
    SoundsManager::PlayFirst("Long", true);
    SoundsManager::PlayRandom("Long", true);
    EXPECT_EQ(SoundsManager::Instance().SoundTable(), nullptr);
    EXPECT_TRUE(engine.GetService<platform::audio::AudioSystem>().nullBackend()->plays().empty());
    EXPECT_EQ(log.AtLeast(platform::core::LogLevel::Warning).size(), 0u);
  }
  platform::storage::Preferences::SetDefault(nullptr);
  std::filesystem::remove_all(folder);
}

}  // namespace
