// The keys and pad buttons that keyboard and gamepad focus reads (focus.h), as actions of the
// input module's binding table, so a game remaps them as it remaps any other action.
//
// A row the game has put in the table (Input::set_binding, even an empty one) is the game's
// and is read as it is; an action with no row reads the defaults below, so a program that
// binds nothing still navigates. The left stick always moves the focus as well, and Shift
// with a `next` key goes to the previous control. Main thread only.
#pragma once

#include <array>
#include <string_view>

#include "platform/input/input.h"

namespace nl::nav {

// clang-format off
inline constexpr std::string_view up        = "menu_up";         // arrows, D-pad
inline constexpr std::string_view down      = "menu_down";
inline constexpr std::string_view left      = "menu_left";       // on a slider: its value
inline constexpr std::string_view right     = "menu_right";
inline constexpr std::string_view confirm   = "menu_confirm";    // Enter, Space, pad A
inline constexpr std::string_view back      = "menu_back";       // Esc, Backspace, pad B
inline constexpr std::string_view next      = "menu_next";       // Tab (Shift+Tab: previous)
inline constexpr std::string_view page_up   = "menu_page_up";    // Page Up, pad LB
inline constexpr std::string_view page_down = "menu_page_down";  // Page Down, pad RB
inline constexpr std::string_view first     = "menu_first";      // Home
inline constexpr std::string_view last      = "menu_last";       // End
// clang-format on

inline constexpr std::array<std::string_view, 11> kActions{up,   down,    left,      right, confirm, back,
                                                            next, page_up, page_down, first, last};

// The engine's layout: the row an action reads while the game has set none.
const ActionBinding& default_binding(std::string_view action);
// The row focus navigation reads now: the game's, or the default. An unknown action reads
// an empty row. Allocates nothing.
const ActionBinding& binding(std::string_view action);

}  // namespace nl::nav
