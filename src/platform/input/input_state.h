// Private to the input module: the frame's input state, apart from any device backend. The
// queue holds what happened since the last frame (from the SDL pump or injected by tests and
// the harness); begin() applies it in order, so a headless run and a windowed one go through
// the same rules (taps that go down and up between frames, touch phases, focus loss).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace nl {

namespace input_detail {
constexpr int kKeys = static_cast<int>(Key::count);
constexpr int kButtons = static_cast<int>(GamepadButton::count);
constexpr int kAxes = static_cast<int>(GamepadAxis::count);
}  // namespace input_detail

struct InputSystem::State {
  static constexpr int kKeys = input_detail::kKeys;
  static constexpr int kButtons = input_detail::kButtons;
  static constexpr int kAxes = input_detail::kAxes;

  enum class Kind : std::uint8_t { touch, key, pad_button, pad_axis, tilt, clear_tilt, quit, resize, focus };
  struct Event {
    Kind kind;
    int id = 0;  // touch id, key, button or axis
    TouchPhase phase = TouchPhase::began;
    Vec2 pos{0};
    Vec3 v{0};
    bool down = false;
    float value = 0;
  };
  std::vector<Event> queue, deferred, work;
  std::vector<Touch> touches;
  std::vector<int> touch_ids_seen;  // ids with an event deferred this frame
  std::vector<int> pressed_now;     // keys that went down in this frame's events

  std::array<bool, kKeys> keys{}, prev_keys{};
  std::array<bool, kButtons> injected_buttons{}, buttons{}, prev_buttons{};
  std::array<float, kAxes> injected_axes{}, axes{};
  std::array<bool, 4> prev_stick_pushed{};  // the sticks' axes past half way last frame
  InputEvents events;
  Vec2 screen{1280, 720};
  Vec2 wheel{0}, wheel_pending{0}, pointer{0};
  std::string text, text_pending;  // typed text (UTF-8): this frame's, and the next one's

  bool tilt_injected = false;
  Vec3 tilt{0, -0.6f, -0.8f};
  float emu_x = 0, emu_v = 0;
  Vec3 acceleration{0, -0.6f, -0.8f};

  std::vector<ActionBinding> bindings;  // one row per action
  InputDevice last_device = InputDevice::none;

  // What the device backend reports; a headless run has no devices.
  int pad_count = 0;
  bool sensor = false;
  bool handheld = false;
  bool mouse_down = false;  // the left button is down, so motion moves touch 0

  State();

  // Frame step 1, in this order: begin (last frame's state becomes "before", this frame's
  // events apply), the pads (injected state, then the backend merges hardware into it), then
  // the tilt (injected, else the sensor reading, else emulated from keys and the stick).
  void begin();
  void load_injected_pads();
  void finish_pads();
  void finish_tilt(float dt, const Vec3* sensor_g);

  void push(const Event& e) { queue.push_back(e); }
  void push_touch(int id, Vec2 pos, TouchPhase phase);

  // Whether any key or pad button of the row is held now / was held last frame.
  bool held(const ActionBinding& b) const;
  bool held_before(const ActionBinding& b) const;

 private:
  Touch* find_touch(int id);
  void apply(const Event& e);
  bool pressed_this_frame(int key) const;
  void defer(const Event& e);
  void apply_touch(const Event& e);
  void release_everything();
};

namespace input_detail {
// The state of the current InputSystem, or a fallback one when there is none (bindings made
// before the system exists are kept there and carried over).
InputSystem::State& state();
InputSystem::State& fallback_state();
}  // namespace input_detail

}  // namespace nl
