// The desktop haptics: no device, a recording of what was played.

#include <gtest/gtest.h>

#include "platform/haptics/haptics.h"

namespace {

using platform::haptics::Haptics;
using platform::haptics::HapticTypes;

// Haptics is used through static calls that act on the current engine, so a new engine per test
// gives each one an empty recording.
class HapticsTest : public ::testing::Test {
 protected:
  platform::engine::Engine engine{[] {
    platform::engine::EngineOptions o;
    o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-haptics-tests";
    return o;
  }()};
};

TEST_F(HapticsTest, TheDesktopHasNoHapticsButRecordsWhatWasPlayed) {
  EXPECT_FALSE(Haptics::IsSupported());
  Haptics::Play(HapticTypes::LightImpact);
  Haptics::Play(HapticTypes::None);  // "no feedback" is not a pattern
  Haptics::Play(HapticTypes::Success);
  EXPECT_EQ(Haptics::played(), (std::vector<HapticTypes>{HapticTypes::LightImpact, HapticTypes::Success}));
  Haptics::Clear();
  EXPECT_TRUE(Haptics::played().empty());
}

TEST_F(HapticsTest, UnknownPatternsAreRefusedAndNotRecorded) {
  // 42 matches no declared pattern, and the cast is the only way to pass it. The throw comes
  // before anything is recorded.
  EXPECT_THROW(Haptics::Play(static_cast<HapticTypes>(42)), std::invalid_argument);
  EXPECT_TRUE(Haptics::played().empty());
  EXPECT_EQ(platform::haptics::ToString(HapticTypes::RigidImpact), "RigidImpact");
}

TEST_F(HapticsTest, EachEngineKeepsItsOwnRecording) {
  Haptics::Play(HapticTypes::Warning);
  {
    // The newer engine becomes the current one for the static calls. Its recording ends with the
    // block, and the outer engine is current again with its own entry intact.
    platform::engine::Engine other;
    EXPECT_TRUE(Haptics::played().empty());
    Haptics::Play(HapticTypes::Failure);
  }
  EXPECT_EQ(Haptics::played(), std::vector<HapticTypes>{HapticTypes::Warning});
}

}  // namespace
