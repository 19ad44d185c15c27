/*
 * Feeds touches, keys, typed text, pad input and window events to the input system and checks what
 * a game would read afterwards. Injected events wait until engine.frame turns them into state;
 * edges such as began and key_down then last one frame, so the number of frames between an
 * injection and its check matters. The fixture runs headless on the inject functions, while the
 * last test pushes SDL events through an engine of its own.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"

using namespace nl;

namespace {

class InputTest : public ::testing::Test {
 protected:
  // 800 by 480 is the size screen_size reports until a resize. The binding table is emptied so
  // that the row counts checked below include only rows a case added.
  void SetUp() override {
    InputSystem::Options o;
    o.headless = true;
    o.width = 800;
    o.height = 480;
    input = &engine.add_subsystem(std::make_unique<InputSystem>(o));
    Input::clear_bindings();
  }
  // The step is fixed, so 60 calls make one second, which the tilt case relies on.
  void frame() { engine.frame(1.0f / 60); }
  Engine engine;
  InputSystem* input = nullptr;
};

// Calls inject with the frame index before each frame and records the phase that finger id shows
// after it, or 255 when the finger is not listed, which gives one entry per frame.
std::vector<TouchPhase> phases_of(int id, int frames, Engine& e, const std::function<void(int)>& inject) {
  std::vector<TouchPhase> out;
  for (int f = 0; f < frames; ++f) {
    inject(f);
    e.frame(1.0f / 60);
    bool seen = false;
    // There is no break, so a finger listed twice in one frame would make the result too long and
    // fail the comparison.
    for (int i = 0; i < Input::touch_count(); ++i)
      if (Input::touch(i).id == id) {
        out.push_back(Input::touch(i).phase);
        seen = true;
      }
    if (!seen) out.push_back(static_cast<TouchPhase>(255));
  }
  return out;
}

// Has to stay equal to the value phases_of stores for an absent finger, and clear of the real
// phases.
constexpr auto kGone = static_cast<TouchPhase>(255);

}  // namespace

TEST_F(InputTest, TouchPhasesFrameByFrame) {
  using P = TouchPhase;
  struct Case {
    const char* name;
    std::vector<std::vector<P>> per_frame;  // events injected before each frame
    std::vector<P> expect;
  };
  // A phase lasts a whole frame even when events pile up. In the tap row both events arrive before
  // the first frame, which shows began; ended waits for the second, and the finger is gone in the
  // third.
  const std::vector<Case> cases = {
      {"press, hold, drag, lift",
       {{P::began}, {}, {P::moved}, {}, {P::ended}, {}},
       {P::began, P::stationary, P::moved, P::stationary, P::ended, kGone}},
      {"tap within one frame still shows began first", {{P::began, P::ended}, {}, {}}, {P::began, P::ended, kGone}},
      {"moves in the began frame stay began", {{P::began, P::moved, P::moved}, {P::moved}}, {P::began, P::moved}},
      {"cancel", {{P::began}, {P::canceled}, {}}, {P::began, P::canceled, kGone}},
      {"an end for an unknown touch is ignored", {{P::ended}, {}}, {kGone, kGone}},
  };
  int id = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;  // a fresh finger per case (one case leaves its finger down)
    // Moves 10 to the right with each event, so every moved event is a real change of position.
    float x = 100;
    auto got = phases_of(id, static_cast<int>(c.expect.size()), engine, [&](int f) {
      if (f < static_cast<int>(c.per_frame.size()))
        for (P p : c.per_frame[f]) Input::inject_touch(id, {x += 10, 200}, p);
    });
    EXPECT_EQ(got, c.expect);
  }
}

TEST_F(InputTest, TouchDeltaAndSeveralFingers) {
  Input::inject_touch(1, {100, 100}, TouchPhase::began);
  Input::inject_touch(2, {300, 100}, TouchPhase::began);
  frame();
  ASSERT_EQ(Input::touch_count(), 2);
  EXPECT_EQ(Input::touch(0).id, 1) << "in the order they went down";
  Input::inject_touch(1, {110, 100}, TouchPhase::moved);
  Input::inject_touch(1, {130, 90}, TouchPhase::moved);
  frame();
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::moved);
  // The finger was at (100, 100) last frame, so the moves of (10, 0) and (20, -10) sum to (30,
  // -10).
  EXPECT_EQ(Input::touch(0).delta, Vec2(30, -10)) << "moves add up within a frame";
  EXPECT_EQ(Input::touch(0).position, Vec2(130, 90));
  EXPECT_EQ(Input::touch(1).phase, TouchPhase::stationary);
  EXPECT_EQ(Input::touch(1).delta, Vec2(0));
  frame();
  EXPECT_EQ(Input::touch(0).delta, Vec2(0));
  // Losing focus cancels every touch, so nothing stays pressed behind the player's back.
  Input::inject_focus(false);
  frame();
  EXPECT_TRUE(Input::events().focus_lost);
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::canceled);
  EXPECT_EQ(Input::touch(1).phase, TouchPhase::canceled);
  frame();
  EXPECT_EQ(Input::touch_count(), 0);
  EXPECT_FALSE(Input::events().focus_lost) << "events last one frame";
}

TEST_F(InputTest, KeysEdgesAndNames) {
  Input::inject_key(Key::w, true);
  frame();
  EXPECT_TRUE(Input::key(Key::w));
  EXPECT_TRUE(Input::key_down(Key::w));
  frame();
  EXPECT_TRUE(Input::key(Key::w));
  EXPECT_FALSE(Input::key_down(Key::w));
  Input::inject_key(Key::w, false);
  frame();
  EXPECT_FALSE(Input::key(Key::w));
  EXPECT_TRUE(Input::key_up(Key::w));
  // A tap between two frames is held for one frame, then released.
  Input::inject_key(Key::space, true);
  Input::inject_key(Key::space, false);
  // The release came in the same batch but is held back a frame; otherwise code that reads
  // key_down once per frame would miss the tap.
  frame();
  EXPECT_TRUE(Input::key_down(Key::space));
  frame();
  EXPECT_TRUE(Input::key_up(Key::space));

  // Lookup ignores case, as F12 and Return show, digits stand for the num keys, and Return is
  // another name for enter.
  const std::pair<const char*, Key> names[] = {
      {"w", Key::w},           {"up", Key::up},   {"space", Key::space}, {"lshift", Key::lshift},
      {"escape", Key::escape}, {"p", Key::p},     {"h", Key::h},         {"c", Key::c},
      {"f11", Key::f11},       {"F12", Key::f12}, {"7", Key::num7},      {"Return", Key::enter},
  };
  for (const auto& [n, k] : names) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(Input::key_from_name(n).has_value());
    EXPECT_EQ(*Input::key_from_name(n), k);
  }
  EXPECT_EQ(Input::key_name(Key::lshift), "lshift");
  EXPECT_FALSE(Input::key_from_name("").has_value());
  EXPECT_FALSE(Input::key_from_name("warp").has_value());
}

// Pieces injected before the same frame are joined in order, including a letter of more than one
// byte.
TEST_F(InputTest, TypedTextLastsOneFrame) {
  EXPECT_EQ(Input::typed_text(), "");
  Input::inject_text("Ay");
  Input::inject_text("şe");
  frame();
  EXPECT_EQ(Input::typed_text(), "Ayşe");
  frame();
  EXPECT_EQ(Input::typed_text(), "");
}

TEST_F(InputTest, KeyBoundToAnActionPressesItLikeAFinger) {
  Input::bind_defaults();
  EXPECT_FALSE(Input::binding_held("throttle"));
  Input::inject_key(Key::up, true);
  frame();
  EXPECT_TRUE(Input::binding_held("throttle"));
  EXPECT_TRUE(Input::binding_down("throttle"));
  // A second key on the same action neither presses again nor releases early.
  Input::inject_key(Key::w, true);
  // The edges belong to the action as a whole, not to its keys: up is already down, so pressing W
  // gives no new press, and letting go of up gives no release while W still holds the action.
  frame();
  EXPECT_TRUE(Input::binding_held("throttle"));
  EXPECT_FALSE(Input::binding_down("throttle"));
  Input::inject_key(Key::up, false);
  frame();
  EXPECT_TRUE(Input::binding_held("throttle"));
  EXPECT_FALSE(Input::binding_up("throttle"));
  Input::inject_key(Key::w, false);
  frame();
  EXPECT_FALSE(Input::binding_held("throttle"));
  EXPECT_TRUE(Input::binding_up("throttle"));
  // Pad buttons and the analogue trigger count too.
  Input::inject_gamepad_button(GamepadButton::b, true);
  Input::inject_gamepad_axis(GamepadAxis::left_trigger, 0.8f);
  frame();
  EXPECT_TRUE(Input::binding_held("nitro"));
  EXPECT_TRUE(Input::binding_held("brake"));
  EXPECT_FALSE(Input::binding_held("horn"));
  EXPECT_FALSE(Input::binding_held("no such action"));
  // The pad inputs are still held and no frame runs, so unbind has to take effect at once.
  Input::unbind("nitro");
  EXPECT_FALSE(Input::binding_held("nitro"));
  // A custom binding.
  Input::bind("far", Key::l);
  Input::inject_key(Key::l, true);
  frame();
  EXPECT_TRUE(Input::binding_down("far"));
}

TEST_F(InputTest, EmulatedTiltEasesInAndOut) {
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.0f);
  Input::inject_key(Key::d, true);
  std::vector<float> xs;
  for (int i = 0; i < 60; ++i) {
    frame();
    xs.push_back(Input::acceleration().x);
  }
  EXPECT_GT(xs[0], 0.0f);
  EXPECT_LT(xs[0], 0.1f) << "no jump: it tips over";
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]) << "never swings back";
  // It speeds up and then slows down towards the end (eases in and out).
  EXPECT_GT(xs[3] - xs[2], xs[1] - xs[0]);
  EXPECT_LT(xs[30] - xs[29], xs[5] - xs[4]);
  EXPECT_GT(xs[30], 0.97f);
  EXPECT_LE(xs.back(), 1.0f);
  // A held phone weighs about 1 g.
  EXPECT_NEAR(glm::length(Input::acceleration()), 1.0f, 0.01f);
  Input::inject_key(Key::d, false);
  // Both keys change before the same frame, so the tilt has to swing from full right to full left,
  // and gets one second for it.
  Input::inject_key(Key::left, true);
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_LT(Input::acceleration().x, -0.97f);
  Input::inject_key(Key::left, false);
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_NEAR(Input::acceleration().x, 0.0f, 0.02f);
  // The pad's stick tips it part-way.
  Input::inject_gamepad_axis(GamepadAxis::left_x, 0.5f);
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_NEAR(Input::acceleration().x, 0.5f, 0.02f);
  // An injected tilt wins until cleared.
  Input::inject_tilt({-0.3f, -0.9f, -0.3f});
  frame();
  EXPECT_EQ(Input::acceleration(), Vec3(-0.3f, -0.9f, -0.3f));
  Input::clear_tilt();
  frame();
  // A single frame from rest moves the tilt by less than 0.1, so being near 0.5 this soon means
  // that the easing did not start again from zero.
  EXPECT_NEAR(Input::acceleration().x, 0.5f, 0.05f);
}

TEST_F(InputTest, ScreenSizeResizeAndQuit) {
  EXPECT_EQ(Input::screen_size(), Vec2(800, 480));
  Input::inject_resize(1024, 600);
  frame();
  EXPECT_TRUE(Input::events().resized);
  EXPECT_EQ(Input::screen_size(), Vec2(1024, 600));
  EXPECT_FALSE(Input::quit_requested());
  Input::inject_quit();
  frame();
  EXPECT_TRUE(Input::quit_requested());
}

// The SDL side: real SDL events (as a window would deliver them) through the event pump.
TEST_F(InputTest, TheBindingTableIsReadAndReplacedPerAction) {
  Input::bind("throttle", Key::w);
  Input::bind("throttle", Key::w);  // once is enough
  Input::bind("throttle", GamepadButton::right_trigger);
  Input::bind("brake", Key::s);
  // Four bind calls give two rows: the three for throttle share one, with its repeated key stored
  // once.
  ASSERT_EQ(Input::bindings().size(), 2u);
  EXPECT_EQ(Input::bindings()[0].action, "throttle") << "rows keep the order actions were first bound";
  EXPECT_EQ(Input::binding("throttle")->keys, std::vector<Key>{Key::w});
  EXPECT_EQ(Input::binding_keys_text("throttle"), "W");
  EXPECT_EQ(Input::binding_pad_text("throttle"), "RT");
  EXPECT_EQ(Input::binding("nitro"), nullptr);

  // A remapping screen replaces a row; the edges follow the new keys from the next frame.
  Input::inject_key(Key::w, true);
  frame();
  ASSERT_TRUE(Input::binding_held("throttle"));
  Input::set_binding({"throttle", {Key::i, Key::up}, {GamepadButton::a}});
  // W is still physically down and no frame has run, so the new row counts as soon as it is set.
  EXPECT_FALSE(Input::binding_held("throttle")) << "W no longer drives";
  EXPECT_EQ(Input::binding_keys_text("throttle"), "I / \u2191");
  Input::inject_key(Key::i, true);
  frame();
  EXPECT_TRUE(Input::binding_down("throttle"));
  Input::inject_key(Key::i, false);
  frame();
  EXPECT_TRUE(Input::binding_up("throttle"));

  // A damaged saved layout: codes out of range and repeats are dropped, the rest kept.
  Input::set_bindings({{"horn", {Key::h, static_cast<Key>(250), Key::unknown, Key::h}, {static_cast<GamepadButton>(99)}},
                       {"pause", {Key::escape}, {GamepadButton::start}}});
  ASSERT_EQ(Input::bindings().size(), 2u) << "the whole table replaced";
  // Of h, code 250, unknown and a second h, only the first h is left. The row itself stays even
  // though its one button, 99, is dropped.
  EXPECT_EQ(Input::binding("horn")->keys, std::vector<Key>{Key::h});
  EXPECT_TRUE(Input::binding("horn")->buttons.empty());
  EXPECT_EQ(Input::binding_pad_text("pause"), "Start");
  Input::inject_key(Key::h, true);
  frame();
  EXPECT_TRUE(Input::binding_down("horn"));
}

TEST_F(InputTest, TheLastDeviceIsTheOneThatLastPressedSomething) {
  struct Step {
    const char* what;
    std::function<void()> inject;
    InputDevice then;
  };
  // The steps build on each other, so their order matters. A press changes the device and a
  // release does not; touch id 0 is the mouse. The wheel leaves the device as it was. In the last
  // step the stick is still at 0.8, yet the new key wins, so a stick merely held does not keep
  // claiming the device.
  const std::vector<Step> steps = {
      {"nothing yet", [] {}, InputDevice::none},
      {"a finger", [] { Input::inject_touch(1, {10, 10}, TouchPhase::began); }, InputDevice::touch},
      {"the finger lifts", [] { Input::inject_touch(1, {10, 10}, TouchPhase::ended); }, InputDevice::touch},
      {"a key", [] { Input::inject_key(Key::a, true); }, InputDevice::keyboard},
      {"the key lets go", [] { Input::inject_key(Key::a, false); }, InputDevice::keyboard},
      {"the mouse button", [] { Input::inject_touch(0, {5, 5}, TouchPhase::began); }, InputDevice::mouse},
      {"mouse lifts", [] { Input::inject_touch(0, {5, 5}, TouchPhase::ended); }, InputDevice::mouse},
      {"a pad button", [] { Input::inject_gamepad_button(GamepadButton::a, true); }, InputDevice::gamepad},
      {"the wheel", [] { Input::inject_wheel({0, 1}, {5, 5}); }, InputDevice::gamepad},
      {"the stick a little", [] { Input::inject_gamepad_axis(GamepadAxis::left_x, 0.3f); }, InputDevice::gamepad},
      {"a key again", [] { Input::inject_key(Key::left, true); }, InputDevice::keyboard},
      {"the stick past half way", [] { Input::inject_gamepad_axis(GamepadAxis::left_x, 0.8f); },
       InputDevice::gamepad},
      {"the stick held there", [] { Input::inject_key(Key::left, false); Input::inject_key(Key::up, true); },
       InputDevice::keyboard},
  };
  for (const Step& s : steps) {
    s.inject();
    frame();
    EXPECT_EQ(Input::last_device(), s.then) << s.what;
  }
  EXPECT_TRUE(Input::playing_by_keys());
}

// Uses no fixture because it needs an InputSystem that is not headless and so takes its events
// from SDL's queue.
TEST(InputSdl, MouseIsTouchZeroAndKeysArrive) {
  Engine engine;
  InputSystem::Options o;
  o.headless = false;
  o.width = 640;
  o.height = 360;
  engine.add_subsystem(std::make_unique<InputSystem>(o));
  if (!SDL_WasInit(SDL_INIT_EVENTS)) GTEST_SKIP() << "SDL events unavailable";
  Input::clear_bindings();
  Input::bind("pause", Key::p);

  // SDL_Event is a union, so the position has to go in the member that matches the type. A which
  // of 0 is an ordinary mouse id, while SDL uses a special one for mouse events it makes from
  // touches.
  auto push_mouse = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = 0;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      e.button.which = 0;
    }
    SDL_PushEvent(&e);
  };
  auto push_key = [](Uint32 type, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = type;
    // Only the scancode is filled in, so the key has to be recognised by its position and not by
    // its keycode.
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
  };

  push_mouse(SDL_MOUSEMOTION, 10, 10);  // hovering is not a touch
  engine.frame(1.0f / 60);
  EXPECT_EQ(Input::touch_count(), 0);
  push_mouse(SDL_MOUSEBUTTONDOWN, 50, 60);
  engine.frame(1.0f / 60);
  ASSERT_EQ(Input::touch_count(), 1);
  EXPECT_EQ(Input::touch(0).id, 0);
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::began);
  EXPECT_EQ(Input::touch(0).position, Vec2(50, 60));
  push_mouse(SDL_MOUSEMOTION, 80, 60);
  engine.frame(1.0f / 60);
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::moved);
  EXPECT_EQ(Input::touch(0).delta, Vec2(30, 0));
  push_mouse(SDL_MOUSEBUTTONUP, 80, 60);
  engine.frame(1.0f / 60);
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::ended);
  engine.frame(1.0f / 60);
  EXPECT_EQ(Input::touch_count(), 0);

  push_key(SDL_KEYDOWN, SDL_SCANCODE_P);
  engine.frame(1.0f / 60);
  EXPECT_TRUE(Input::binding_down("pause"));
  push_key(SDL_KEYUP, SDL_SCANCODE_P);
  engine.frame(1.0f / 60);
  EXPECT_TRUE(Input::binding_up("pause"));

  // SDL_QUIT, the event SDL sends when the last window is closed, must end up in the same flag as
  // inject_quit.
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  engine.frame(1.0f / 60);
  EXPECT_TRUE(Input::quit_requested());
}
