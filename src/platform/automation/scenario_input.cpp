/*
 * Simulates touches, tilt, keys and pad buttons, and runs a frame after each injected change so
 * that the game can react to it. Presses on a UI element first go through a check that the element
 * would really receive the touch, and the finger is then remembered until its release. Free
 * touches and drags take canvas points, scale them to the window and finish within one call.
 * Failures return false, or null for the button lookup, with a message in the error argument.
 */
#include "platform/automation/scenario_input.h"

#include <cstdlib>
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace nl::scenario {

namespace {
// The casts drop the fraction, so a point at 640.7, 360.2 prints as (640,360).
[[maybe_unused]] std::string where(Vec2 p) {
  return "(" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + ")";
}
}  // namespace

bool Fingers::available(std::string& error) const {
  if (!UiSystem::current()) {
    error = "the engine has no UI module";
    return false;
  }
  return true;
}

// Picks the lowest id from 1 up that no held target uses: with 1 and 3 held, it gives 2. Touch and
// drag do not record their id, which works because they lift the finger before they return.
int Fingers::free_id() const {
  for (int id = 1;; ++id) {
    bool used = false;
    for (const auto& [obj, held] : held_) used = used || held.first == id;
    if (!used) return id;
  }
}

// phase: 0 began, 1 moved, 2 ended.
void Fingers::send(int id, Vec2 p, int phase) {
  const TouchPhase ph = phase == 0 ? TouchPhase::began : phase == 1 ? TouchPhase::moved : TouchPhase::ended;
  // A touch takes one route only: through the input module when there is one, otherwise straight
  // to the UI module. With neither, it is dropped.
  if (InputSystem::current()) {
    Input::inject_touch(id, p, ph);
    return;
  }
  if (UiSystem* ui = UiSystem::current()) {
    const TouchPhase ph2 = phase == 0 ? TouchPhase::began : phase == 1 ? TouchPhase::moved : TouchPhase::ended;
    ui->inject_touch(id, p, ph2);
  }
}

// Scales each axis on its own. With a 1280x720 reference and a 2560x1440 window, the canvas point
// 640,360 becomes 1280,720.
Vec2 Fingers::to_window(Vec2 c) const {
  if (UiSystem* ui = UiSystem::current()) {
    const Vec2 w = ui->window_size(), ref = ui->reference_resolution();
    return {c.x * w.x / ref.x, c.y * w.y / ref.y};
  }
  return c;
}

// The tests run from the most specific cause to the general one, so the message names the real
// obstacle. On success, point holds the centre of the element in window coordinates, ready for
// send without to_window.
bool Fingers::check_pressable(GameObject& target, Vec2& point, std::string& error) {
  if (!available(error)) return false;
  const std::string name = "@" + target.name();
  if (!target.active_in_hierarchy()) {
    error = name + " is inactive";
    return false;
  }
  RectTransform* rt = target.get<RectTransform>();
  if (!rt) {
    error = name + " is not a UI element (it has no RectTransform)";
    return false;
  }
  // An element without a Selectable passes this test; the pick below still has to find it.
  if (Selectable* s = target.get<Selectable>(); s && !s->interactable()) {
    error = name + " is not interactable";
    return false;
  }
  UiSystem* ui = UiSystem::current();
  // Lay out first, so that the rectangle read next reflects changes made since the last layout.
  ui->layout();
  const Rect r = rt->screen_rect();
  point = r.center();
  if (r.w <= 0 || r.h <= 0) {
    error = name + " has no size on screen";
    return false;
  }
  GameObject* picked = ui->pick(point);
  // A pick counts as the target when it is the target itself, an ancestor or a descendant, for
  // example a label inside a button.
  auto related = [&](GameObject* o) {
    return o && (o == &target || target.transform().is_child_of(o->transform()) ||
                 o->transform().is_child_of(target.transform()));
  };
  if (related(picked)) return true;
  // The press would miss, so find out why. An unrelated object on top is named as the cover;
  // otherwise an empty pick means the target takes no touches now, and an unrelated pick is itself
  // the cover.
  GameObject* top = ui->hit(point);
  if (top && !related(top)) {
    error = name + " is covered at " + where(point) + " by @" + top->name();
  } else if (!picked) {
    error = name + " does not react to touches now (not interactable, or faded out)";
  } else {
    error = name + " is covered at " + where(point) + " by @" + picked->name();
  }
  return false;
}

bool Fingers::press(GameObject& target, std::string& error) {
  if (held_.count(&target)) {
    error = "@" + target.name() + " is already held";
    return false;
  }
  Vec2 p{0};
  if (!check_pressable(target, p, error)) return false;
  const int id = free_id();
  // Recorded before the frame runs, so the id already counts as taken while the finger is down.
  held_[&target] = {id, p};
  send(id, p, 0);
  frame_();
  return true;
}

bool Fingers::release(GameObject& target, std::string& error) {
  auto it = held_.find(&target);
  if (it == held_.end()) {
    error = "@" + target.name() + " is not held (press it first)";
    return false;
  }
  // Copy the id and point before the erase, which invalidates the iterator. The finger lifts where
  // it went down, even if the element has moved since.
  const auto [id, p] = it->second;
  held_.erase(it);
  send(id, p, 2);
  frame_();
  return true;
}

bool Fingers::tap(GameObject& target, std::string& error) {
  // Release runs only after a successful press, so a failed tap leaves no finger down.
  return press(target, error) && release(target, error);
}

bool Fingers::touch(Vec2 c, std::string& error) {
  if (!available(error)) return false;
  const int id = free_id();
  const Vec2 p = to_window(c);
  send(id, p, 0);
  // Began and ended fall in separate frames, so the game sees the finger down for one frame.
  frame_();
  send(id, p, 2);
  frame_();
  return true;
}

bool Fingers::drag(Vec2 from, Vec2 to, int frames, std::string& error) {
  if (!available(error)) return false;
  const int id = free_id();
  const Vec2 a = to_window(from), b = to_window(to);
  send(id, a, 0);
  frame_();
  // With 4 frames from x 0 to x 100, the moves land on 25, 50, 75 and 100. The start and the end
  // add one frame each, so the drag takes frames + 2. Zero frames skips the loop and its division.
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    send(id, a + (b - a) * t, 1);
    frame_();
  }
  send(id, b, 2);
  frame_();
  return true;
}

bool Fingers::tilt(Vec3 a, std::string& error) {
  if (!InputSystem::current()) {
    error = "the engine has no input module";
    return false;
  }
  Input::inject_tilt(a);
  frame_();
  return true;
}

bool Fingers::key(const std::string& name, bool down, std::string& error) {
  if (!InputSystem::current()) {
    error = "the engine has no input module";
    return false;
  }
  auto k = Input::key_from_name(name);
  if (!k) {
    error = "'" + name + "' is not a key name (w, up, space, lshift, escape, p, f11, a..z, 0..9, enter, ...)";
    return false;
  }
  Input::inject_key(*k, down);
  frame_();
  return true;
}

bool Fingers::pad(const std::string& name, bool down, std::string& error) {
  if (!InputSystem::current()) {
    error = "the engine has no input module";
    return false;
  }
  auto b = Input::gamepad_button_from_name(name);
  if (!b) {
    error = "'" + name + "' is not a pad button (a, b, x, y, start, back, dpad_up, left_shoulder, right_trigger, ...)";
    return false;
  }
  Input::inject_gamepad_button(*b, down);
  frame_();
  return true;
}

GameObject* Fingers::bound_button(const std::string& target, std::string& error) {
  // "CLASS.OPERATION", or "CLASS.OPERATION(N)" for the button that passes N (a city list).
  std::string operation = target;
  std::optional<int> argument;
  // For "Map.Open(3)" the bracket is at 8 and the size is 11, so the operation is "Map.Open" and
  // the argument text is the 11 - 8 - 2 = 1 character after the bracket.
  if (const auto open = target.find('('); open != std::string::npos && target.back() == ')') {
    operation = target.substr(0, open);
    const std::string n = target.substr(open + 1, target.size() - open - 2);
    char* end = nullptr;
    const long v = std::strtol(n.c_str(), &end, 10);
    if (n.empty() || *end != '\0') {
      error = "'" + n + "' is not a whole-number argument in bound:" + target;
      return nullptr;
    }
    argument = static_cast<int>(v);
  }
  auto& scenes = Engine::current().scenes();
  GameObject* inactive = nullptr;
  // The active scene is searched before the persistent one, and the first active match wins.
  // Without an argument in the target, a button matches whatever argument it passes.
  for (Scene* s : {&scenes.active(), &scenes.persistent()}) {
    for (Component* c : s->components()) {
      auto* b = dynamic_cast<Button*>(c);
      if (!b || b->bound_operation() != operation || b->game_object().pending_destroy()) continue;
      if (argument && b->bound_argument() != argument) continue;
      if (b->game_object().active_in_hierarchy()) return &b->game_object();
      if (!inactive) inactive = &b->game_object();
    }
  }
  // An inactive one is returned so that the press reports it as inactive.
  if (inactive) return inactive;
  error = "no button is bound to " + target;
  return nullptr;
}

}  // namespace nl::scenario
