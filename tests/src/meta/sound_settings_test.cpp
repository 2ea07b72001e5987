// A table object's sound settings: the settings of one play, and the data assets they live in.

#include <gtest/gtest.h>

#include "meta/color_asset.h"
#include "meta/sound_settings.h"
#include "meta_fixture.h"
#include "platform/engine/resources.h"

namespace {

using namespace game::meta;
using game::utils::MinMaxValue;

TEST(SoundSettings, WithTheOverrideAPlayDrawsFromTheRangesWithPriorityZero) {
  // Both ranges have equal ends, so the random draw has one possible result and can be compared
  // exactly. The pitch range comes before the volume range.
  const SoundSettings settings(game::sound::AudioKey("WallCollision"), true, MinMaxValue(1.5f, 1.5f),
                               MinMaxValue(0.5f, 0.5f));
  const auto play = SoundSettingsExtensions::GetAudioSettings(&settings);
  ASSERT_TRUE(play.has_value());
  EXPECT_EQ(play->Volume(), 0.5f);
  EXPECT_EQ(play->Pitch(), 1.5f);
  // Values that the settings do not describe come out neutral: priority, mix, pan, blend and delay
  // are zero, there is no mixer group, and no bypass flag is set.
  EXPECT_EQ(play->Priority(), 0);
  EXPECT_EQ(play->ReverbZoneMix(), 0.0f);
  EXPECT_EQ(play->StereoPan(), 0.0f);
  EXPECT_EQ(play->SpatialBlend(), 0.0f);
  EXPECT_EQ(play->DelayNextPlay(), 0.0f);
  EXPECT_FALSE(play->AudioMixerGroup());
  EXPECT_FALSE(play->BypassEffect() || play->BypassListenerEffect() || play->BypassReverbZones());
}

TEST(SoundSettings, DrawsWithinTheRanges) {
  const SoundSettings settings(game::sound::AudioKey("k"), true, MinMaxValue(0.8f, 1.2f), MinMaxValue(0.1f, 0.3f));
  // The draw is random, so a single one could land inside the range by luck. Fifty repetitions
  // make a wrong range, or pitch and volume mixed up, very likely to show.
  for (int i = 0; i < 50; ++i) {
    const auto play = SoundSettingsExtensions::GetAudioSettings(&settings);
    EXPECT_GE(play->Volume(), 0.1f);
    EXPECT_LE(play->Volume(), 0.3f);
    EXPECT_GE(play->Pitch(), 0.8f);
    EXPECT_LE(play->Pitch(), 1.2f);
  }
}

TEST(SoundSettings, WithoutTheOverrideOrWithoutSettingsThereAreNone) {
  // The flag decides, not the ranges: these are filled in, yet no play settings come back. A null
  // pointer is accepted and gives the same answer.
  const SoundSettings plain(game::sound::AudioKey("k"), false, MinMaxValue(2, 2), MinMaxValue(0.5f, 0.5f));
  EXPECT_FALSE(SoundSettingsExtensions::GetAudioSettings(&plain).has_value());
  EXPECT_FALSE(SoundSettingsExtensions::GetAudioSettings(nullptr).has_value());
  // Default settings leave pitch and volume at 1.
  const SoundSettings fresh;
  EXPECT_EQ(fresh.Pitch().MinValue(), 1.0f);
  EXPECT_EQ(fresh.Volume().MaxValue(), 1.0f);
}

class TableAssetsTest : public meta_test::EngineTest {};

TEST_F(TableAssetsTest, TheWallSoundAssetReadsItsSettings) {
  const auto asset = platform::engine::Resources::Load<SoundSettingsAsset>("Level/Settings/WallSoundSettings");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->SoundSettings().SoundKey().Key(), "WallCollision");
  EXPECT_TRUE(asset->SoundSettings().HasOverrideAudioSettings());
  // A strict comparison requires a real pitch range in the asset, so that repeated hits can sound
  // different.
  EXPECT_LT(asset->SoundSettings().Pitch().MinValue(), asset->SoundSettings().Pitch().MaxValue());
}

TEST(ColorAsset, KeepsItsColour) {
  EXPECT_EQ(ColorAsset(platform::math::Color(0.1f, 0.2f, 0.3f, 1)).Color().g, 0.2f);
  // The default colour is opaque, with an alpha of 1.
  EXPECT_EQ(ColorAsset().Color().a, 1.0f);
}

}  // namespace
