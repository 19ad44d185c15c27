// A driving scene run headless with the player's car alone on the road (the traffic taken
// off): 60 s of game time at 60 frames per second, full throttle and a burst of nitro, with
// the gearbox, the late step, the HUD and the physics all running. One iteration is one frame.
//
//   build-<name>/bench/bench_driving --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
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
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"

using namespace nl;

// Counts allocations: the allocs_per_frame counter should read 0.

namespace {

void driving_scene_player_only(benchmark::State& state) {
  auto engine = make_headless_engine([](SceneManager& s) { game::register_all_scenes(s); });
  game::profile::set(game::profile::keys::kacinciaraba, static_cast<int>(state.range(0)));
  engine->scenes().load_scene_now(3);
  engine->frame(1.0f / 60);
  Scene& scene = engine->scenes().active();
  if (GameObject* t = scene.find("trafikolusturma")) t->set_active(false);
  std::vector<GameObject*> cars;
  scene.find_all_with_tag("trafikarabalar", cars);
  for (GameObject* c : cars) c->set_active(false);
  game::velocitytest* car = game::velocitytest::Instance;
  if (!car) {
    state.SkipWithError("no driving scene");
    return;
  }
  // The whole minute is driving: no time-up and no finish line within reach.
  car->kalanzaman = 1e6f;
  car->gidilecekmesafe = 1000;
  car->hizdugmesipress(true);
  int frame = 0;
  engine->frame(1.0f / 60);  // first-use work (lazy resources, pools) out of the count
  const long before = nl::alloc_probe::count.load();
  for (auto _ : state) {
    if (frame == 1800) car->nosdugmesipress(true);
    engine->frame(1.0f / 60);
    ++frame;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(nl::alloc_probe::count.load() - before) / static_cast<double>(state.iterations());
  state.counters["km/h"] = car->speed;
  state.counters["gear"] = car->kacincivites;
}

}  // namespace

BENCHMARK(driving_scene_player_only)->Arg(1)->Arg(18)->Iterations(3600)->Unit(benchmark::kMicrosecond);
