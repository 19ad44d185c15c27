// Key and pad button names (as scenario files and bindings write them) and the action
// bindings: which keys and pad buttons hold each of the game's hold buttons.
#include <algorithm>
#include <cctype>

#include "platform/input/input.h"
#include "platform/input/input_state.h"

namespace nl {

namespace {

using input_detail::kButtons;

// One row is used in both directions, so what key_name() writes for a listed key, key_from_name()
// reads back as the same key. Names must be lower case, because the lookup lowers its input before
// comparing.
struct KeyName {
  Key key;
  const char* name;
};
// Names as the scenario files and key bindings write them.
constexpr KeyName kKeyNames[] = {
    {Key::a, "a"},           {Key::b, "b"},
    {Key::c, "c"},           {Key::d, "d"},
    {Key::e, "e"},           {Key::f, "f"},
    {Key::g, "g"},           {Key::h, "h"},
    {Key::i, "i"},           {Key::j, "j"},
    {Key::k, "k"},           {Key::l, "l"},
    {Key::m, "m"},           {Key::n, "n"},
    {Key::o, "o"},           {Key::p, "p"},
    {Key::q, "q"},           {Key::r, "r"},
    {Key::s, "s"},           {Key::t, "t"},
    {Key::u, "u"},           {Key::v, "v"},
    {Key::w, "w"},           {Key::x, "x"},
    {Key::y, "y"},           {Key::z, "z"},
    {Key::num0, "0"},        {Key::num1, "1"},
    {Key::num2, "2"},        {Key::num3, "3"},
    {Key::num4, "4"},        {Key::num5, "5"},
    {Key::num6, "6"},        {Key::num7, "7"},
    {Key::num8, "8"},        {Key::num9, "9"},
    {Key::space, "space"},   {Key::enter, "enter"},
    {Key::escape, "escape"}, {Key::backspace, "backspace"},
    {Key::tab, "tab"},       {Key::lshift, "lshift"},
    {Key::rshift, "rshift"}, {Key::lctrl, "lctrl"},
    {Key::rctrl, "rctrl"},   {Key::lalt, "lalt"},
    {Key::ralt, "ralt"},     {Key::up, "up"},
    {Key::down, "down"},     {Key::left, "left"},
    {Key::right, "right"},   {Key::f1, "f1"},
    {Key::f2, "f2"},         {Key::f3, "f3"},
    {Key::f4, "f4"},         {Key::f5, "f5"},
    {Key::f6, "f6"},         {Key::f7, "f7"},
    {Key::f8, "f8"},         {Key::f9, "f9"},
    {Key::f10, "f10"},       {Key::f11, "f11"},
    {Key::f12, "f12"},       {Key::minus, "minus"},
    {Key::equals, "equals"}, {Key::comma, "comma"},
    {Key::period, "period"}, {Key::slash, "slash"},
    {Key::pageup, "pageup"}, {Key::pagedown, "pagedown"},
    {Key::home, "home"},     {Key::end, "end"},
};
// Extra spellings accepted on reading only; key_name() never returns one. A name that does not
// give a side, such as "shift" or "ctrl", means the left key.
struct Alias {
  const char* name;
  Key key;
};
constexpr Alias kAliases[] = {{"return", Key::enter},       {"esc", Key::escape},      {"shift", Key::lshift},
                              {"ctrl", Key::lctrl},         {"alt", Key::lalt},        {"left_shift", Key::lshift},
                              {"right_shift", Key::rshift}, {"arrowup", Key::up},      {"arrowdown", Key::down},
                              {"arrowleft", Key::left},     {"arrowright", Key::right}};

// The position is the value of the GamepadButton, so the order must follow that enum. A list
// shorter than kButtons would still compile and leave null pointers at the end, which the name
// lookup would then compare against.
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

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Case is ignored and the whole name must match. The main names are tried before the aliases, so
// an alias can never take over a main name.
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
  // Not a name in the tables, so reading it back with key_from_name() gives no key.
  return "unknown";
}

std::optional<GamepadButton> Input::gamepad_button_from_name(std::string_view name) {
  std::string n = lower(name);
  // The prefix is optional: "PAD_A" and "a" both give the first button. A caller that accepts keys
  // and buttons in one place has to look at the prefix itself, since "a" is a key name too.
  if (n.rfind("pad_", 0) == 0) n = n.substr(4);
  for (int i = 0; i < kButtons; ++i)
    if (n == kButtonNames[i]) return static_cast<GamepadButton>(i);
  return std::nullopt;
}

namespace {

// Compares action names exactly, case included, unlike the key and button names. The pointer
// refers into the vector, so adding or removing rows can leave it dangling.
ActionBinding* find_row(std::vector<ActionBinding>& table, std::string_view action) {
  for (ActionBinding& r : table)
    if (r.action == action) return &r;
  return nullptr;
}

// Finds the action's row or appends an empty one, which keeps actions unique in the table as long
// as rows are added through here. The reference is good only until another row is added or
// removed.
ActionBinding& row_for(std::string_view action) {
  auto& table = input_detail::state().bindings;
  if (ActionBinding* r = find_row(table, action)) return *r;
  table.push_back({std::string(action), {}, {}});
  return table.back();
}

// Codes out of range are dropped, so a damaged saved layout cannot index past the tables;
// a code listed twice counts once.
template <typename T>
void keep_valid(std::vector<T>& codes, int first, int count) {
  // Survivors keep their order, which is also the order the binding texts list them in. With first
  // 1, the codes 0, 5, 7, 5 become 5, 7.
  std::vector<T> out;
  for (T c : codes) {
    const int i = static_cast<int>(c);
    if (i < first || i >= count || std::find(out.begin(), out.end(), c) != out.end()) continue;
    out.push_back(c);
  }
  codes = std::move(out);
}

}  // namespace

void Input::bind(std::string_view action, Key k) {
  const int i = static_cast<int>(k);
  // Tested before row_for(), so a bad code does not leave an empty row behind. Code 0 is refused
  // for keys, while for buttons 0 is a real one.
  if (i <= 0 || i >= input_detail::kKeys) return;
  auto& keys = row_for(action).keys;
  if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
}
void Input::bind(std::string_view action, GamepadButton btn) {
  const int i = static_cast<int>(btn);
  if (i < 0 || i >= kButtons) return;
  auto& buttons = row_for(action).buttons;
  // Adds to what the action already has; a button bound twice is listed once.
  if (std::find(buttons.begin(), buttons.end(), btn) == buttons.end()) buttons.push_back(btn);
}
// Removes the whole row, so binding() then returns null. Setting a row with empty lists is
// different: the action stays in the table with nothing bound to it.
void Input::unbind(std::string_view action) {
  auto& t = input_detail::state().bindings;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const ActionBinding& r) { return r.action == action; }), t.end());
}
void Input::clear_bindings() { input_detail::state().bindings.clear(); }

// This is the live table, not a snapshot: later binding calls show through the reference and can
// invalidate iterators into it.
const std::vector<ActionBinding>& Input::bindings() { return input_detail::state().bindings; }

// Null for an action with no row. The pointer should be used at once, because the next change to
// the table may move or erase the row.
const ActionBinding* Input::binding(std::string_view action) {
  return find_row(input_detail::state().bindings, action);
}

// Replaces the action's keys and buttons, where bind() adds to them. The cleaning works on a copy,
// so the caller's row is untouched. If no code survives, the row is still created or emptied.
void Input::set_binding(const ActionBinding& row) {
  ActionBinding clean = row;
  keep_valid(clean.keys, 1, input_detail::kKeys);  // Key::unknown binds nothing
  keep_valid(clean.buttons, 0, kButtons);
  ActionBinding& r = row_for(row.action);
  r.keys = std::move(clean.keys);
  r.buttons = std::move(clean.buttons);
}

void Input::set_bindings(const std::vector<ActionBinding>& table) {
  // The live table is emptied before the first row is read, so the argument has to be a separate
  // vector. If an action appears twice, the later row wins.
  clear_bindings();
  for (const ActionBinding& r : table) set_binding(r);
}

// An action without a row reads as not held, so callers may ask about actions that were never
// bound.
bool Input::binding_held(std::string_view action) {
  const auto& s = input_detail::state();
  for (const auto& r : s.bindings)
    if (r.action == action) return s.held(r);
  return false;
}
bool Input::binding_down(std::string_view action) {
  const auto& s = input_detail::state();
  // True only when the row goes from not held to held. The comparison is made for the action as a
  // whole, not for each key or button in it.
  for (const auto& r : s.bindings)
    if (r.action == action) return s.held(r) && !s.held_before(r);
  return false;
}
bool Input::binding_up(std::string_view action) {
  const auto& s = input_detail::state();
  // The mirror of binding_down(): held before and not held now.
  for (const auto& r : s.bindings)
    if (r.action == action) return s.held_before(r) && !s.held(r);
  return false;
}

// Adds the defaults to whatever is bound already, so starting from them alone needs
// clear_bindings() first. Calling it twice changes nothing, because bind() skips duplicates. The
// order of the calls is the order shown to the player: nitro reads as Space, then Left Shift.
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

}  // namespace nl

namespace nl {

namespace {

// Labels for display, kept apart from the names used in files, so wording here can change without
// affecting saved bindings. Letters and digits are not listed, as key_label() takes them from the
// arrays below.
struct KeyLabel {
  Key key;
  const char* label;
};
constexpr KeyLabel kKeyLabels[] = {
    {Key::space, "Space"},
    {Key::enter, "Enter"},
    {Key::escape, "Esc"},
    {Key::backspace, "Backspace"},
    {Key::tab, "Tab"},
    {Key::lshift, "Left Shift"},
    {Key::rshift, "Right Shift"},
    {Key::lctrl, "Left Ctrl"},
    {Key::rctrl, "Right Ctrl"},
    {Key::lalt, "Left Alt"},
    {Key::ralt, "Right Alt"},
    {Key::up, "\u2191"},
    {Key::down, "\u2193"},
    {Key::left, "\u2190"},
    {Key::right, "\u2192"},
    {Key::minus, "-"},
    {Key::equals, "="},
    {Key::comma, ","},
    {Key::period, "."},
    {Key::slash, "/"},
    {Key::pageup, "Page Up"},
    {Key::pagedown, "Page Down"},
    {Key::home, "Home"},
    {Key::end, "End"},
    {Key::f1, "F1"},
    {Key::f2, "F2"},
    {Key::f3, "F3"},
    {Key::f4, "F4"},
    {Key::f5, "F5"},
    {Key::f6, "F6"},
    {Key::f7, "F7"},
    {Key::f8, "F8"},
    {Key::f9, "F9"},
    {Key::f10, "F10"},
    {Key::f11, "F11"},
    {Key::f12, "F12"},
};

// Kept as separate strings so that key_label() can return a view of static storage for a single
// character.
constexpr const char* kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
constexpr const char* kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// Indexed by button value like kButtonNames, so the two lists have to stay in the same order.
constexpr const char* kButtonLabels[kButtons] = {"A",
                                                 "B",
                                                 "X",
                                                 "Y",
                                                 "Back",
                                                 "Guide",
                                                 "Start",
                                                 "L3",
                                                 "R3",
                                                 "LB",
                                                 "RB",
                                                 "D-pad \u2191",
                                                 "D-pad \u2193",
                                                 "D-pad \u2190",
                                                 "D-pad \u2192",
                                                 "LT",
                                                 "RT"};

}  // namespace

std::string_view Input::key_label(Key k) {
  const int i = static_cast<int>(k);
  // Relies on the letters being consecutive and in alphabetical order in the Key enum: Key::c is 2
  // past Key::a and gives "C". The digits below depend on the same rule, from 0 up to 9.
  if (k >= Key::a && k <= Key::z) return kLetters[i - static_cast<int>(Key::a)];
  if (k >= Key::num0 && k <= Key::num9) return kDigits[i - static_cast<int>(Key::num0)];
  for (const KeyLabel& l : kKeyLabels)
    if (l.key == k) return l.label;
  return "?";
}

std::string_view Input::gamepad_button_label(GamepadButton b) {
  const int i = static_cast<int>(b);
  // The range check comes first because the value may have been cast from any integer; one outside
  // the list gets a placeholder instead of reading past the array.
  return i >= 0 && i < kButtons ? kButtonLabels[i] : "?";
}

std::string_view Input::gamepad_button_name(GamepadButton b) {
  const int i = static_cast<int>(b);
  // Returned without the "pad_" prefix, and gamepad_button_from_name() reads it back either way.
  return i >= 0 && i < kButtons ? kButtonNames[i] : "unknown";
}

std::string Input::binding_keys_text(std::string_view action, std::string_view separator) {
  std::string out;
  if (const ActionBinding* r = binding(action))
    for (Key k : r->keys) {
      // Every label has at least one character, so an empty out means this is the first one and no
      // separator is due.
      if (!out.empty()) out += separator;
      out += key_label(k);
    }
  return out;
}

// The same for pad buttons: with the defaults, throttle gives "RT / A".
std::string Input::binding_pad_text(std::string_view action, std::string_view separator) {
  std::string out;
  if (const ActionBinding* r = binding(action))
    for (GamepadButton b : r->buttons) {
      if (!out.empty()) out += separator;
      out += gamepad_button_label(b);
    }
  return out;
}

InputDevice Input::last_device() { return input_detail::state().last_device; }

}  // namespace nl
