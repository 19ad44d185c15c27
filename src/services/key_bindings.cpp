#include "services/key_bindings.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/prefs/prefs.h"

namespace nl::game {

namespace {

using G = GamepadButton;

constexpr std::array<std::string_view, static_cast<size_t>(G::count)> kPadNames{
    "a",         "b",          "x",          "y",          "back",          "guide",
    "start",     "left_stick", "right_stick", "left_shoulder", "right_shoulder", "dpad_up",
    "dpad_down", "dpad_left",  "dpad_right", "left_trigger", "right_trigger"};
constexpr std::array<std::string_view, static_cast<size_t>(G::count)> kPadLabels{
    "A",  "B",  "X",  "Y",  "Back", "Guide", "Start", "LS", "RS", "LB", "RB",
    "D-pad \u2191", "D-pad \u2193", "D-pad \u2190", "D-pad \u2192", "LT", "RT"};

std::optional<G> pad_from_name(std::string_view name) {
  for (size_t i = 0; i < kPadNames.size(); ++i)
    if (kPadNames[i] == name) return static_cast<G>(i);
  return std::nullopt;
}

ControlBinding* find(std::vector<ControlBinding>& t, std::string_view action) {
  for (ControlBinding& r : t)
    if (r.action == action) return &r;
  return nullptr;
}

}  // namespace

const std::vector<ControlBinding>& KeyBindings::defaults() {
  // Keyboard on WASD and the arrows, a pad laid out as racing games lay it out.
  static const std::vector<ControlBinding> table{
      {"throttle", "throttle", {Key::w, Key::up}, G::right_trigger},
      {"brake", "brake", {Key::s, Key::down}, G::left_trigger},
      {"left", "steer_left", {Key::a, Key::left}, G::dpad_left},
      {"right", "steer_right", {Key::d, Key::right}, G::dpad_right},
      {"nitro", "nitro", {Key::space, Key::lshift}, G::a},
      {"horn", "horn", {Key::h, Key::unknown}, G::x},
      {"camera", "camera", {Key::c, Key::unknown}, G::y},
      {"pause", "pause", {Key::escape, Key::p}, G::start},
  };
  return table;
}

std::vector<ControlBinding> KeyBindings::current() {
  std::vector<ControlBinding> t = defaults();
  for (ControlBinding& r : t) {
    if (Prefs::has_key(keys_key(r.action))) {
      std::istringstream in(Prefs::get_string(keys_key(r.action)));
      std::array<Key, 2> keys{Key::unknown, Key::unknown};
      std::string word;
      for (int slot = 0; slot < kKeySlots && in >> word; ++slot) {
        if (word == "-") continue;
        if (auto k = Input::key_from_name(word)) keys[static_cast<size_t>(slot)] = *k;
      }
      r.keys = keys;
    }
    if (Prefs::has_key(pad_key(r.action))) {
      const std::string name = Prefs::get_string(pad_key(r.action));
      r.pad = name == "-" ? G::count : pad_from_name(name).value_or(r.pad);
    }
  }
  // A damaged profile may give one key to two actions: the later row loses it.
  std::vector<Key> seen;
  std::vector<G> seen_pads;
  for (ControlBinding& r : t) {
    for (Key& k : r.keys) {
      if (k == Key::unknown) continue;
      if (std::find(seen.begin(), seen.end(), k) != seen.end()) k = Key::unknown;
      else seen.push_back(k);
    }
    if (r.pad != G::count) {
      if (std::find(seen_pads.begin(), seen_pads.end(), r.pad) != seen_pads.end()) r.pad = G::count;
      else seen_pads.push_back(r.pad);
    }
  }
  return t;
}

void KeyBindings::apply() {
  for (const ControlBinding& r : current()) {
    Input::unbind(r.action);
    for (Key k : r.keys)
      if (k != Key::unknown) Input::bind(r.action, k);
    if (r.pad != G::count) Input::bind(r.action, r.pad);
  }
}

void KeyBindings::store(const std::vector<ControlBinding>& table) {
  const std::vector<ControlBinding>& d = defaults();
  for (size_t i = 0; i < table.size() && i < d.size(); ++i) {
    const ControlBinding& r = table[i];
    if (r.keys == d[i].keys) {
      Prefs::delete_key(keys_key(r.action));
    } else {
      std::string s;
      for (Key k : r.keys) {
        if (!s.empty()) s += ' ';
        s += k == Key::unknown ? std::string("-") : std::string(Input::key_name(k));
      }
      Prefs::set_string(keys_key(r.action), s);
    }
    if (r.pad == d[i].pad) Prefs::delete_key(pad_key(r.action));
    else Prefs::set_string(pad_key(r.action), r.pad == G::count ? std::string_view("-") : pad_name(r.pad));
  }
}

bool KeyBindings::rebind_key(std::string_view action, int slot, Key k) {
  if (slot < 0 || slot >= kKeySlots || k == Key::unknown || k >= Key::count) return false;
  std::vector<ControlBinding> t = current();
  ControlBinding* row = find(t, action);
  if (!row) return false;
  Key& mine = row->keys[static_cast<size_t>(slot)];
  const Key old = mine;
  for (ControlBinding& r : t)
    for (Key& other : r.keys)
      if (other == k && &other != &mine) other = old;  // the swap
  mine = k;
  store(t);
  apply();
  return true;
}

bool KeyBindings::rebind_pad(std::string_view action, GamepadButton b) {
  if (b >= G::count) return false;
  std::vector<ControlBinding> t = current();
  ControlBinding* row = find(t, action);
  if (!row) return false;
  const G old = row->pad;
  for (ControlBinding& r : t)
    if (&r != row && r.pad == b) r.pad = old;
  row->pad = b;
  store(t);
  apply();
  return true;
}

void KeyBindings::reset_to_defaults() {
  for (const ControlBinding& r : defaults()) {
    Prefs::delete_key(keys_key(r.action));
    Prefs::delete_key(pad_key(r.action));
  }
  apply();
}

std::string KeyBindings::key_label(Key k) {
  switch (k) {
    case Key::unknown: return "\u2014";
    case Key::up: return "\u2191";
    case Key::down: return "\u2193";
    case Key::left: return "\u2190";
    case Key::right: return "\u2192";
    case Key::space: return "Space";
    case Key::enter: return "Enter";
    case Key::escape: return "Esc";
    case Key::backspace: return "Backspace";
    case Key::tab: return "Tab";
    case Key::lshift: return "L-Shift";
    case Key::rshift: return "R-Shift";
    case Key::lctrl: return "L-Ctrl";
    case Key::rctrl: return "R-Ctrl";
    case Key::lalt: return "L-Alt";
    case Key::ralt: return "R-Alt";
    case Key::minus: return "-";
    case Key::equals: return "=";
    case Key::comma: return ",";
    case Key::period: return ".";
    case Key::slash: return "/";
    default: break;
  }
  std::string s(Input::key_name(k));
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string KeyBindings::pad_label(GamepadButton b) {
  return b < G::count ? std::string(kPadLabels[static_cast<size_t>(b)]) : std::string("\u2014");
}

std::string_view KeyBindings::pad_name(GamepadButton b) {
  return b < G::count ? kPadNames[static_cast<size_t>(b)] : std::string_view("-");
}

}  // namespace nl::game
