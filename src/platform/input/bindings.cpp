// Key and pad button names (as scenario files and bindings write them) and the action
// bindings: which keys and pad buttons hold each of the game's hold buttons.
#include <algorithm>
#include <cctype>

#include "platform/input/input.h"
#include "platform/input/input_state.h"

namespace nl {

namespace {

using input_detail::kButtons;

struct KeyName {
  Key key;
  const char* name;
};
// Names as the scenario files and key bindings write them.
constexpr KeyName kKeyNames[] = {
    {Key::a, "a"},           {Key::b, "b"},           {Key::c, "c"},           {Key::d, "d"},
    {Key::e, "e"},           {Key::f, "f"},           {Key::g, "g"},           {Key::h, "h"},
    {Key::i, "i"},           {Key::j, "j"},           {Key::k, "k"},           {Key::l, "l"},
    {Key::m, "m"},           {Key::n, "n"},           {Key::o, "o"},           {Key::p, "p"},
    {Key::q, "q"},           {Key::r, "r"},           {Key::s, "s"},           {Key::t, "t"},
    {Key::u, "u"},           {Key::v, "v"},           {Key::w, "w"},           {Key::x, "x"},
    {Key::y, "y"},           {Key::z, "z"},           {Key::num0, "0"},        {Key::num1, "1"},
    {Key::num2, "2"},        {Key::num3, "3"},        {Key::num4, "4"},        {Key::num5, "5"},
    {Key::num6, "6"},        {Key::num7, "7"},        {Key::num8, "8"},        {Key::num9, "9"},
    {Key::space, "space"},   {Key::enter, "enter"},   {Key::escape, "escape"}, {Key::backspace, "backspace"},
    {Key::tab, "tab"},       {Key::lshift, "lshift"}, {Key::rshift, "rshift"}, {Key::lctrl, "lctrl"},
    {Key::rctrl, "rctrl"},   {Key::lalt, "lalt"},     {Key::ralt, "ralt"},     {Key::up, "up"},
    {Key::down, "down"},     {Key::left, "left"},     {Key::right, "right"},   {Key::f1, "f1"},
    {Key::f2, "f2"},         {Key::f3, "f3"},         {Key::f4, "f4"},         {Key::f5, "f5"},
    {Key::f6, "f6"},         {Key::f7, "f7"},         {Key::f8, "f8"},         {Key::f9, "f9"},
    {Key::f10, "f10"},       {Key::f11, "f11"},       {Key::f12, "f12"},       {Key::minus, "minus"},
    {Key::equals, "equals"}, {Key::comma, "comma"},   {Key::period, "period"}, {Key::slash, "slash"},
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

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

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

std::optional<GamepadButton> Input::gamepad_button_from_name(std::string_view name) {
  std::string n = lower(name);
  if (n.rfind("pad_", 0) == 0) n = n.substr(4);
  for (int i = 0; i < kButtons; ++i)
    if (n == kButtonNames[i]) return static_cast<GamepadButton>(i);
  return std::nullopt;
}

void Input::bind(std::string_view action, Key k) {
  auto& b = input_detail::state().bindings;
  for (const auto& e : b)
    if (e.action == action && !e.pad && e.code == static_cast<std::uint8_t>(k)) return;
  b.push_back({std::string(action), false, static_cast<std::uint8_t>(k)});
}
void Input::bind(std::string_view action, GamepadButton btn) {
  auto& b = input_detail::state().bindings;
  for (const auto& e : b)
    if (e.action == action && e.pad && e.code == static_cast<std::uint8_t>(btn)) return;
  b.push_back({std::string(action), true, static_cast<std::uint8_t>(btn)});
}
void Input::unbind(std::string_view action) {
  auto& b = input_detail::state().bindings;
  b.erase(std::remove_if(b.begin(), b.end(), [&](const auto& e) { return e.action == action; }), b.end());
}
void Input::clear_bindings() { input_detail::state().bindings.clear(); }

bool Input::binding_held(std::string_view action) {
  const auto& s = input_detail::state();
  for (const auto& b : s.bindings)
    if (b.action == action && s.held(b)) return true;
  return false;
}
bool Input::binding_down(std::string_view action) {
  const auto& s = input_detail::state();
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
  const auto& s = input_detail::state();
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

}  // namespace nl
