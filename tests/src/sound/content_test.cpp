// The build's own sound content: every sound key the game's code, scenes and assets name has
// clips in the sound table, and every clip loads and sounds.

#include "support/test_data.h"
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"
#include "platform/json/json.h"
#include "sound/audio_source_settings.h"
#include "sound/sound_keys.h"

namespace {

using game::sound::AudioSourceSettings;
using platform::json::Json;

std::filesystem::path BuildAssets() { return tablerun::testing::BuildAssets(); }

/// Sound keys written in a scene, template or asset: field values stored as {"key": "..."}
/// (an `AudioKey`) anywhere in the document. A component's own "fields" object is not a value,
/// so a component whose only field is called "key" does not count.
void CollectAudioKeys(const Json& j, std::set<std::string>& out, bool isFieldList = false) {
  if (j.is_object()) {
    if (!isFieldList && j.size() == 1 && j.contains("key") && j["key"].is_string())
      out.insert(j["key"].get<std::string>());
    for (const auto& [name, value] : j.items()) CollectAudioKeys(value, out, name == "fields");
  } else if (j.is_array()) {
    for (const auto& value : j) CollectAudioKeys(value, out);
  }
}

class BuildSounds : public ::testing::Test {
 protected:
  platform::engine::Engine engine{[] {
    platform::engine::EngineOptions o;
    o.assetsRoot = BuildAssets();
    o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-sound-content";
    return o;
  }()};
  std::shared_ptr<AudioSourceSettings> table =
      platform::engine::Resources::Load<AudioSourceSettings>(AudioSourceSettings::kResourcePath);
};

TEST_F(BuildSounds, EveryNamedKeyHasClipsThatLoadAndSound) {
  ASSERT_NE(table, nullptr);
  std::set<std::string> named(game::sound::keys::All.begin(), game::sound::keys::All.end());
  ASSERT_NE(table->KeyList(), nullptr);
  named.insert(table->KeyList()->SoundKey().begin(), table->KeyList()->SoundKey().end());
  for (const auto& file : std::filesystem::recursive_directory_iterator(BuildAssets())) {
    if (!file.is_regular_file() || file.path().extension() != ".json") continue;
    std::ifstream in(file.path());
    std::stringstream text;
    text << in.rdbuf();
    CollectAudioKeys(platform::json::Parse(text.str(), file.path().string()), named);
  }

  for (const std::string& key : named) {
    const auto* audio = table->Sounds().TryGetValue(key);
    ASSERT_NE(audio, nullptr) << "the sound table has no \"" << key << "\"";
    EXPECT_FALSE(audio->AudioClips().empty()) << key;
    for (const auto& entry : audio->AudioClips()) {
      ASSERT_NE(entry.AudioClip(), nullptr) << key << ": a clip is missing or did not load";
      EXPECT_GT(entry.AudioClip()->length(), 0.01) << key;
      EXPECT_GT(entry.AudioClip()->peak(), 0.1f) << key << ": too quiet to hear";
      EXPECT_LT(entry.AudioClip()->peak(), 0.999f) << key << ": the clip is clipped";
      EXPECT_GT(entry.Settings().Volume(), 0.0f) << key;
      EXPECT_NE(entry.Settings().AudioMixerGroup(), nullptr) << key << ": goes to no mixer group";
    }
  }
}

TEST_F(BuildSounds, TableAndKeyListAgree) {
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->KeyList(), nullptr);
  EXPECT_EQ(table->Sounds().Keys(), table->KeyList()->SoundKey());
}

}  // namespace
