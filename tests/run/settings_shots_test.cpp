// Renders the settings panel's Controls page (the driving and menu rows, top and scrolled to
// the end, a cell waiting for a key) and its game page with the rival host row, at 1280x720
// and 1920x1080, in English, Turkish, German and Russian, to PNGs for looking at. Runs only when
// NL_SETTINGS_SHOTS names a folder and a display is there (Xvfb will do).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/game_window.h"
#include "garage/UIManagerMenu.h"
#include "platform/app/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/ui/scroll_view.h"
#include "scenes/scene_registry.h"
#include "services/game_settings.h"
#include "services/settings_panel.h"

namespace {

void frames(nl::Engine& e, int n) {
  for (int i = 0; i < n; ++i) e.frame(1.0f / 60.0f);
}

void shoot(nl::Engine& e, const std::filesystem::path& path) {
  EXPECT_TRUE(nl::test::save_shot(e, path)) << path;
}

void key(nl::Engine& e, nl::Key k) {
  nl::Input::inject_key(k, true);
  frames(e, 1);
  nl::Input::inject_key(k, false);
  frames(e, 8);
}

}  // namespace

TEST(SettingsShots, ControlsAndGamePages) {
  const std::filesystem::path d = nl::test::shot_folder("NL_SETTINGS_SHOTS");
  if (d.empty()) GTEST_SKIP() << "set NL_SETTINGS_SHOTS and DISPLAY to render the panel";
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{1280, 720}, Size{1920, 1080}}) {
    for (const int language : {0, 1, 2, 6}) {  // English, Turkish, German, Russian
      nl::Prefs::set_store(std::make_unique<nl::MemoryPrefsStore>());
      nl::Prefs::set_int("starttobeginmi", 2);
      nl::Prefs::set_string("rivalhost", "rival.example.net:7777");
      nl::Engine engine;
      if (!nl::test::open_game_window(engine, size.w, size.h)) GTEST_SKIP() << "no GL";
      engine.scenes().load_scene_now(2);
      frames(engine, 60);
      auto* menu = nl::game::UIManagerMenu::Instance;
      ASSERT_NE(menu, nullptr);
      // As a player picks it: the selector's arrow, from the system's language.
      while (menu->kacincidil != language) menu->dilsaga();
      menu->settingbuton();
      frames(engine, 40);
      nl::GameObject* root = engine.scenes().active().find("panel2setting");
      ASSERT_NE(root, nullptr);
      auto* panel = root->get<nl::game::SettingsPanel>();
      ASSERT_NE(panel, nullptr);
      const std::string tag = std::to_string(size.w) + "x" + std::to_string(size.h) + "_" +
                            std::string(nl::game::game_settings::kLanguageCodes[static_cast<size_t>(language)]);
      key(engine, nl::Key::lshift);  // the player on keys: the focus ring shows
      shoot(engine, d / ("game_page_" + tag + ".png"));
      panel->showpage(2);
      frames(engine, 10);
      shoot(engine, d / ("controls_top_" + tag + ".png"));
      panel->rebind(13 * nl::game::SettingsPanel::kBindingColumns);  // the menus' confirm
      frames(engine, 4);
      key(engine, nl::Key::end);  // a waiting cell takes End as its key
      frames(engine, 4);
      for (nl::Component* c : engine.scenes().active().components())
        if (auto* sv = dynamic_cast<nl::ScrollView*>(c); sv && sv->game_object().active_in_hierarchy()) sv->to_end(true);
      frames(engine, 10);
      shoot(engine, d / ("controls_end_" + tag + ".png"));
      panel->rebind(0);
      frames(engine, 4);
      shoot(engine, d / ("controls_waiting_" + tag + ".png"));
      panel->cancelrebind();
      nl::Prefs::set_store(nullptr);
    }
  }
}
