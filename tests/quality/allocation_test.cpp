// Steady driving allocates nothing of its own: once a run is half a minute old, with the
// whole traffic pool on the road, a frame (input, physics, traffic, road streaming, HUD, UI,
// audio, the null renderer) takes no memory from the heap. Counted at malloc, so libraries
// count too: what Bullet and FreeType allocate inside their own code, and a UI element that
// grows its kept geometry (drawn for the first time, a counter gaining a digit), is printed
// as a figure; anything else fails with the call stack of the first allocation.
#include <gtest/gtest.h>

#include <map>

#include "driving/velocitytest.h"
#include "drivers.h"
#include "platform/app/headless_engine.h"
#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "scenes/quick_race.h"
#include "scenes/scene_registry.h"

NL_COUNTING_ALLOCATOR()

namespace {

using namespace nl;

struct SteadyRun {
  std::unique_ptr<Engine> engine;
  quality::Autopilot pilot;
  int traffic_on_road = 0;
  long bullet = 0, freetype = 0, ui_growth = 0, our_allocations = 0;
  std::string first_new;

  // A city run of the given car, past the loading screen and `warm_seconds` of driving, with
  // the clock and the goal out of reach so the run stays a run.
  SteadyRun(int car, int city, float warm_seconds) {
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
    const int first = game::start_quick_race(car, city, 0);
    HeadlessEngineOptions o;
    o.register_scenes = [](SceneManager& s) { game::register_all_scenes(s); };
    o.seed = 3;
    o.keep_prefs = true;
    engine = make_headless_engine(o);
    engine->scenes().load_scene_now(first);
    for (int i = 0; i < 900 && !game::velocitytest::Instance; ++i) engine->frame(1.0f / 60);
    if (auto* v = game::velocitytest::Instance) {
      v->kalanzaman = 1e6f;
      v->gidilecekmesafe = 1000;
    }
    for (int i = 0; i < static_cast<int>(warm_seconds * 60); ++i) frame();
  }
  void frame() {
    pilot.drive(*engine);
    engine->frame(1.0f / 60);
  }
  // Frames counted one by one (the driver's own injections stay out of the count). An
  // allocation whose stack runs through Bullet or FreeType is the library's own (reported);
  // any other is ours. Frames with more allocations than stacks kept are judged by those kept.
  long counted_frames(int n) {
    long total = 0;
    std::vector<GameObject*> cars;
    cars.reserve(64);
    for (int i = 0; i < n; ++i) {
      pilot.drive(*engine);
      alloc::start(16);
      engine->frame(1.0f / 60);
      alloc::stop();
      const long c = alloc::count();
      if (c) {
        long ours = 0;
        for (int k = 0; k < alloc::stacks_kept(); ++k) {
          if (alloc::stack_through(k, "libBullet")) ++bullet;
          else if (alloc::stack_through(k, "libfreetype")) ++freetype;
          else ++ours;
        }
        ours += c - alloc::stacks_kept();
        if (ours) {
          // A UI element drawn for the first time, or grown past its kept geometry (a banner
          // first shown, a counter gaining a digit), keeps its geometry from then on: reported.
          const std::string r = alloc::report();
          if (r.find("nl::UiSystem::render") != std::string::npos && r.find("nl::Engine::frame") != std::string::npos &&
              r.find("UiVertex") != std::string::npos) {
            ui_growth += ours;
          } else {
            our_allocations += ours;
            if (first_new.empty()) first_new = "frame " + std::to_string(i + 1) + ":\n" + r;
          }
        }
      }
      total += c;
      cars.clear();
      engine->scenes().active().find_all_with_tag("trafikarabalar", cars);
      int on = 0;
      for (GameObject* c : cars) on += c->active_in_hierarchy() ? 1 : 0;
      traffic_on_road = std::max(traffic_on_road, on);
    }
    return total;
  }
};

TEST(Allocation, SteadyDrivingWithFullTrafficAllocatesNothingOfItsOwn) {
  if (!alloc::available()) GTEST_SKIP() << "the sanitizers own malloc in this build";
  SteadyRun run(1, 1, 25.0f);
  ASSERT_NE(game::velocitytest::Instance, nullptr);
  const long total = run.counted_frames(1200);  // twenty seconds
  EXPECT_GE(run.traffic_on_road, 10) << "the traffic pool should be on the road";
  EXPECT_GT(game::velocitytest::Instance->speed, 80.0f) << "the car should be driving";
  std::printf(
      "heap allocations in 1200 frames of steady driving: %ld (Bullet's broadphase %ld, FreeType %ld, UI geometry "
      "growth %ld, other %ld)\n",
      total, run.bullet, run.freetype, run.ui_growth, run.our_allocations);
  EXPECT_LE(run.ui_growth, 8) << "UI elements rebuilding their geometry over and over";
  EXPECT_EQ(run.our_allocations, 0) << "the game's own heap allocations in 1200 frames of driving; the first:\n"
                                    << run.first_new;
}

// The counter itself: it sees C++ and C allocations alike, and nothing while stopped.
TEST(Allocation, TheCounterCountsEveryHeapAllocation) {
  if (!alloc::available()) GTEST_SKIP() << "the sanitizers own malloc in this build";
  alloc::start(1);
  static int* volatile p;
  static void* volatile q;
  p = new int[64];
  q = std::malloc(10);
  alloc::stop();
  delete[] p;
  std::free(q);
  EXPECT_EQ(alloc::count(), 2);
  EXPECT_NE(alloc::report().find("allocation 1"), std::string::npos);
  alloc::start();
  alloc::stop();
  p = new int(1);
  delete p;
  EXPECT_EQ(alloc::count(), 0);
}

}  // namespace
