// The controls card: what every key and pad button does, from the live binding table, on
// a canvas of its own over the screen (modal: the keys reach only the card while it shows).
// F1 (or the key the player gave it) shows and hides it; its close button (the back keys)
// hides it. A screen may
// open it from a button of its own (the pause menu's "Controls").
#pragma once

#include <functional>

#include "platform/core/scene.h"

namespace nl {
class HotkeyPanel;
}

namespace nl::game {

// on_toggle runs before the card shows (true) or hides (false).
HotkeyPanel& build_controls_card(Scene& s, std::function<void(bool)> on_toggle = {});

}  // namespace nl::game
