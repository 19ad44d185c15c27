// The player's keys and pad buttons for the game's actions: the game's layout, the player's
// changes over it (kept in the profile, one key per action and kind: nl_keys_<action>,
// nl_pad_<action>), and the live binding table of the input module made from them.
//
// The actions come in groups: driving (the run's controls), menus (focus navigation: the
// engine reads these rows, platform/ui/nav_keys.h) and everywhere (the controls card's key).
// Driving and menu actions never act at the same moment (a run's bound controls take their
// keys first; a pause or results screen covers them), so the two may share a key, as the
// arrows steer and move through menus; within a group, and between the everywhere group and
// any other, a key does one thing only.
//
// Each action has two key slots and one pad slot. Giving a key (or pad button) to a slot
// that a conflicting slot already holds swaps the two, so no key ever does two things and no
// action silently loses its last key. Changes take effect at once. Main thread only.
//
// The way out of every screen stays: Esc always goes back in the menus (the back row's
// first slot cannot be changed, and no menu or everywhere action can take Esc), and a change
// that would leave confirm or back without any key, or without any pad button, is refused.
// F3, F11 and F12 belong to the window and the pad's Guide button to the system: no action
// takes them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"

namespace nl::game {

enum class BindingGroup : std::uint8_t { driving, menus, everywhere };

struct ControlBinding {
  std::string action;           // the input table's action ("throttle", "menu_confirm")
  std::string label_key;        // localisation key of its name on the settings screen
  std::array<Key, 2> keys{};    // Key::unknown = an empty slot
  GamepadButton pad = GamepadButton::count;  // count = no pad button
  BindingGroup group = BindingGroup::driving;
};

// Why a change was refused (KeyBindings::last_refusal).
enum class BindingRefusal : std::uint8_t { none, unknown, reserved, fixed, needed };

class KeyBindings {
 public:
  static constexpr int kKeySlots = 2;
  // The game's layout in the settings screen's order: the driving actions, then the menus'
  // (and the controls card's, last).
  static const std::vector<ControlBinding>& defaults();
  static int driving_rows();  // the first rows, the driving group
  // The layout with the player's stored changes over it.
  static std::vector<ControlBinding> current();
  // Makes the input module's table from current(). Scenes call this when they are built.
  static void apply();

  // The player gives `k` to key slot `slot` of `action` (swapping with whoever held it).
  // False, with nothing changed, for an unknown action or slot, a reserved key, the fixed
  // slot, or a change that would leave confirm or back without a key or pad button
  // (last_refusal() says which).
  static bool rebind_key(std::string_view action, int slot, Key k);
  static bool rebind_pad(std::string_view action, GamepadButton b);
  static BindingRefusal last_refusal();
  // The slot no player changes (Esc on back).
  static bool fixed_slot(std::string_view action, int slot);
  // Keys and buttons no action takes.
  static bool reserved(Key k);
  static bool reserved(GamepadButton b);
  // Whether two groups' keys would do two things at once.
  static bool conflict(BindingGroup a, BindingGroup b) {
    return a == b || a == BindingGroup::everywhere || b == BindingGroup::everywhere;
  }
  // The game's layout again; the stored changes are removed.
  static void reset_to_defaults();

  // What a player reads for a key or a pad button ("W", "Space", "\u2191"; "A", "LB", "RT").
  static std::string key_label(Key k);
  static std::string pad_label(GamepadButton b);
  static std::string_view pad_name(GamepadButton b);  // "right_trigger": the stored form
  static std::string keys_key(std::string_view action) { return "nl_keys_" + std::string(action); }
  static std::string pad_key(std::string_view action) { return "nl_pad_" + std::string(action); }

 private:
  static void store(const std::vector<ControlBinding>& table);
};

}  // namespace nl::game
