// Renders the wheel of fortune and the gift panel to PNGs for looking at: the main screen's
// daily and gift buttons, the daily panel, the wheel turning, the prize it stopped on, and
// the gift panel before and after its social reward. Runs only when NL_RUN_SHOTS names a
// folder and a display is there (Xvfb will do).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/game_window.h"
#include "garage/UIManagerMenu.h"
#include "platform/ads/ads.h"
#include "platform/app/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/core/wall_clock.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"
#include "services/daily_rewards.h"

namespace {

namespace keys = nl::game::profile::keys;

TEST(WheelShots, DailyAndGiftPanels) {
  const std::filesystem::path dir = nl::test::shot_folder("NL_RUN_SHOTS");
  if (dir.empty()) GTEST_SKIP() << "set NL_RUN_SHOTS=DIR under a display";

  nl::Prefs::set_store(std::make_unique<nl::MemoryPrefsStore>());
  nl::game::profile::set(keys::starttobeginmi, 2);
  nl::game::profile::set(keys::money, 12500);
  // The last spin a day ago: the wheel is ready.
  nl::game::profile::set(keys::eskisistemsaati, "10:00:00");
  nl::game::profile::set(keys::eskisistemtarihi, "04/09/2026");
  nl::Engine engine;
  if (!nl::test::open_game_window(engine)) GTEST_SKIP() << "no GL";
  std::int64_t now = 0;
  ASSERT_TRUE(nl::game::clock_moment("04/10/2026", "10:00:00", now));
  nl::wall_clock::pin(now);
  ASSERT_TRUE(engine.scenes().load_scene_now(2));

  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60.0f);
  };
  auto save = [&](const char* name) {
    EXPECT_TRUE(nl::test::save_shot(engine, dir / name)) << name;
  };
  run(90);
  save("wheel_main.png");
  nl::game::UIManagerMenu& m = *nl::game::UIManagerMenu::Instance;
  m.gunlukgiris();
  run(40);
  save("wheel_daily.png");
  m.zarbutton();
  // The spin's advert first: closed as a player would once its close button is there.
  for (int i = 0; i < 90 && nl::ads::showing() != nl::ads::Showing::none; ++i) {
    run(10);
    nl::ads::close_full_screen_advert();
  }
  save("wheel_turning.png");
  for (int i = 0; i < 2000 && m.wheelfortunehazirmi; ++i) run(1);
  run(25);
  save("wheel_settled.png");
  m.gunlukgiristersi();
  run(40);
  m.hediyebutton();
  run(40);
  save("wheel_gifts.png");
  m.facebooklike();
  run(20);
  save("wheel_gifts_taken.png");
  nl::wall_clock::unpin();
}

}  // namespace
