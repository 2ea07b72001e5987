// Synthesis descriptions: what they refuse, and whether the samples they render have the
// pitch, timing and shape the description asks for.

#include <cmath>
#include <numeric>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/synthesis.h"

namespace {

using platform::audio::AudioFormatError;
using platform::audio::ParseSynthDescription;
using platform::audio::RenderSynth;
using platform::json::Json;
using platform::json::Parse;

// Runs the whole chain from JSON text to samples. The description must be valid here, as a refusal
// is thrown out of the calling test.
std::vector<float> Render(const std::string& text) { return RenderSynth(ParseSynthDescription(Parse(text), "test")); }

/// Sign changes per second over [from, to) samples: twice the frequency for a plain tone.
double CrossingRate(const std::vector<float>& s, std::size_t from, std::size_t to, int rate) {
  // Zero counts as positive, so a sample of exactly 0 between two signs adds one crossing, not
  // two. The range must not be empty and must end within s. For example, 500 crossings in 4000
  // samples at 8000 Hz give 1000 a second.
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
  return crossings * static_cast<double>(rate) / static_cast<double>(to - from);
}

// This is the mean square, not a sum, so stretches of different lengths can be compared. A
// full-level sine gives about 0.5 and silence exactly 0. An empty range would divide by zero.
double Energy(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double e = 0;
  for (std::size_t i = from; i < to; ++i) e += static_cast<double>(s[i]) * s[i];
  return e / static_cast<double>(to - from);
}

struct BadCase {
  const char* name;
  const char* json;
  // Text the error must contain: the path of the setting, such as layers[0].start, or the rejected
  // value itself.
  const char* mentions;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadDescription : public ::testing::TestWithParam<BadCase> {};

// Only AudioFormatError is caught, so the JSON in each case has to be well formed: the refusal
// must come from reading the description, not from an error of another type in Parse. The message
// must also carry the source name passed in.
TEST_P(BadDescription, IsRefusedNamingTheFault) {
  try {
    ParseSynthDescription(Parse(GetParam().json), "Sounds/X.json");
    FAIL() << "accepted";
  } catch (const AudioFormatError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().mentions), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Sounds/X.json"), std::string::npos) << e.what();
  }
}

// Some rows depend on sums. At 8000 Hz the highest usable frequency is 4000, so 5000 is refused.
// An attack and a release of 0.1 s each need 0.2 s, twice the layer's duration. The names become
// part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, BadDescription,
    ::testing::Values(
        BadCase{"NoLayers", R"({"sampleRate": 44100})", "layers"},
        BadCase{"EmptyLayers", R"({"layers": []})", "layers"},
        BadCase{"Typo", R"({"layers": [{"frequncy": 440}]})", "layers[0].frequncy"},
        BadCase{"UnknownWave", R"({"layers": [{"wave": "organ"}]})", "organ"},
        BadCase{"UnknownCurve", R"({"layers": [{"sweep": {"to": 880, "curve": "wobbly"}}]})", "wobbly"},
        BadCase{"NegativeStart", R"({"layers": [{"start": -1}]})", "layers[0].start"},
        BadCase{"StringNumber", R"({"layers": [{"volume": "loud"}]})", "layers[0].volume"},
        BadCase{"RateTooLow", R"({"sampleRate": 100, "layers": [{}]})", "sampleRate"},
        BadCase{"AboveNyquist", R"({"sampleRate": 8000, "layers": [{"frequency": 5000}]})", "frequency"},
        BadCase{"EnvelopeTooLong", R"({"layers": [{"duration": 0.1, "envelope": {"attack": 0.1, "release": 0.1}}]})",
                "envelope"},
        BadCase{"NoiseHasNoPitch", R"({"layers": [{"wave": "noise", "frequency": 440}]})", "frequency"},
        BadCase{"LayerNotObject", R"({"layers": [3]})", "layers[0]"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Synthesis, ToneHasTheAskedPitchAndLength) {
  const auto s = Render(R"({"sampleRate": 8000, "layers": [{"frequency": 500, "duration": 0.5}]})");
  ASSERT_EQ(s.size(), 4000u);
  EXPECT_NEAR(CrossingRate(s, 0, s.size(), 8000), 1000.0, 10.0);
}

TEST(Synthesis, SweepMovesThePitch) {
  const auto s = Render(
      R"({"sampleRate": 16000, "layers": [{"frequency": 200, "sweep": {"to": 1600, "curve": "exponential"}, "duration": 1}]})");
  // Halving the crossings gives hertz. Each window is 1600 samples, a tenth of the sweep. Rising
  // eightfold at a constant ratio, the pitch goes from 200 to about 246 Hz in the first window and
  // from about 1300 to 1600 in the last, which is where the limits come from.
  const double early = CrossingRate(s, 0, 1600, 16000) / 2;
  const double late = CrossingRate(s, s.size() - 1600, s.size(), 16000) / 2;
  EXPECT_LT(early, 260);
  EXPECT_GT(late, 1300);
}

TEST(Synthesis, LayersStartWhereTheySayAndTheClipEndsWithTheLast) {
  const auto s = Render(R"({"sampleRate": 8000, "layers": [
      {"frequency": 400, "duration": 0.1},
      {"frequency": 400, "start": 0.3, "duration": 0.1}]})");
  ASSERT_EQ(s.size(), 3200u);  // 0.4 s
  EXPECT_GT(Energy(s, 0, 800), 0.1);
  // The layers fill samples 0 to 800 and 2400 to 3200. The window stays 100 samples clear of both,
  // and the gap has to be exact silence, not merely quiet.
  EXPECT_EQ(Energy(s, 900, 2300), 0.0);
  EXPECT_GT(Energy(s, 2500, 3200), 0.1);
}

TEST(Synthesis, EnvelopeShapesTheLevel) {
  const auto s = Render(R"({"sampleRate": 8000, "layers": [{"wave": "square", "frequency": 100, "duration": 1,
      "envelope": {"attack": 0.25, "decay": 0.25, "sustain": 0.5, "release": 0.25}}]})");
  // Takes the peak over 80 samples, which is 10 ms or one full period at 100 Hz. The square wave
  // is flat at its top, so that peak is the envelope's own level. The window must fit in the clip,
  // so t can be at most 0.99.
  auto level = [&](double t) {
    float peak = 0;
    for (std::size_t i = static_cast<std::size_t>(t * 8000); i < static_cast<std::size_t>(t * 8000) + 80; ++i)
      peak = std::max(peak, std::fabs(s[i]));
    return peak;
  };
  // The four stages meet at 0.25, 0.5 and 0.75 s. The checks fall at the start of the attack, just
  // before its top, within the sustain, and near the end of the release.
  EXPECT_LT(level(0.0), 0.05f);
  EXPECT_NEAR(level(0.24), 1.0f, 0.05f);
  EXPECT_NEAR(level(0.6), 0.5f, 0.02f);
  EXPECT_LT(level(0.98), 0.02f);
}

TEST(Synthesis, LowPassTakesTheHissOutOfNoise) {
  const auto plain = Render(R"({"sampleRate": 16000, "layers": [{"wave": "noise", "duration": 0.5}]})");
  const auto soft = Render(R"({"sampleRate": 16000, "layers": [{"wave": "noise", "duration": 0.5, "lowpass": 500}]})");
  // The mean step between neighbouring samples is large when high frequencies are strong. Dividing
  // by the length makes it independent of duration, though not of level, so both clips use the
  // same settings apart from the filter.
  auto roughness = [](const std::vector<float>& s) {
    double d = 0;
    for (std::size_t i = 1; i < s.size(); ++i) d += std::fabs(s[i] - s[i - 1]);
    return d / static_cast<double>(s.size());
  };
  EXPECT_LT(roughness(soft), roughness(plain) / 5);
}

TEST(Synthesis, SameDescriptionSameSamplesAndSeedsDiffer) {
  const char* a = R"({"layers": [{"wave": "noise", "duration": 0.05, "seed": 4}]})";
  const char* b = R"({"layers": [{"wave": "noise", "duration": 0.05, "seed": 5}]})";
  // Each call parses and renders afresh, so exact equality also shows that no random state carries
  // over from one render to the next.
  EXPECT_EQ(Render(a), Render(a));
  EXPECT_NE(Render(a), Render(b));
}

TEST(Synthesis, GainIsAppliedAndTheMixStaysInRange) {
  // Two identical layers add in phase and the gain of 4 drives the sum well past full scale. Peaks
  // of exactly 1 and -1 then show that the mix is held at the limits instead of wrapping or
  // running over.
  const auto s = Render(R"({"gain": 4, "layers": [{"frequency": 300, "duration": 0.1}, {"frequency": 300, "duration": 0.1}]})");
  const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  EXPECT_EQ(*hi, 1.0f);
  EXPECT_EQ(*lo, -1.0f);
}

}  // namespace
