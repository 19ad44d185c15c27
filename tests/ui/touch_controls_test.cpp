// On-screen controls that step aside for keyboard and pad players, and the controls card
// that reads the live binding table.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/ui/controls_help.h"
#include "platform/ui/touch_controls.h"
#include "ui/ui_fixture.h"

namespace nl::test {
namespace {

// Feeds keys and touches to the input module and checks how on-screen controls and a bindings card
// respond. The fixture adds an InputSystem to the base engine and lets the UI read it, so events
// injected into Input reach the buttons when a frame runs. One test counts clicks on a full-window
// area and on a throttle above it while the controls fade out and back. The other changes bindings
// and reads the card's text.
class TouchControlsTest : public UiFixture {
 protected:
  TouchControlsTest() {
    engine.add_subsystem(std::make_unique<InputSystem>(InputSystem::Options{true, 1280, 720, ""}));
    // Bindings are reached through static Input calls, not through the fixture. The horn row that
    // must read as unbound relies on starting from an empty table.
    Input::clear_bindings();
    ui->set_read_input(true);
  }
};

TEST_F(TouchControlsTest, KeysHideTheControlsTheirKeysStillPressThemAndATouchBringsThemBack) {
  GameObject& hud = canvas();
  int road = 0, gas = 0;
  // The play area under the controls (a camera-orbit surface, say).
  Button& area = button(hud, "playarea", {0, 0}, {1280, 720});
  area.on_click = [&] { ++road; };
  GameObject& controls = element(hud, "controls", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1280, 720});
  auto& tc = controls.add<TouchControls>();
  Button& throttle = button(controls, "throttle", {500, -250}, {160, 160});
  throttle.action = "throttle";
  throttle.on_click = [&] { ++gas; };
  Input::bind("throttle", Key::w);
  frame();
  EXPECT_TRUE(tc.shown()) << "nothing pressed yet: a phone shows them";

  Input::inject_key(Key::w, true);
  frame();
  Input::inject_key(Key::w, false);
  frame(20);
  EXPECT_EQ(gas, 1);
  EXPECT_FALSE(tc.shown()) << "faded out for the keyboard";
  Input::inject_key(Key::w, true);
  frame();
  Input::inject_key(Key::w, false);
  frame();
  EXPECT_EQ(gas, 2) << "the key still presses the hidden control";

  // A click on the play area brings the controls back; one where the hidden throttle sits
  // presses it as well.
  Input::inject_touch(0, at(0, 200), TouchPhase::began);
  frame();
  Input::inject_touch(0, at(0, 200), TouchPhase::ended);
  frame(20);
  EXPECT_EQ(road, 1);
  EXPECT_TRUE(tc.shown());
  Input::inject_key(Key::w, true);
  frame();
  Input::inject_key(Key::w, false);
  frame(20);
  ASSERT_FALSE(tc.shown());
  const Vec2 p = at(500, -250);
  Input::inject_touch(0, p, TouchPhase::began);
  frame();
  Input::inject_touch(0, p, TouchPhase::ended);
  frame(20);
  // The fourth press: two keys before the fade, one key that hid the controls again, and this
  // touch. The throttle takes the touch from the area beneath it, so road stays at 1.
  EXPECT_EQ(gas, 4);
  EXPECT_EQ(road, 1);
  EXPECT_TRUE(tc.shown());

  // The mode outranks the last input: never hides the controls just after a touch, and always
  // shows them while a key is down.
  tc.mode = TouchControls::Mode::never;
  frame(20);
  EXPECT_FALSE(tc.shown());
  tc.mode = TouchControls::Mode::always;
  Input::inject_key(Key::w, true);
  frame(20);
  EXPECT_TRUE(tc.shown());
}

TEST_F(TouchControlsTest, TheControlsCardShowsTheLiveBindings) {
  GameObject& c = canvas();
  GameObject& card = panel(c, "controls", {0, 0}, {900, 500});
  auto& help = card.add<ControlsHelp>();
  help.rows = {{"controls_throttle", "throttle", "", ""},
               {"controls_horn", "horn", "", ""},
               {"controls_move", "", "\u2190 \u2191 \u2192 \u2193", "D-pad"}};
  Input::bind("throttle", Key::w);
  Input::bind("throttle", Key::up);
  Input::bind("throttle", GamepadButton::right_trigger);
  help.build(scene());
  frame();
  EXPECT_EQ(help.keys_text(0), "W / \u2191");
  EXPECT_EQ(help.pad_text(0), "RT");
  EXPECT_EQ(help.keys_text(1), "\u2014") << "an unbound action reads as a dash";
  EXPECT_EQ(help.keys_text(2), "\u2190 \u2191 \u2192 \u2193");

  // The binding changes while the card is off and build is not called again, so switching the card
  // back on has to refresh its text.
  card.set_active(false);
  Input::set_binding({"horn", {Key::h}, {GamepadButton::y}});
  card.set_active(true);
  frame();
  EXPECT_EQ(help.keys_text(1), "H");
  EXPECT_EQ(help.pad_text(1), "Y");
}

}  // namespace
}  // namespace nl::test
