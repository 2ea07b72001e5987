#pragma once
/// `Time`: the three clocks (scaled game time, unscaled real time, the physics step) as the
/// frame loop advances them. Headless, real time is virtual too: every frame is 1/60 s.

#include <cstdint>

namespace platform::engine {

/// The frame loop's clock state; read through the static `Time` accessors.
struct TimeState {
  double timeScale = 1.0;
  double fixedDeltaTime = 0.02;
  double maximumDeltaTime = 1.0 / 3.0;
  double deltaTime = 0;          ///< scaled, capped by maximumDeltaTime
  double unscaledDeltaTime = 0;  ///< real, capped by maximumDeltaTime
  double time = 0;
  double unscaledTime = 0;
  double realtimeSinceStartup = 0;
  double fixedTime = 0;
  double fixedUnscaledTime = 0;
  double levelLoadTime = 0;
  double accumulator = 0;
  std::int64_t frameCount = 0;
  bool inFixedTimeStep = false;
};

/// Static access to the running engine's clocks. Inside FixedUpdate, `deltaTime()` is the step.
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static float timeScale();
  /// Negative values are refused (kept at the old value, with a logged error).
  static void SetTimeScale(float scale);
  static float time();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float timeSinceLevelLoad();
  static float fixedTime();
  static std::int64_t frameCount();
  static bool inFixedTimeStep();
};

}  // namespace platform::engine
