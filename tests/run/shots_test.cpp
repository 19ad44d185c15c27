// Renders the run's end screens to PNGs for looking at: the results after a time-up, after a
// crash (the cracked glass) and after a rival race, and the pause menu. Runs only when
// NL_RUN_SHOTS names a folder and a display is there (Xvfb will do).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/game_window.h"
#include "driving/velocitytest.h"
#include "platform/app/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"

namespace {

using nl::game::velocitytest;
namespace keys = nl::game::profile::keys;

// The first four stop the run one way or another; approach leaves it going, with the car just
// short of the finish.
enum class Ending { time_up, crash, rival, pause, approach };

// Each call builds its own store and engine, so no shot inherits state from the one before. A skip
// in here returns from this function only, and the test goes on to its next shot.
void shoot(Ending ending, float seconds_after, const std::filesystem::path& path) {
  // The store goes in before the first profile write, so the launch values land in memory and the
  // scene load reads them there.
  nl::Prefs::set_store(std::make_unique<nl::MemoryPrefsStore>());
  nl::game::profile::set(keys::kacinciaraba, 6);
  nl::game::profile::set(keys::kacinciharitaoynanan, 1);
  nl::game::profile::set(keys::multiplayeroyunmu, ending == Ending::rival ? 3 : 0);
  nl::game::profile::set(keys::hangimulti, 3);
  nl::Engine engine;
  if (!nl::test::open_game_window(engine)) GTEST_SKIP() << "no GL";
  engine.scenes().load_scene_now(4);
  engine.frame(1.0f / 60.0f);
  velocitytest& v = *velocitytest::Instance;
  v.hizdugmesipress(true);
  // Four simulated seconds of driving; the totals are set afterwards so that these frames cannot
  // alter them.
  for (int i = 0; i < 240; ++i) engine.frame(1.0f / 60.0f);
  v.toplamcombosayisi = 7;
  v.highspeedtotal = 3.4f;
  v.totalscore = 1200;
  switch (ending) {
    // Less than one 1/60 s frame, so the clock passes zero on the next one.
    case Ending::time_up: v.kalanzaman = 0.01f; break;
    case Ending::crash: {
      nl::Collision c;
      std::vector<nl::GameObject*> cars;
      engine.scenes().active().find_all_with_tag("trafikarabalar", cars);
      c.other = cars.empty() ? nullptr : cars[3];
      c.impulse = {0, 0, 40000};
      // Calls the handler directly, so the crash does not depend on the physics producing a
      // contact.
      v.on_collision_enter(c);
      break;
    }
    case Ending::rival: v.rb->set_position({v.rb->position().x, v.rb->position().y, 5001}); break;
    case Ending::pause: v.pausebutton(); break;
    case Ending::approach: {
      const nl::Vec3 p = v.rb->position();
      // The distance is in kilometres and z in metres: 3 puts the car at 2930.
      v.rb->set_position({p.x, p.y, v.gidilecekmesafe * 1000.0f - 70.0f});
      break;
    }
  }
  // Simulated time, not wall time: 7.0 gives 420 frames.
  const int frames = static_cast<int>(seconds_after * 60);
  for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60.0f);
  EXPECT_TRUE(nl::test::save_shot(engine, path)) << path;
}

}  // namespace

TEST(RunShots, EndScreens) {
  const std::filesystem::path d = nl::test::shot_folder("NL_RUN_SHOTS");
  if (d.empty()) GTEST_SKIP() << "set NL_RUN_SHOTS and DISPLAY to render the end screens";
  // The results take about 5.3 s, so 3.9 s lands inside them and 7.0 s after their end.
  shoot(Ending::time_up, 3.9f, d / "results_counting.png");
  shoot(Ending::time_up, 7.0f, d / "results_time_up.png");
  shoot(Ending::crash, 0.5f, d / "crash_glass.png");
  shoot(Ending::crash, 7.0f, d / "results_crash.png");
  shoot(Ending::rival, 7.0f, d / "results_rival.png");
  shoot(Ending::pause, 0.5f, d / "pause.png");
  // At 18 frames, only a car above 233 m/s would cover the 70 m.
  shoot(Ending::approach, 0.3f, d / "finish_line.png");
}
