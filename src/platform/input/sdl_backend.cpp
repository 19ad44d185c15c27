/*
 * Translates SDL2's events and device readings into the input system's shared State. The
 * constructor starts SDL's subsystems, loads controller mappings and opens an accelerometer, but
 * opens no pads; those are opened and closed in pump as SDL announces them. pump drains SDL's
 * queue, scaling mouse and finger positions to window pixels. merge_pads and read_accelerometer
 * then poll the devices directly instead of going through events. Open handles, finger slots and
 * the pixel scale live in Devices, which carries them from one call to the next.
 */
#include "platform/input/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/core/log.h"

namespace nl {

namespace {

// A fraction of full deflection, tested on each stick axis separately. Values past it are not
// rescaled: a raw 4000 (0.122) becomes 0, while a raw 5000 stays at about 0.153.
constexpr float kStickDeadzone = 0.15f;

struct ScancodeKey {
  SDL_Scancode sc;
  Key key;
};
// Keys by position (scancode), so WASD stays WASD on any keyboard layout.
constexpr ScancodeKey kScancodes[] = {
    {SDL_SCANCODE_A, Key::a},
    {SDL_SCANCODE_B, Key::b},
    {SDL_SCANCODE_C, Key::c},
    {SDL_SCANCODE_D, Key::d},
    {SDL_SCANCODE_E, Key::e},
    {SDL_SCANCODE_F, Key::f},
    {SDL_SCANCODE_G, Key::g},
    {SDL_SCANCODE_H, Key::h},
    {SDL_SCANCODE_I, Key::i},
    {SDL_SCANCODE_J, Key::j},
    {SDL_SCANCODE_K, Key::k},
    {SDL_SCANCODE_L, Key::l},
    {SDL_SCANCODE_M, Key::m},
    {SDL_SCANCODE_N, Key::n},
    {SDL_SCANCODE_O, Key::o},
    {SDL_SCANCODE_P, Key::p},
    {SDL_SCANCODE_Q, Key::q},
    {SDL_SCANCODE_R, Key::r},
    {SDL_SCANCODE_S, Key::s},
    {SDL_SCANCODE_T, Key::t},
    {SDL_SCANCODE_U, Key::u},
    {SDL_SCANCODE_V, Key::v},
    {SDL_SCANCODE_W, Key::w},
    {SDL_SCANCODE_X, Key::x},
    {SDL_SCANCODE_Y, Key::y},
    {SDL_SCANCODE_Z, Key::z},
    {SDL_SCANCODE_0, Key::num0},
    {SDL_SCANCODE_1, Key::num1},
    {SDL_SCANCODE_2, Key::num2},
    {SDL_SCANCODE_3, Key::num3},
    {SDL_SCANCODE_4, Key::num4},
    {SDL_SCANCODE_5, Key::num5},
    {SDL_SCANCODE_6, Key::num6},
    {SDL_SCANCODE_7, Key::num7},
    {SDL_SCANCODE_8, Key::num8},
    {SDL_SCANCODE_9, Key::num9},
    {SDL_SCANCODE_SPACE, Key::space},
    {SDL_SCANCODE_RETURN, Key::enter},
    {SDL_SCANCODE_ESCAPE, Key::escape},
    {SDL_SCANCODE_BACKSPACE, Key::backspace},
    {SDL_SCANCODE_TAB, Key::tab},
    {SDL_SCANCODE_LSHIFT, Key::lshift},
    {SDL_SCANCODE_RSHIFT, Key::rshift},
    {SDL_SCANCODE_LCTRL, Key::lctrl},
    {SDL_SCANCODE_RCTRL, Key::rctrl},
    {SDL_SCANCODE_LALT, Key::lalt},
    {SDL_SCANCODE_RALT, Key::ralt},
    {SDL_SCANCODE_UP, Key::up},
    {SDL_SCANCODE_DOWN, Key::down},
    {SDL_SCANCODE_LEFT, Key::left},
    {SDL_SCANCODE_RIGHT, Key::right},
    {SDL_SCANCODE_F1, Key::f1},
    {SDL_SCANCODE_F2, Key::f2},
    {SDL_SCANCODE_F3, Key::f3},
    {SDL_SCANCODE_F4, Key::f4},
    {SDL_SCANCODE_F5, Key::f5},
    {SDL_SCANCODE_F6, Key::f6},
    {SDL_SCANCODE_F7, Key::f7},
    {SDL_SCANCODE_F8, Key::f8},
    {SDL_SCANCODE_F9, Key::f9},
    {SDL_SCANCODE_F10, Key::f10},
    {SDL_SCANCODE_F11, Key::f11},
    {SDL_SCANCODE_F12, Key::f12},
    {SDL_SCANCODE_MINUS, Key::minus},
    {SDL_SCANCODE_EQUALS, Key::equals},
    {SDL_SCANCODE_COMMA, Key::comma},
    {SDL_SCANCODE_PERIOD, Key::period},
    {SDL_SCANCODE_SLASH, Key::slash},
    {SDL_SCANCODE_PAGEUP, Key::pageup},
    {SDL_SCANCODE_PAGEDOWN, Key::pagedown},
    {SDL_SCANCODE_HOME, Key::home},
    {SDL_SCANCODE_END, Key::end},
    {SDL_SCANCODE_KP_ENTER, Key::enter},
};

// Linear search of the table. Key::unknown makes pump drop the event, so a key missing from the
// table has no effect.
Key key_from_scancode(SDL_Scancode sc) {
  for (const ScancodeKey& k : kScancodes)
    if (k.sc == sc) return k.key;
  return Key::unknown;
}

}  // namespace

// Owns the SDL handles; the backend's destructor closes whatever is still listed here.
struct SdlInputBackend::Devices {
  std::vector<SDL_GameController*> pads;
  SDL_Sensor* accel = nullptr;
  // A lifted finger's slot is set to -1 and reused, never erased, because erasing would shift the
  // ids of fingers still down.
  std::vector<SDL_FingerID> finger_ids;  // index + 1 = touch id
  // Pixels per window unit, needed because SDL reports the mouse in window units. A 1280-wide
  // window with 2560 pixels gives 2, so a click at x = 100 lands at 200.
  float pixel_scale_x = 1, pixel_scale_y = 1;
  bool sized = false;

  // True when a new pad was opened.
  bool open_pad(int index) {
    // The index is SDL's device index, not an instance id. Joysticks without a controller mapping
    // are passed over.
    if (!SDL_IsGameController(index)) return false;
    SDL_GameController* pad = SDL_GameControllerOpen(index);
    if (!pad) return false;
    // SDL returns the same pointer for a controller that is already open, so a repeated
    // announcement neither lists the pad twice nor counts as a connection.
    for (SDL_GameController* p : pads)
      if (p == pad) return false;
    pads.push_back(pad);
    log::info("gamepad connected: {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
    return true;
  }
};

// dev_ is created before anything can fail, so the other methods may dereference it even when ok_
// stays false.
SdlInputBackend::SdlInputBackend(InputSystem::State& state, const std::string& controller_db)
    : dev_(std::make_unique<Devices>()) {
  // Touches arrive as fingers; the mouse is touch 0 on its own, so no synthesised copies.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Pad input is ignored while the game's window lacks focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    log::warn("input: SDL events unavailable: {}", SDL_GetError());
    return;
  }
  // Set before the controller and sensor subsystems start: failing to get either leaves the
  // backend usable for keys, mouse and touch.
  ok_ = true;
  // The community mapping database, when one is installed or named.
  std::vector<std::string> dbs;
  // Order is priority: the caller's path, then the environment variable, then the installed
  // copies. The first file that exists ends the search, even if SDL cannot load it.
  if (!controller_db.empty()) dbs.push_back(controller_db);
  if (const char* env = std::getenv("NITROLANE_GAMECONTROLLERDB")) dbs.push_back(env);
  dbs.push_back("/usr/share/sdl2/gamecontrollerdb.txt");
  dbs.push_back("/usr/share/games/nitrolane/gamecontrollerdb.txt");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    for (const auto& db : dbs) {
      std::error_code ec;
      // The error_code overload keeps an unreadable path from throwing; it just counts as absent.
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
        // An accelerometer that fails to open leaves accel null, and the loop tries the next
        // sensor.
        dev_->accel = SDL_SensorOpen(i);
        if (dev_->accel) {
          log::info("input: accelerometer found");
          break;
        }
      }
  }
  state.sensor = dev_->accel != nullptr;
}

// Handles are closed before their subsystems shut down, and the subsystems go in reverse order of
// starting.
SdlInputBackend::~SdlInputBackend() {
  for (SDL_GameController* p : dev_->pads) SDL_GameControllerClose(p);
  if (dev_->accel) SDL_SensorClose(dev_->accel);
  if (ok_) {
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
}

void SdlInputBackend::pump(InputSystem::State& s) {
  Devices& d = *dev_;
  using K = InputSystem::State::Kind;
  using Event = InputSystem::State::Event;
  // Device counts go to the frame about to begin (InputSystem carries them over begin()).
  int connected = 0, disconnected = 0;
  SDL_Event e;
  auto push_touch = [&](int id, float x, float y, TouchPhase ph) { s.push_touch(id, Vec2(x, y), ph); };
  // Remembers the window of the latest window event, for the first-time sizing after the loop.
  SDL_Window* window = nullptr;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        s.push({K::quit});
        break;
      case SDL_WINDOWEVENT: {
        window = SDL_GetWindowFromID(e.window.windowID);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          Event ev{K::focus};
          // One event kind serves both directions: down is true for focus gained and false for
          // lost.
          ev.down = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          s.push(ev);
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window) {
          int pw = 0, ph = 0, ww = 0, wh = 0;
          SDL_GetWindowSizeInPixels(window, &pw, &ph);
          SDL_GetWindowSize(window, &ww, &wh);
          // A zero window size falls back to a scale of 1 instead of dividing by zero.
          d.pixel_scale_x = ww > 0 ? static_cast<float>(pw) / ww : 1.0f;
          d.pixel_scale_y = wh > 0 ? static_cast<float>(ph) / wh : 1.0f;
          Event ev{K::resize};
          ev.pos = Vec2(static_cast<float>(pw), static_cast<float>(ph));
          s.push(ev);
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          // SDL also sends SDL_QUIT when the last window closes, so one click on the close button
          // can queue two quit events.
          s.push({K::quit});
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Auto-repeat is dropped, so a held key yields one down and one up.
        if (e.key.repeat) break;
        const Key k = key_from_scancode(e.key.keysym.scancode);
        if (k == Key::unknown) break;
        Event ev{K::key};
        ev.id = static_cast<int>(k);
        ev.down = e.type == SDL_KEYDOWN;
        s.push(ev);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        s.mouse_down = true;
        push_touch(0, e.button.x * d.pixel_scale_x, e.button.y * d.pixel_scale_y, TouchPhase::began);
        break;
      case SDL_TEXTINPUT:
        // Appended, since several text events can arrive in one pump.
        s.text_pending += e.text.text;
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // Flipped (natural) scrolling reports reversed signs; multiplying by -1 restores SDL's
        // normal direction.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        s.wheel_pending += Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip;
        s.pointer = Vec2(e.wheel.mouseX * d.pixel_scale_x, e.wheel.mouseY * d.pixel_scale_y);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          s.pointer = Vec2(e.motion.x * d.pixel_scale_x, e.motion.y * d.pixel_scale_y);
        // Hovering moves only the pointer; a drag needs the button held, and then also moves touch
        // 0.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !s.mouse_down) break;
        push_touch(0, e.motion.x * d.pixel_scale_x, e.motion.y * d.pixel_scale_y, TouchPhase::moved);
        break;
      case SDL_MOUSEBUTTONUP:
        // A release with no recorded press is dropped, so touch 0 gets no end without a beginning.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !s.mouse_down) break;
        s.mouse_down = false;
        push_touch(0, e.button.x * d.pixel_scale_x, e.button.y * d.pixel_scale_y, TouchPhase::ended);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        auto it = std::find(d.finger_ids.begin(), d.finger_ids.end(), e.tfinger.fingerId);
        int id;
        if (it == d.finger_ids.end()) {
          // Motion or lift of a finger whose press was not seen has no id to report under, so it
          // is ignored.
          if (e.type != SDL_FINGERDOWN) break;
          // The lowest free slot is reused. Fingers A and B get ids 1 and 2; when A lifts, slot 0
          // becomes -1, and a new finger C gets id 1 while B keeps 2.
          auto free_slot = std::find(d.finger_ids.begin(), d.finger_ids.end(), SDL_FingerID(-1));
          if (free_slot == d.finger_ids.end()) {
            d.finger_ids.push_back(e.tfinger.fingerId);
            id = static_cast<int>(d.finger_ids.size());
          } else {
            *free_slot = e.tfinger.fingerId;
            id = static_cast<int>(free_slot - d.finger_ids.begin()) + 1;
          }
        } else {
          id = static_cast<int>(it - d.finger_ids.begin()) + 1;
        }
        // Finger positions are normalised to the window.
        const float x = e.tfinger.x * s.screen.x, y = e.tfinger.y * s.screen.y;
        const TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::began
                              : e.type == SDL_FINGERUP ? TouchPhase::ended
                                                       : TouchPhase::moved;
        push_touch(id, x, y, ph);
        // Freed only after the ended touch has been pushed with this id.
        if (e.type == SDL_FINGERUP) d.finger_ids[id - 1] = SDL_FingerID(-1);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // For an added event, which is a device index; for a removed event it is an instance id,
        // hence the different lookup below.
        if (d.open_pad(e.cdevice.which)) ++connected;
        break;
      case SDL_CONTROLLERDEVICEREMOVED: {
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which);
        auto it = std::find(d.pads.begin(), d.pads.end(), pad);
        // A removed device that was not opened here is not in the list and is not counted.
        if (it != d.pads.end()) {
          SDL_GameControllerClose(*it);
          d.pads.erase(it);
          ++disconnected;
          log::info("gamepad disconnected");
        }
        break;
      }
      default:
        break;
    }
  }
  s.pad_count = static_cast<int>(d.pads.size());
  // Assigned, not added, so each pump replaces the last counts. A pad plugged in and pulled out
  // within one pump shows up in both.
  s.events.gamepads_connected = connected;
  s.events.gamepads_disconnected = disconnected;
  // The window's size in pixels, once it exists (later changes come as resize events).
  if (!d.sized) {
    // Without a window event in this pump, the window of the current GL context is used. If there
    // is none, the sizes stay 0 and the next pump tries again.
    if (!window) window = SDL_GL_GetCurrentWindow();
    int pw = 0, ph = 0, ww = 0, wh = 0;
    if (window) {
      SDL_GetWindowSizeInPixels(window, &pw, &ph);
      SDL_GetWindowSize(window, &ww, &wh);
    }
    if (pw > 0 && ph > 0) {
      s.screen = Vec2(static_cast<float>(pw), static_cast<float>(ph));
      d.pixel_scale_x = ww > 0 ? static_cast<float>(pw) / ww : 1.0f;
      d.pixel_scale_y = wh > 0 ? static_cast<float>(ph) / wh : 1.0f;
      d.sized = true;
    }
  }
}

// Only raises values: buttons are set to true and axes replaced by stronger ones. A released
// button therefore reads false only if the State was reset before this call.
void SdlInputBackend::merge_pads(InputSystem::State& s) {
  for (SDL_GameController* pad : dev_->pads) {
    // The cast relies on GamepadButton numbering its buttons as SDL does; SDL buttons beyond
    // dpad_right are not read.
    for (int b = 0; b <= static_cast<int>(GamepadButton::dpad_right); ++b)
      if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b))) s.buttons[b] = true;
    for (int a = 0; a < InputSystem::State::kAxes; ++a) {
      float v = SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(a)) / 32767.0f;
      // SDL's axis range is lopsided: -32768 / 32767 falls just below -1.
      v = std::clamp(v, -1.0f, 1.0f);
      // Axes 0 to 3 are the two sticks; the triggers that follow get no deadzone.
      if (a < 4 && std::abs(v) < kStickDeadzone) v = 0;
      // Compared by magnitude, keeping the sign: 0.4 already stored and -0.7 from the pad gives
      // -0.7. On a tie the earlier value stays.
      if (std::abs(v) > std::abs(s.axes[a])) s.axes[a] = v;
    }
  }
}

// On false, out is left untouched.
bool SdlInputBackend::read_accelerometer(Vec3& out) {
  if (!dev_->accel) return false;
  float data[3] = {0, 0, 0};
  if (SDL_SensorGetData(dev_->accel, data, 3) != 0) return false;
  // SDL reports metres per second squared with gravity included, so a device at rest reads a
  // length of about 1 after the division.
  out = Vec3(data[0], data[1], data[2]) / SDL_STANDARD_GRAVITY;
  return true;
}

}  // namespace nl
