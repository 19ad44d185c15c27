// The boot and loading screens in the frame allocate nothing: their motion, the bar's steps,
// the advert layer and its overlay all run on what set-up made.
#include <gtest/gtest.h>
#include "../support/counting_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "../services/ads_env.h"
#include "platform/core/engine.h"
#include "scenes/scene_registry.h"
#include "services/AdmobAds.h"
#include "garage/UIManagerMenu.h"
#include "platform/core/scene.h"
#include "platform/games/games.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/text.h"
#include "services/settings_panel.h"

namespace {

long count_frames(nl::Engine& e, int n) {
  nl::alloc_probe::count = 0;
  nl::alloc_probe::counting = true;
  nl::test::frames(e, n);
  nl::alloc_probe::counting = false;
  return nl::alloc_probe::count.load();
}

TEST(FlowAllocation, LoadingScreenFramesAllocateNothing) {
  for (auto kind : {nl::ads::ProviderKind::test, nl::ads::ProviderKind::local}) {
    auto e = nl::test::ads_engine([](nl::SceneManager& s) { nl::game::register_all_scenes(s); }, kind);
    ASSERT_TRUE(e->scenes().load_scene_now(8));
    nl::test::frames(*e, 70);  // past the banner's load and the bar's first step: set-up is done
    EXPECT_EQ(count_frames(*e, 50), 0) << "frames of the bar's second second";
  }
}

TEST(FlowAllocation, BootFramesAllocateNothing) {
  auto e = nl::test::ads_engine([](nl::SceneManager& s) { nl::game::register_all_scenes(s); });
  ASSERT_TRUE(e->scenes().load_scene_now(0));
  nl::test::frames(*e, 10);
  EXPECT_EQ(count_frames(*e, 120), 0);
}

TEST(FlowAllocation, RewardedCountdownAllocatesNothing) {
  auto e =
      nl::test::ads_engine([](nl::SceneManager& s) { nl::game::register_all_scenes(s); }, nl::ads::ProviderKind::local);
  ASSERT_TRUE(e->scenes().load_scene_now(8));
  e->time().time_scale = 0;
  auto& v = nl::ads::RewardBasedVideoAd::instance();
  v.load_ad({}, "r");
  nl::test::frames(*e, 120);
  // The first video builds the overlay and fills the glyph cache with its digits.
  v.show();
  nl::test::frames(*e, 360);
  ASSERT_TRUE(nl::ads::close_full_screen_advert());
  nl::test::frames(*e, 150);
  ASSERT_TRUE(v.is_loaded());
  v.show();
  nl::test::frames(*e, 2);
  EXPECT_EQ(count_frames(*e, 330), 0);  // the whole countdown and the reward
  v.clear_callbacks();
}

}  // namespace

#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui_system.h"

namespace {

// The menu's main screen played by keys: the focus looked after every frame, moved back and
// forth, and its ring drawn, on what the screen made at set-up.
TEST(FlowAllocation, MenuByKeysAllocatesNothing) {
  auto e = nl::test::ads_engine([](nl::SceneManager& s) { nl::game::register_all_scenes(s); });
  nl::Prefs::set_int("starttobeginmi", 2);  // back from a run: no intro
  ASSERT_TRUE(e->scenes().load_scene_now(2));
  nl::test::frames(*e, 60);
  auto tap = [&](nl::Key k) {
    nl::Input::inject_key(k, true);
    nl::test::frames(*e, 1);
    nl::Input::inject_key(k, false);
    nl::test::frames(*e, 3);
  };
  // One round first: the focus has visited each control and the history is at its size.
  for (nl::Key k : {nl::Key::right, nl::Key::down, nl::Key::left, nl::Key::up, nl::Key::tab}) tap(k);
  nl::alloc_probe::count = 0;
  nl::alloc_probe::counting = true;
  for (int round = 0; round < 3; ++round)
    for (nl::Key k : {nl::Key::right, nl::Key::down, nl::Key::left, nl::Key::up, nl::Key::tab}) tap(k);
  nl::test::frames(*e, 60);
  nl::alloc_probe::counting = false;
  EXPECT_EQ(nl::alloc_probe::count.load(), 0);
  ASSERT_NE(nl::UiSystem::current(), nullptr);
  EXPECT_NE(nl::UiSystem::current()->focused(), nullptr);
  EXPECT_TRUE(nl::UiSystem::current()->focus_ring_visible());
}

}  // namespace

namespace {

nl::game::SettingsPanel* settings_panel(nl::Engine& e) {
  for (nl::Component* c : e.scenes().active().components())
    if (auto* p = dynamic_cast<nl::game::SettingsPanel*>(c)) return p;
  return nullptr;
}

// The settings panel held open over the menu by a signed-in driver whose name is too long to
// be kept inside a string (so a copy of it would show in the count): its rows, the key table
// and the driver-name row cost nothing per frame; the name is read again only when it changes.
TEST(FlowAllocation, OpenSettingsPanelAllocatesNothing) {
  auto e = nl::test::ads_engine([](nl::SceneManager& s) { nl::game::register_all_scenes(s); });
  nl::games::reset();
  nl::Prefs::set_int("starttobeginmi", 2);  // back from a run: no intro, no sign-in prompt
  nl::games::sign_in();
  ASSERT_TRUE(nl::games::set_display_name("Night Runner Deluxe"));
  ASSERT_TRUE(e->scenes().load_scene_now(2));
  nl::test::frames(*e, 30);
  ASSERT_NE(nl::game::UIManagerMenu::Instance, nullptr);
  nl::game::UIManagerMenu::Instance->settingbuton();
  nl::test::frames(*e, 90);  // the panel's animation has settled, every row is drawn
  nl::game::SettingsPanel* panel = settings_panel(*e);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->is_open());
  ASSERT_NE(panel->display_name_value, nullptr);
  EXPECT_EQ(panel->display_name_value->text(), "Night Runner Deluxe");
  EXPECT_EQ(count_frames(*e, 240), 0);

  // A rename under the open panel still reaches its row at the next frame.
  ASSERT_TRUE(nl::games::set_display_name("Dawn Patrol Champion"));
  nl::test::frames(*e, 1);
  EXPECT_EQ(panel->display_name_value->text(), "Dawn Patrol Champion");
  nl::games::reset();
}

}  // namespace
