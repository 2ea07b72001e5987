#pragma once
/// Haptic feedback: the pattern kinds the game plays, whether the device can play them, and a
/// recorder of what was asked for. Desktops have no vibration motor, so every backend here is
/// the recording one and `IsSupported()` is false; tests read the recording.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace platform::haptics {

/// The feedback patterns, from the light selection tick to the heavy impact.
enum class HapticTypes {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
  None = 9,
};

/// The pattern's name ("LightImpact"), for logs and tests.
std::string_view ToString(HapticTypes type);

/// The per-engine haptics state: the recording of played patterns.
class HapticsService : public engine::EngineService {
 public:
  explicit HapticsService(engine::Engine&) {}

  /// Plays a pattern; on a device without haptics it is only recorded. `None` is ignored.
  void Play(HapticTypes type);
  /// Every pattern played since the engine started (or the last Clear), oldest first.
  const std::vector<HapticTypes>& played() const { return played_; }
  /// Forgets the recording.
  void Clear() { played_.clear(); }
  /// Whether this machine can vibrate: false on the desktop.
  bool IsSupported() const { return false; }

 private:
  std::vector<HapticTypes> played_;
};

/// Static access to the running engine's haptics.
class Haptics {
 public:
  static HapticsService& service() { return engine::Engine::Current().GetService<HapticsService>(); }
  /// Whether this machine can vibrate: false on the desktop.
  static bool IsSupported() { return service().IsSupported(); }
  /// Plays (here: records) a pattern.
  static void Play(HapticTypes type) { service().Play(type); }
  /// The recording, oldest first.
  static const std::vector<HapticTypes>& played() { return service().played(); }
  static void Clear() { service().Clear(); }
};

}  // namespace platform::haptics
