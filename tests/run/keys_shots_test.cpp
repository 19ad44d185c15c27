// Renders the game played by keys alone to PNGs for looking at: the garage with the focus
// ring, a run driven by keys (no touch controls in the way), the pause menu, the controls
// card and the main screen's quit question. Runs only when NL_KEY_SHOTS names a folder and a
// display is there (Xvfb will do).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/game_window.h"
#include "driving/velocitytest.h"
#include "platform/app/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "scenes/scene_registry.h"

namespace {

class KeyPlayer {
 public:
  explicit KeyPlayer(nl::Engine& e) : engine_(e) {}
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(1.0f / 60.0f);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60)); }
  void key(nl::Key k, int hold = 1) {
    nl::Input::inject_key(k, true);
    frames(hold);
    nl::Input::inject_key(k, false);
    frames(8);
  }
  void shoot(const std::filesystem::path& path) {
    EXPECT_TRUE(nl::test::save_shot(engine_, path)) << path;
  }

 private:
  nl::Engine& engine_;
};

}  // namespace

TEST(KeyShots, GarageRunAndPauseByKeys) {
  const std::filesystem::path d = nl::test::shot_folder("NL_KEY_SHOTS");
  if (d.empty()) GTEST_SKIP() << "set NL_KEY_SHOTS and DISPLAY to render the screens";

  nl::Prefs::set_store(std::make_unique<nl::MemoryPrefsStore>());
  nl::Prefs::set_int("money", 20000);
  nl::Engine engine;
  if (!nl::test::open_game_window(engine)) GTEST_SKIP() << "no GL";
  engine.scenes().load_scene_now(0);
  KeyPlayer p(engine);
  p.seconds(6);  // boot, loading, the menu's intro
  p.shoot(d / "intro.png");
  p.key(nl::Key::space);  // any key passes the intro
  p.seconds(1);
  p.key(nl::Key::escape);  // "not now" to the driver name the first entry asks for
  p.seconds(0.5f);
  p.shoot(d / "main_screen.png");
  p.key(nl::Key::escape);  // the main screen's back: the quit question
  p.seconds(0.5f);
  p.shoot(d / "quit_question.png");
  p.key(nl::Key::escape);
  p.seconds(0.5f);
  p.key(nl::Key::right);  // from Play to the gifts, down to the garage
  p.key(nl::Key::down);
  p.key(nl::Key::enter);
  p.seconds(1);
  p.key(nl::Key::up);  // the showroom's arrow
  p.seconds(0.5f);
  p.shoot(d / "garage_focus.png");
  p.key(nl::Key::f1);
  p.seconds(0.5f);
  p.shoot(d / "controls_card.png");
  p.key(nl::Key::escape);

  // A run by keys: a quick race keeps the shot about driving.
  nl::Prefs::set_int("kontrolsensor", 0);  // the button scheme: its steering buttons would show
  nl::Prefs::set_int("multiplayeroyunmu", 0);
  nl::Prefs::set_int("kacinciaraba", 6);
  nl::Prefs::set_int("kacinciharitaoynanan", 1);
  engine.scenes().load_scene_now(4);
  p.frames(2);
  nl::Input::inject_key(nl::Key::w, true);
  p.seconds(3);
  p.key(nl::Key::d, 3);
  p.seconds(1);
  p.shoot(d / "driving_by_keys.png");
  nl::Input::inject_key(nl::Key::w, false);
  p.key(nl::Key::escape);
  p.seconds(0.5f);
  p.shoot(d / "pause_by_keys.png");
}
