// The settings that outlive the screens: the key and pad table (swaps, storage, damage), the
// desktop display settings against the command line, and the language selector's steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/display_settings.h"
#include "platform/ui/nav_keys.h"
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

// The menus' rows sit in the same table as the driving ones: a key swaps within its group
// (and with the controls card's, which works everywhere) but a menu key may also drive.
TEST_F(SettingsTest, MenuKeysSwapWithinTheMenusAndShareWithTheDrivingControls) {
  struct Case {
    const char* action;
    int slot;
    Key key;
    const char* other;   // another row holding `key` before
    int other_slot;
    Key other_gets;      // what that slot holds afterwards
  };
  const Case cases[] = {
      {"menu_up", 0, Key::down, "menu_down", 0, Key::up},           // within the menus: a swap
      {"menu_confirm", 0, Key::w, "throttle", 0, Key::w},           // a driving key: shared, W still drives
      {"nitro", 0, Key::enter, "menu_confirm", 0, Key::enter},      // and the other way round
      {"controls_card", 0, Key::h, "horn", 0, Key::f1},             // everywhere against driving: a swap
      {"controls_card", 0, Key::tab, "menu_next", 0, Key::f1},      // ... and against the menus
      // The card takes Up from the throttle and the menus alike: both get F1 in exchange, as
      // the two never act at once.
      {"controls_card", 0, Key::up, "menu_up", 0, Key::f1},
      // The throttle gives Up to the card, which cannot take it back from menu_up as well.
      {"throttle", 1, Key::f1, "controls_card", 0, Key::unknown},
  };
  for (const Case& c : cases) {
    KeyBindings::reset_to_defaults();
    ASSERT_TRUE(KeyBindings::rebind_key(c.action, c.slot, c.key)) << c.action;
    const auto t = KeyBindings::current();
    EXPECT_EQ(row(t, c.action).keys[static_cast<size_t>(c.slot)], c.key) << c.action;
    EXPECT_EQ(row(t, c.other).keys[static_cast<size_t>(c.other_slot)], c.other_gets) << c.action << " / " << c.other;
    // Never one key for two actions that could act at once.
    for (const ControlBinding& a : t)
      for (const ControlBinding& b : t) {
        if (&a == &b || !KeyBindings::conflict(a.group, b.group)) continue;
        for (Key k : a.keys) {
          if (k == Key::unknown) continue;
          EXPECT_EQ(std::count(b.keys.begin(), b.keys.end(), k), 0)
              << c.action << ": " << Input::key_name(k) << " on " << a.action << " and " << b.action;
        }
      }
  }
  // The pad swaps the same way: back takes A, confirm gets B; the nitro keeps its A.
  KeyBindings::reset_to_defaults();
  ASSERT_TRUE(KeyBindings::rebind_pad("menu_back", GamepadButton::a));
  EXPECT_EQ(row(KeyBindings::current(), "menu_back").pad, GamepadButton::a);
  EXPECT_EQ(row(KeyBindings::current(), "menu_confirm").pad, GamepadButton::b);
  EXPECT_EQ(row(KeyBindings::current(), "nitro").pad, GamepadButton::a);
  // Stored the same way as the driving rows, and live at once.
  EXPECT_EQ(Prefs::get_string(KeyBindings::pad_key("menu_back")), "a");
  ASSERT_NE(Input::binding("menu_back"), nullptr);
  EXPECT_EQ(Input::binding("menu_back")->buttons, std::vector<GamepadButton>{GamepadButton::a});
}

// The way out of a screen stays: Esc is back's for good, the window's keys are nobody's, and
// a change that would leave confirm or back without any key or pad button is refused whole.
TEST_F(SettingsTest, ConfirmAndBackAlwaysKeepAKeyAndAPadButtonAndEscStaysBack) {
  using R = nl::game::BindingRefusal;
  KeyBindings::reset_to_defaults();
  struct Refused {
    const char* action;
    int slot;
    Key key;
    R why;
  };
  const Refused refused[] = {
      {"menu_back", 0, Key::q, R::fixed},          // Esc's own slot
      {"menu_confirm", 1, Key::escape, R::fixed},  // Esc taken by another menu action
      {"controls_card", 0, Key::escape, R::fixed}, // ... or by the card
      {"horn", 1, Key::f12, R::reserved},          // the window's screenshot
      {"menu_next", 1, Key::f11, R::reserved},     // the window's fullscreen
  };
  for (const Refused& c : refused) {
    EXPECT_FALSE(KeyBindings::rebind_key(c.action, c.slot, c.key)) << c.action;
    EXPECT_EQ(KeyBindings::last_refusal(), c.why) << c.action;
  }
  EXPECT_FALSE(KeyBindings::rebind_pad("horn", GamepadButton::guide));
  EXPECT_EQ(KeyBindings::last_refusal(), R::reserved);
  // The pause may still have Esc: driving and the menus never act at once.
  EXPECT_TRUE(KeyBindings::rebind_key("pause", 1, Key::escape));
  EXPECT_EQ(row(KeyBindings::current(), "menu_back").keys[0], Key::escape);

  // Confirm gives up Enter to an empty slot (Space is left), then Space: refused.
  KeyBindings::reset_to_defaults();
  ASSERT_TRUE(KeyBindings::rebind_key("menu_first", 1, Key::enter));
  EXPECT_EQ(row(KeyBindings::current(), "menu_confirm").keys[0], Key::unknown);
  EXPECT_FALSE(KeyBindings::rebind_key("menu_last", 1, Key::space));
  EXPECT_EQ(KeyBindings::last_refusal(), R::needed);
  EXPECT_EQ(row(KeyBindings::current(), "menu_confirm").keys[1], Key::space) << "nothing changed";
  EXPECT_EQ(row(KeyBindings::current(), "menu_last").keys[1], Key::unknown);
  // Their only pad buttons cannot go to an action without one.
  EXPECT_FALSE(KeyBindings::rebind_pad("menu_next", GamepadButton::a));
  EXPECT_FALSE(KeyBindings::rebind_pad("menu_first", GamepadButton::b));
  EXPECT_EQ(row(KeyBindings::current(), "menu_confirm").pad, GamepadButton::a);
  EXPECT_EQ(row(KeyBindings::current(), "menu_back").pad, GamepadButton::b);
  // A swap keeps them whole, so it goes through.
  EXPECT_TRUE(KeyBindings::rebind_pad("menu_page_up", GamepadButton::a));
  EXPECT_EQ(row(KeyBindings::current(), "menu_confirm").pad, GamepadButton::left_shoulder);

  // A damaged or hand-edited profile cannot take them away either.
  Prefs::set_string(KeyBindings::keys_key("menu_confirm"), "- -");
  Prefs::set_string(KeyBindings::pad_key("menu_confirm"), "-");
  Prefs::set_string(KeyBindings::keys_key("menu_back"), "q backspace");
  Prefs::set_string(KeyBindings::keys_key("menu_next"), "escape tab");
  Prefs::set_string(KeyBindings::keys_key("horn"), "f12 h");
  const auto t = KeyBindings::current();
  EXPECT_EQ(row(t, "menu_confirm").keys, (std::array<Key, 2>{Key::enter, Key::space}));
  EXPECT_EQ(row(t, "menu_confirm").pad, GamepadButton::a);
  EXPECT_EQ(row(t, "menu_page_up").pad, GamepadButton::count) << "the button confirm got back is not also paging";
  EXPECT_EQ(row(t, "menu_back").keys[0], Key::escape);
  EXPECT_EQ(row(t, "menu_next").keys, (std::array<Key, 2>{Key::unknown, Key::tab}));
  EXPECT_EQ(row(t, "horn").keys, (std::array<Key, 2>{Key::unknown, Key::h}));
}

TEST_F(SettingsTest, ResetBringsBackTheMenusAsTheEngineReadsThemByDefault) {
  ASSERT_TRUE(KeyBindings::rebind_key("menu_confirm", 0, Key::k));
  ASSERT_TRUE(KeyBindings::rebind_key("menu_up", 0, Key::i));
  ASSERT_TRUE(KeyBindings::rebind_pad("menu_page_down", GamepadButton::y));
  ASSERT_TRUE(KeyBindings::rebind_key("controls_card", 0, Key::f2));
  ASSERT_TRUE(Prefs::has_key(KeyBindings::keys_key("menu_confirm")));
  KeyBindings::reset_to_defaults();
  for (const ControlBinding& r : KeyBindings::defaults()) {
    EXPECT_FALSE(Prefs::has_key(KeyBindings::keys_key(r.action))) << r.action;
    EXPECT_FALSE(Prefs::has_key(KeyBindings::pad_key(r.action))) << r.action;
  }
  // The live rows are the engine's own defaults again, key for key.
  for (std::string_view a : nav::kActions) {
    const ActionBinding* live = Input::binding(a);
    ASSERT_NE(live, nullptr) << a;
    EXPECT_EQ(live->keys, nav::default_binding(a).keys) << a;
    EXPECT_EQ(live->buttons, nav::default_binding(a).buttons) << a;
  }
  ASSERT_NE(Input::binding("controls_card"), nullptr);
  EXPECT_EQ(Input::binding("controls_card")->keys, std::vector<Key>{Key::f1});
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
