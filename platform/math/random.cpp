#include "platform/math/random.h"

#include <cstdint>
#include <limits>

namespace platform::math {

float RandomSource::value() {
  // 24 bits fill a float's mantissa exactly, so every result is exact and both 0 and 1 occur.
  constexpr float kMax24 = 16777215.0f;
  return static_cast<float>(Next32() >> 8) / kMax24;
}

float RandomSource::Range(float min, float max) {
  const float lo = Mathf::Min(min, max);
  const float hi = Mathf::Max(min, max);
  // Rounding in lo + span * u can land a hair outside; clamp so the bounds are never exceeded.
  return Mathf::Clamp(min + (max - min) * value(), lo, hi);
}

int RandomSource::Range(int min, int max) {
  if (max <= min) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Reject the top sliver of the 32-bit range that would favour small results.
  const std::uint64_t buckets = (std::uint64_t{1} << 32) / span;
  const std::uint64_t limit = buckets * span;
  std::uint64_t r = Next32();
  while (r >= limit) r = Next32();
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r / buckets));
}

// Rejection sampling needs only +, * and comparisons, which IEEE floats make identical everywhere
// (trigonometry from the C library is not).
Vector2 RandomSource::insideUnitCircle() {
  for (;;) {
    const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 RandomSource::insideUnitSphere() {
  for (;;) {
    const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 RandomSource::onUnitSphere() {
  for (;;) {
    const Vector3 p = insideUnitSphere();
    const float sqr = p.sqrMagnitude();
    if (sqr > 1e-4f) return p / std::sqrt(sqr);
  }
}

Quaternion RandomSource::rotation() {
  // A uniform point on the 4D unit sphere is a uniform rotation.
  for (;;) {
    const Quaternion q(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    const float sqr = Quaternion::Dot(q, q);
    if (sqr <= 1.0f && sqr > 1e-4f) return q.normalized();
  }
}

RandomSource& Random::Source() {
  static RandomSource source(kDefaultSeed);
  return source;
}

}  // namespace platform::math
