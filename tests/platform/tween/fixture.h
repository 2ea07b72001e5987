#pragma once
// A headless engine whose frames last an exact binary fraction of a second, so tween clocks
// land on loop boundaries without rounding, and helpers that read timelines off it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/tween/tweens.h"

namespace test {

/// One eighth of a second per frame: every time in the tables below is a whole number of frames.
inline constexpr double kFrame = 0.125;

inline platform::engine::EngineOptions TweenEngineOptions() {
  platform::engine::EngineOptions o;
  o.headlessFrameTime = kFrame;
  o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-tween-tests";
  return o;
}

/// One row of a timeline: at `time` seconds, `read()` gives `value`.
struct Row {
  double time;
  float value;
};

class TweenFixture : public ::testing::Test {
 protected:
  platform::engine::Engine engine{TweenEngineOptions()};
  /// Seconds of game time the frames run by RunTo have covered (from the fixture's start).
  double now = 0;

  /// A new object at the origin, named for failure messages.
  platform::engine::Transform& NewObject(const std::string& name = "object") {
    return platform::engine::SceneObject::Create(name)->transform();
  }

  /// Runs frames until the clock reads `seconds` (a multiple of kFrame).
  void RunTo(double seconds) {
    while (now + 1e-9 < seconds) {
      engine.Frame();
      now += kFrame;
    }
  }

  /// Steps through the rows (in time order) and checks each one.
  void ExpectTimeline(const std::function<float()>& read, std::initializer_list<Row> rows, float tolerance = 1e-5f) {
    for (const Row& row : rows) {
      RunTo(row.time);
      EXPECT_NEAR(read(), row.value, tolerance) << "at t = " << row.time;
    }
  }
};

}  // namespace test
