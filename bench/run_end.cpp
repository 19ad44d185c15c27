// The run's own frame work, headless: a driving frame at 216 km/h with the near-miss rays
// cast every frame and the traffic on the road, and the frames of the results screen (rows
// coming in, the count-up ticking at 100 Hz, the buttons). One iteration is one frame.
//
//   build-<name>/bench_run_end --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "../tests/support/counting_new.h"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "driving/velocitytest.h"
#include "platform/app/headless_engine.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"

using namespace nl;

namespace {

game::velocitytest* start_run(Engine& engine) {
  game::profile::set(game::profile::keys::kacinciaraba, 6);
  game::profile::set(game::profile::keys::kacinciharitaoynanan, 1);
  engine.scenes().load_scene_now(3);
  engine.frame(1.0f / 60);
  return game::velocitytest::Instance;
}

// Near-miss scan, combo closing, HUD texts, progress marker, with the traffic running.
void run_frame_at_speed(benchmark::State& state) {
  auto engine = make_headless_engine([](SceneManager& s) { game::register_all_scenes(s); });
  game::velocitytest* car = start_run(*engine);
  if (!car || !car->rb) {
    state.SkipWithError("no driving scene");
    return;
  }
  car->kalanzaman = 1e6f;
  car->gidilecekmesafe = 1000;
  auto drive = [&] {
    const Vec3 v = car->rb->velocity();
    car->rb->set_velocity({v.x, v.y, 60.0f});
    engine->frame(1.0f / 60);
  };
  for (int i = 0; i < 120; ++i) drive();  // settle: pools, lazy resources
  const long before = nl::alloc_probe::count.load();
  const int misses = car->toplamcombosayisi;
  for (auto _ : state) drive();
  state.counters["allocs_per_frame"] =
      static_cast<double>(nl::alloc_probe::count.load() - before) / static_cast<double>(state.iterations());
  state.counters["near_misses"] = car->toplamcombosayisi - misses;
}

// From the time-up to the buttons: 7 s of results frames.
void results_frames(benchmark::State& state) {
  auto engine = make_headless_engine([](SceneManager& s) { game::register_all_scenes(s); });
  game::velocitytest* car = start_run(*engine);
  if (!car) {
    state.SkipWithError("no driving scene");
    return;
  }
  for (int i = 0; i < 60; ++i) engine->frame(1.0f / 60);
  car->toplamcombosayisi = 9;
  car->highspeedtotal = 14.2f;
  car->kalanzaman = 0.001f;
  engine->frame(1.0f / 60);  // the ending: the sequence and its canvases start here
  const long before = nl::alloc_probe::count.load();
  for (auto _ : state) engine->frame(1.0f / 60);
  state.counters["allocs_per_frame"] =
      static_cast<double>(nl::alloc_probe::count.load() - before) / static_cast<double>(state.iterations());
  state.counters["money"] = car->gameoversayi;
  state.counters["counting"] = car->sayimsuruyor ? 1 : 0;
}

}  // namespace

BENCHMARK(run_frame_at_speed)->Iterations(1800)->Unit(benchmark::kMicrosecond);
BENCHMARK(results_frames)->Iterations(420)->Unit(benchmark::kMicrosecond);
