// The whole game's frame, headless (every module but drawing):
//   steady_driving_full_traffic  a city run half a minute old, the autopilot driving through
//                                the whole traffic pool; one iteration is one frame. Counts the
//                                heap allocations per frame (malloc, libraries included).
//   benchmark_run                the bundled benchmark recording, loading screen to results,
//                                one iteration is the whole run; reports the cost per frame.
//
//   build-<name>/bench/bench_frame --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "../tests/quality/drivers.h"
#include "driving/velocitytest.h"
#include "platform/automation/benchmark_mode.h"
#include "platform/app/headless_engine.h"
#include "platform/automation/replay.h"
#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/wall_clock.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "scenes/quick_race.h"
#include "scenes/scene_registry.h"

NL_COUNTING_ALLOCATOR()

using namespace nl;

namespace {

std::unique_ptr<Engine> game_engine(std::uint64_t seed) {
  HeadlessEngineOptions o;
  o.register_scenes = [](SceneManager& s) { game::register_all_scenes(s); };
  o.seed = seed;
  o.keep_prefs = true;
  return make_headless_engine(o);
}

void steady_driving_full_traffic(benchmark::State& state) {
  Prefs::set_store(std::make_unique<MemoryPrefsStore>());
  const int first = game::start_quick_race(1, 1, 0);
  auto engine = game_engine(3);
  engine->scenes().load_scene_now(first);
  for (int i = 0; i < 900 && !game::velocitytest::Instance; ++i) engine->frame(1.0f / 60);
  game::velocitytest* car = game::velocitytest::Instance;
  if (!car) {
    state.SkipWithError("no driving scene");
    return;
  }
  car->kalanzaman = 1e6f;  // the run stays a run
  car->gidilecekmesafe = 1000;
  quality::Autopilot pilot;
  for (int i = 0; i < 60 * 25; ++i) {
    pilot.drive(*engine);
    engine->frame(1.0f / 60);
  }
  long allocs = 0;
  for (auto _ : state) {
    pilot.drive(*engine);
    alloc::start();
    engine->frame(1.0f / 60);
    alloc::stop();
    allocs += alloc::count();
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["km/h"] = car->speed;
}

void benchmark_run(benchmark::State& state) {
  std::string error;
  const auto replay = Replay::load(default_benchmark_replay(), error);
  if (!replay) {
    state.SkipWithError(error.c_str());
    return;
  }
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
    auto engine = game_engine(1);
    auto& player = engine->add_subsystem(std::make_unique<ReplayPlayer>(*replay));
    player.set_checkpoints(false);
    player.start(*engine);
    state.ResumeTiming();
    while (player.step(*engine)) ++frames;
    state.PauseTiming();
    engine.reset();
    wall_clock::unpin();
    state.ResumeTiming();
  }
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["per_frame"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(steady_driving_full_traffic)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(benchmark_run)->Iterations(3)->Unit(benchmark::kMillisecond);
