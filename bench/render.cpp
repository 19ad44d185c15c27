// Frame cost of a full highway scene: 20 road segments, 19 cars, 200 roadside props at
// 1280x720, drawn offscreen by the GL backend (llvmpipe on CI), at both quality levels; and
// the CPU side alone through the null backend. Reports the draw calls per frame.
//
//   bench_render --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "../tests/render/test_scene.h"
#include "platform/core/engine.h"
#include "platform/render/quality.h"
#include "platform/render/render_system.h"

using namespace nl;

namespace {

void run(benchmark::State& state, bool headless, int quality, bool blur) {
  RenderSettings::reset();
  Engine engine;
  RenderSystem::Options o;
  o.headless = headless;
  o.offscreen = !headless;
  o.width = 1280;
  o.height = 720;
  o.quality = quality;
  auto& render = engine.add_subsystem(std::make_unique<RenderSystem>(o));
  if (!headless && !render.has_gl()) {
    state.SkipWithError("no OpenGL available");
    return;
  }
  testscene::Handles h;
  engine.scenes().register_builder(5, [&](Scene& s) { h = testscene::build(s); });
  engine.scenes().load_scene_now(5);
  h.blur->set_enabled(blur);
  // Warm up: meshes uploaded, particles flowing, pools at size.
  for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);
  render.wait_idle();
  float z = 0;
  for (auto _ : state) {
    // The cars and camera move as in a run, so culling and sorting do real work.
    // (Wrapped, so a long run keeps the same amount of scene in view.)
    z = z >= 300.0f ? 0.0f : z + 0.5f;
    h.camera->transform().set_local_position({0, 3.0f, -8.0f + z});
    for (size_t i = 0; i < h.cars.size(); ++i) {
      auto p = h.cars[i]->transform().local_position();
      p.z = z == 0.0f ? 12.0f + static_cast<float>(i) * 14.0f : p.z + 0.4f;
      h.cars[i]->transform().set_local_position(p);
    }
    engine.frame(1.0f / 60);
    render.wait_idle();
  }
  state.counters["draw_calls"] = render.draw_calls();
  state.counters["triangles"] = render.stats().triangles;
  state.counters["particles"] = render.stats().particles;
  RenderSettings::reset();
}

void BM_RenderHighwayGl(benchmark::State& state) {
  run(state, false, static_cast<int>(state.range(0)), state.range(1) != 0);
}
void BM_RenderHighwayNull(benchmark::State& state) { run(state, true, 1, false); }

}  // namespace

BENCHMARK(BM_RenderHighwayGl)
    ->ArgNames({"quality", "blur"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_RenderHighwayNull)->Unit(benchmark::kMicrosecond)->UseRealTime();
