#pragma once
/// Animation curves: keyed values joined by cubic Hermite segments.

#include <vector>

namespace platform::math {

/// One key of a curve: a value at a time, with the slopes arriving and leaving.
struct Keyframe {
  float time = 0;        ///< When, in curve time.
  float value = 0;       ///< The value at that time.
  float inTangent = 0;   ///< Slope (value per unit time) arriving from the previous key.
  float outTangent = 0;  ///< Slope leaving toward the next key.

  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v) : time(t), value(v) {}
  constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

/// A value over time, e.g. an ease or a fade. Before the first key it holds the first value,
/// after the last it holds the last; an empty curve is 0. An infinite tangent on either side of
/// a segment makes it a step that holds the left key's value.
class AnimationCurve {
 public:
  /// The keys, sorted by time. Code that edits them directly must keep them sorted.
  std::vector<Keyframe> keys;

  AnimationCurve() = default;
  /// A curve with the given keys (sorted here; among keys sharing a time the first is kept).
  explicit AnimationCurve(std::vector<Keyframe> keyframes);

  /// The value at time t.
  float Evaluate(float t) const;
  /// Adds a key with flat tangents; returns its index, or -1 when a key already sits at that time.
  int AddKey(float time, float value);
  /// Adds a key; returns its index, or -1 when a key already sits at that time.
  int AddKey(const Keyframe& key);
  /// Removes the key at index (ignored when out of range).
  void RemoveKey(int index);
  /// Number of keys.
  int length() const { return static_cast<int>(keys.size()); }

  /// A straight line from (t0, v0) to (t1, v1); a single key when t0 == t1.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// An S-shaped ease from (t0, v0) to (t1, v1): flat at both ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  /// The value v from t0 to t1 (and, by clamping, everywhere).
  static AnimationCurve Constant(float t0, float t1, float v);
};

}  // namespace platform::math
