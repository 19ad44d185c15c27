// The menus' keys from the player's key table, on real screens: a confirm or back key given
// elsewhere presses the focused control and the one it replaced no longer does; a text field
// keeps the keyboard; the controls card follows its own row. And the settings' rival host
// field, typed into on the keyboard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/hotkey_panel.h"
#include "profile/profile_keys.h"
#include "services/key_bindings.h"
#include "services/settings_panel.h"
#include "ui/ui_fixture.h"

namespace nl::test {
namespace {

using game::KeyBindings;

class MenuKeysTest : public UiFixture {
 protected:
  MenuKeysTest() {
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
    engine.add_subsystem(std::make_unique<InputSystem>(InputSystem::Options{true, 1280, 720, ""}));
    Input::clear_bindings();
    ui->set_read_input(true);
    KeyBindings::apply();
    GameObject& c = canvas();
    Button& go = button(c, "go", {0, 0}, {160, 60});
    go.focus_priority = 1;
    go.on_click = [this] { clicks.push_back("go"); };
    Button& close = button(c, "close", {300, 200}, {60, 60});
    close.back_action = true;
    close.on_click = [this] { clicks.push_back("close"); };
    key(Key::lshift);  // the player takes the keyboard: the focus shows on "go"
  }
  ~MenuKeysTest() override { Prefs::set_store(nullptr); }
  // What one press of a key / pad button clicked.
  std::vector<std::string> after_key(Key k) {
    clicks.clear();
    key(k);
    return clicks;
  }
  std::vector<std::string> after_pad(GamepadButton b) {
    clicks.clear();
    pad(b);
    return clicks;
  }
  std::vector<std::string> clicks;
  const std::vector<std::string> go_{"go"}, close_{"close"}, none_{};
};

TEST_F(MenuKeysTest, ARemappedConfirmOrBackPressesAndTheKeyItReplacedNoLonger) {
  ASSERT_EQ(ui->focused()->name(), "go");
  EXPECT_EQ(after_key(Key::enter), go_);
  ASSERT_TRUE(KeyBindings::rebind_key("menu_confirm", 0, Key::k));
  struct Case {
    Key key;
    const std::vector<std::string>* clicks;
  };
  const Case keys[] = {{Key::k, &go_}, {Key::enter, &none_}, {Key::space, &go_}};
  for (const Case& c : keys) EXPECT_EQ(after_key(c.key), *c.clicks) << Input::key_name(c.key);
  // The pad's confirm moves as well, and back's Backspace; Esc stays back.
  ASSERT_TRUE(KeyBindings::rebind_pad("menu_confirm", GamepadButton::y));
  EXPECT_EQ(after_pad(GamepadButton::y), go_);
  EXPECT_EQ(after_pad(GamepadButton::a), none_);
  ASSERT_TRUE(KeyBindings::rebind_key("menu_back", 1, Key::q));
  const Case back[] = {{Key::q, &close_}, {Key::backspace, &none_}, {Key::escape, &close_}};
  for (const Case& c : back) EXPECT_EQ(after_key(c.key), *c.clicks) << Input::key_name(c.key);
  // The next launch reads the same table.
  Input::clear_bindings();
  KeyBindings::apply();
  EXPECT_EQ(after_key(Key::k), go_);
  EXPECT_EQ(after_key(Key::enter), none_);
  // And the game's layout again.
  KeyBindings::reset_to_defaults();
  EXPECT_EQ(after_key(Key::enter), go_);
  EXPECT_EQ(after_key(Key::k), none_);
  EXPECT_EQ(after_pad(GamepadButton::a), go_);
}

TEST_F(MenuKeysTest, ATextFieldKeepsTheKeyboardAndAWaitingCellTakesEveryPress) {
  ASSERT_TRUE(KeyBindings::rebind_key("menu_confirm", 0, Key::k));
  ui->set_typing(true);
  EXPECT_EQ(after_key(Key::k), none_) << "K is a letter in the field";
  EXPECT_EQ(after_key(Key::space), none_);
  EXPECT_EQ(after_key(Key::escape), none_) << "Esc is the field's";
  EXPECT_EQ(after_pad(GamepadButton::a), go_) << "the pad still navigates";
  ui->set_typing(false);
  ui->set_input_captured(true);
  EXPECT_EQ(after_key(Key::k), none_);
  EXPECT_EQ(after_pad(GamepadButton::a), none_);
  EXPECT_EQ(after_pad(GamepadButton::b), none_);
  ui->set_input_captured(false);
  EXPECT_EQ(after_key(Key::k), go_);
}

TEST_F(MenuKeysTest, TheControlsCardFollowsItsRow) {
  GameObject& card = panel(canvas("card", 10), "kart", {0, 0}, {400, 300});
  GameObject& holder = scene().create("kontrollertusu");
  auto& hotkey = holder.add<HotkeyPanel>();
  hotkey.action = "controls_card";
  hotkey.panel = &card;
  card.set_active(false);
  key(Key::f1);
  EXPECT_TRUE(card.active_self());
  key(Key::f1);
  EXPECT_FALSE(card.active_self());
  ASSERT_TRUE(KeyBindings::rebind_key("controls_card", 0, Key::f2));
  key(Key::f1);
  EXPECT_FALSE(card.active_self()) << "F1 no longer opens it";
  key(Key::f2);
  EXPECT_TRUE(card.active_self());
  key(Key::f2);
  // Without a row for its action (a program that binds nothing) its own key does.
  Input::unbind("controls_card");
  key(Key::f1);
  EXPECT_TRUE(card.active_self());
}

TEST(RivalHost, StoredTrimmedAndCapped) {
  using game::SettingsPanel;
  struct Case {
    std::string typed, stored;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"  rival.example.net  ", "rival.example.net"},
      {"\t192.168.1.20:7777\n", "192.168.1.20:7777"},
      {"[::1]:7777", "[::1]:7777"},
      {std::string(300, 'a'), std::string(SettingsPanel::kMaxRivalHost, 'a')},
      {" " + std::string(252, 'b') + "  c", std::string(252, 'b')},  // trimmed, cut, trimmed again
  };
  for (const Case& c : cases) {
    const std::string got = SettingsPanel::clean_rival_host(c.typed);
    EXPECT_EQ(got, c.stored) << c.typed.size();
    EXPECT_LE(got.size(), static_cast<size_t>(SettingsPanel::kMaxRivalHost));
  }
}

TEST_F(MenuKeysTest, TheRivalHostFieldTakesTheKeyboardWhileTyped) {
  GameObject& holder = scene().create("panel");
  auto& p = holder.add<game::SettingsPanel>();
  GameObject& value = panel(canvas("settings", 5), "alan", {0, -200}, {300, 50});
  p.rival_host_value = &value.add<Text>();
  frame();
  p.rivalhostedit();
  EXPECT_TRUE(ui->typing());
  Input::inject_text(" rival.example");
  frame();
  Input::inject_text(".net:7777x");
  frame();
  clicks.clear();
  key(Key::backspace);
  key(Key::enter);
  EXPECT_EQ(clicks, none_) << "Enter was the field's, not a press of the focused button";
  EXPECT_FALSE(p.editing_host);
  EXPECT_FALSE(ui->typing());
  EXPECT_EQ(game::profile::get(game::profile::keys::rivalhost), "rival.example.net:7777");
  EXPECT_EQ(p.rival_host_value->text(), "rival.example.net:7777");
  // Esc gives the old text back.
  p.rivalhostedit();
  key(Key::backspace);
  Input::inject_text("9");
  frame();
  key(Key::escape);
  EXPECT_EQ(clicks, none_);
  EXPECT_EQ(game::profile::get(game::profile::keys::rivalhost), "rival.example.net:7777");
  // No more than a host name's length goes in.
  p.rivalhostedit();
  Input::inject_text(std::string(400, 'z'));
  frame();
  EXPECT_EQ(p.host_draft.size(), static_cast<size_t>(game::SettingsPanel::kMaxRivalHost));
  p.rivalhostkapat();
}

}  // namespace
}  // namespace nl::test
