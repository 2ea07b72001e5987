#pragma once
// A hand-driven frame clock and scheduler for the task and stream tests.

#include "platform/tasks/scheduler.h"

namespace platform::tasks::testing {

/// Owns a scheduler and advances its clocks by hand, the way the engine's frame loop does.
class ManualLoop {
 public:
  /// One frame of `dt` real seconds at `timeScale`.
  void Frame(double dt = 1.0 / 60.0, double timeScale = 1.0) {
    clock_.time += dt * timeScale;
    clock_.unscaledTime += dt;
    clock_.realtime += dt;
    ++clock_.frameCount;
    scheduler.Tick(clock_);
  }
  void Frames(int count, double dt = 1.0 / 60.0, double timeScale = 1.0) {
    for (int i = 0; i < count; ++i) Frame(dt, timeScale);
  }
  void FixedStep() { scheduler.TickFixed(clock_); }

  Scheduler scheduler;

 private:
  FrameClock clock_;
};

}  // namespace platform::tasks::testing
