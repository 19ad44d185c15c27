/*
 * Holds the rules that turn a list of events into one frame's input. begin() moves the current
 * keys and buttons to "before", then applies the events deferred last frame followed by the new
 * ones. Touch and key releases that come too soon after their press go back to the deferred list
 * for the next frame. Pads are then rebuilt from the injected state, and the tilt comes last
 * because its emulation reads both the keys and the left stick.
 */
#include "platform/input/input_state.h"

#include <algorithm>
#include <cmath>

#include "platform/core/current_stack.h"

namespace nl {

namespace {
constexpr float kTiltSmoothTime = 0.16f;  // s: how long an emulated phone takes to tip over
}  // namespace

InputSystem::State::State() = default;

// Returns null when the id is not down. The pointer is good only until touches grows or is erased
// from.
Touch* InputSystem::State::find_touch(int id) {
  for (Touch& t : touches)
    if (t.id == id) return &t;
  return nullptr;
}

void InputSystem::State::push_touch(int id, Vec2 pos, TouchPhase phase) {
  Event ev{Kind::touch};
  ev.id = id;
  ev.pos = pos;
  ev.phase = phase;
  queue.push_back(ev);
}

void InputSystem::State::apply(const Event& e) {
  switch (e.kind) {
    case Kind::touch:
      apply_touch(e);
      break;
    case Kind::key:
      // Ids out of range are dropped here, so callers may queue them unchecked; 0 is Key::unknown.
      if (e.id > 0 && e.id < kKeys) {
        // A tap that went down and up between two frames is still seen held for one frame.
        if (!e.down && keys[e.id] && !prev_keys[e.id] && pressed_this_frame(e.id)) {
          // On the next begin() prev_keys is true for this key, so the release passes the test and
          // key_up() reports it then.
          defer(e);
          break;
        }
        keys[e.id] = e.down;
        if (e.down) {
          pressed_now.push_back(e.id);
          last_device = InputDevice::keyboard;
        }
      }
      break;
    case Kind::pad_button:
      if (e.id >= 0 && e.id < kButtons) injected_buttons[e.id] = e.down;
      break;
    case Kind::pad_axis:
      if (e.id >= 0 && e.id < kAxes) injected_axes[e.id] = e.value;
      break;
    case Kind::tilt:
      // Stays set across frames until a clear_tilt event.
      tilt_injected = true;
      tilt = e.v;
      break;
    case Kind::clear_tilt:
      tilt_injected = false;
      break;
    case Kind::quit:
      events.quit = true;
      break;
    case Kind::resize:
      events.resized = true;
      screen = e.pos;
      break;
    case Kind::focus:
      if (e.down) {
        events.focus_gained = true;
      } else {
        events.focus_lost = true;
        release_everything();
      }
      break;
  }
}

bool InputSystem::State::pressed_this_frame(int key) const {
  return std::find(pressed_now.begin(), pressed_now.end(), key) != pressed_now.end();
}

void InputSystem::State::defer(const Event& e) {
  deferred.push_back(e);
  // Marks the id so that apply_touch() sends its later events this frame to the deferred list too.
  if (e.kind == Kind::touch) touch_ids_seen.push_back(e.id);
}

void InputSystem::State::apply_touch(const Event& e) {
  if (std::find(touch_ids_seen.begin(), touch_ids_seen.end(), e.id) != touch_ids_seen.end()) {
    deferred.push_back(e);  // keeps this touch's events in order behind a deferred one
    return;
  }
  Touch* t = find_touch(e.id);
  if (e.phase == TouchPhase::began) last_device = e.id == 0 ? InputDevice::mouse : InputDevice::touch;
  switch (e.phase) {
    case TouchPhase::began:
      if (t) {
        // Deltas add up over the frame: moves from x 10 to 14 and then to 20 give 10.
        t->delta += e.pos - t->position;
        t->position = e.pos;
        if (t->phase != TouchPhase::began) t->phase = TouchPhase::moved;
      } else {
        touches.push_back({e.id, e.pos, Vec2(0), TouchPhase::began});
      }
      break;
    case TouchPhase::moved:
    case TouchPhase::stationary:
      if (!t) {
        // A move for an unknown id starts a touch, for instance when a finger goes on moving after
        // a focus loss canceled it. last_device is left as it was, since only a began event
        // changes it.
        touches.push_back({e.id, e.pos, Vec2(0), TouchPhase::began});
      } else {
        t->delta += e.pos - t->position;
        t->position = e.pos;
        // A touch that began this frame stays began however far it moves.
        if (t->phase == TouchPhase::stationary && e.phase == TouchPhase::moved) t->phase = TouchPhase::moved;
      }
      break;
    case TouchPhase::ended:
    case TouchPhase::canceled:
      // Reached, for example, when a deferred end arrives after a focus loss has already canceled
      // and removed the touch.
      if (!t) break;
      if (t->phase == TouchPhase::began) {
        // Let the game see the touch go down before it goes up.
        t->delta += e.pos - t->position;
        t->position = e.pos;
        // By the next frame the touch is stationary, so the end is accepted; its position is
        // already up to date and adds no further delta.
        defer(e);
        break;
      }
      t->delta += e.pos - t->position;
      t->position = e.pos;
      t->phase = e.phase;
      break;
  }
}

// Canceled touches stay listed until the next begin(). prev_keys is left alone, so a key held last
// frame reads as key_up() in this one.
void InputSystem::State::release_everything() {
  for (Touch& t : touches)
    if (t.phase != TouchPhase::ended) t.phase = TouchPhase::canceled;
  keys.fill(false);
  injected_buttons.fill(false);
  injected_axes.fill(0.0f);
  mouse_down = false;
}

void InputSystem::State::begin() {
  // Both copies must come before any event applies and before load_injected_pads() overwrites
  // buttons, or the edges would be lost.
  prev_keys = keys;
  prev_buttons = buttons;
  events = {};
  wheel = wheel_pending;
  wheel_pending = Vec2(0);
  text.swap(text_pending);
  text_pending.clear();
  pressed_now.clear();
  // Touches that ended last frame go; the others hold still until an event says otherwise.
  touches.erase(
      std::remove_if(touches.begin(), touches.end(),
                     [](const Touch& t) { return t.phase == TouchPhase::ended || t.phase == TouchPhase::canceled; }),
      touches.end());
  for (Touch& t : touches) {
    t.phase = TouchPhase::stationary;
    t.delta = Vec2(0);
  }
  // Copied, not swapped: each list keeps its own storage, so once they have grown to a
  // frame's worth of events no frame allocates.
  work.clear();
  // Deferred events are older, so they go ahead of the new ones.
  work.insert(work.end(), deferred.begin(), deferred.end());
  deferred.clear();
  work.insert(work.end(), queue.begin(), queue.end());
  queue.clear();
  // Cleared before the loop, like deferred, because apply() may fill both again for the next
  // frame.
  touch_ids_seen.clear();
  for (const Event& e : work) apply(e);
}

void InputSystem::State::load_injected_pads() {
  // Pads: the backend merges hardware state into the injected state.
  for (int b = 0; b < kButtons; ++b) buttons[b] = injected_buttons[b];
  for (int a = 0; a < kAxes; ++a) axes[a] = injected_axes[a];
}

void InputSystem::State::finish_pads() {
  constexpr int kStickAxes = 4;  // left x, y and right x, y; the triggers read as buttons
  constexpr float kStickPushed = 0.5f;
  if (axes[static_cast<int>(GamepadAxis::left_trigger)] > 0.5f)
    buttons[static_cast<int>(GamepadButton::left_trigger)] = true;
  if (axes[static_cast<int>(GamepadAxis::right_trigger)] > 0.5f)
    buttons[static_cast<int>(GamepadButton::right_trigger)] = true;
  // Comes after the triggers are turned into buttons, so pulling one counts as using the pad. It
  // also runs after the events, so a pad press wins over a key press in the same frame.
  for (int b = 0; b < kButtons; ++b)
    if (buttons[b] && !prev_buttons[b]) last_device = InputDevice::gamepad;
  for (int a = 0; a < kStickAxes; ++a) {
    const bool pushed = std::abs(axes[a]) > kStickPushed;
    if (pushed && !prev_stick_pushed[a]) last_device = InputDevice::gamepad;
    // Remembered so that a stick held over counts once, when it passes half way, and cannot keep
    // taking last_device back from another device.
    prev_stick_pushed[a] = pushed;
  }
}

// A row with no keys or buttons is never held. Values index the arrays directly, so a row must not
// contain count.
bool InputSystem::State::held(const ActionBinding& b) const {
  for (Key k : b.keys)
    if (keys[static_cast<int>(k)]) return true;
  for (GamepadButton g : b.buttons)
    if (buttons[static_cast<int>(g)]) return true;
  return false;
}

bool InputSystem::State::held_before(const ActionBinding& b) const {
  for (Key k : b.keys)
    if (prev_keys[static_cast<int>(k)]) return true;
  for (GamepadButton g : b.buttons)
    if (prev_buttons[static_cast<int>(g)]) return true;
  return false;
}

void InputSystem::State::finish_tilt(float dt, const Vec3* sensor_g) {
  // Tilt: injected, else the sensor, else emulated by a phone that eases towards the held side.
  if (tilt_injected) {
    acceleration = tilt;
    return;
  }
  if (sensor_g) {
    acceleration = *sensor_g;
    return;
  }
  float target = 0;
  // Opposite keys cancel to 0, which lets any stick movement take over below; a single held key
  // outweighs a stick at 0.5.
  if (keys[static_cast<int>(Key::a)] || keys[static_cast<int>(Key::left)]) target -= 1;
  if (keys[static_cast<int>(Key::d)] || keys[static_cast<int>(Key::right)]) target += 1;
  const float stick = axes[static_cast<int>(GamepadAxis::left_x)];
  if (std::abs(stick) > std::abs(target)) target = stick;
  target = std::clamp(target, -1.0f, 1.0f);
  // Critically damped spring: eases in and out, never overshoots.
  const float omega = 2.0f / kTiltSmoothTime;
  // omega is 2 / 0.16 = 12.5 per second, so a 1/60 s frame gives x of about 0.208.
  const float x = omega * dt;
  // The polynomial approximates e^x, so ex is close to e^-x, here about 0.812. Starting at rest
  // with target 1, the first frame moves emu_x to about 0.019.
  const float ex = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = emu_x - target;
  const float temp = (emu_v + omega * change) * dt;
  emu_v = (emu_v - omega * temp) * ex;
  emu_x = target + (change + temp) * ex;
  emu_x = std::clamp(emu_x, -1.0f, 1.0f);
  // Snaps to the target once close and slow, ending the long tail of tiny changes.
  if (std::abs(emu_x - target) < 1e-4f && std::abs(emu_v) < 1e-3f) {
    emu_x = target;
    emu_v = 0;
  }
  // Keeps the vector at length 1: emu_x of 0.6 gives rest 0.8 and (0.6, -0.48, -0.64). The max
  // guards the root against a slightly negative value from rounding.
  const float rest = std::sqrt(std::max(0.0f, 1.0f - emu_x * emu_x));
  acceleration = Vec3(emu_x, -0.6f * rest, -0.8f * rest);
}

namespace input_detail {

InputSystem::State& fallback_state() {
  // Built on first use, so callers during start-up need no set-up order.
  static InputSystem::State s;
  return s;
}

InputSystem::State& state() {
  InputSystem* s = CurrentStack<InputSystem>::top();
  return s ? s->state() : fallback_state();
}

}  // namespace input_detail

}  // namespace nl
