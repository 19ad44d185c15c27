/*
 * Runs the input frame and answers questions about it. begin_frame() gathers device events, has
 * the shared State apply them, then settles pads and tilt; the static facade looks that State up
 * on each call and reads from it or queues into it. Injected touches, keys, pad changes and tilt
 * wait for the next begin_frame(), so a query made straight after an injection still gives the old
 * answer. The down and up queries compare this frame's arrays with the previous frame's.
 */
#include "platform/input/input.h"

#include <algorithm>

#include "platform/core/current_stack.h"
#include "platform/core/time.h"
#include "platform/input/input_state.h"
#include "platform/input/sdl_backend.h"

namespace nl {

namespace {
using input_detail::kAxes;
using input_detail::kButtons;
using input_detail::kKeys;
InputSystem::State& st() { return input_detail::state(); }
}  // namespace

// state_ is built in the initialiser list, so facade calls find a whole State once push() makes
// this system current. Only the bindings are taken from the fallback state; events queued there do
// not reach this system.
InputSystem::InputSystem(Options options) : options_(std::move(options)), state_(std::make_unique<State>()) {
  CurrentStack<InputSystem>::push(this);
  state_->handheld = options_.handheld;
  state_->screen = Vec2(static_cast<float>(options_.width), static_cast<float>(options_.height));
  state_->queue.reserve(64);
  state_->deferred.reserve(64);
  // begin() joins the deferred and queued events here, so 128 holds 64 of each without growing.
  state_->work.reserve(128);
  state_->touches.reserve(16);
  state_->touch_ids_seen.reserve(16);
  state_->pressed_now.reserve(32);
  // Bindings made before the system existed (module set-up order) carry over.
  state_->bindings = input_detail::fallback_state().bindings;
  if (options_.headless) return;
  sdl_ = std::make_unique<SdlInputBackend>(*state_, options_.controller_db);
  // With sdl_ null, begin_frame() runs on injected events alone, as in a headless run.
  if (!sdl_->ok()) sdl_.reset();
}

InputSystem::~InputSystem() {
  // The backend was given the State, so it goes first, while the State still exists. The bindings
  // are then copied back so that they outlast this system and a later one can start with them.
  sdl_.reset();
  input_detail::fallback_state().bindings = state_->bindings;
  CurrentStack<InputSystem>::remove(this);
}

InputSystem* InputSystem::current() { return CurrentStack<InputSystem>::top(); }

void InputSystem::begin_frame() {
  State& s = *state_;
  if (sdl_) sdl_->pump(s);
  // begin() resets events, so these counts are held across it and added back; otherwise they would
  // be lost.
  const int connected = s.events.gamepads_connected, disconnected = s.events.gamepads_disconnected;
  s.begin();
  s.events.gamepads_connected += connected;
  s.events.gamepads_disconnected += disconnected;
  float dt = Time::unscaled_delta_time();
  // With a step of 0 the tilt spring would not move at all.
  if (dt <= 0) dt = 1.0f / 60.0f;
  s.load_injected_pads();
  if (sdl_) sdl_->merge_pads(s);
  // Runs after the merge, so triggers and sticks of real pads count as well as injected ones.
  s.finish_pads();
  Vec3 sensor_g{0};
  // Tested after begin(), so a tilt or clear_tilt event from this frame's queue already counts.
  const bool sensed = !s.tilt_injected && sdl_ && sdl_->read_accelerometer(sensor_g);
  s.finish_tilt(std::min(dt, 0.1f), sensed ? &sensor_g : nullptr);
}

// Facade --------------------------------------------------------------------------------
int Input::touch_count() { return static_cast<int>(st().touches.size()); }
const Touch& Input::touch(int i) {
  static const Touch none{};
  auto& t = st().touches;
  // An index out of range gives a default touch (id 0, began), so callers must check touch_count()
  // first. The reference points into the frame's list, which the next begin_frame() changes.
  return i >= 0 && i < static_cast<int>(t.size()) ? t[i] : none;
}
Vec2 Input::screen_size() { return st().screen; }
Vec2 Input::wheel() { return st().wheel; }
Vec2 Input::pointer_position() { return st().pointer; }
const std::string& Input::typed_text() { return st().text; }
void Input::inject_text(std::string_view utf8) { st().text_pending.append(utf8); }
void Input::inject_wheel(Vec2 notches, Vec2 position) {
  st().wheel_pending += notches;
  // The pointer moves at once, while the notches add up until begin() hands them over.
  st().pointer = position;
}
Vec3 Input::acceleration() { return st().acceleration; }
bool Input::handheld() { return st().handheld; }
bool Input::has_accelerometer() { return st().sensor && !st().tilt_injected; }

bool Input::key(Key k) {
  const int i = static_cast<int>(k);
  // Index 0 is Key::unknown, so it never reads as held.
  return i > 0 && i < kKeys && st().keys[i];
}
bool Input::key_down(Key k) {
  const int i = static_cast<int>(k);
  return i > 0 && i < kKeys && st().keys[i] && !st().prev_keys[i];
}
bool Input::key_up(Key k) {
  const int i = static_cast<int>(k);
  return i > 0 && i < kKeys && !st().keys[i] && st().prev_keys[i];
}

bool Input::any_press() {
  const auto& s = st();
  // The range test relies on f1 to f12 being consecutive in Key.
  for (int k : s.pressed_now)
    if (k < static_cast<int>(Key::f1) || k > static_cast<int>(Key::f12)) return true;
  for (int b = 0; b < kButtons; ++b)
    if (s.buttons[b] && !s.prev_buttons[b]) return true;
  return false;
}

int Input::gamepad_count() { return st().pad_count; }
float Input::gamepad_axis(GamepadAxis a) {
  const int i = static_cast<int>(a);
  return i >= 0 && i < kAxes ? st().axes[i] : 0.0f;
}
bool Input::gamepad_button(GamepadButton b) {
  const int i = static_cast<int>(b);
  return i >= 0 && i < kButtons && st().buttons[i];
}
bool Input::gamepad_button_down(GamepadButton b) {
  const int i = static_cast<int>(b);
  return i >= 0 && i < kButtons && st().buttons[i] && !st().prev_buttons[i];
}
bool Input::gamepad_button_up(GamepadButton b) {
  const int i = static_cast<int>(b);
  return i >= 0 && i < kButtons && !st().buttons[i] && st().prev_buttons[i];
}

const InputEvents& Input::events() { return st().events; }

void Input::inject_touch(int id, Vec2 position, TouchPhase phase) {
  InputSystem::State::Event e{InputSystem::State::Kind::touch};
  e.id = id;
  e.pos = position;
  e.phase = phase;
  st().queue.push_back(e);
}
void Input::inject_key(Key k, bool down) {
  InputSystem::State::Event e{InputSystem::State::Kind::key};
  e.id = static_cast<int>(k);
  e.down = down;
  st().queue.push_back(e);
}
void Input::inject_gamepad_button(GamepadButton b, bool down) {
  InputSystem::State::Event e{InputSystem::State::Kind::pad_button};
  e.id = static_cast<int>(b);
  e.down = down;
  st().queue.push_back(e);
}
void Input::inject_gamepad_axis(GamepadAxis a, float value) {
  InputSystem::State::Event e{InputSystem::State::Kind::pad_axis};
  e.id = static_cast<int>(a);
  e.value = std::clamp(value, -1.0f, 1.0f);
  st().queue.push_back(e);
}
void Input::inject_tilt(Vec3 acceleration) {
  InputSystem::State::Event e{InputSystem::State::Kind::tilt};
  e.v = acceleration;
  st().queue.push_back(e);
}
void Input::clear_tilt() { st().queue.push_back({InputSystem::State::Kind::clear_tilt}); }
void Input::inject_quit() { st().queue.push_back({InputSystem::State::Kind::quit}); }
void Input::inject_resize(int w, int h) {
  InputSystem::State::Event e{InputSystem::State::Kind::resize};
  // Sizes below 1 become 1, so (0, 600) is queued as (1, 600); pos carries the size.
  e.pos = Vec2(static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h)));
  st().queue.push_back(e);
}
void Input::inject_focus(bool gained) {
  InputSystem::State::Event e{InputSystem::State::Kind::focus};
  e.down = gained;
  st().queue.push_back(e);
}

}  // namespace nl
