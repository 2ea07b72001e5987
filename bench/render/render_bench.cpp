// CPU cost of one frame's renderer work (visibility, building and sorting the draws, handing
// them to the backend) for a table-sized scene: 500 meshes, 50 world texts, 2,000 particles.
// The draw counts are reported as counters and printed once, so batching can be judged.
// The GL variant runs only where a window and context can be made (a display or xvfb-run).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_service.h"
#include "platform/render/renderer.h"
#include "platform/render/text_mesh.h"

namespace {

using namespace platform::render;
using platform::engine::SceneObject;

/// The scene, in a headless engine of its own.
struct BenchScene {
  // The engine member is initialised before this body runs, although it is declared below, so the
  // objects created here have an engine to live in.
  BenchScene() {
    auto* cam = SceneObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 80, -60});
    cam->transform().SetEulerAngles({50, 0, 0});
    cam->AddComponent<Camera>()->farClipPlane = 500;
    SceneObject::Create("Sun")->AddComponent<Light>();

    std::shared_ptr<Material> materials[5];
    // Five shared materials against four shapes give 20 distinct pairs, each used by 25 of the 500
    // meshes. That repetition is what batching can use.
    for (int i = 0; i < 5; ++i) materials[i] = std::make_shared<Material>(platform::math::Color::HSVToRGB(i / 5.0f, 0.6f, 0.9f));
    const MeshShape shapes[] = {MeshShape::Box, MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Capsule};
    for (int i = 0; i < 500; ++i) {
      auto* o = SceneObject::Create("Mesh");
      // A grid of 25 columns and 20 rows, 2 apart. The integer division picks the row: mesh 30
      // lands in column 5, row 1, at x = -15, z = 2.
      o->transform().SetPosition({static_cast<float>(i % 25) * 2 - 25, 0, static_cast<float>(i / 25) * 2});
      auto* filter = o->AddComponent<MeshFilter>();
      filter->shape = shapes[i % 4];
      filter->segments = 16;
      o->AddComponent<MeshRenderer>()->SetSharedMaterial(materials[i % 5]);
    }
    for (int i = 0; i < 50; ++i) {
      auto* o = SceneObject::Create("Text");
      o->transform().SetPosition({static_cast<float>(i % 10) * 5 - 25, 3, static_cast<float>(i / 10) * 8});
      auto* t = o->AddComponent<TextMesh>();
      // The texts run from "+0" to "+490", so no two of them are the same string.
      t->SetText("+" + std::to_string(10 * i));
      t->fontSize = 48;
    }
    for (int i = 0; i < 4; ++i) {
      auto* o = SceneObject::Create("Particles");
      // The object stays inactive while its fields are set, so that activation sees the finished
      // settings and not the defaults.
      o->SetActive(false);
      o->transform().SetPosition({static_cast<float>(i) * 10 - 15, 1, 20});
      auto* ps = o->AddComponent<ParticleSystem>();
      ps->maxParticles = 500;
      ps->startLifetime = 1e9f;  // the population stays put however long the benchmark simulates
      ps->startSpeed = 0.5f;
      // No emission over time: the Emit call below fills each system to its limit of 500, which
      // gives 2,000 particles in all.
      ps->rateOverTime = 0;
      ps->randomSeed = 1 + static_cast<std::uint32_t>(i);
      o->SetActive(true);
      ps->Emit(500);
    }
    // One full frame before any timing, so first-frame work stays out of the measurements.
    engine.Frame();
  }

  platform::engine::Engine engine{[] {
    platform::engine::EngineOptions o;
    o.screenWidth = 1080;
    o.screenHeight = 2340;
    return o;
  }()};
};

// The numbers come from the last frame drawn, not from a sum over the iterations.
void Report(benchmark::State& state, const RenderStats& s, const char* backend) {
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["meshDraws"] = s.meshDraws;
  state.counters["textDraws"] = s.textDraws;
  state.counters["particleDraws"] = s.particleDraws;
  state.counters["particles"] = s.particles;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  // The library may call a benchmark function several times while it looks for an iteration count,
  // so these flags keep the line to one print per backend. The slot is chosen by the first letter:
  // 'G' takes the second, anything else the first.
  static bool printed[2] = {false, false};
  bool& once = printed[backend[0] == 'G' ? 1 : 0];
  if (!once) {
    once = true;
    std::printf("%s frame: %d draw calls (%d meshes, %d texts with %d glyphs, %d particle systems with %d particles), "
                "%lld triangles, %d visible renderers\n",
                backend, s.drawCalls, s.meshDraws, s.textDraws, s.glyphs, s.particleDraws, s.particles,
                static_cast<long long>(s.triangles), s.visibleRenderers);
  }
}

void BM_FrameSubmitHeadless(benchmark::State& state) {
  BenchScene scene;
  auto& renderer = scene.engine.GetService<RenderService>();
  for (auto _ : state) {
    // Calls the two renderer steps directly instead of engine.Frame(), so the other stages of a
    // frame are not timed. Visibility comes first because the frame is drawn from its result.
    renderer.UpdateVisibility();
    renderer.RenderFrame();
    benchmark::DoNotOptimize(renderer.stats().drawCalls);
  }
  Report(state, renderer.stats(), "Headless");
}
BENCHMARK(BM_FrameSubmitHeadless)->Unit(benchmark::kMicrosecond);

void BM_FrameSubmitGl(benchmark::State& state) {
  BenchScene scene;
  auto& renderer = scene.engine.GetService<RenderService>();
  try {
    WindowOptions w;
    w.hidden = true;
    // With vsync on, presenting a frame could wait for the display and the wait would be measured.
    w.vsync = false;
    renderer.OpenWindow(w);
  } catch (const std::exception& e) {
    // A machine without a display reports this benchmark as skipped instead of ending the whole
    // run. The return is needed because the timing loop must not be entered after SkipWithError.
    state.SkipWithError((std::string("no OpenGL context: ") + e.what()).c_str());
    return;
  }
  for (auto _ : state) {
    renderer.UpdateVisibility();
    renderer.RenderFrame();
    benchmark::DoNotOptimize(renderer.stats().drawCalls);
  }
  Report(state, renderer.stats(), "GL");
}
BENCHMARK(BM_FrameSubmitGl)->Unit(benchmark::kMicrosecond);

void BM_ParticleSimulation2000(benchmark::State& state) {
  BenchScene scene;
  // Looked up once, outside the loop, so the search is not part of the measured time.
  auto systems = platform::engine::FindObjectsOfType<ParticleSystem>();
  int alive = 0;
  for (auto _ : state) {
    // Reset in each pass, so the counter shows the population after one pass and not a running
    // total.
    alive = 0;
    for (ParticleSystem* ps : systems) {
      ps->Simulate(1.0f / 60.0f, false);
      alive += ps->particleCount();
    }
    benchmark::DoNotOptimize(alive);
  }
  state.counters["particles"] = alive;
}
BENCHMARK(BM_ParticleSimulation2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
