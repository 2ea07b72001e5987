/*
 * Evaluates a piecewise cubic curve over keys held in time order. The constructor sorts and
 * removes duplicate times, and AddKey inserts in place, so Evaluate can find its segment by binary
 * search. The factory functions build one or two keys and hand them to that constructor, which
 * also accepts end times given in reverse.
 */
#include "platform/math/curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::math {
namespace {

bool EarlierThan(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keyframes) : keys(std::move(keyframes)) {
  // The sort must be stable: std::unique keeps the first of equal neighbours, which is then the
  // first one given.
  std::stable_sort(keys.begin(), keys.end(), EarlierThan);
  keys.erase(std::unique(keys.begin(), keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
             keys.end());
}

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  // These two end checks also guarantee that the search below finds a key with another before it.
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // First key strictly after t; the segment is [right - 1, right].
  const auto right = std::upper_bound(keys.begin(), keys.end(), t,
                                      [](float time, const Keyframe& k) { return time < k.time; });
  const Keyframe& k0 = *(right - 1);
  const Keyframe& k1 = *right;
  // Must come before the tangents are used, as infinity times a zero weight would give NaN.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  const float span = k1.time - k0.time;
  const float s = (t - k0.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Tangents are slopes per unit time; Hermite wants them per unit of s, hence * span.
  const float m0 = k0.outTangent * span;
  const float m1 = k1.inTangent * span;
  // The value weights sum to 1. Halfway, at s = 0.5, the result is the mean of both values plus
  // (m0 - m1) / 8.
  return (2.0f * s3 - 3.0f * s2 + 1.0f) * k0.value + (s3 - 2.0f * s2 + s) * m0 + (-2.0f * s3 + 3.0f * s2) * k1.value +
         (s3 - s2) * m1;
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }

int AnimationCurve::AddKey(const Keyframe& key) {
  const auto at = std::lower_bound(keys.begin(), keys.end(), key, EarlierThan);
  // The search returns the first key not earlier than the new one, so only that key can share its
  // time.
  if (at != keys.end() && at->time == key.time) return -1;
  // Taken before the insert, which can invalidate the iterator.
  const auto index = at - keys.begin();
  keys.insert(at, key);
  return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  keys.erase(keys.begin() + index);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
  // Using this slope on both inner sides reduces the cubic to a line. Swapped ends give the same
  // slope: (2, 10) to (0, 0) is -10 / -2 = 5.
  const float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
  // Zero tangents give the ease; a quarter of the way through, the value has covered about 0.156
  // of the change.
  return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v)});
  return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

}  // namespace platform::math
