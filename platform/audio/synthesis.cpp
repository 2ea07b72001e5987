/*
 * Turns a JSON sound description into samples in two stages. ParseSynthDescription checks the
 * values and fills a SynthDescription, then RenderSynth generates each layer, filters it, shapes
 * it with its envelope and adds it to one mix. Parsing goes through Reader, which remembers the
 * names it was asked for, so CheckNoOthers must come after the last lookup on an object. Rendering
 * checks no ranges itself and relies on those enforced while parsing, such as a sample rate and
 * frequencies above zero.
 */
#include "platform/audio/synthesis.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>

#include "platform/audio/audio_clip.h"

namespace platform::audio {

namespace {

using platform::json::Json;

constexpr double kTwoPi = 6.283185307179586;
constexpr float kMaxSeconds = 30.0f;  // a sound effect; longer is a typo in a description

/// Reads members of one JSON object, refusing names it was not asked about so that a typo
/// ("frequncy") fails loudly instead of silently using a default. Errors read
/// "<source>: <path> <what is wrong>".
class Reader {
 public:
  Reader(const Json& object, std::string source, std::string path)
      : object_(object), source_(std::move(source)), path_(std::move(path)) {
    if (!object_.is_object()) Fail(path_.empty() ? "the description" : path_, "must be an object");
  }

  // Being noreturn lets ParseWave end in a call to this without returning a value.
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw AudioFormatError(source_ + ": " + where + " " + what);
  }

  std::string At(std::string_view key) const { return path_.empty() ? std::string(key) : path_ + "." + std::string(key); }
  /// A reader for a member object.
  Reader Child(const Json& object, std::string path) const { return Reader(object, source_, std::move(path)); }

  const Json* Find(std::string_view key) {
    // The name is noted even when the member is absent; what counts is that the parser knows it.
    seen_.emplace_back(key);
    auto it = object_.find(std::string(key));
    return it == object_.end() ? nullptr : &*it;
  }

  // A missing member gives the fallback without a range check, so callers must pass one that is
  // valid. Both limits are allowed values, and an explicit null is an error rather than a missing
  // member.
  float Number(std::string_view key, float fallback, float min, float max) {
    const Json* v = Find(key);
    if (v == nullptr) return fallback;
    if (!v->is_number()) Fail(At(key), "must be a number");
    const double d = v->get<double>();
    if (!std::isfinite(d) || d < min || d > max)
      Fail(At(key), "must be between " + Format(min) + " and " + Format(max) + ", got " + Format(d));
    return static_cast<float>(d);
  }

  std::string Text(std::string_view key, std::string fallback) {
    const Json* v = Find(key);
    if (v == nullptr) return fallback;
    if (!v->is_string()) Fail(At(key), "must be a string");
    return v->get<std::string>();
  }

  void CheckNoOthers() const {
    for (auto it = object_.begin(); it != object_.end(); ++it)
      if (std::find(seen_.begin(), seen_.end(), it.key()) == seen_.end())
        Fail(At(it.key()), "is not a known setting");
  }

  const std::string& path() const { return path_; }

 private:
  // Trims the six decimals of to_string: 22050.000000 becomes 22050 and 0.500000 becomes 0.5. The
  // decimal point stops the trimming, so 100 keeps its zeros.
  static std::string Format(double d) {
    std::string s = std::to_string(d);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  // Only a reference, so the JSON must outlive the reader.
  const Json& object_;
  std::string source_;
  std::string path_;
  std::vector<std::string> seen_;
};

Waveform ParseWave(const Reader& r, const std::string& name, const std::string& where) {
  if (name == "sine") return Waveform::Sine;
  if (name == "square") return Waveform::Square;
  if (name == "triangle") return Waveform::Triangle;
  if (name == "saw") return Waveform::Saw;
  if (name == "noise") return Waveform::Noise;
  r.Fail(where, "must be one of sine, square, triangle, saw, noise; got \"" + name + "\"");
}

SynthLayer ParseLayer(const Reader& parent, const Json& json, const std::string& where, int sampleRate,
                      std::uint32_t index) {
  Reader r = parent.Child(json, where);
  SynthLayer layer;
  // Half the sample rate is the highest frequency the samples can carry; at 44100 Hz the limit is
  // 22050 Hz.
  const float nyquist = static_cast<float>(sampleRate) / 2.0f;
  layer.wave = ParseWave(r, r.Text("wave", "sine"), r.At("wave"));
  // Layers without a seed of their own get different ones by position, so two noise layers don't
  // play identical samples.
  layer.seed = index + 1;
  // Which names are looked up depends on the wave, so CheckNoOthers refuses a noise layer that
  // sets a frequency, sweep or duty.
  if (layer.wave != Waveform::Noise) {
    layer.frequency = r.Number("frequency", 440.0f, 1.0f, nyquist);
    layer.frequencyEnd = layer.frequency;
    if (const Json* sweep = r.Find("sweep")) {
      Reader s = r.Child(*sweep, r.At("sweep"));
      layer.frequencyEnd = s.Number("to", layer.frequency, 1.0f, nyquist);
      const std::string curve = s.Text("curve", "linear");
      if (curve == "linear") layer.curve = SweepCurve::Linear;
      else if (curve == "exponential") layer.curve = SweepCurve::Exponential;
      else s.Fail(s.At("curve"), "must be linear or exponential; got \"" + curve + "\"");
      s.CheckNoOthers();
    }
    layer.duty = r.Number("duty", 0.5f, 0.01f, 0.99f);
  } else {
    layer.seed = static_cast<std::uint32_t>(r.Number("seed", static_cast<float>(layer.seed), 0.0f, 1e9f));
  }
  layer.start = r.Number("start", 0.0f, 0.0f, kMaxSeconds);
  layer.duration = r.Number("duration", 0.1f, 0.001f, kMaxSeconds);
  layer.volume = r.Number("volume", 1.0f, 0.0f, 4.0f);
  if (const Json* env = r.Find("envelope")) {
    Reader e = r.Child(*env, r.At("envelope"));
    layer.envelope.attack = e.Number("attack", 0.0f, 0.0f, kMaxSeconds);
    layer.envelope.decay = e.Number("decay", 0.0f, 0.0f, kMaxSeconds);
    layer.envelope.sustain = e.Number("sustain", 1.0f, 0.0f, 1.0f);
    layer.envelope.release = e.Number("release", 0.0f, 0.0f, kMaxSeconds);
    e.CheckNoOthers();
    const float total = layer.envelope.attack + layer.envelope.decay + layer.envelope.release;
    // The small allowance lets an envelope that exactly fills its layer pass despite float
    // rounding.
    if (total > layer.duration + 1e-6f)
      e.Fail(e.path(), "attack + decay + release (" + std::to_string(total) +
                                  " s) must fit in the layer's duration (" + std::to_string(layer.duration) + " s)");
  }
  layer.lowpass = r.Number("lowpass", 0.0f, 0.0f, nyquist);
  layer.highpass = r.Number("highpass", 0.0f, 0.0f, nyquist);
  r.CheckNoOthers();
  return layer;
}

// Gives the level before any release. With no attack, a decay of 0.1 s and a sustain of 0.4, the
// level at 0.05 s is 0.4 + 0.6 * 0.125 = 0.475. The checks for zero times also prevent dividing by
// zero.
float AttackDecayLevel(const Envelope& env, float t) {
  // A cubic fall sounds like a ring dying away; a linear one like a click stopping.
  if (env.attack > 0 && t < env.attack) return t / env.attack;
  if (env.decay > 0 && t < env.attack + env.decay) {
    const float x = 1.0f - (t - env.attack) / env.decay;
    return env.sustain + (1.0f - env.sustain) * x * x * x;
  }
  return env.sustain;
}

// The release scales down the level reached when it begins, so there is no jump even if the
// sustain is below 1. In a 0.3 s layer with a 0.1 s release, a quarter of that level is left at
// 0.25 s.
float EnvelopeAt(const Envelope& env, float t, float duration) {
  const float releaseStart = duration - env.release;
  if (env.release <= 0 || t <= releaseStart) return AttackDecayLevel(env, t);
  const float x = std::clamp(1.0f - (t - releaseStart) / env.release, 0.0f, 1.0f);
  return AttackDecayLevel(env, releaseStart) * x * x;
}

// Expects a phase in [0, 1), one whole period, and returns a value in [-1, 1]. Noise has no
// period; RenderSynth draws it from a random generator instead.
float Oscillator(Waveform wave, double phase, float duty) {
  switch (wave) {
    case Waveform::Sine: return static_cast<float>(std::sin(kTwoPi * phase));
    case Waveform::Square: return phase < duty ? 1.0f : -1.0f;
    case Waveform::Triangle: return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    case Waveform::Saw: return static_cast<float>(2.0 * phase - 1.0);
    case Waveform::Noise: return 0.0f;
  }
  return 0.0f;
}

/// One-pole filter coefficient for a cut-off frequency.
float PoleFactor(float cutoff, int rate) {
  // The factor is the share of the remaining distance the filter covers per sample: 1000 Hz at
  // 44100 Hz gives about 0.133.
  return static_cast<float>(1.0 - std::exp(-kTwoPi * cutoff / rate));
}

}  // namespace

SynthDescription ParseSynthDescription(const Json& document, std::string_view source) {
  Reader r(document, std::string(source), "");
  SynthDescription d;
  // Read before the layers because their frequency limits depend on it.
  d.sampleRate = static_cast<int>(r.Number("sampleRate", 44100.0f, 8000.0f, 96000.0f));
  d.gain = r.Number("gain", 1.0f, 0.0f, 8.0f);
  d.duration = r.Number("duration", 0.0f, 0.0f, kMaxSeconds);
  const Json* layers = r.Find("layers");
  if (layers == nullptr || !layers->is_array() || layers->empty())
    r.Fail(r.At("layers"), "must be a non-empty array of layers");
  for (std::size_t i = 0; i < layers->size(); ++i)
    d.layers.push_back(ParseLayer(r, (*layers)[i], r.At("layers") + "[" + std::to_string(i) + "]", d.sampleRate,
                                  static_cast<std::uint32_t>(i)));
  r.CheckNoOthers();
  return d;
}

std::vector<float> RenderSynth(const SynthDescription& description) {
  const int rate = description.sampleRate;
  float length = description.duration;
  // A duration set in the description wins over the layers: a shorter one cuts them off, a longer
  // one ends in silence.
  if (length <= 0)
    for (const auto& layer : description.layers) length = std::max(length, layer.start + layer.duration);
  // A hair below a whole sample is float rounding of the times, not a sample more.
  const auto total = static_cast<std::size_t>(std::ceil(static_cast<double>(length) * rate - 1e-3));
  // At 44100 Hz a 0.4 s clip gets 17640 samples; the float nearest 0.4 lies slightly above it, so
  // without the 1e-3 it would get 17641.
  std::vector<float> mix(total, 0.0f);

  for (const auto& layer : description.layers) {
    const auto first = static_cast<std::size_t>(std::llround(static_cast<double>(layer.start) * rate));
    const auto count = static_cast<std::size_t>(std::llround(static_cast<double>(layer.duration) * rate));
    // Each layer has its own generator, so other layers can't change its noise while its seed
    // stays the same.
    std::mt19937 noise(layer.seed);
    std::uniform_real_distribution<float> white(-1.0f, 1.0f);
    // A factor of 1 makes the low-pass follow its input exactly, which switches it off without a
    // branch.
    const float lowK = layer.lowpass > 0 ? PoleFactor(layer.lowpass, rate) : 1.0f;
    const float highK = layer.highpass > 0 ? PoleFactor(layer.highpass, rate) : 0.0f;
    float low = 0.0f, highBase = 0.0f;
    double phase = 0.0;
    for (std::size_t i = 0; i < count && first + i < total; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(rate);
      // Measured over the layer's full length, so a clip that cuts the layer short doesn't speed
      // up its sweep.
      const float progress = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
      float sample;
      if (layer.wave == Waveform::Noise) {
        sample = white(noise);
      } else {
        sample = Oscillator(layer.wave, phase, layer.duty);
        // Halfway from 880 to 1760 Hz the exponential curve is at about 1245 Hz, an equal musical
        // step from both ends, and the linear one at 1320 Hz.
        const double f = layer.curve == SweepCurve::Exponential
                             ? layer.frequency * std::pow(static_cast<double>(layer.frequencyEnd) / layer.frequency, progress)
                             : layer.frequency + (layer.frequencyEnd - layer.frequency) * static_cast<double>(progress);
        // Adding up the phase keeps the wave continuous while the frequency changes. The wrap
        // below keeps it in the range Oscillator expects.
        phase += f / rate;
        phase -= std::floor(phase);
      }
      low += lowK * (sample - low);
      sample = low;
      if (layer.highpass > 0) {
        // highBase follows the slow part of the signal, and subtracting it leaves the highs. It
        // works on the low-passed sample, so both filters together pass a band.
        highBase += highK * (sample - highBase);
        sample -= highBase;
      }
      mix[first + i] += sample * layer.volume * EnvelopeAt(layer.envelope, t, layer.duration);
    }
  }
  // Clamping waits until all layers are summed, so layers that cancel each other out are not
  // distorted on the way.
  for (float& s : mix) s = std::clamp(s * description.gain, -1.0f, 1.0f);
  return mix;
}

}  // namespace platform::audio
