#pragma once
/// Sound synthesised from a small JSON description, so the build's sounds are made by the
/// project itself rather than recorded. A description is a list of layers mixed into one mono
/// clip; each layer is a tone or noise with a pitch sweep, an envelope and optional filters:
///
///   {"sampleRate": 44100, "gain": 0.9, "duration": 0.4,
///    "layers": [{"wave": "sine", "frequency": 880, "sweep": {"to": 1760, "curve": "exponential"},
///                "start": 0.0, "duration": 0.3, "volume": 0.5,
///                "envelope": {"attack": 0.005, "decay": 0.1, "sustain": 0.4, "release": 0.1},
///                "lowpass": 6000, "highpass": 100, "seed": 7}]}
///
/// Waves: "sine", "square", "triangle", "saw", "noise" (white; `frequency` is not used).
/// The envelope rises linearly over `attack`, falls to `sustain` over `decay`, holds, and falls
/// to silence over the last `release` seconds of the layer. `duration` of the whole clip
/// defaults to the end of its last layer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"

namespace platform::audio {

/// The shape of one oscillator period.
enum class Waveform { Sine, Square, Triangle, Saw, Noise };

/// How a pitch sweep moves from its start to its end frequency.
enum class SweepCurve { Linear, Exponential };

/// Attack, decay, sustain and release of one layer, in seconds (sustain is a level, 0..1).
struct Envelope {
  float attack = 0.0f;   ///< seconds from silence to full level
  float decay = 0.0f;    ///< seconds from full level down to `sustain`
  float sustain = 1.0f;  ///< level held after the decay
  float release = 0.0f;  ///< seconds at the layer's end falling to silence
};

/// One tone or noise of a description.
struct SynthLayer {
  Waveform wave = Waveform::Sine;
  float frequency = 440.0f;     ///< Hz at the layer's start
  float frequencyEnd = 440.0f;  ///< Hz at the layer's end (equal to `frequency`: no sweep)
  SweepCurve curve = SweepCurve::Linear;
  float start = 0.0f;     ///< seconds from the clip's start
  float duration = 0.1f;  ///< seconds
  float volume = 1.0f;    ///< peak level of this layer
  float duty = 0.5f;      ///< share of a square period spent high
  Envelope envelope;
  float lowpass = 0.0f;   ///< one-pole low-pass cut-off in Hz; 0 leaves it out
  float highpass = 0.0f;  ///< one-pole high-pass cut-off in Hz; 0 leaves it out
  std::uint32_t seed = 1; ///< noise stream, so a description always renders the same samples
};

/// A whole description: layers mixed into a mono clip.
struct SynthDescription {
  int sampleRate = 44100;
  float gain = 1.0f;      ///< applied to the mix before it is clipped to [-1, 1]
  float duration = 0.0f;  ///< 0: the end of the last layer
  std::vector<SynthLayer> layers;
};

/// Reads a description; throws AudioFormatError (audio_clip.h) naming `source` and the field
/// at fault for a missing or ill-typed value, an unknown wave or curve, or an out-of-range
/// number (negative times, a rate outside 8000..96000 Hz, an envelope longer than its layer).
SynthDescription ParseSynthDescription(const platform::json::Json& document, std::string_view source);

/// Renders a description into mono samples in [-1, 1]. Deterministic for a given description.
std::vector<float> RenderSynth(const SynthDescription& description);

}  // namespace platform::audio
