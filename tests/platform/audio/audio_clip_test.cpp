// Clips: reading WAV files of the formats the build may hold, refusing the rest, and loading
// both kinds of clip resource by path.

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "platform/core/log.h"

namespace {

using platform::audio::AudioClip;
using platform::audio::AudioFormatError;

/// Builds a WAV file byte by byte, so a case can break any part of it.
struct WavBuilder {
  int format = 1;
  int channels = 1;
  int rate = 8000;
  int bits = 16;
  bool extensible = false;
  // These bytes go into the file as they stand. Nothing checks them against bits or channels, so a
  // case supplies whole little-endian frames itself.
  std::vector<std::uint8_t> data;
  // False leaves out the data chunk's header as well. That differs from empty data, which still
  // writes a chunk of size zero.
  bool withData = true;

  // RIFF numbers are little-endian, so the low byte goes first: 0x1234 becomes 0x34, 0x12. The
  // casts drop anything above 16 bits, which lets U32 build on this.
  static void U16(std::vector<std::uint8_t>& o, unsigned v) {
    o.push_back(static_cast<std::uint8_t>(v));
    o.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  static void U32(std::vector<std::uint8_t>& o, unsigned v) {
    U16(o, v & 0xFFFF);
    U16(o, v >> 16);
  }
  // The format chunk is built in its own buffer because its size must be written ahead of it: 16
  // bytes when plain, 40 when extensible.
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> fmt;
    U16(fmt, extensible ? 0xFFFE : static_cast<unsigned>(format));
    U16(fmt, static_cast<unsigned>(channels));
    U32(fmt, static_cast<unsigned>(rate));
    // Multiplying before dividing by 8 keeps the common sizes exact: 16-bit stereo at 8000 Hz
    // gives 32000 bytes a second and 4 bytes a frame. With 12 bits in mono the frame size rounds
    // down to 1.
    U32(fmt, static_cast<unsigned>(rate * channels * bits / 8));
    U16(fmt, static_cast<unsigned>(channels * bits / 8));
    U16(fmt, static_cast<unsigned>(bits));
    if (extensible) {
      // 22 counts the extension bytes that follow: 2 for the valid bits, 4 for the channel mask
      // and 16 for the GUID. Changing any of those fields means changing this count.
      U16(fmt, 22);
      U16(fmt, static_cast<unsigned>(bits));
      U32(fmt, channels == 2 ? 3u : 4u);
      U16(fmt, static_cast<unsigned>(format));  // sub-format GUID: tag, then the fixed tail
      const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
      fmt.insert(fmt.end(), tail, tail + 14);
    }
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    U32(out, static_cast<unsigned>(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    if (withData) {
      out.insert(out.end(), {'d', 'a', 't', 'a'});
      U32(out, static_cast<unsigned>(data.size()));
      out.insert(out.end(), data.begin(), data.end());
    }
    // The RIFF size leaves out the tag and the size field itself, hence the 8. It is known only
    // once every chunk is appended, so the four zeros placed at the start are overwritten here.
    const auto riff = static_cast<unsigned>(out.size() - 8);
    std::memcpy(out.data() + 4, &riff, 4);
    return out;
  }
};

struct FormatCase {
  const char* name;
  int format, bits, channels;
  bool extensible;
  std::vector<std::uint8_t> data;  // two frames: the first at +half scale, the second at -half
};

// GoogleTest finds this by argument-dependent lookup, so a failure prints the case's name rather
// than a dump of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class WavFormat : public ::testing::TestWithParam<FormatCase> {};

// One body serves every format because each row encodes the same two levels. samples() is expected
// to count frames, so a stereo row with four values must still report 2.
TEST_P(WavFormat, DecodesToTheSameLevels) {
  const FormatCase& c = GetParam();
  WavBuilder w;
  w.format = c.format;
  w.bits = c.bits;
  w.channels = c.channels;
  w.extensible = c.extensible;
  w.data = c.data;
  auto clip = AudioClip::FromWav(w.Bytes(), "case.wav");
  ASSERT_EQ(clip->channels(), c.channels);
  ASSERT_EQ(clip->samples(), 2u);
  for (int ch = 0; ch < c.channels; ++ch) {
    // Samples are interleaved: in stereo, indices 0 and 1 are the first frame and 2 and 3 the
    // second.
    EXPECT_NEAR(clip->data()[static_cast<std::size_t>(ch)], 0.5f, 0.01f);
    EXPECT_NEAR(clip->data()[static_cast<std::size_t>(c.channels + ch)], -0.5f, 0.01f);
  }
}

std::vector<std::uint8_t> FloatBytes(std::initializer_list<float> values) {
  std::vector<std::uint8_t> out;
  for (float f : values) {
    std::uint8_t b[4];
    std::memcpy(b, &f, 4);
    out.insert(out.end(), b, b + 4);
  }
  return out;
}

// 8-bit PCM is unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5 and 64 gives -0.5. The
// wider integers are signed: bytes 0x00, 0x40 are 0x4000, or 16384 / 32768 = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Formats, WavFormat,
    ::testing::Values(FormatCase{"Pcm8", 1, 8, 1, false, {192, 64}},
                      FormatCase{"Pcm16", 1, 16, 1, false, {0x00, 0x40, 0x00, 0xC0}},
                      FormatCase{"Pcm16Stereo", 1, 16, 2, false, {0x00, 0x40, 0x00, 0x40, 0x00, 0xC0, 0x00, 0xC0}},
                      FormatCase{"Pcm24", 1, 24, 1, false, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}},
                      FormatCase{"Pcm32", 1, 32, 1, false, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}},
                      FormatCase{"FloatExtensibleStereo", 3, 32, 2, true, FloatBytes({0.5f, 0.5f, -0.5f, -0.5f})}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AudioClipWav, EncodedClipReadsBackAlike) {
  auto clip = audio_test::Tone(0.05);
  auto back = AudioClip::FromWav(clip->EncodeWav(), "round.wav");
  // This has to be an ASSERT, since the loop below indexes back by the size of clip. The tolerance
  // of 1/16000 is about two steps of a 16-bit sample, which leaves room for rounding.
  ASSERT_EQ(back->samples(), clip->samples());
  EXPECT_EQ(back->frequency(), clip->frequency());
  for (std::size_t i = 0; i < clip->data().size(); ++i) EXPECT_NEAR(back->data()[i], clip->data()[i], 1.0f / 16000);
}

TEST(AudioClipWav, BrokenFilesAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::function<void(WavBuilder&)> breakIt;
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {"adpcm", [](WavBuilder& w) { w.format = 2; }, "sample format 2"},
      {"four channels", [](WavBuilder& w) { w.channels = 4; }, "4 channels"},
      {"12-bit", [](WavBuilder& w) { w.bits = 12; }, "12-bit"},
      {"no data", [](WavBuilder& w) { w.withData = false; }, "no data chunk"},
      {"slow rate", [](WavBuilder& w) { w.rate = 100; }, "100 Hz"},
  };
  for (const auto& c : cases) {
    WavBuilder w;
    // Four bytes are two frames in the default format but only half a frame with four channels.
    // That case must still be refused for its channel count, as its message is checked.
    w.data = {0, 0, 0, 0};
    c.breakIt(w);
    try {
      AudioClip::FromWav(w.Bytes(), "bad.wav");
      // ADD_FAILURE, unlike FAIL, does not return, so the remaining cases still run after one is
      // accepted.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const AudioFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("bad.wav"), std::string::npos) << c.what;
    }
  }
  const std::vector<std::uint8_t> notWav = {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_THROW(AudioClip::FromWav(notWav, "x.wav"), AudioFormatError);
  auto whole = WavBuilder{}.Bytes();
  // The RIFF header takes 12 bytes and the chunk header 8, so the format fields start at byte 20.
  // Stopping at 30 leaves 10 of the 16 bytes the chunk declares.
  whole.resize(30);  // cut inside the format chunk
  EXPECT_THROW(AudioClip::FromWav(whole, "cut.wav"), AudioFormatError);
}

TEST(AudioClipCreate, RefusesShapesItCannotPlay) {
  // Three samples cannot be split into whole stereo frames.
  EXPECT_THROW(AudioClip::Create("x", {0, 0, 0}, 2, 8000), std::invalid_argument);
  EXPECT_THROW(AudioClip::Create("x", {0}, 3, 8000), std::invalid_argument);
  EXPECT_THROW(AudioClip::Create("x", {0}, 1, 10), std::invalid_argument);
}

class AudioClipResources : public audio_test::AudioFixture {};

TEST_F(AudioClipResources, SynthesisedClipLoadsByPathOnce) {
  auto beep = platform::engine::Resources::Load<AudioClip>("Sounds/Beep");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep->frequency(), 22050);
  EXPECT_NEAR(beep->length(), 0.25, 1e-3);
  EXPECT_NEAR(beep->peak(), 0.5f, 0.01f);
  EXPECT_EQ(beep->clipName(), "Beep");
  // Comparing pointers shows that the second load returns the very object beep still holds, not an
  // equal copy.
  EXPECT_EQ(platform::engine::Resources::Load<AudioClip>("Sounds/Beep"), beep);
}

TEST_F(AudioClipResources, WavFileLoadsByPath) {
  const auto root = std::filesystem::temp_directory_path() / "tablerun-audio-wav";
  std::filesystem::create_directories(root / "Resources" / "Sounds");
  const auto bytes = audio_test::Tone(0.1)->EncodeWav();
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Load opens the file.
  std::ofstream(root / "Resources" / "Sounds" / "Tone.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  platform::engine::Resources::SetAssetsRoot(root);
  auto clip = platform::engine::Resources::Load<AudioClip>("Sounds/Tone");
  // The root is put back and the folder removed ahead of the assertions, because a failing ASSERT
  // returns at once and would skip the cleanup.
  platform::engine::Resources::SetAssetsRoot(audio_test::DataRoot());
  std::filesystem::remove_all(root);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 800u);
  EXPECT_EQ(clip->clipName(), "Tone");
}

TEST_F(AudioClipResources, BrokenDescriptionIsReportedAndLoadsNothing) {
  // The capture has to exist before the load, or the error would be logged with nothing listening.
  platform::core::LogCapture log;
  EXPECT_EQ(platform::engine::Resources::Load<AudioClip>("Sounds/Broken"), nullptr);
  EXPECT_TRUE(log.Contains("frequncy")) << "the error names the bad setting";
  EXPECT_TRUE(log.Contains("Sounds/Broken"));
}

}  // namespace
