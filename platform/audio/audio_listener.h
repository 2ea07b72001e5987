#pragma once
/// `AudioListener`: the ears of the scene. Every sound of the game is two-dimensional (stereo
/// pan, no distance), so the listener's place does not change the mix; it carries the master
/// volume and there should be exactly one enabled at a time.

#include "platform/engine/component.h"

namespace platform::audio {

/// The one listener of the running game; a second enabled listener is reported once.
class AudioListener : public platform::engine::Behaviour {
  TR_COMPONENT(AudioListener, platform::engine::Behaviour)

 public:
  /// Master gain applied to every sound, 0..1. Process-wide, like the device's output level.
  static float volume();
  /// Sets the master gain (clamped to 0..1; NaN is refused and keeps the old value).
  static void SetVolume(float value);

  /// Number of listeners enabled right now.
  static int enabledCount();

  /// Counts the listener in (and reports a second one).
  void OnEnable() override;
  /// Counts the listener out.
  void OnDisable() override;
};

}  // namespace platform::audio
