#include "platform/core/current_stack.h"
#include "platform/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace nl {

namespace {

constexpr int kKeys = static_cast<int>(Key::count);
constexpr int kButtons = static_cast<int>(GamepadButton::count);
constexpr int kAxes = static_cast<int>(GamepadAxis::count);
constexpr float kStickDeadzone = 0.15f;
constexpr float kTiltSmoothTime = 0.16f;  // s: how long an emulated phone takes to tip over

struct KeyName {
  Key key;
  const char* name;
  SDL_Scancode sc;
};
// Names as the scenario files and key bindings write them.
constexpr KeyName kKeyNames[] = {
    {Key::a, "a", SDL_SCANCODE_A},
    {Key::b, "b", SDL_SCANCODE_B},
    {Key::c, "c", SDL_SCANCODE_C},
    {Key::d, "d", SDL_SCANCODE_D},
    {Key::e, "e", SDL_SCANCODE_E},
    {Key::f, "f", SDL_SCANCODE_F},
    {Key::g, "g", SDL_SCANCODE_G},
    {Key::h, "h", SDL_SCANCODE_H},
    {Key::i, "i", SDL_SCANCODE_I},
    {Key::j, "j", SDL_SCANCODE_J},
    {Key::k, "k", SDL_SCANCODE_K},
    {Key::l, "l", SDL_SCANCODE_L},
    {Key::m, "m", SDL_SCANCODE_M},
    {Key::n, "n", SDL_SCANCODE_N},
    {Key::o, "o", SDL_SCANCODE_O},
    {Key::p, "p", SDL_SCANCODE_P},
    {Key::q, "q", SDL_SCANCODE_Q},
    {Key::r, "r", SDL_SCANCODE_R},
    {Key::s, "s", SDL_SCANCODE_S},
    {Key::t, "t", SDL_SCANCODE_T},
    {Key::u, "u", SDL_SCANCODE_U},
    {Key::v, "v", SDL_SCANCODE_V},
    {Key::w, "w", SDL_SCANCODE_W},
    {Key::x, "x", SDL_SCANCODE_X},
    {Key::y, "y", SDL_SCANCODE_Y},
    {Key::z, "z", SDL_SCANCODE_Z},
    {Key::num0, "0", SDL_SCANCODE_0},
    {Key::num1, "1", SDL_SCANCODE_1},
    {Key::num2, "2", SDL_SCANCODE_2},
    {Key::num3, "3", SDL_SCANCODE_3},
    {Key::num4, "4", SDL_SCANCODE_4},
    {Key::num5, "5", SDL_SCANCODE_5},
    {Key::num6, "6", SDL_SCANCODE_6},
    {Key::num7, "7", SDL_SCANCODE_7},
    {Key::num8, "8", SDL_SCANCODE_8},
    {Key::num9, "9", SDL_SCANCODE_9},
    {Key::space, "space", SDL_SCANCODE_SPACE},
    {Key::enter, "enter", SDL_SCANCODE_RETURN},
    {Key::escape, "escape", SDL_SCANCODE_ESCAPE},
    {Key::backspace, "backspace", SDL_SCANCODE_BACKSPACE},
    {Key::tab, "tab", SDL_SCANCODE_TAB},
    {Key::lshift, "lshift", SDL_SCANCODE_LSHIFT},
    {Key::rshift, "rshift", SDL_SCANCODE_RSHIFT},
    {Key::lctrl, "lctrl", SDL_SCANCODE_LCTRL},
    {Key::rctrl, "rctrl", SDL_SCANCODE_RCTRL},
    {Key::lalt, "lalt", SDL_SCANCODE_LALT},
    {Key::ralt, "ralt", SDL_SCANCODE_RALT},
    {Key::up, "up", SDL_SCANCODE_UP},
    {Key::down, "down", SDL_SCANCODE_DOWN},
    {Key::left, "left", SDL_SCANCODE_LEFT},
    {Key::right, "right", SDL_SCANCODE_RIGHT},
    {Key::f1, "f1", SDL_SCANCODE_F1},
    {Key::f2, "f2", SDL_SCANCODE_F2},
    {Key::f3, "f3", SDL_SCANCODE_F3},
    {Key::f4, "f4", SDL_SCANCODE_F4},
    {Key::f5, "f5", SDL_SCANCODE_F5},
    {Key::f6, "f6", SDL_SCANCODE_F6},
    {Key::f7, "f7", SDL_SCANCODE_F7},
    {Key::f8, "f8", SDL_SCANCODE_F8},
    {Key::f9, "f9", SDL_SCANCODE_F9},
    {Key::f10, "f10", SDL_SCANCODE_F10},
    {Key::f11, "f11", SDL_SCANCODE_F11},
    {Key::f12, "f12", SDL_SCANCODE_F12},
    {Key::minus, "minus", SDL_SCANCODE_MINUS},
    {Key::equals, "equals", SDL_SCANCODE_EQUALS},
    {Key::comma, "comma", SDL_SCANCODE_COMMA},
    {Key::period, "period", SDL_SCANCODE_PERIOD},
    {Key::slash, "slash", SDL_SCANCODE_SLASH},
};
struct Alias {
  const char* name;
  Key key;
};
constexpr Alias kAliases[] = {{"return", Key::enter},       {"esc", Key::escape},      {"shift", Key::lshift},
                              {"ctrl", Key::lctrl},         {"alt", Key::lalt},        {"left_shift", Key::lshift},
                              {"right_shift", Key::rshift}, {"arrowup", Key::up},      {"arrowdown", Key::down},
                              {"arrowleft", Key::left},     {"arrowright", Key::right}};

constexpr const char* kButtonNames[kButtons] = {"a",
                                                "b",
                                                "x",
                                                "y",
                                                "back",
                                                "guide",
                                                "start",
                                                "left_stick",
                                                "right_stick",
                                                "left_shoulder",
                                                "right_shoulder",
                                                "dpad_up",
                                                "dpad_down",
                                                "dpad_left",
                                                "dpad_right",
                                                "left_trigger",
                                                "right_trigger"};

Key key_from_scancode(SDL_Scancode sc) {
  for (const KeyName& k : kKeyNames)
    if (k.sc == sc) return k.key;
  return Key::unknown;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

struct InputSystem::State {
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

  std::array<bool, kKeys> keys{}, prev_keys{};
  std::array<bool, kButtons> injected_buttons{}, buttons{}, prev_buttons{};
  std::array<float, kAxes> injected_axes{}, axes{};
  InputEvents events;
  Vec2 screen{1280, 720};
  Vec2 wheel{0}, wheel_pending{0}, pointer{0};

  bool tilt_injected = false;
  Vec3 tilt{0, -0.6f, -0.8f};
  float emu_x = 0, emu_v = 0;
  Vec3 acceleration{0, -0.6f, -0.8f};

  struct Binding {
    std::string action;
    bool pad;
    std::uint8_t code;
  };
  std::vector<Binding> bindings;

  // SDL devices.
  std::vector<SDL_GameController*> pads;
  SDL_Sensor* accel = nullptr;
  std::vector<SDL_FingerID> finger_ids;  // index + 1 = touch id
  float pixel_scale_x = 1, pixel_scale_y = 1;
  bool mouse_down = false;
  bool sized = false;

  Touch* find_touch(int id) {
    for (Touch& t : touches)
      if (t.id == id) return &t;
    return nullptr;
  }

  void apply(const Event& e) {
    switch (e.kind) {
      case Kind::touch:
        apply_touch(e);
        break;
      case Kind::key:
        if (e.id > 0 && e.id < kKeys) {
          // A tap that went down and up between two frames is still seen held for one frame.
          if (!e.down && keys[e.id] && !prev_keys[e.id] && e_pressed_this_frame(e.id)) {
            defer(e);
            break;
          }
          keys[e.id] = e.down;
          if (e.down) pressed_now_.push_back(e.id);
        }
        break;
      case Kind::pad_button:
        if (e.id >= 0 && e.id < kButtons) injected_buttons[e.id] = e.down;
        break;
      case Kind::pad_axis:
        if (e.id >= 0 && e.id < kAxes) injected_axes[e.id] = e.value;
        break;
      case Kind::tilt:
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

  bool e_pressed_this_frame(int key) const {
    return std::find(pressed_now_.begin(), pressed_now_.end(), key) != pressed_now_.end();
  }

  void defer(const Event& e) {
    deferred.push_back(e);
    if (e.kind == Kind::touch) touch_ids_seen.push_back(e.id);
  }

  void apply_touch(const Event& e) {
    if (std::find(touch_ids_seen.begin(), touch_ids_seen.end(), e.id) != touch_ids_seen.end()) {
      deferred.push_back(e);  // keeps this touch's events in order behind a deferred one
      return;
    }
    Touch* t = find_touch(e.id);
    switch (e.phase) {
      case TouchPhase::began:
        if (t) {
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
          touches.push_back({e.id, e.pos, Vec2(0), TouchPhase::began});
        } else {
          t->delta += e.pos - t->position;
          t->position = e.pos;
          if (t->phase == TouchPhase::stationary && e.phase == TouchPhase::moved) t->phase = TouchPhase::moved;
        }
        break;
      case TouchPhase::ended:
      case TouchPhase::canceled:
        if (!t) break;
        if (t->phase == TouchPhase::began) {
          // Let the game see the touch go down before it goes up.
          t->delta += e.pos - t->position;
          t->position = e.pos;
          defer(e);
          break;
        }
        t->delta += e.pos - t->position;
        t->position = e.pos;
        t->phase = e.phase;
        break;
    }
  }

  void release_everything() {
    for (Touch& t : touches)
      if (t.phase != TouchPhase::ended) t.phase = TouchPhase::canceled;
    keys.fill(false);
    injected_buttons.fill(false);
    injected_axes.fill(0.0f);
    mouse_down = false;
  }

  void begin() {
    prev_keys = keys;
    prev_buttons = buttons;
    events = {};
    wheel = wheel_pending;
    wheel_pending = Vec2(0);
    pressed_now_.clear();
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
    work.insert(work.end(), deferred.begin(), deferred.end());
    deferred.clear();
    work.insert(work.end(), queue.begin(), queue.end());
    queue.clear();
    touch_ids_seen.clear();
    for (const Event& e : work) apply(e);
  }

  void finish(float dt) {
    // Pads: hardware state merged with injected state.
    for (int b = 0; b < kButtons; ++b) buttons[b] = injected_buttons[b];
    for (int a = 0; a < kAxes; ++a) axes[a] = injected_axes[a];
    for (SDL_GameController* pad : pads) {
      for (int b = 0; b <= static_cast<int>(GamepadButton::dpad_right); ++b)
        if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b))) buttons[b] = true;
      for (int a = 0; a < kAxes; ++a) {
        float v = SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(a)) / 32767.0f;
        v = std::clamp(v, -1.0f, 1.0f);
        if (a < 4 && std::abs(v) < kStickDeadzone) v = 0;
        if (std::abs(v) > std::abs(axes[a])) axes[a] = v;
      }
    }
    if (axes[static_cast<int>(GamepadAxis::left_trigger)] > 0.5f)
      buttons[static_cast<int>(GamepadButton::left_trigger)] = true;
    if (axes[static_cast<int>(GamepadAxis::right_trigger)] > 0.5f)
      buttons[static_cast<int>(GamepadButton::right_trigger)] = true;

    // Tilt: injected, else the sensor, else emulated by a phone that eases towards the held side.
    if (tilt_injected) {
      acceleration = tilt;
      return;
    }
    if (accel) {
      float data[3] = {0, 0, 0};
      if (SDL_SensorGetData(accel, data, 3) == 0) {
        acceleration = Vec3(data[0], data[1], data[2]) / SDL_STANDARD_GRAVITY;
        return;
      }
    }
    float target = 0;
    if (keys[static_cast<int>(Key::a)] || keys[static_cast<int>(Key::left)]) target -= 1;
    if (keys[static_cast<int>(Key::d)] || keys[static_cast<int>(Key::right)]) target += 1;
    const float stick = axes[static_cast<int>(GamepadAxis::left_x)];
    if (std::abs(stick) > std::abs(target)) target = stick;
    target = std::clamp(target, -1.0f, 1.0f);
    // Critically damped spring: eases in and out, never overshoots.
    const float omega = 2.0f / kTiltSmoothTime;
    const float x = omega * dt;
    const float ex = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = emu_x - target;
    const float temp = (emu_v + omega * change) * dt;
    emu_v = (emu_v - omega * temp) * ex;
    emu_x = target + (change + temp) * ex;
    emu_x = std::clamp(emu_x, -1.0f, 1.0f);
    if (std::abs(emu_x - target) < 1e-4f && std::abs(emu_v) < 1e-3f) {
      emu_x = target;
      emu_v = 0;
    }
    const float rest = std::sqrt(std::max(0.0f, 1.0f - emu_x * emu_x));
    acceleration = Vec3(emu_x, -0.6f * rest, -0.8f * rest);
  }

  bool held(const Binding& b) const { return b.pad ? buttons[b.code] : keys[b.code]; }
  bool held_before(const Binding& b) const { return b.pad ? prev_buttons[b.code] : prev_keys[b.code]; }

  std::vector<int> pressed_now_;
};

namespace {
InputSystem::State& fallback() {
  static InputSystem::State s;
  return s;
}
InputSystem::State& st() {
  InputSystem* s = CurrentStack<InputSystem>::top();
  return s ? s->state() : fallback();
}

void open_pad(InputSystem::State& s, int index) {
  if (!SDL_IsGameController(index)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(index);
  if (!pad) return;
  for (SDL_GameController* p : s.pads)
    if (p == pad) return;
  s.pads.push_back(pad);
  ++s.events.gamepads_connected;
  log::info("gamepad connected: {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
}
}  // namespace

InputSystem::InputSystem(Options options) : options_(std::move(options)), state_(std::make_unique<State>()) {
  CurrentStack<InputSystem>::push(this);
  state_->screen = Vec2(static_cast<float>(options_.width), static_cast<float>(options_.height));
  state_->queue.reserve(64);
  state_->deferred.reserve(64);
  state_->work.reserve(128);
  state_->touches.reserve(16);
  state_->touch_ids_seen.reserve(16);
  state_->pressed_now_.reserve(32);
  // Bindings made before the system existed (module set-up order) carry over.
  state_->bindings = fallback().bindings;
  if (options_.headless) return;
  // Touches arrive as fingers; the mouse is touch 0 on its own, so no synthesised copies.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    log::warn("input: SDL events unavailable: {}", SDL_GetError());
    return;
  }
  sdl_ = true;
  // The community mapping database, when one is installed or named.
  std::vector<std::string> dbs;
  if (!options_.controller_db.empty()) dbs.push_back(options_.controller_db);
  if (const char* env = std::getenv("NITROLANE_GAMECONTROLLERDB")) dbs.push_back(env);
  dbs.push_back("/usr/share/sdl2/gamecontrollerdb.txt");
  dbs.push_back("/usr/share/games/nitrolane/gamecontrollerdb.txt");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    for (const auto& db : dbs) {
      std::error_code ec;
      if (!std::filesystem::exists(db, ec)) continue;
      const int n = SDL_GameControllerAddMappingsFromFile(db.c_str());
      if (n >= 0) log::debug("input: {} controller mappings from {}", n, db);
      break;
    }
  } else {
    log::warn("input: no gamepad support: {}", SDL_GetError());
  }
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    for (int i = 0; i < SDL_NumSensors(); ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
        state_->accel = SDL_SensorOpen(i);
        if (state_->accel) {
          log::info("input: accelerometer found");
          break;
        }
      }
  }
}

InputSystem::~InputSystem() {
  for (SDL_GameController* p : state_->pads) SDL_GameControllerClose(p);
  if (state_->accel) SDL_SensorClose(state_->accel);
  if (sdl_) {
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  fallback().bindings = state_->bindings;
  CurrentStack<InputSystem>::remove(this);
}

InputSystem* InputSystem::current() { return CurrentStack<InputSystem>::top(); }

void InputSystem::begin_frame() {
  if (sdl_) pump_sdl();
  State& s = *state_;
  const int connected = s.events.gamepads_connected, disconnected = s.events.gamepads_disconnected;
  s.begin();
  s.events.gamepads_connected += connected;
  s.events.gamepads_disconnected += disconnected;
  float dt = Time::unscaled_delta_time();
  if (dt <= 0) dt = 1.0f / 60.0f;
  s.finish(std::min(dt, 0.1f));
}

void InputSystem::pump_sdl() {
  State& s = *state_;
  // Device counts are gathered into the pending frame's events before begin() resets them.
  InputEvents pending_devices;
  SDL_Event e;
  using K = State::Kind;
  auto push_touch = [&](int id, float x, float y, TouchPhase ph) {
    State::Event ev{K::touch};
    ev.id = id;
    ev.pos = Vec2(x, y);
    ev.phase = ph;
    s.queue.push_back(ev);
  };
  SDL_Window* window = nullptr;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        s.queue.push_back({K::quit});
        break;
      case SDL_WINDOWEVENT: {
        window = SDL_GetWindowFromID(e.window.windowID);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          State::Event ev{K::focus};
          ev.down = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          s.queue.push_back(ev);
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window) {
          int pw = 0, ph = 0, ww = 0, wh = 0;
          SDL_GetWindowSizeInPixels(window, &pw, &ph);
          SDL_GetWindowSize(window, &ww, &wh);
          s.pixel_scale_x = ww > 0 ? static_cast<float>(pw) / ww : 1.0f;
          s.pixel_scale_y = wh > 0 ? static_cast<float>(ph) / wh : 1.0f;
          State::Event ev{K::resize};
          ev.pos = Vec2(static_cast<float>(pw), static_cast<float>(ph));
          s.queue.push_back(ev);
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          s.queue.push_back({K::quit});
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        const Key k = key_from_scancode(e.key.keysym.scancode);
        if (k == Key::unknown) break;
        State::Event ev{K::key};
        ev.id = static_cast<int>(k);
        ev.down = e.type == SDL_KEYDOWN;
        s.queue.push_back(ev);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        s.mouse_down = true;
        push_touch(0, e.button.x * s.pixel_scale_x, e.button.y * s.pixel_scale_y, TouchPhase::began);
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        s.wheel_pending += Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip;
        s.pointer = Vec2(e.wheel.mouseX * s.pixel_scale_x, e.wheel.mouseY * s.pixel_scale_y);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          s.pointer = Vec2(e.motion.x * s.pixel_scale_x, e.motion.y * s.pixel_scale_y);
        if (e.motion.which == SDL_TOUCH_MOUSEID || !s.mouse_down) break;
        push_touch(0, e.motion.x * s.pixel_scale_x, e.motion.y * s.pixel_scale_y, TouchPhase::moved);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !s.mouse_down) break;
        s.mouse_down = false;
        push_touch(0, e.button.x * s.pixel_scale_x, e.button.y * s.pixel_scale_y, TouchPhase::ended);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        auto it = std::find(s.finger_ids.begin(), s.finger_ids.end(), e.tfinger.fingerId);
        int id;
        if (it == s.finger_ids.end()) {
          if (e.type != SDL_FINGERDOWN) break;
          auto free_slot = std::find(s.finger_ids.begin(), s.finger_ids.end(), SDL_FingerID(-1));
          if (free_slot == s.finger_ids.end()) {
            s.finger_ids.push_back(e.tfinger.fingerId);
            id = static_cast<int>(s.finger_ids.size());
          } else {
            *free_slot = e.tfinger.fingerId;
            id = static_cast<int>(free_slot - s.finger_ids.begin()) + 1;
          }
        } else {
          id = static_cast<int>(it - s.finger_ids.begin()) + 1;
        }
        // Finger positions are normalised to the window.
        const float x = e.tfinger.x * s.screen.x, y = e.tfinger.y * s.screen.y;
        const TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::began
                              : e.type == SDL_FINGERUP ? TouchPhase::ended
                                                       : TouchPhase::moved;
        push_touch(id, x, y, ph);
        if (e.type == SDL_FINGERUP) s.finger_ids[id - 1] = SDL_FingerID(-1);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED: {
        // Counted once the frame begins.
        const int before = s.events.gamepads_connected;
        open_pad(s, e.cdevice.which);
        pending_devices.gamepads_connected += s.events.gamepads_connected - before;
        s.events.gamepads_connected = before;
        break;
      }
      case SDL_CONTROLLERDEVICEREMOVED: {
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which);
        auto it = std::find(s.pads.begin(), s.pads.end(), pad);
        if (it != s.pads.end()) {
          SDL_GameControllerClose(*it);
          s.pads.erase(it);
          ++pending_devices.gamepads_disconnected;
          log::info("gamepad disconnected");
        }
        break;
      }
      default:
        break;
    }
  }
  s.events.gamepads_connected = pending_devices.gamepads_connected;
  s.events.gamepads_disconnected = pending_devices.gamepads_disconnected;
  // The window's size in pixels, once it exists (later changes come as resize events).
  if (!s.sized) {
    if (!window) window = SDL_GL_GetCurrentWindow();
    int pw = 0, ph = 0, ww = 0, wh = 0;
    if (window) {
      SDL_GetWindowSizeInPixels(window, &pw, &ph);
      SDL_GetWindowSize(window, &ww, &wh);
    }
    if (pw > 0 && ph > 0) {
      s.screen = Vec2(static_cast<float>(pw), static_cast<float>(ph));
      s.pixel_scale_x = ww > 0 ? static_cast<float>(pw) / ww : 1.0f;
      s.pixel_scale_y = wh > 0 ? static_cast<float>(ph) / wh : 1.0f;
      s.sized = true;
    }
  }
}

// Facade --------------------------------------------------------------------------------
int Input::touch_count() { return static_cast<int>(st().touches.size()); }
const Touch& Input::touch(int i) {
  static const Touch none{};
  auto& t = st().touches;
  return i >= 0 && i < static_cast<int>(t.size()) ? t[i] : none;
}
Vec2 Input::screen_size() { return st().screen; }
Vec2 Input::wheel() { return st().wheel; }
Vec2 Input::pointer_position() { return st().pointer; }
void Input::inject_wheel(Vec2 notches, Vec2 position) {
  st().wheel_pending += notches;
  st().pointer = position;
}
Vec3 Input::acceleration() { return st().acceleration; }
bool Input::has_accelerometer() { return st().accel != nullptr && !st().tilt_injected; }

bool Input::key(Key k) {
  const int i = static_cast<int>(k);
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

std::optional<Key> Input::key_from_name(std::string_view name) {
  const std::string n = lower(name);
  for (const KeyName& k : kKeyNames)
    if (n == k.name) return k.key;
  for (const Alias& a : kAliases)
    if (n == a.name) return a.key;
  return std::nullopt;
}

std::string_view Input::key_name(Key k) {
  for (const KeyName& n : kKeyNames)
    if (n.key == k) return n.name;
  return "unknown";
}

int Input::gamepad_count() { return static_cast<int>(st().pads.size()); }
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
std::optional<GamepadButton> Input::gamepad_button_from_name(std::string_view name) {
  std::string n = lower(name);
  if (n.rfind("pad_", 0) == 0) n = n.substr(4);
  for (int i = 0; i < kButtons; ++i)
    if (n == kButtonNames[i]) return static_cast<GamepadButton>(i);
  return std::nullopt;
}

void Input::bind(std::string_view action, Key k) {
  auto& b = st().bindings;
  for (const auto& e : b)
    if (e.action == action && !e.pad && e.code == static_cast<std::uint8_t>(k)) return;
  b.push_back({std::string(action), false, static_cast<std::uint8_t>(k)});
}
void Input::bind(std::string_view action, GamepadButton btn) {
  auto& b = st().bindings;
  for (const auto& e : b)
    if (e.action == action && e.pad && e.code == static_cast<std::uint8_t>(btn)) return;
  b.push_back({std::string(action), true, static_cast<std::uint8_t>(btn)});
}
void Input::unbind(std::string_view action) {
  auto& b = st().bindings;
  b.erase(std::remove_if(b.begin(), b.end(), [&](const auto& e) { return e.action == action; }), b.end());
}
void Input::clear_bindings() { st().bindings.clear(); }

bool Input::binding_held(std::string_view action) {
  const auto& s = st();
  for (const auto& b : s.bindings)
    if (b.action == action && s.held(b)) return true;
  return false;
}
bool Input::binding_down(std::string_view action) {
  const auto& s = st();
  bool now = false, before = false, any = false;
  for (const auto& b : s.bindings)
    if (b.action == action) {
      any = true;
      now |= s.held(b);
      before |= s.held_before(b);
    }
  return any && now && !before;
}
bool Input::binding_up(std::string_view action) {
  const auto& s = st();
  bool now = false, before = false;
  for (const auto& b : s.bindings)
    if (b.action == action) {
      now |= s.held(b);
      before |= s.held_before(b);
    }
  return before && !now;
}

void Input::bind_defaults() {
  using G = GamepadButton;
  bind("throttle", Key::w);
  bind("throttle", Key::up);
  bind("throttle", G::right_trigger);
  bind("throttle", G::a);
  bind("brake", Key::s);
  bind("brake", Key::down);
  bind("brake", G::left_trigger);
  bind("brake", G::x);
  bind("nitro", Key::space);
  bind("nitro", Key::lshift);
  bind("nitro", G::b);
  bind("nitro", G::right_shoulder);
  bind("left", Key::a);
  bind("left", Key::left);
  bind("left", G::dpad_left);
  bind("right", Key::d);
  bind("right", Key::right);
  bind("right", G::dpad_right);
  bind("horn", Key::h);
  bind("horn", G::y);
  bind("camera", Key::c);
  bind("camera", G::back);
  bind("pause", Key::p);
  bind("pause", Key::escape);
  bind("pause", G::start);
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
  e.pos = Vec2(static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h)));
  st().queue.push_back(e);
}
void Input::inject_focus(bool gained) {
  InputSystem::State::Event e{InputSystem::State::Kind::focus};
  e.down = gained;
  st().queue.push_back(e);
}

}  // namespace nl
