// The sound table's pieces: settings and how they reach a source, reading entries (with the
// move of the old volume), the dictionary's refusals and the rebuild from the key list.

#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/engine/resources.h"
#include "sound/audio_source_extensions.h"
#include "sound/audio_source_settings.h"
#include "sounds_fixture.h"

namespace {

using game::sound::Audio;
using game::sound::AudioClips;
using game::sound::AudioSettings;
using game::sound::AudioSourceSettings;
using game::sound::SoundKeys;
using platform::audio::AudioSource;
using platform::engine::Resources;

// Each constructor is checked both for the values it takes and for those it must leave at their
// defaults, such as priority 128 and volume 1.
TEST(AudioSettingsTest, ConstructorsSetWhatTheyNameAndKeepTheDefaultsElse) {
  const AudioSettings defaults;
  EXPECT_EQ(defaults.Priority(), 128);
  EXPECT_EQ(defaults.Volume(), 1.0f);
  EXPECT_EQ(defaults.Pitch(), 1.0f);
  EXPECT_EQ(defaults.ReverbZoneMix(), 1.0f);
  EXPECT_EQ(defaults.DelayNextPlay(), 0.0f);
  EXPECT_EQ(defaults.AudioMixerGroup(), nullptr);

  auto group = std::make_shared<platform::audio::AudioMixerGroup>();
  // The arguments are positional: group, three bypass flags, priority, volume, pitch, pan, spatial
  // blend, reverb mix. Distinct numbers expose a swapped pair. The delay has no argument here, so
  // it stays 0.
  const AudioSettings all(group, true, false, true, 7, 0.3f, 1.2f, -0.5f, 0.25f, 0.75f);
  EXPECT_EQ(all.AudioMixerGroup(), group);
  EXPECT_TRUE(all.BypassEffect());
  EXPECT_FALSE(all.BypassListenerEffect());
  EXPECT_TRUE(all.BypassReverbZones());
  EXPECT_EQ(all.Priority(), 7);
  EXPECT_EQ(all.Volume(), 0.3f);
  EXPECT_EQ(all.Pitch(), 1.2f);
  EXPECT_EQ(all.StereoPan(), -0.5f);
  EXPECT_EQ(all.SpatialBlend(), 0.25f);
  EXPECT_EQ(all.ReverbZoneMix(), 0.75f);
  EXPECT_EQ(all.DelayNextPlay(), 0.0f);

  // The single number goes to the value the selector names: 0.5 becomes the pitch while the volume
  // keeps its default of 1.
  const AudioSettings pitched(group, 0.5f, AudioSettings::SetupValue::Pitch);
  EXPECT_EQ(pitched.Pitch(), 0.5f);
  EXPECT_EQ(pitched.Volume(), 1.0f);
  EXPECT_EQ(AudioSettings(0.2f, AudioSettings::SetupValue::Volume).Volume(), 0.2f);
}

TEST(AudioSettingsTest, SetValueByTypeRefusesOtherValues) {
  AudioSettings s;
  try {
    // The cast builds a selector that is neither Volume nor Pitch. The call must throw before it
    // writes, which the two checks after the catch confirm.
    s.SetValueByType(0.5f, static_cast<AudioSettings::SetupValue>(2));
    FAIL() << "accepted";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("valueType"), std::string::npos);
  }
  EXPECT_EQ(s.Volume(), 1.0f);
  EXPECT_EQ(s.Pitch(), 1.0f);
}

class ApplySettingsTest : public sound_test::SoundsFixture {};

TEST_F(ApplySettingsTest, CopiesEveryValueOntoTheSource) {
  auto* source = platform::engine::SceneObject::Create("S")->AddComponent<AudioSource>();
  auto group = std::make_shared<platform::audio::AudioMixerGroup>();
  const AudioSettings s(group, true, true, true, 3, 0.25f, 1.5f, 0.5f, 0.75f, 0.5f);
  game::sound::ApplySettings(source, &s);
  EXPECT_EQ(source->outputAudioMixerGroup(), group);
  EXPECT_TRUE(source->bypassEffects());
  EXPECT_TRUE(source->bypassListenerEffects());
  EXPECT_TRUE(source->bypassReverbZones());
  EXPECT_EQ(source->priority(), 3);
  EXPECT_EQ(source->volume(), 0.25f);
  EXPECT_EQ(source->pitch(), 1.5f);
  EXPECT_EQ(source->panStereo(), 0.5f);
  EXPECT_EQ(source->spatialBlend(), 0.75f);
  EXPECT_EQ(source->reverbZoneMix(), 0.5f);

  game::sound::ApplySettings(source, nullptr);  // nothing happens with either missing
  game::sound::ApplySettings(nullptr, &s);
  // The volume is still 0.25 from the first call: null settings leave the source as it was and do
  // not reset it to the default of 1.
  EXPECT_EQ(source->volume(), 0.25f);
}

class SoundTableTest : public sound_test::SoundsFixture {
 protected:
  // Runs after the base fixture's constructor, so the load sees whatever that constructor set up.
  // A failed load gives null, which is why the tests assert on it first.
  std::shared_ptr<AudioSourceSettings> table = Resources::Load<AudioSourceSettings>("AudioSourceSettings");
};

TEST_F(SoundTableTest, ReadsKeysInFileOrderWithTheirEntries) {
  ASSERT_NE(table, nullptr);
  const auto keys = table->Sounds().Keys();
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys[0], "Limited");
  EXPECT_EQ(keys[1], "Quiet");
  const auto* limited = table->Sounds().TryGetValue("Limited");
  ASSERT_NE(limited, nullptr);
  ASSERT_EQ(limited->AudioClips().size(), 1u);
  EXPECT_EQ(limited->AudioClips()[0].Settings().DelayNextPlay(), 0.5f);
  // Compares pointers: the entry must refer to the same group object that loading this path
  // returns, not to an equal copy.
  EXPECT_EQ(limited->AudioClips()[0].Settings().AudioMixerGroup(), Resources::Load<platform::audio::AudioMixerGroup>("Mixer/Effects"));
  EXPECT_EQ(table->KeyList()->SoundKey(), keys) << "the test table follows its key list";
}

// The flag isDefaultValuesSet decides the outcome. While it is false, the stored settings are
// replaced by defaults carrying the old volume; once true, they are left alone.
TEST(AudioClipsTest, OldVolumeMovesOnceAndOnlyWhenNotYetMoved) {
  struct Case {
    bool isDefaultValuesSet;
    float oldVolume;
    float settingsVolume, expectedVolume;
    int expectedPriority;
  };
  // In the first case 0.4 replaces 0.9 and priority 5 falls back to 128. In the second an old
  // volume of 1.0 still wins, so it is not taken for "unset". In the third the flag is already
  // true, so 0.9 and 5 survive.
  for (Case c : {Case{false, 0.4f, 0.9f, 0.4f, 128}, Case{false, 1.0f, 0.9f, 1.0f, 128}, Case{true, 0.4f, 0.9f, 0.9f, 5}}) {
    AudioClips entry;
    entry.isDefaultValuesSet = c.isDefaultValuesSet;
    entry.volume = c.oldVolume;
    AudioSettings stored;
    stored.SetVolume(c.settingsVolume);
    stored.SetPriority(5);
    entry.SetSettings(stored);
    entry.MoveObsoleteVolume();
    // The flag ends up true in every case, so a second call would not overwrite settings edited
    // since.
    EXPECT_TRUE(entry.isDefaultValuesSet);
    EXPECT_EQ(entry.Settings().Volume(), c.expectedVolume) << c.isDefaultValuesSet << " " << c.oldVolume;
    EXPECT_EQ(entry.Settings().Priority(), c.expectedPriority);
  }
}

// A copy gets an identity of its own, while a move carries the identity along, so an entry can
// still be recognised after its container shifts it.
TEST(AudioClipsTest, CopiesAreOtherEntriesAndMovesKeepTheEntry) {
  AudioClips first;
  const AudioClips copy = first;
  EXPECT_NE(copy.Identity(), first.Identity());
  const auto id = first.Identity();
  std::vector<AudioClips> list;
  list.push_back(std::move(first));
  // A vector copies its elements on growth if their move constructor may throw and they can be
  // copied. That would give the entry a new identity and fail the check below.
  for (int i = 0; i < 20; ++i) list.emplace_back();  // the list grows and moves its entries
  EXPECT_EQ(list[0].Identity(), id);
}

class SoundTableFile : public sound_test::SoundsFixture {
 protected:
  /// Loads a table written to a scratch assets folder; restores this folder's assets after.
  std::shared_ptr<AudioSourceSettings> LoadText(const std::string& text) {
    const auto root = folder_ / "assets";
    std::filesystem::create_directories(root / "Resources");
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the load reads it.
    std::ofstream(root / "Resources" / "Table.json") << text;
    Resources::SetAssetsRoot(root);
    auto loaded = Resources::Load<AudioSourceSettings>("Table");
    // Restored before returning, also when the load gave null, so later loads in the test find the
    // usual data.
    Resources::SetAssetsRoot(sound_test::DataRoot());
    return loaded;
  }
};

TEST_F(SoundTableFile, BadTablesAreReportedWithThePlace) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // The cases are a list where an object is expected, an empty key, and text where the volume
  // should be a number. Each must yield null and a log message containing the given word.
  for (Case c : {Case{R"({"type": "AudioSourceSettings", "fields": {"sounds": []}})", "sounds"},
                 Case{R"({"type": "AudioSourceSettings", "fields": {"sounds": {"": {"audioClip": []}}}})", "empty"},
                 Case{R"({"type": "AudioSourceSettings", "fields": {"sounds": {"Coin": {"audioClip": [{"volume": "x"}]}}}})",
                      "Coin"}}) {
    platform::core::LogCapture log;
    EXPECT_EQ(LoadText(c.text), nullptr) << c.text;
    EXPECT_TRUE(log.Contains(c.mentions)) << c.text;
    // Every case loads under the same name, "Table", so results of one must not answer for the
    // next.
    Resources::Clear();
  }
}

TEST_F(SoundTableTest, EditedKeyListReshapesTheTable) {
  ASSERT_NE(table, nullptr);
  const std::shared_ptr<SoundKeys>& keys = table->KeyList();
  ASSERT_NE(keys, nullptr);
  // Taken before the key list changes, so it can show that the rebuild keeps the existing entry.
  const auto quietIdentity = table->Sounds().TryGetValue("Quiet")->AudioClips()[0].Identity();

  // Setting the keys reshapes the table with no call on the table itself. The first "Quiet" fixes
  // its position and the repeat is dropped, giving three keys from four. "Fresh" starts without
  // clips, and "Loud", which is not listed, is absent.
  keys->SetSoundKey({"Quiet", "Limited", "Quiet", "Fresh"});
  EXPECT_EQ(table->Sounds().Keys(), (std::vector<std::string>{"Quiet", "Limited", "Fresh"}));
  EXPECT_EQ(table->Sounds().TryGetValue("Quiet")->AudioClips()[0].Identity(), quietIdentity) << "kept, not copied";
  EXPECT_TRUE(table->Sounds().TryGetValue("Fresh")->AudioClips().empty());
  EXPECT_FALSE(table->Sounds().ContainsKey("Loud"));

  // An empty list is a valid edit and empties the table rather than being ignored.
  keys->SetSoundKey({});
  EXPECT_EQ(table->Sounds().Count(), 0u);
}

}  // namespace
