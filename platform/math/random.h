#pragma once
/// Seedable random numbers that come out the same on every platform for the same seed.
///
/// Raw bits come from std::mt19937, whose sequence the C++ standard fixes; the mapping to
/// ranges is our own because the standard distributions differ between library vendors.

#include <cstdint>
#include <random>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform::math {

/// An independent, deterministic random stream.
class RandomSource {
 public:
  /// A stream starting from the given seed.
  explicit RandomSource(std::uint32_t seed) : engine_(seed) {}

  /// Restarts the stream from a seed.
  void Seed(std::uint32_t seed) { engine_.seed(seed); }
  /// 32 raw random bits.
  std::uint32_t Next32() { return static_cast<std::uint32_t>(engine_()); }

  /// A float in [0, 1], both ends included.
  float value();
  /// A float between min and max, both included (the bounds may come in either order).
  float Range(float min, float max);
  /// An int in [min, max), without modulo bias; min when max <= min.
  int Range(int min, int max);
  /// A point inside or on the unit circle, uniformly spread.
  Vector2 insideUnitCircle();
  /// A point inside or on the unit sphere, uniformly spread.
  Vector3 insideUnitSphere();
  /// A unit direction, uniformly spread.
  Vector3 onUnitSphere();
  /// A rotation, uniformly spread.
  Quaternion rotation();

 private:
  std::mt19937 engine_;
};

/// The process-wide stream, for game code that just wants "a random number". Not synchronised:
/// use it from the main thread; workers should own a RandomSource.
class Random {
 public:
  /// The seed used until InitState is called, so headless runs repeat exactly.
  static constexpr std::uint32_t kDefaultSeed = 12345;

  /// Restarts the shared stream from a seed.
  static void InitState(std::uint32_t seed) { Source().Seed(seed); }
  /// The shared stream itself.
  static RandomSource& Source();

  /// See RandomSource::Next32.
  static std::uint32_t Next32() { return Source().Next32(); }
  /// See RandomSource::value.
  static float value() { return Source().value(); }
  /// See RandomSource::Range(float, float).
  static float Range(float min, float max) { return Source().Range(min, max); }
  /// See RandomSource::Range(int, int).
  static int Range(int min, int max) { return Source().Range(min, max); }
  /// See RandomSource::insideUnitCircle.
  static Vector2 insideUnitCircle() { return Source().insideUnitCircle(); }
  /// See RandomSource::insideUnitSphere.
  static Vector3 insideUnitSphere() { return Source().insideUnitSphere(); }
  /// See RandomSource::onUnitSphere.
  static Vector3 onUnitSphere() { return Source().onUnitSphere(); }
  /// See RandomSource::rotation.
  static Quaternion rotation() { return Source().rotation(); }
};

}  // namespace platform::math
