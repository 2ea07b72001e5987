// Frame-loop and scene-load costs of the engine core.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine/engine.h"

using namespace platform::engine;

namespace {

// Update does a single multiply and add, so the frame benchmark mostly measures what the engine
// spends on reaching each hook. Only speed is listed as a field; value is running state.
class Ticker : public Behaviour {
  TR_COMPONENT(Ticker, Behaviour)
 public:
  float speed = 1;
  float value = 0;
  static void Fields(FieldList<Ticker>& f) { f("speed", &Ticker::speed); }
  void Update() override { value += speed * Time::deltaTime(); }
};

EngineOptions Options() {
  EngineOptions o;
  o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-bench";
  return o;
}

// One frame with N objects that each have an Update hook.
void BM_FrameWithUpdates(benchmark::State& state) {
  Engine engine(Options());
  engine.scenes().CreateScene("Bench");
  for (int i = 0; i < state.range(0); ++i) SceneObject::Create("o")->AddComponent<Ticker>();
  // Runs one frame outside the timed loop, so that work done only on the first frame after the
  // objects are created does not count.
  engine.Frame();
  for (auto _ : state) engine.Frame();
  state.counters["objects"] = static_cast<double>(state.range(0));
  state.SetLabel("time = one frame");
}
BENCHMARK(BM_FrameWithUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Loading a scene document of N objects (in nested groups of ten, with a reference each).
Json MakeScene(int count) {
  Json objects = Json::array();
  int id = 1;
  // Each group is one parent and nine children, with ids running on: 1 to 10, then 11 to 20. The
  // division rounds down, so a count of 25 gives 20 objects.
  for (int g = 0; g < count / 10; ++g) {
    Json group{{"id", id++}, {"name", "Group"}, {"transform", {{"position", {g, 0, 0}}}}};
    int groupId = group["id"];
    Json children = Json::array();
    for (int c = 0; c < 9; ++c)
      children.push_back({{"id", id++},
                          {"name", "Item"},
                          {"transform", {{"position", {0, c, 0}}, {"rotation", {0, 15 * c, 0}}}},
                          {"components", {{{"type", "Ticker"}, {"fields", {{"speed", c}}}}}}});
    group["children"] = children;
    group["components"] = {{{"type", "Ticker"}, {"fields", {{"speed", 1}}}}};
    (void)groupId;
    objects.push_back(group);
  }
  return Json{{"objects", objects}};
}

void BM_SceneLoad(benchmark::State& state) {
  Engine engine(Options());
  // Built once before the loop, so the timing covers loading the document and not making it.
  Json doc = MakeScene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Scene* s = engine.scenes().LoadSceneFromJson(doc, "Bench", LoadSceneMode::Single);
    benchmark::DoNotOptimize(s);
  }
  // This is the requested count, which matches the objects made only for multiples of ten, such as
  // the 2000 registered below.
  state.counters["objects"] = static_cast<double>(state.range(0));
  state.SetLabel("time = one load");
}
BENCHMARK(BM_SceneLoad)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
