// Headless cost of one frame of a level while the autoplay helper plays it, beside the bare
// physics step of the same scene (the physics world stepped by itself, without the rest of the
// frame): the first level with one ball and with 64, and the busiest table, 10-Energy (its
// generators, switch, moving post and spawner all running), with one ball. Frames and steps run in alternating blocks on the
// same table, so a busy machine slows both alike; the ratio is frame cost over step cost.
// A frame runs as many fixed steps as its scaled time holds: while a combo speeds play up the
// frame runs more than one, so the report also gives the cost of a frame per fixed step it ran.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "level_harness.h"
#include "platform/engine/time.h"
#include "platform/physics/physics_world.h"

namespace {

double ThreadMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

struct Cost {
  double frame = 0;
  double step = 0;
  double stepsPerFrame = 1;  ///< fixed steps the frames ran, on average
};
/// The scenes measured, by the benchmark's first argument.
constexpr const char* kScenes[] = {"1-Intro", "10-Energy"};

/// Costs by scene and number of balls.
std::map<std::pair<std::string, int>, Cost>& Costs() {
  static std::map<std::pair<std::string, int>, Cost> costs;
  return costs;
}

void BM_LevelFrame(benchmark::State& state) {
  constexpr int kBlock = 30;
  const std::string scene = kScenes[state.range(0)];
  const int balls = static_cast<int>(state.range(1));
  levels_test::LevelRunOptions options;
  options.scene = scene;
  options.seed = 3;
  options.extraBalls = balls - 1;
  levels_test::LevelRun run(options);
  if (!run.Start()) {
    state.SkipWithError("the level did not start");
    return;
  }
  for (int i = 0; i < 180; ++i) run.Frame();  // past the zoom in, balls in play
  auto& world = run.engine().GetService<platform::physics::PhysicsWorld>();
  const float step = platform::engine::Time::fixedDeltaTime();
  double frameTime = 0, stepTime = 0;
  long long frames = 0, frameSteps = 0;
  for (auto _ : state) {
    const std::int64_t stepsBefore = world.stepCount();
    const double t0 = ThreadMicroseconds();
    for (int i = 0; i < kBlock; ++i) run.Frame();
    const double t1 = ThreadMicroseconds();
    frameSteps += world.stepCount() - stepsBefore;
    for (int i = 0; i < kBlock; ++i) world.Step(step);
    const double t2 = ThreadMicroseconds();
    frameTime += t1 - t0;
    stepTime += t2 - t1;
    frames += kBlock;
    state.SetIterationTime((t1 - t0) * 1e-6 / kBlock);
  }
  Cost& cost = Costs()[{scene, balls}];
  cost.frame = frameTime / static_cast<double>(frames);
  cost.step = stepTime / static_cast<double>(frames);
  cost.stepsPerFrame = static_cast<double>(frameSteps) / static_cast<double>(frames);
  state.counters["balls"] = balls;
  state.counters["frame_us"] = cost.frame;
  state.counters["step_us"] = cost.step;
  state.counters["ratio"] = cost.frame / cost.step;
  state.counters["steps_per_frame"] = cost.stepsPerFrame;
  state.SetLabel("time = one headless frame of " + scene);
}
BENCHMARK(BM_LevelFrame)
    ->Args({0, 1})
    ->Args({0, 64})
    ->Args({1, 1})
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::string shown;
  for (const auto& [key, cost] : Costs()) {
    const auto& [scene, balls] = key;
    if (scene != shown) {
      std::printf("\n%s, one headless frame against one bare physics step of the same scene:\n", scene.c_str());
      shown = scene;
    }
    const double perStep = cost.frame / std::max(cost.stepsPerFrame, 1e-9);
    std::printf("  %2d ball%s: frame %8.1f us, physics step %8.1f us, ratio %.2f; the frames ran %.2f steps each:"
                " %.1f us a step, ratio %.2f\n",
                balls, balls == 1 ? " " : "s", cost.frame, cost.step, cost.step > 0 ? cost.frame / cost.step : 0.0,
                cost.stepsPerFrame, perStep, cost.step > 0 ? perStep / cost.step : 0.0);
  }
  return 0;
}
