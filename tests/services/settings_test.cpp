// The settings that outlive the screens: the key and pad table (swaps, storage, damage), the
// desktop display settings against the command line, and the language selector's steps.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/display_settings.h"
#include "services/game_settings.h"
#include "services/key_bindings.h"

using namespace nl;
using nl::game::ControlBinding;
using nl::game::KeyBindings;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
    Display::clear_overrides();
    InputSystem::Options o;
    o.headless = true;
    engine.add_subsystem(std::make_unique<InputSystem>(o));
    Input::clear_bindings();
  }
  void TearDown() override {
    Display::clear_overrides();
    Prefs::set_store(nullptr);
  }
  void frame() { engine.frame(1.0f / 60); }
  static const ControlBinding& row(const std::vector<ControlBinding>& t, const char* action) {
    for (const ControlBinding& r : t)
      if (r.action == action) return r;
    static ControlBinding none;
    return none;
  }
  // Holds k for one frame and says whether `action` was held.
  bool drives(Key k, const char* action) {
    Input::inject_key(k, true);
    frame();
    const bool held = Input::binding_held(action);
    Input::inject_key(k, false);
    frame();
    return held;
  }
  Engine engine;
};

TEST_F(SettingsTest, ARemappedKeyDrivesAndTheOldOneNoLonger) {
  KeyBindings::apply();
  EXPECT_TRUE(drives(Key::w, "throttle"));
  ASSERT_TRUE(KeyBindings::rebind_key("throttle", 0, Key::i));
  EXPECT_TRUE(drives(Key::i, "throttle"));
  EXPECT_FALSE(drives(Key::w, "throttle"));
  EXPECT_TRUE(drives(Key::up, "throttle"));  // the second slot is untouched
  // Stored, and read back by the next launch.
  EXPECT_EQ(Prefs::get_string(KeyBindings::keys_key("throttle")), "i up");
  Input::clear_bindings();
  KeyBindings::apply();
  EXPECT_TRUE(drives(Key::i, "throttle"));
  EXPECT_FALSE(drives(Key::w, "throttle"));
}

TEST_F(SettingsTest, TakingAnotherActionsKeySwapsRatherThanDuplicates) {
  struct Case {
    const char* action;
    int slot;
    Key key;
    const char* loser;
    Key loser_gets;  // what the other action holds in that key's place afterwards
  };
  const Case cases[] = {
      {"brake", 0, Key::w, "throttle", Key::s},          // key for key
      {"horn", 1, Key::a, "left", Key::unknown},         // an empty slot: the other's slot empties
      {"throttle", 1, Key::w, "throttle", Key::up},      // its own other slot: the two change places
      {"pause", 0, Key::space, "nitro", Key::escape},
  };
  for (const Case& c : cases) {
    KeyBindings::reset_to_defaults();
    ASSERT_TRUE(KeyBindings::rebind_key(c.action, c.slot, c.key));
    const auto t = KeyBindings::current();
    // Owners among the actions that could act with it (a menu key may also drive).
    int owners = 0;
    for (const ControlBinding& r : t)
      if (KeyBindings::conflict(r.group, row(t, c.action).group))
        for (Key k : r.keys) owners += k == c.key;
    EXPECT_EQ(owners, 1) << c.action;
    EXPECT_EQ(row(t, c.action).keys[static_cast<size_t>(c.slot)], c.key) << c.action;
    const auto& l = row(t, c.loser);
    EXPECT_TRUE(std::find(l.keys.begin(), l.keys.end(), c.loser_gets) != l.keys.end()) << c.action;
  }
  // Pad buttons swap the same way.
  KeyBindings::reset_to_defaults();
  ASSERT_TRUE(KeyBindings::rebind_pad("horn", GamepadButton::a));
  EXPECT_EQ(row(KeyBindings::current(), "horn").pad, GamepadButton::a);
  EXPECT_EQ(row(KeyBindings::current(), "nitro").pad, GamepadButton::x);
  // Unknown actions and slots change nothing.
  EXPECT_FALSE(KeyBindings::rebind_key("fly", 0, Key::f));
  EXPECT_FALSE(KeyBindings::rebind_key("horn", 2, Key::f));
  EXPECT_FALSE(KeyBindings::rebind_key("horn", 0, Key::unknown));
}

TEST_F(SettingsTest, ResetAndDamagedProfilesComeBackToAWorkingTable) {
  ASSERT_TRUE(KeyBindings::rebind_key("nitro", 0, Key::n));
  KeyBindings::reset_to_defaults();
  EXPECT_FALSE(Prefs::has_key(KeyBindings::keys_key("nitro")));
  EXPECT_TRUE(drives(Key::space, "nitro"));
  // Unknown names are skipped, and a key stored for two actions stays with the first.
  Prefs::set_string(KeyBindings::keys_key("throttle"), "bogus q");
  Prefs::set_string(KeyBindings::keys_key("brake"), "q - extra words");
  Prefs::set_string(KeyBindings::pad_key("horn"), "no_such_button");
  const auto t = KeyBindings::current();
  EXPECT_EQ(row(t, "throttle").keys[0], Key::unknown);
  EXPECT_EQ(row(t, "throttle").keys[1], Key::q);
  EXPECT_EQ(row(t, "brake").keys[0], Key::unknown);
  EXPECT_EQ(row(t, "brake").keys[1], Key::unknown);
  EXPECT_EQ(row(t, "horn").pad, GamepadButton::x);
}

TEST_F(SettingsTest, TheCommandLineOverridesForOneRunWithoutTouchingTheStoredChoice) {
  DisplaySettings mine;
  mine.fullscreen = false;
  mine.width = 1600;
  mine.height = 900;
  mine.frame_cap = 120;
  Display::store(mine);
  // --fullscreen --fps-cap 75 for this run.
  DisplayOverrides o;
  o.fullscreen = true;
  o.frame_cap = 75;
  Display::set_overrides(o);
  EXPECT_TRUE(Display::effective().fullscreen);
  EXPECT_EQ(Display::effective().frame_cap, 75);
  EXPECT_EQ(Display::effective().width, 1600);
  EXPECT_EQ(Display::stored(), mine);
  // A change in the game is the player's: stored, and it wins over that field's flag only.
  Display::set_ui_scale(1.25f);
  EXPECT_TRUE(Display::effective().fullscreen);
  EXPECT_FLOAT_EQ(Display::stored().ui_scale, 1.25f);
  EXPECT_FALSE(Display::stored().fullscreen);
  Display::set_fullscreen(false);
  EXPECT_FALSE(Display::effective().fullscreen);
  Display::set_frame_cap(0);
  EXPECT_EQ(Display::effective().frame_cap, 0);
  EXPECT_EQ(Display::renderer_cap(0), -1);  // no cap
  // Choices outside the setting's are refused; the scale is kept in its range.
  Display::set_frame_cap(75);
  EXPECT_EQ(Display::stored().frame_cap, 0);
  Display::set_ui_scale(9);
  EXPECT_FLOAT_EQ(Display::stored().ui_scale, DisplaySettings::kMaxUiScale);
}

TEST_F(SettingsTest, DamagedDisplayValuesReadAsTheDefaults) {
  Prefs::set_int(DisplaySettings::width_key, 99999);
  Prefs::set_int(DisplaySettings::height_key, 720);
  Prefs::set_int(DisplaySettings::frame_cap_key, 45);
  Prefs::set_float(DisplaySettings::ui_scale_key, 0.1f);
  Prefs::set_int(DisplaySettings::touch_buttons_key, 7);
  const DisplaySettings d = Display::stored();
  const DisplaySettings fresh;
  EXPECT_EQ(d.width, fresh.width);
  EXPECT_EQ(d.height, fresh.height);
  EXPECT_EQ(d.frame_cap, 60);
  EXPECT_FLOAT_EQ(d.ui_scale, DisplaySettings::kMinUiScale);
  EXPECT_EQ(d.touch_buttons, TouchButtonsMode::automatic);
}

TEST(LanguageSelector, StepsWrapBothWays) {
  using namespace nl::game::game_settings;
  struct Case {
    int slot, count, next, previous;
  };
  const Case cases[] = {{0, 3, 1, 2}, {2, 3, 0, 1}, {1, 3, 2, 0}, {0, 7, 1, 6}, {6, 7, 0, 5}, {9, 7, 0, 6}, {0, 1, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(next_language_slot(c.slot, c.count), c.next) << c.slot << "/" << c.count;
    EXPECT_EQ(previous_language_slot(c.slot, c.count), c.previous) << c.slot << "/" << c.count;
  }
  EXPECT_EQ(language_slot("ru"), 6);
  EXPECT_EQ(language_slot("xx"), -1);
  EXPECT_EQ(kLanguageCount, 7);
}

}  // namespace
