// Input: touches (touchscreen fingers, and the mouse as touch 0), the accelerometer (the
// device sensor, or emulated from keys and the gamepad stick), keys, gamepads, and action
// bindings so that a key or pad button presses the same on-screen hold button a finger does.
//
// InputSystem is the engine subsystem: its begin_frame (frame step 1) pumps SDL's events in a
// windowed run, or applies the injected events in a headless one, and then the static Input
// facade reads the frame's state until the next begin_frame. Main thread only.
//
// Touch phases follow the usual engines: a touch reads `began` in the frame it went down,
// then `moved` or `stationary`, and `ended` (or `canceled`) in one last frame. A touch that
// goes down and up between two frames still shows `began` first and `ended` one frame later.
// Positions are window pixels, origin top-left, y down (the UI's canvas units).
//
// The module's files: input.cpp (this system and the facade), input_state.* (the frame's
// state and its rules, the same for every backend), sdl_backend.* (SDL's events, pads and
// sensor; the only file that includes SDL) and bindings.cpp (names and action bindings).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/subsystem.h"

namespace nl {

enum class TouchPhase : std::uint8_t { began, moved, stationary, ended, canceled };

struct Touch {
  int id = 0;        // 0 = mouse; fingers count from 1, reused once lifted
  Vec2 position{0};  // window pixels, origin top-left
  Vec2 delta{0};     // movement since the last frame, pixels
  TouchPhase phase = TouchPhase::began;
};

// clang-format off
enum class Key : std::uint8_t {
  unknown,
  a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
  num0, num1, num2, num3, num4, num5, num6, num7, num8, num9,
  space, enter, escape, backspace, tab,
  lshift, rshift, lctrl, rctrl, lalt, ralt,
  up, down, left, right,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  minus, equals, comma, period, slash,
  pageup, pagedown, home, end,
  count
};
// clang-format on

enum class GamepadButton : std::uint8_t {
  a,
  b,
  x,
  y,
  back,
  guide,
  start,
  left_stick,
  right_stick,
  left_shoulder,
  right_shoulder,
  dpad_up,
  dpad_down,
  dpad_left,
  dpad_right,
  left_trigger,
  right_trigger,  // the analogue triggers read as buttons past half travel
  count
};

enum class GamepadAxis : std::uint8_t { left_x, left_y, right_x, right_y, left_trigger, right_trigger, count };

// The kind of device the player last used: a key or pad button going down, a stick pushed
// past half way, a finger or the mouse button going down. Nothing else (mouse motion, the
// wheel, a key let go) changes it. Screens use it to hide touch controls and show the focus
// ring while the player plays by keys or pad.
enum class InputDevice : std::uint8_t { none, touch, mouse, keyboard, gamepad };

// One row of the binding table: every key and pad button that holds an action.
struct ActionBinding {
  std::string action;
  std::vector<Key> keys;
  std::vector<GamepadButton> buttons;
};

// Window and device happenings of this frame (cleared at each begin_frame).
struct InputEvents {
  bool quit = false;  // window closed / SIGINT
  bool focus_lost = false;
  bool focus_gained = false;
  bool resized = false;  // screen_size() holds the new size
  int gamepads_connected = 0;
  int gamepads_disconnected = 0;
};

class InputSystem : public Subsystem {
 public:
  struct Options {
    bool headless = false;           // no SDL event pump: only injected events
    int width = 1280, height = 720;  // screen size until a window reports its own
    // SDL game controller mapping database (community gamecontrollerdb.txt); "" = look in
    // the usual places ($SDL_GAMECONTROLLERCONFIG_FILE, the data folder).
    std::string controller_db;
    // A phone or tablet: the touchscreen is the way in (prompts say "tap"); a desktop has a
    // keyboard, a mouse and perhaps a pad (prompts say "press a key").
    bool handheld = false;
  };
  explicit InputSystem(Options options);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;
  static InputSystem* current();

  bool headless() const { return options_.headless; }
  const char* subsystem_name() const override { return "input"; }
  void begin_frame() override;

  struct State;  // defined in input_state.h, private to the module
  State& state() { return *state_; }

 private:
  Options options_;
  std::unique_ptr<State> state_;
  std::unique_ptr<class SdlInputBackend> sdl_;  // null when headless or SDL is unavailable
};

class Input {
 public:
  // Touches of this frame, in the order they went down.
  static int touch_count();
  static const Touch& touch(int i);  // 0 <= i < touch_count()
  static Vec2 screen_size();         // window pixels

  // The device acceleration in g (x right, y up, z out of the screen; a phone held upright
  // reads about (0, -1, 0)). Without a sensor, x follows A/D, the arrow keys or the pad's left
  // stick in -1..1, easing in and out like a tilted phone, and y, z complete a held phone.
  static Vec3 acceleration();
  static bool has_accelerometer();  // a real sensor is in use
  // Whether the game runs on a handheld touch device (InputSystem::Options::handheld).
  static bool handheld();

  // Keys: held now / went down this frame / went up this frame.
  static bool key(Key k);
  static bool key_down(Key k);
  static bool key_up(Key k);
  // Whether any key or pad button went down this frame ("press any key"). The function keys
  // do not count: they belong to the window (fullscreen, screenshot) and the help card.
  static bool any_press();
  // "w", "up", "space", "lshift", "escape", "p", "f11", "a".."z", "0".."9", "enter", ...
  static std::optional<Key> key_from_name(std::string_view name);
  static std::string_view key_name(Key k);

  // Gamepads (every connected pad counts; the strongest axis value wins).
  static int gamepad_count();
  static float gamepad_axis(GamepadAxis a);  // sticks -1..1 (y down positive), triggers 0..1
  static bool gamepad_button(GamepadButton b);
  static bool gamepad_button_down(GamepadButton b);
  static bool gamepad_button_up(GamepadButton b);
  static std::optional<GamepadButton> gamepad_button_from_name(std::string_view name);

  // Action bindings: an action (a hold button's name) is held while any bound key or pad
  // button is held. The UI's hold buttons treat binding_down/up as press/release of the
  // button, so a key press is the same press as a finger on it.
  //
  // The table holds one row per action, in the order actions were first bound. It may be
  // read and replaced whole or per action at any time (a remapping screen, a saved layout);
  // the change counts from the next begin_frame's edges, so replacing a row while its key is
  // held neither presses nor releases anything by itself.
  static void bind(std::string_view action, Key k);
  static void bind(std::string_view action, GamepadButton b);
  static void unbind(std::string_view action);  // removes every binding of the action
  static void clear_bindings();
  static const std::vector<ActionBinding>& bindings();
  static const ActionBinding* binding(std::string_view action);  // nullptr when unbound
  static void set_binding(const ActionBinding& row);             // replaces (or adds) the action's row
  static void set_bindings(const std::vector<ActionBinding>& table);
  static bool binding_held(std::string_view action);
  static bool binding_down(std::string_view action);  // became held this frame
  static bool binding_up(std::string_view action);    // stopped being held this frame
  // The game's default table:
  //   "throttle"  w, up, pad right trigger, pad a
  //   "brake"     s, down, pad left trigger, pad x
  //   "nitro"     space, lshift, pad b, pad right shoulder
  //   "left"      a, left, pad dpad left      "right"  d, right, pad dpad right
  //   "horn"      h, pad y                    "camera" c, pad back
  //   "pause"     p, escape, pad start
  static void bind_defaults();

  // What a player reads for a key or pad button on a help screen: "W", "Space", "Esc",
  // "Left Shift", "F1", arrows as arrows; pad buttons as pads print them ("A", "LB", "RT",
  // "Start"). UTF-8.
  static std::string_view key_label(Key k);
  static std::string_view gamepad_button_label(GamepadButton b);
  static std::string_view gamepad_button_name(GamepadButton b);  // "a", "dpad_left": as bound
  // The labels of an action's keys / pad buttons as bound now, joined: "W / \u2191"; "" when
  // none (a help screen drawn from the live table).
  static std::string binding_keys_text(std::string_view action, std::string_view separator = " / ");
  static std::string binding_pad_text(std::string_view action, std::string_view separator = " / ");

  // The device the player used last (see InputDevice), and whether it was a key or a pad.
  static InputDevice last_device();
  static bool playing_by_keys() {
    return last_device() == InputDevice::keyboard || last_device() == InputDevice::gamepad;
  }

  // The mouse wheel: notches turned since the last frame (y > 0 away from the player, x > 0
  // right), and where the mouse pointer is (window pixels; it need not be pressed).
  static Vec2 wheel();
  static Vec2 pointer_position();
  static void inject_wheel(Vec2 notches, Vec2 position);

  // Text typed this frame (UTF-8, as the keyboard layout and input method made it), for
  // text fields; keys still report their presses as well. inject_text adds to the next frame's.
  static const std::string& typed_text();
  static void inject_text(std::string_view utf8);

  // This frame's window and device happenings.
  static const InputEvents& events();
  static bool quit_requested() { return events().quit; }

  // Injection for tests and the scenario harness; applied at the next begin_frame, in order.
  static void inject_touch(int id, Vec2 position, TouchPhase phase);
  static void inject_key(Key k, bool down);
  static void inject_gamepad_button(GamepadButton b, bool down);
  static void inject_gamepad_axis(GamepadAxis a, float value);
  static void inject_tilt(Vec3 acceleration);  // overrides sensor/emulation until clear_tilt()
  static void clear_tilt();
  static void inject_quit();
  static void inject_resize(int w, int h);
  static void inject_focus(bool gained);
};

}  // namespace nl
