#pragma once
// A headless engine whose frames last what a test says, so positions can be read at set times.

#include <cmath>
#include <filesystem>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace tweening_test {

struct TweenFixture {
  TweenFixture() : engine(Options()) {}

  static platform::engine::EngineOptions Options() {
    platform::engine::EngineOptions o;
    o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-tweening-tests";
    return o;
  }

  /// Runs frames of `step` seconds until `seconds` more have passed.
  void Advance(double seconds, double step = 0.05) {
    const int frames = static_cast<int>(std::lround(seconds / step));
    for (int i = 0; i < frames; ++i) {
      engine.SetNextFrameTime(step);
      engine.Frame();
    }
  }

  platform::engine::Engine engine;
};

}  // namespace tweening_test
