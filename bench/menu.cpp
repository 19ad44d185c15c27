// Cost of the menu scene headless: an idle garage frame (camera orbit and follow, tilt
// steering, animators, the UI layout), a car switch there and back, and building the whole
// scene (18 cars, the city list) from nothing.
//
//   build-<name>/bench/bench_menu --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "platform/input/input.h"

#include <memory>

#include "garage/UIManagerMenu.h"
#include "garage/clicksolsag.h"
#include "platform/app/headless_engine.h"
#include "platform/core/engine.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"

using namespace nl;

namespace {

std::unique_ptr<Engine> menu_engine() {
  auto e = make_headless_engine([](SceneManager& s) { game::register_all_scenes(s); });
  game::profile::set(game::profile::keys::starttobeginmi, 2);
  e->scenes().load_scene_now(2);
  run_frames(*e, 60);
  if (game::UIManagerMenu::Instance) game::UIManagerMenu::Instance->garagebutton();
  run_frames(*e, 60);
  return e;
}

void BM_MenuIdleFrame(benchmark::State& state) {
  auto e = menu_engine();
  for (auto _ : state) e->frame(1.0f / 60.0f);
}
BENCHMARK(BM_MenuIdleFrame)->Unit(benchmark::kMicrosecond);

// The garage with the player on the mouse (arg 0) or on the keyboard (arg 1): on keys the
// focus is looked after every frame as well (what can take it, the ring).
void BM_MenuGarageFrame(benchmark::State& state) {
  auto e = menu_engine();
  Input::inject_key(Key::lshift, true);  // a key that presses nothing here: the player is on keys
  e->frame(1.0f / 60.0f);
  Input::inject_key(Key::lshift, false);
  for (int i = 0; i < 60; ++i) e->frame(1.0f / 60.0f);
  if (!state.range(0)) {
    // A click on the bare stage: the player is on the mouse now.
    Input::inject_touch(0, {640, 240}, TouchPhase::began);
    e->frame(1.0f / 60.0f);
    Input::inject_touch(0, {640, 240}, TouchPhase::ended);
    e->frame(1.0f / 60.0f);
  }
  for (auto _ : state) e->frame(1.0f / 60.0f);
  state.SetLabel(state.range(0) ? "by keys" : "by mouse");
}
BENCHMARK(BM_MenuGarageFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MenuCarSwitchThereAndBack(benchmark::State& state) {
  auto e = menu_engine();
  for (auto _ : state) {
    game::clicksolsag::Instance->sagClicked();
    e->frame(1.0f / 60.0f);
    game::clicksolsag::Instance->solClicked();
    e->frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_MenuCarSwitchThereAndBack)->Unit(benchmark::kMicrosecond);

void BM_MenuSceneBuild(benchmark::State& state) {
  auto e = menu_engine();
  for (auto _ : state) {
    e->scenes().load_scene_now(2);
    e->frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_MenuSceneBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
