/*
 * Resolves a menu action to its keys and pad buttons: binding asks the input module's table first
 * and falls back to a fixed table of defaults, which is searched by name.
 */
#include "platform/ui/nav_keys.h"

#include <vector>

namespace nl::nav {

namespace {

const std::vector<ActionBinding>& defaults() {
  using G = GamepadButton;
  // Built on first use and only read afterwards, so references to its rows stay valid.
  static const std::vector<ActionBinding> table{
      {std::string(up), {Key::up}, {G::dpad_up}},
      {std::string(down), {Key::down}, {G::dpad_down}},
      {std::string(left), {Key::left}, {G::dpad_left}},
      {std::string(right), {Key::right}, {G::dpad_right}},
      {std::string(confirm), {Key::enter, Key::space}, {G::a}},
      {std::string(back), {Key::escape, Key::backspace}, {G::b}},
      {std::string(next), {Key::tab}, {}},
      {std::string(page_up), {Key::pageup}, {G::left_shoulder}},
      {std::string(page_down), {Key::pagedown}, {G::right_shoulder}},
      {std::string(first), {Key::home}, {}},
      {std::string(last), {Key::end}, {}},
  };
  return table;
}

}  // namespace

const ActionBinding& default_binding(std::string_view action) {
  // An empty row with static lifetime, so an unknown name can still be answered by reference.
  static const ActionBinding none;
  for (const ActionBinding& r : defaults())
    if (r.action == action) return r;
  return none;
}

const ActionBinding& binding(std::string_view action) {
  if (const ActionBinding* r = Input::binding(action)) return *r;
  return default_binding(action);
}

}  // namespace nl::nav
