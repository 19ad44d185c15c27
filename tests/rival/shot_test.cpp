// Renders a rival race against a ghost to a PNG for looking at: the rival's translucent car
// ahead in the next lane, its marker on the progress bar under the player's. Runs only when
// NL_RUN_SHOTS names a folder and a display is there (Xvfb will do).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/game_window.h"
#include "driving/velocitytest.h"
#include "garage/UIManagerMenu.h"
#include "platform/app/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"

namespace {

namespace keys = nl::game::profile::keys;

void shoot(int scene, int ghost_car, float seconds, const std::filesystem::path& path) {
  nl::Prefs::set_store(std::make_unique<nl::MemoryPrefsStore>());
  nl::game::profile::set(keys::kacinciaraba, 3);
  nl::game::profile::set(keys::arabarengi, 5);
  nl::game::profile::set(keys::multiplayeroyunmu, 3);
  nl::game::profile::set(keys::hangimulti, 5);
  nl::game::profile::set(keys::multiplayerrakip, 3);
  nl::game::profile::set(keys::multiplayerrakiparaba, ghost_car);
  nl::Engine engine;
  if (!nl::test::open_game_window(engine)) GTEST_SKIP() << "no GL";
  engine.scenes().load_scene_now(scene);
  engine.frame(1.0f / 60.0f);
  nl::game::velocitytest::Instance->hizdugmesipress(true);
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.frame(1.0f / 60.0f);
  EXPECT_TRUE(nl::test::save_shot(engine, path)) << path;
}

// The menu's rival race: the stakes, the waiting panel, the countdown over the garage.
void shoot_menu(const std::filesystem::path& dir) {
  nl::Prefs::set_store(std::make_unique<nl::MemoryPrefsStore>());
  nl::game::profile::set(keys::starttobeginmi, 2);
  nl::game::profile::set(keys::money, 30000);
  nl::Engine engine;
  nl::EngineConfig cfg;
  cfg.headless = false;
  cfg.vsync = false;
  cfg.mute = true;
  cfg.rival_host = "127.0.0.1:41290";  // the lobby waits on this machine only
  nl::add_engine_modules(engine, cfg);
  auto* rs = engine.subsystem<nl::RenderSystem>();
  if (!rs || !rs->has_gl()) GTEST_SKIP() << "no GL";
  nl::game::register_all_scenes(engine.scenes());
  engine.scenes().load_scene_now(2);
  auto run = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.frame(1.0f / 60.0f);
  };
  auto save = [&](const char* name) {
    nl::Screenshot::save_png(dir / name);
    engine.frame(1.0f / 60.0f);
    engine.frame(1.0f / 60.0f);
  };
  run(1.0f);
  save("menu_main.png");
  nl::game::UIManagerMenu& m = *nl::game::UIManagerMenu::Instance;
  m.multiplayerpanelac();
  run(0.6f);
  save("menu_rival_stakes.png");
  m.multiplayerbutton(5);
  run(1.0f);
  save("menu_rival_waiting.png");
  run(10.5f);
  save("menu_rival_ghost_notice.png");
  run(3.0f);
  save("menu_rival_countdown.png");
  m.multiplayerkontrol();
}

}  // namespace

TEST(RivalShots, MenuPanels) {
  const std::filesystem::path d = nl::test::shot_folder("NL_RUN_SHOTS");
  if (d.empty()) GTEST_SKIP() << "set NL_RUN_SHOTS and DISPLAY to render the rival race";
  shoot_menu(d);
}

TEST(RivalShots, GhostAheadOnTheRoad) {
  const std::filesystem::path d = nl::test::shot_folder("NL_RUN_SHOTS");
  if (d.empty()) GTEST_SKIP() << "set NL_RUN_SHOTS and DISPLAY to render the rival race";
  shoot(5, 12, 2.5f, d / "rival_ghost_ahead.png");
  shoot(3, 18, 4.0f, d / "rival_ghost_pulling_away.png");
}
