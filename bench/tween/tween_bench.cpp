// Cost of one frame with 10,000 running tweens, by kind of tween, next to the same frame
// without tweens (the difference is what the tweens cost).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/tween/tweens.h"

using namespace platform::engine;
using namespace platform::tween;
using platform::math::Vector3;

namespace {

constexpr int kTweens = 10000;

EngineOptions Options() {
  EngineOptions o;
  o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-bench";
  return o;
}

std::vector<Transform*> MakeObjects(int count) {
  std::vector<Transform*> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(&SceneObject::Create("o")->transform());
  return out;
}

void Report(benchmark::State& state, int tweens) {
  state.counters["tweens"] = tweens;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * tweens);
  state.SetLabel("time = one frame");
}

// The frame alone, with the objects but no tweens.
void BM_FrameWithoutTweens(benchmark::State& state) {
  Engine engine(Options());
  MakeObjects(kTweens);
  engine.Frame();
  for (auto _ : state) engine.Frame();
  Report(state, 0);
}
BENCHMARK(BM_FrameWithoutTweens)->Unit(benchmark::kMicrosecond);

// Endless yoyo moves of the world position, one per object.
void BM_FrameWithTransformMoves(benchmark::State& state) {
  Engine engine(Options());
  int i = 0;
  for (Transform* t : MakeObjects(kTweens))
    DOMove(*t, Vector3(static_cast<float>(i++ % 100), 1, 2), 1.5f).SetLoops(-1, LoopType::Yoyo);
  engine.Frame();
  for (auto _ : state) engine.Frame();
  Report(state, kTweens);
}
BENCHMARK(BM_FrameWithTransformMoves)->Unit(benchmark::kMicrosecond);

// Endless getter/setter float tweens with the default ease.
void BM_FrameWithFloatTweens(benchmark::State& state) {
  Engine engine(Options());
  std::vector<float> values(kTweens, 0.0f);
  for (float& v : values)
    To([&v] { return v; }, [&v](float x) { v = x; }, 10.0f, 2.0f).SetLoops(-1, LoopType::Restart);
  engine.Frame();
  for (auto _ : state) engine.Frame();
  benchmark::DoNotOptimize(values.data());
  Report(state, kTweens);
}
BENCHMARK(BM_FrameWithFloatTweens)->Unit(benchmark::kMicrosecond);

// The same number of tweens inside 2,500 endless sequences of four moves with intervals.
void BM_FrameWithSequences(benchmark::State& state) {
  Engine engine(Options());
  const std::vector<Transform*> objects = MakeObjects(kTweens / 4);
  for (Transform* t : objects) {
    Sequence::Create()
        .Append(DOMoveX(*t, 1, 0.5f))
        .Join(DOScale(*t, 2, 0.5f))
        .AppendInterval(0.1f)
        .Append(DOMoveY(*t, 1, 0.5f))
        .Append(DORotate(*t, Vector3(0, 90, 0), 0.5f))
        .SetLoops(-1, LoopType::Yoyo);
  }
  engine.Frame();
  for (auto _ : state) engine.Frame();
  Report(state, kTweens);
}
BENCHMARK(BM_FrameWithSequences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
