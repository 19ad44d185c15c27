// The flow screens and the advert layer in the frame: what a boot or loading frame costs,
// and the profile and level-table reads that the menu and the driving scene make.
#include <benchmark/benchmark.h>

#include "platform/ads/ads.h"
#include "platform/app/headless_engine.h"
#include "platform/core/engine.h"
#include "profile/encodings.h"
#include "scenes/scene_registry.h"
#include "services/AdmobAds.h"

namespace {

// One frame of the gameplay loading screen: its UI, screen motion, the local advert
// provider with its banner up (the screen loads one), and the manager.
void BM_LoadingScreenFrame(benchmark::State& state) {
  auto e = nl::make_headless_engine([](nl::SceneManager& s) { nl::game::register_all_scenes(s); });
  nl::ads::configure(nl::ads::ProviderKind::local, false);
  e->scenes().load_scene_now(8);
  nl::run_frames(*e, 5);
  e->time().time_scale = 0;  // holds the screen's own waits; its motion runs on real time
  nl::run_frames(*e, 60);
  for (auto _ : state) e->frame(1.0f / 60);
  state.SetLabel(nl::ads::banner_on_screen() ? "banner up" : "no banner");
}
BENCHMARK(BM_LoadingScreenFrame)->Unit(benchmark::kMicrosecond);

// A frame with a full-screen rewarded video counting down on the overlay.
void BM_RewardedOverlayFrame(benchmark::State& state) {
  auto e = nl::make_headless_engine([](nl::SceneManager& s) { nl::game::register_all_scenes(s); });
  nl::ads::configure(nl::ads::ProviderKind::local, false);
  e->scenes().load_scene_now(8);
  nl::run_frames(*e, 5);
  e->time().time_scale = 0;
  auto& v = nl::ads::RewardBasedVideoAd::instance();
  v.load_ad({}, "r");
  nl::run_frames(*e, 120);
  v.show();
  nl::run_frames(*e, 2);
  for (auto _ : state) e->frame(0.0001f);  // a tiny step keeps the countdown running
  v.clear_callbacks();
}
BENCHMARK(BM_RewardedOverlayFrame)->Unit(benchmark::kMicrosecond);

void BM_ReadUpgradeValues(benchmark::State& state) {
  const std::string stored(nl::game::profile::default_upgrade_values().substr(0, 90));
  for (auto _ : state) benchmark::DoNotOptimize(nl::game::profile::read_upgrade_values(stored));
}
BENCHMARK(BM_ReadUpgradeValues);

void BM_LevelLookup(benchmark::State& state) {
  nl::game::AdmobAds m;
  m.bolumkackm = nl::game::level_tables().km;
  m.bolumsure = nl::game::level_tables().seconds;
  int city = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.bolumkmal(city) + m.bolumsureal(city));
    city = city % 60 + 1;
  }
}
BENCHMARK(BM_LevelLookup);

}  // namespace
