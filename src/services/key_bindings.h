// The player's keys and pad buttons for the game's actions: the game's layout, the player's
// changes over it (kept in the profile, one key per action and kind: nl_keys_<action>,
// nl_pad_<action>), and the live binding table of the input module made from them.
//
// Each action has two key slots and one pad slot. Giving a key (or pad button) to a slot
// that another slot already holds swaps the two, so no key ever does two things and no
// action silently loses its last key. Changes take effect at once. Main thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"

namespace nl::game {

struct ControlBinding {
  std::string action;           // the input table's action ("throttle")
  std::string label_key;        // localisation key of its name on the settings screen
  std::array<Key, 2> keys{};    // Key::unknown = an empty slot
  GamepadButton pad = GamepadButton::count;  // count = no pad button
};

class KeyBindings {
 public:
  static constexpr int kKeySlots = 2;
  // The game's layout: the driving actions and the pause, in the settings screen's order.
  static const std::vector<ControlBinding>& defaults();
  // The layout with the player's stored changes over it.
  static std::vector<ControlBinding> current();
  // Makes the input module's table from current(). Scenes call this when they are built.
  static void apply();

  // The player gives `k` to key slot `slot` of `action` (swapping with whoever held it).
  // False for an unknown action or slot.
  static bool rebind_key(std::string_view action, int slot, Key k);
  static bool rebind_pad(std::string_view action, GamepadButton b);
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
