// Soak: the whole game from the boot scene, played by a monkey for a stretch of game time:
// driving keys held and let go, pause, horn and camera taps, taps and drags anywhere on the
// screen (the pause, restart and main-menu buttons, the garage and the city list), tilt. A run
// that has been over for a while, or a menu nobody has left for 25 s, is moved on the way
// its own buttons would. Nothing may crash, and memory must stay flat after the first minute.
//
//   ./test runs 2 minutes of game time. The long soak:
//   NL_SOAK_SECONDS=1800 build-asan/tests_quality --gtest_filter='Soak.*'
// (under the sanitizers a leak fails the program at exit).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "driving/velocitytest.h"
#include "drivers.h"
#include "platform/app/headless_engine.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "scenes/quick_race.h"
#include "scenes/scene_registry.h"

using namespace nl;

namespace {

long rss_kib() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(Soak, RandomPlayFromBootForAWhile) {
  double seconds = 120;
  if (const char* s = std::getenv("NL_SOAK_SECONDS")) seconds = std::max(10.0, std::atof(s));
  Prefs::set_store(std::make_unique<MemoryPrefsStore>());
  HeadlessEngineOptions o;
  o.register_scenes = [](SceneManager& s) { game::register_all_scenes(s); };
  o.seed = 42;
  o.keep_prefs = true;
  auto engine = make_headless_engine(o);
  ASSERT_TRUE(engine->scenes().load_scene_now(0));
  quality::Monkey monkey(42, {1280, 720});
  quality::Autopilot pilot;
  Random choice(7);

  const long frames = static_cast<long>(seconds * 60);
  long rss_after_minute = 0, rss_peak_after_minute = 0;
  std::set<int> scenes;
  std::vector<long> samples;  // every five minutes of game time
  int runs = 0, same_scene_frames = 0, last_scene = -1, run_over_frames = 0;
  long first_run_frame = -1;
  bool careful = false;  // half of the runs the autopilot drives and the monkey only pokes
  for (long f = 0; f < frames; ++f) {
    const int scene = engine->scenes().active_number();
    scenes.insert(scene);
    same_scene_frames = scene == last_scene ? same_scene_frames + 1 : 0;
    if (scene != last_scene && scene >= 3 && scene <= 7) {
      ++runs;
      careful = choice.range(0, 2) == 0;
    }
    last_scene = scene;
    game::velocitytest* car = game::velocitytest::Instance;
    const bool driving = scene >= 3 && scene <= 7 && car;
    if (driving && careful) {
      pilot.drive(*engine);
      if (choice.range(0, 100) < 3) monkey.play();
    } else {
      monkey.play();
    }
    // Moving on, as the results' restart and main-menu buttons and the menu's city launch do.
    const bool over = driving && (car->finishmi || car->surebittimi || car->kazami);
    run_over_frames = over ? run_over_frames + 1 : 0;
    if (run_over_frames > 60 * 15) {
      if (choice.range(0, 2)) {
        engine->scenes().load_scene(1);  // main menu
      } else {
        Prefs::set_int("hangibolumyuklenecek", Prefs::get_int("kacincisehir") % 5 + 3);  // restart
        engine->scenes().load_scene(8);
      }
      run_over_frames = 0;
    }
    if (scene == 2 && same_scene_frames > 60 * 25) {
      engine->scenes().load_scene(game::start_quick_race(choice.range(1, 19), choice.range(1, 6), 0));
      same_scene_frames = 0;
    }
    if (Time::time_scale() == 0 && same_scene_frames > 60 * 30 && choice.range(0, 600) == 0) Time::set_time_scale(1);
    engine->frame(1.0f / 60);
    // The baseline: after the first minute, and after the first run has filled its caches
    // (the monkey may spend that minute in the menu's panels).
    if (runs > 0 && first_run_frame < 0) first_run_frame = f;
    const long warm = first_run_frame < 0 ? -1 : std::max<long>(60 * 60, first_run_frame + 60 * 30);
    if (f == warm) rss_after_minute = rss_kib();
    if (warm >= 0 && f > warm) rss_peak_after_minute = std::max(rss_peak_after_minute, rss_kib());
    if (f > 0 && f % (60 * 300) == 0) samples.push_back(rss_kib());
  }
  const long rss_end = rss_kib();
  std::printf("soak: %.0f s of game time, %d runs, scenes visited:", seconds, runs);
  for (int s : scenes) std::printf(" %d", s);
  std::printf("\n      resident memory after the first minute %ld KiB, at the end %ld KiB, peak %ld KiB\n",
              rss_after_minute, rss_end, rss_peak_after_minute);
  if (!samples.empty()) {
    std::printf("      every five minutes (KiB):");
    for (long k : samples) std::printf(" %ld", k);
    std::printf("\n");
  }
  EXPECT_TRUE(scenes.count(2)) << "the menu was never reached";
  EXPECT_GE(runs, 1) << "no run was driven";
  // Flat: a little slack for caches that fill once (glyphs, a scene not yet visited). Under
  // AddressSanitizer freed memory waits in its quarantine (256 MB) before it is reused, so
  // there the figures are printed and its leak check at exit is the judge.
#if defined(__SANITIZE_ADDRESS__)
  std::printf("      (AddressSanitizer build: memory figures include its quarantine)\n");
#else
  if (rss_after_minute > 0) {
    EXPECT_LT(rss_end - rss_after_minute, 24 * 1024 + rss_after_minute / 10);
  }
#endif
}

}  // namespace
