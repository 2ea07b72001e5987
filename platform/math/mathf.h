#pragma once
/// Scalar helpers the game uses everywhere: clamps, interpolation, angles in degrees, rounding.

#include <cmath>
#include <cstdint>
#include <limits>

namespace platform::math::Mathf {

inline constexpr float PI = 3.14159265358979323846f;                   ///< Half a turn in radians.
inline constexpr float Deg2Rad = PI / 180.0f;                           ///< Multiply degrees by this for radians.
inline constexpr float Rad2Deg = 180.0f / PI;                           ///< Multiply radians by this for degrees.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();  ///< Smallest positive float.
inline constexpr float Infinity = std::numeric_limits<float>::infinity();   ///< Positive infinity.
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();  ///< Negative infinity.

/// Absolute value.
inline float Abs(float v) { return std::fabs(v); }
/// Absolute value of an int.
inline int Abs(int v) { return v < 0 ? -v : v; }
/// Smaller of two values.
inline constexpr float Min(float a, float b) { return a < b ? a : b; }
/// Larger of two values.
inline constexpr float Max(float a, float b) { return a > b ? a : b; }
/// Smaller of two ints.
inline constexpr int Min(int a, int b) { return a < b ? a : b; }
/// Larger of two ints.
inline constexpr int Max(int a, int b) { return a > b ? a : b; }
/// Power.
inline float Pow(float f, float p) { return std::pow(f, p); }
/// Square root.
inline float Sqrt(float f) { return std::sqrt(f); }
/// Sine of an angle in radians.
inline float Sin(float radians) { return std::sin(radians); }
/// Cosine of an angle in radians.
inline float Cos(float radians) { return std::cos(radians); }
/// Tangent of an angle in radians.
inline float Tan(float radians) { return std::tan(radians); }
/// Arc tangent of y/x in radians, using both signs to pick the quadrant.
inline float Atan2(float y, float x) { return std::atan2(y, x); }
/// Arc cosine in radians; the input is clamped so rounding noise never yields NaN.
inline float Acos(float f) { return std::acos(f < -1.0f ? -1.0f : (f > 1.0f ? 1.0f : f)); }
/// Arc sine in radians; the input is clamped so rounding noise never yields NaN.
inline float Asin(float f) { return std::asin(f < -1.0f ? -1.0f : (f > 1.0f ? 1.0f : f)); }
/// Largest integer value not above f.
inline float Floor(float f) { return std::floor(f); }
/// Smallest integer value not below f.
inline float Ceil(float f) { return std::ceil(f); }
/// Neither infinite nor NaN.
inline bool IsFinite(float f) { return std::isfinite(f); }

/// 1 for zero and positive values, -1 for negative ones (never 0, so it can scale safely).
inline constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

/// Keeps value within [min, max].
inline constexpr float Clamp(float value, float min, float max) {
  return value < min ? min : (value > max ? max : value);
}
/// Keeps an int within [min, max].
inline constexpr int Clamp(int value, int min, int max) {
  return value < min ? min : (value > max ? max : value);
}
/// Keeps value within [0, 1].
inline constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

/// Interpolates from a to b with t clamped to [0, 1].
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
/// Interpolates or extrapolates from a to b.
inline constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
inline constexpr float InverseLerp(float a, float b, float value) {
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

/// Steps current toward target by at most maxDelta, never overshooting.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

/// Wraps t into [0, length).
inline float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
/// Bounces t back and forth within [0, length].
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

/// Shortest signed difference from current to target in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}
/// Interpolates between angles in degrees along the shorter way round; t clamped.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
/// Like MoveTowards, but for angles in degrees, going the shorter way round.
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

/// Interpolates with zero slope at both ends; t clamped.
inline constexpr float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

/// Eases current toward target like a critically damped spring; updates currentVelocity.
/// deltaTime is explicit because maths has no clock; deltaTime <= 0 leaves everything as it is.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed, float deltaTime);

/// Equal within a tolerance relative to their size (and a tiny absolute floor).
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

/// Nearest integer value; exact halves go to the even neighbour (0.5 -> 0, 1.5 -> 2).
inline float Round(float f) {
  const float lower = std::floor(f);
  const float diff = f - lower;
  if (diff < 0.5f) return lower;
  if (diff > 0.5f) return lower + 1.0f;
  return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

/// Converts an integral float to int, saturating instead of overflowing (NaN gives 0).
inline int SaturateToInt(float integral) {
  if (!(integral == integral)) return 0;
  if (integral >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (integral <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(integral);
}
/// Round, as an int (halves to even); saturates outside the int range.
inline int RoundToInt(float f) { return SaturateToInt(Round(f)); }
/// Floor, as an int; saturates outside the int range.
inline int FloorToInt(float f) { return SaturateToInt(std::floor(f)); }
/// Ceil, as an int; saturates outside the int range.
inline int CeilToInt(float f) { return SaturateToInt(std::ceil(f)); }

}  // namespace platform::math::Mathf
